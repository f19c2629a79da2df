// "Tabela opisu sieci": the network table with its toolbar and the status bar of column hints.
#pragma once

#include "model/DemandEditing.h"
#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/TableCommands.h"
#include "ui/pages/PageHost.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QStatusBar;
class QToolBar;

namespace telva {

class GridModel;
class TableView;
class TFpodglOpoM;
class TOporyForm;
class TPrzylaczaForm;

// The hints of the network table's columns 0..21, shown in the status bar.
std::vector<QString> GridColumnHints();

}  // namespace telva

namespace telva::pages {

class NetworkTablePage : public QWidget {
  Q_OBJECT

public:
  NetworkTablePage(Document& doc, Dialogs& dialogs, PageHost& host, QWidget* parent = nullptr);
  ~NetworkTablePage() override;

  TableView* View() const { return m_grid; }
  GridModel* Model() const { return m_model; }
  QToolBar* Toolbar() const { return m_toolbar; }

  // The page was turned to: the result columns follow the document, the table has the focus.
  void Entered();
  // The result columns shown or hidden as the document says, the table drawn again.
  void SyncResultColumns();
  // Shows what a table command left (see ApplyTableOutcome); the results follow.
  void Apply(const CommandOutcome& outcome, bool select = false);
  // A message in the page's status bar.
  void ShowHint(const QString& text);
  // "Obliczanie długości odcinka...": entering the length column computes the length.
  void SetLengthFromCoordinates(bool on) { m_lengthFromCoordinates = on; }

  // The row commands of the toolbar (and of Enter in the table).
  void InsertRowAtEnd();
  void InsertRowBetween();
  void DeleteRow();
  // "Kopiuj wskazany wiersz", "Wypełnij wskazany wiersz".
  void CopyRow();
  void FillRow();

  // The sub-editors of the table's cells, created with the page and reused.
  TOporyForm* LocalLossEditor() const { return m_opory.get(); }
  TFpodglOpoM* LocalLossPreview() const { return m_podglOpoM.get(); }
  TPrzylaczaForm* DemandEditor(int level) const {
    return m_przylacza[static_cast<std::size_t>(level - 1)].get();
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ToolClicked(const std::string& name);
  void CellEntered(int row, int col);
  void EllipsisClicked(int row, int col);
  void OpenLocalLossEditor(int row);
  void OpenDemandEditor(int row, int col);
  void ShowLocalLossPreview(int row);
  // After a sub-editor closed: the table shows what it left.
  void SubEditorClosed();

  Document& m_doc;
  Dialogs& m_dialogs;
  PageHost& m_host;
  GridModel* m_model = nullptr;
  TableView* m_grid = nullptr;
  QToolBar* m_toolbar = nullptr;
  QStatusBar* m_staHint = nullptr;
  RowClipboard m_clipboard;
  bool m_lengthFromCoordinates = false;
  // What the four demand editors share.
  DemandEditorState m_demandState;
  // Top-level windows of their own, so that the page's controls are only the page's.
  std::unique_ptr<TOporyForm> m_opory;
  std::unique_ptr<TFpodglOpoM> m_podglOpoM;
  std::array<std::unique_ptr<TPrzylaczaForm>, kDemandTreeMaxLevels> m_przylacza;
};

}  // namespace telva::pages
