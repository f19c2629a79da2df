// "Katalog pomp": the data of the pump shown, its characteristic, and the catalogue's list.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "ui/pages/PageHost.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace telva {
class GridModel;
class TableView;
}  // namespace telva

namespace telva::pages {

class PumpCataloguePage : public QWidget {
  Q_OBJECT

public:
  PumpCataloguePage(Document& doc, Dialogs& dialogs, PageHost& host, QWidget* parent = nullptr);
  ~PumpCataloguePage() override;

  TableView* View() const { return m_pumpGrid; }
  GridModel* Model() const { return m_model; }

  void Entered();

  // Shows pump `index` of the catalogue ("--" and an empty characteristic when there is none).
  void ShowPump(int index);
  void DisableAddPump();
  // After the pump list, the unit or the pump grid changed from outside the page.
  void Refresh();

  // The catalogue item selected, -1 when none.
  int SelectedPump() const;

  // The buttons of the page.
  void AddPumpClicked();
  void RemovePumpClicked();
  void ChartClicked();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void UnitChosen(int index);
  // The catalogue list shown again from the document.
  void RefillList();

  Document& m_doc;
  Dialogs& m_dialogs;
  PageHost& m_host;
  GridModel* m_model = nullptr;
  QLineEdit* m_edTyp = nullptr;
  QComboBox* m_cbJedGPom = nullptr;
  TableView* m_pumpGrid = nullptr;
  QListWidget* m_listBoxPomp = nullptr;
  QToolButton* m_bbDodajPompe = nullptr;
};

}  // namespace telva::pages
