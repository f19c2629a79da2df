// The demand editors: one window class for the four levels of a demand tree (connections
// TPrzylaczaForm1, branches TPrzylaczaNastForm2, sub-branches TNastNastForm3, meters
// TLicznikiForm4). Each level edits a working table of its entries; its sum goes one level up
// (at the top into the demand cell of the network table) only when it is inserted.
#pragma once

#include "model/DemandEditing.h"
#include "model/Dialogs.h"
#include "model/Document.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace telva {

class GridModel;
class TableView;

inline constexpr int kDemandHelpContext = 120;

class TPrzylaczaForm : public QDialog {
  Q_OBJECT

public:
  // `state` is shared by the four levels and outlives them.
  TPrzylaczaForm(int level, Document& doc, Dialogs& dialogs, DemandEditorState& state,
                 QWidget* parent = nullptr);
  ~TPrzylaczaForm() override;

  int Level() const { return m_level; }
  // The window of the level below (levels 1..3).
  void SetNext(TPrzylaczaForm* next) { m_next = next; }
  TPrzylaczaForm* Next() const { return m_next; }

  // Level 1 for the demand cell (row, column 7 or 8) of the network table: caption, insert
  // button and table; the caller places and shows the window.
  void OpenForGrid(int row, int col);
  // Levels 2..4 for the current row of the level above, placed below its name cell.
  void OpenForParent(TPrzylaczaForm& parent, int parentRow);

  TableView* View() const { return m_view; }
  const TextGrid& Table() const { return m_table; }
  QLabel* SumLabel() const { return m_sum; }
  const std::string& ParentName() const { return m_parentName; }

  // The command buttons, as the user presses them.
  void InsertAtEndClick();
  void InsertBetweenClick();
  void DeleteRowClick();
  void DeleteAllClick();
  void InsertSumClick();

  // Opens the help page of a context number (F1, and the "Pomoc" button of level 1).
  std::function<void(int)> openHelp;

private:
  void Load(const std::vector<TPrzylacze>* source, const std::string& suggestedName);
  void ShowHeadings();
  void CellEdited(int row, int col);
  void UpdateSum();
  void OpenNextLevel(int row);
  std::string SuggestedName() const;
  void MakeCurrent(int row, int col);

  int m_level;
  Document& m_doc;
  Dialogs& m_dialogs;
  DemandEditorState& m_state;
  TPrzylaczaForm* m_next = nullptr;
  // Where the sum goes: a cell of the network table (level 1) or a row of the level above.
  TPrzylaczaForm* m_parent = nullptr;
  int m_targetRow = 0;
  int m_targetCol = 0;
  std::string m_parentName;  // of the row whose next level was opened last

  TextGrid m_table;
  GridModel* m_model = nullptr;
  TableView* m_view = nullptr;
  QPushButton* m_insert = nullptr;
  QPushButton* m_cancel = nullptr;
  QLabel* m_sumCaption = nullptr;
  QLabel* m_sum = nullptr;
  QCheckBox* m_suggest = nullptr;
};

}  // namespace telva
