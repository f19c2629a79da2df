// The pump selection dialogs TPompForm, TPompForm2 and TPompForm3: one class, one object per
// calculation variant. Each copies a catalogue pump into the current row of the network
// table as the pump of its variant, removes it from the end of the list, and the first two
// lead on to the next variant's dialog.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;

namespace telva {

class TPompForm : public QDialog {
  Q_OBJECT

public:
  // `variant` 1..3; the dialog of the next variant is given by SetNext.
  TPompForm(Document& doc, Dialogs& dialogs, int variant, QWidget* parent = nullptr);

  int Variant() const { return m_variant; }
  void SetNext(TPompForm* next) { m_next = next; }

  // Shows the dialog modally for `row` of the network table under `caption`: the catalogue
  // copied into PompBox, the dialog refreshed. The first dialog opens at the centre of the
  // screen, the others where the previous one placed them.
  void Open(int row, const QString& caption);

  // Called after the dialog wrote into the table (a pump inserted or removed, the pump cell).
  std::function<void()> tableChanged;

  QListWidget* PompBox() const { return m_pompBox; }
  QString Status() const;

private:
  void Refresh();
  void InsertClicked();
  void RemoveClicked();
  void NextClicked();

  Document& m_doc;
  Dialogs& m_dialogs;
  int m_variant;
  int m_row = 1;
  TPompForm* m_next = nullptr;
  QLabel* m_title = nullptr;
  QListWidget* m_pompBox = nullptr;
  QPushButton* m_insert = nullptr;
  QPushButton* m_remove = nullptr;
  QPushButton* m_nextButton = nullptr;
  QStatusBar* m_statusBar = nullptr;
  QLabel* m_status = nullptr;
};

}  // namespace telva
