// What the pages of the main window ask of the window itself: the actions that reach beyond
// one page. Each page owns its controls and their handlers; the document and the message
// boxes are handed to it directly.
#pragma once

#include "model/Settings.h"

#include <QString>

#include <string>

namespace telva {
struct PumpChartSubject;
}

namespace telva::pages {

class PageHost {
public:
  // The result columns of the network table follow the document's flags again.
  virtual void HideResults() = 0;
  // The calculation's results and reports are gone: buttons disabled, lists emptied.
  virtual void ClearCalculationReport() = 0;
  // Every control showing a setting shows `view`; the network table's headings follow.
  virtual void RefreshSettings(const SettingsView& view) = 0;
  // Every table shown again from the document (rows, current cells, row marks).
  virtual void RefreshTables() = 0;
  // Texts of the network table or of the sources table changed from another page.
  virtual void NetworkTextsChanged() = 0;
  virtual void SourceTextsChanged() = 0;
  // The default roughness as typed on "Dane cz.I", given to new rows.
  virtual std::string DefaultRoughnessText() const = 0;
  // "Schemat" (false) and "Rozkłady" (true): the schematic window, shown modally.
  virtual void OpenSchematic(bool colourMode) = 0;
  // The operating-point chart of `subject`, shown modally.
  virtual void ShowPumpChart(const PumpChartSubject& subject) = 0;
  // The pump selection dialogs for `row` of the network table, from the first variant.
  virtual void ChoosePumps(int row) = 0;
  // "Rzędne linii ciśnień": the piezometric charts, shown modally.
  virtual void OpenPiezo() = 0;
  // "Wydruk tabeli wyników...": the report chooser, shown modally after a calculation.
  virtual void OpenReportChooser() = 0;
  // "Roboczy wydruk danych...": the print dialog, then the working printout of the data.
  virtual void PrintDataTable() = 0;
  // The help page of a context number.
  virtual void OpenHelp(int context) = 0;

protected:
  PageHost() = default;
  ~PageHost() = default;
  PageHost(const PageHost&) = delete;
  PageHost& operator=(const PageHost&) = delete;
};

}  // namespace telva::pages
