// "Dane cz.I": the calculation's settings (titles, flow unit, roughness, fluid, sizing
// criterion) and the sources table with its row buttons.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/Settings.h"
#include "ui/TypingDialogs.h"
#include "ui/pages/PageHost.h"

#include <QWidget>

#include <string>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;

namespace telva {
class GridModel;
class TableView;
}  // namespace telva

namespace telva::pages {

class DataPage : public QWidget {
  Q_OBJECT

public:
  // The checks of the settings typed on the page.
  TypingDialogs& TypingMessages() { return m_typing; }
  // `told` remembers the settings' fault shown on leaving an edit, so that turning to the
  // calculation page does not show it again until a setting changes.
  DataPage(Document& doc, Dialogs& dialogs, OnceDialogs& told, PageHost& host,
           QWidget* parent = nullptr);
  ~DataPage() override;

  TableView* View() const { return m_sources; }
  GridModel* Model() const { return m_model; }

  void Entered();
  // The keyboard focus in "Obiekt".
  void FocusObject();

  // The settings' controls show `view`.
  void ShowSettings(const SettingsView& view);
  // The default roughness as typed.
  std::string RoughnessText() const;

  // The sources' row buttons; Enter in the table inserts at the end too.
  void InsertRowAtEnd();
  void InsertRowBetween();
  void DeleteRow();

private:
  void TitleTextEdited();
  void FlowUnitChosen(int index);
  void RoughnessEdited(const QString& text);
  void LossLengthEdited(const QString& text);
  void FluidChosen(int id);
  void TemperatureEdited(const QString& text);
  void DensityEdited(const QString& text);
  void ViscosityEdited(const QString& text);
  void CriterionChosen(int id);
  void PropertiesLeft();
  // Leaving an edit with an impossible setting is refused: its message, and the edit keeps
  // the focus.
  void SettingsLeft();
  // A setting changed: the data are modified and the analysis is stale.
  void SettingEdited(bool hideResults);

  Document& m_doc;
  Dialogs& m_dialogs;
  OnceDialogs& m_told;
  std::string m_toldFault;
  // Checks made while an edit is typed into report once the keystroke has been handled.
  TypingDialogs m_typing{m_dialogs};
  PageHost& m_host;
  GridModel* m_model = nullptr;
  TableView* m_sources = nullptr;

  QLineEdit* m_edObiekt = nullptr;
  QLineEdit* m_edObliczenie = nullptr;
  QComboBox* m_cbJnp = nullptr;
  QLineEdit* m_edChro = nullptr;
  QLineEdit* m_edDLz = nullptr;
  QButtonGroup* m_fluid = nullptr;
  QLabel* m_laT = nullptr;
  QLineEdit* m_edT = nullptr;
  QLabel* m_laGe = nullptr;
  QLineEdit* m_edGe = nullptr;
  QLabel* m_laLe = nullptr;
  QLineEdit* m_edLe = nullptr;
  QButtonGroup* m_criterion = nullptr;
};

}  // namespace telva::pages
