// "Edycja grupy odcinków": a modeless window beside the main window that applies chosen
// changes to segments given by numbers and ranges, or to all of them.
#pragma once

#include "model/EditingTools.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace telva {

class Dialogs;
struct Document;

class TEdycjaGrupy : public QWidget {
  Q_OBJECT

public:
  TEdycjaGrupy(Document& doc, Dialogs& dialogs, QWidget* parent = nullptr);

  // Called after the changes were applied, with their outcome, for the main window to show.
  std::function<void(const GroupEditOutcome&)> applied;
  // The text of the roughness edit of the main window, for a new row.
  std::function<std::string()> roughnessText;

  // Empties the change list (the window is opened again).
  void ClearChangeList();
  // "Wprowadź zmiany".
  void ApplyClick();
  GroupEditRequest Request() const;

private:
  void ShowChanges(const std::vector<std::string>& numbers);

  Document& m_doc;
  Dialogs& m_dialogs;
  QRadioButton* m_all = nullptr;
  QRadioButton* m_numbers = nullptr;
  QLineEdit* m_selection = nullptr;
  QCheckBox* m_remove = nullptr;
  QCheckBox* m_withdraw = nullptr;
  QCheckBox* m_diameter = nullptr;
  QLineEdit* m_diameterText = nullptr;
  QCheckBox* m_roughness = nullptr;
  QLineEdit* m_roughnessText = nullptr;
  QCheckBox* m_losses = nullptr;
  QLineEdit* m_lossesFrom = nullptr;
  QTableWidget* m_changes = nullptr;
};

}  // namespace telva
