// The node search popup: a name typed, "Szukaj" confirms, "Anuluj" or Escape does not. The
// name stays in the edit from one search to the next.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

namespace telva {

class Dialogs;

class TFSzukajwezel : public QDialog {
  Q_OBJECT

public:
  TFSzukajwezel(Dialogs& dialogs, QWidget* parent = nullptr);

  // The name read by the name rule when "Szukaj" was pressed.
  const std::string& SearchName() const { return m_name; }
  QLineEdit* Edit() const { return m_edit; }

private:
  Dialogs& m_dialogs;
  QLineEdit* m_edit = nullptr;
  std::string m_name;
};

}  // namespace telva
