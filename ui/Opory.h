// TOporyForm: the local-loss editor of one segment, a scrolling column of panels, one per
// fitting, with their pictures, inputs and the coefficients of the last calculation. It edits
// a copy of the row's list and writes it back, with the cell "<n> szt", when it closes.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/Records.h"
#include "ui/TypingDialogs.h"

#include <QDialog>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace telva {

class GridModel;
class TableView;
class TeePicture;

inline constexpr int kLocalLossHelpContext = 110;

class TOporyForm : public QDialog {
  Q_OBJECT

public:
  TOporyForm(Document& doc, Dialogs& dialogs, QWidget* parent = nullptr);
  ~TOporyForm() override;

  // Prepares the editor for a row of the network table (the caller sets the caption and
  // shows it modally); closing writes the list back into that row.
  void Open(int row);
  const TMOporList& List() const { return m_list; }

  QScrollArea* ScrollArea() const { return m_scroll; }
  QFrame* Panel(int panel) const;
  // The elbow grid of panel 10, 11 or 12.
  TableView* ElbowGrid(int panel) const;
  TeePicture* Tee(int key) const;

  void done(int result) override;

  // Opens the help page of a context number (F1: the editor's page).
  std::function<void(int)> openHelp;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Elbow {
    int panel = 0;
    TextGrid table;
    GridModel* model = nullptr;
    TableView* view = nullptr;
  };

  QFrame* AddPanel(int panel, QWidget* content);
  QLineEdit* ParamEdit(int key, int field, int digits, const char* label, QWidget* parent,
                       QGridLayout* grid, int gridRow);
  QLineEdit* CountEdit(int key, const char* label, QWidget* parent, QGridLayout* grid, int gridRow);
  QWidget* BuildElbowPanel(int panel);
  QWidget* BuildTeePanel(int key);
  QWidget* BuildDevicePanel();

  void ParamTyped(int key, int field, const QString& text);
  void CountTyped(int key, const QString& text);
  void ElbowTyped(Elbow& elbow, int row, int col);
  void DeviceUnitsChosen();
  void TeePressed(int key, int x);
  void TeePanelPressed(int key);
  void Changed();
  void ShowPanel(int panel);
  void Fill();

  Document& m_doc;
  Dialogs& m_dialogs;
  TypingDialogs m_typing;
  int m_row = 0;
  TMOporList m_list;
  QScrollArea* m_scroll = nullptr;
  std::map<int, QFrame*> m_panels;
  // Inputs by key and field (1 Param1, 2 Param2, 3 Count) and their significant digits.
  struct Input {
    int key;
    int field;
    int digits;
    QLineEdit* edit;
  };
  std::vector<Input> m_inputs;
  std::map<int, QLabel*> m_zeta;  // by key
  std::array<std::unique_ptr<Elbow>, 3> m_elbows;
  std::map<int, TeePicture*> m_tees;  // by key
  QComboBox* m_cbox1 = nullptr;
  QComboBox* m_cbox2 = nullptr;
  QPushButton* m_exit = nullptr;
};

}  // namespace telva
