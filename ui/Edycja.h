// The main window TEd: the page control "Strony" with its seven pages (each in its own class
// under ui/pages/, owning its controls and their handlers), the menus, the file commands, the
// notice panel and the launchers of the other windows. It owns the document; every rule lives
// in the libraries, the window shows their results.
#pragma once

#include "model/CalculationPage.h"
#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/EditingTools.h"
#include "model/PreliminaryAnalysis.h"
#include "model/Settings.h"
#include "model/TableCommands.h"
#include "ui/FileDialogs.h"
#include "ui/TypingDialogs.h"
#include "ui/pages/CalculationPage.h"
#include "ui/pages/DataPage.h"
#include "ui/pages/NetworkTablePage.h"
#include "ui/pages/PageHost.h"
#include "ui/pages/PipeCataloguePage.h"
#include "ui/pages/PumpCataloguePage.h"
#include "ui/pages/RoutePage.h"
#include "ui/pages/TitlePage.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QTabWidget;
class QTimer;

namespace telva {

struct CatalogueOutcome;
struct DataFileResult;
struct EpanetImportOutcome;
struct GradexImportOutcome;
class HelpWindow;
class TEdycjaGrupy;
class TSchemat;
class TFormPiezo;
class TFcodruko;
class TFAutor;
class TFMikrorejon;
class TFDoborEkon;
class TFSzukajwezel;
class TPompForm;
class TPunktPracy;
class TUstawTrybLiczL;
class TableView;

// Help context numbers of the pages, in page order, and of the menus.
inline constexpr std::array<int, 7> kPageHelpContexts = {40, 50, 60, 70, 80, 82, 83};
inline constexpr int kHelpContents = 10;
inline constexpr int kMenuHelpContext = 85;

class TEd : public QMainWindow, private pages::PageHost {
  Q_OBJECT

public:
  TEd(Dialogs& dialogs, FileChooser& files, QWidget* parent = nullptr);
  ~TEd() override;

  Document& Doc() { return m_doc; }
  const Document& Doc() const { return m_doc; }

  // Start-up, last step: the files named on the command line.
  void OpenCommandLine(const std::vector<std::string>& args);

  Page CurrentPage() const { return m_page; }
  // Turns to a page as the user does (the page's actions run).
  void TurnToPage(Page page);

  bool GuideMode() const { return m_guideMode; }
  const NetworkExtent& Extent() const { return m_calculationPage->Extent(); }
  bool SchematicUnavailable() const { return Extent().SchematicUnavailable; }

  // The notice strip at the bottom of the window, shown for 7000 ms.
  void ShowNotice(const std::string& text);

  // The help window, created with the main window and reused.
  HelpWindow* Help() const { return m_help; }
  // The schematic window, created with the main window and reused.
  TSchemat* Schematic() const { return m_schemat; }
  // The operating-point chart and the pump selection dialogs of variants 1..3.
  TPunktPracy* PumpChart() const { return m_punktPracy; }
  TPompForm* PumpForm(int variant) const {
    return m_pompForms[static_cast<std::size_t>(variant - 1)];
  }
  // The piezometric charts window, created with the main window and reused.
  TFormPiezo* Piezo() const { return m_piezo; }
  // The report chooser "Co drukować?", created with the main window and reused.
  TFcodruko* ReportChooser() const { return m_coDruko; }

  // The pages, in page order.
  pages::TitlePage* TitlePage() const { return m_titlePage; }
  pages::PipeCataloguePage* PipeCataloguePage() const { return m_pipePage; }
  pages::PumpCataloguePage* PumpCataloguePage() const { return m_pumpPage; }
  pages::DataPage* DataPage() const { return m_dataPage; }
  pages::NetworkTablePage* NetworkTablePage() const { return m_networkPage; }
  pages::RoutePage* RoutePage() const { return m_routePage; }
  pages::CalculationPage* CalculationPage() const { return m_calculationPage; }

  TableView* GridView() const { return m_networkPage->View(); }
  TableView* SourceView() const { return m_dataPage->View(); }
  TableView* PipeView() const { return m_pipePage->View(); }

  // The file commands of "&Plik", as the menu items run them.
  void ReadPipeCatalogueClick();
  void ReadPumpCatalogueClick();
  void OpenDataClick();
  void AppendDataClick();
  void ImportGradexClick(bool correction);
  void ImportEpanetClick();
  void ExportEpanetClick();
  void WritePipeCatalogueClick();
  void WritePumpCatalogueClick();
  void SaveDataClick();

  // The three calculation buttons.
  void CalculateClick(int variant) { m_calculationPage->Calculate(variant); }

  // A table of the page lost the focus to another control of the window: it is validated.
  void TableLeft(TableView* view);

  // "Cofnij" and "Ponów" of the menu "&Edycja" and the network table's toolbar.
  void UndoClick();
  void RedoClick();
  QAction* UndoAction() const { return m_undo; }
  QAction* RedoAction() const { return m_redo; }

protected:
  void closeEvent(QCloseEvent* event) override;
  // Commits the document's pending changes as a step between two user actions.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildMenus();

  void PageChanged(int index);
  // Makes a page current for a command: none of the page actions run.
  void ShowPage(Page page);
  void SetTableMenusVisible(bool edit, bool toolsAndSearch);

  // What the pages ask of the window.
  void HideResults() override;
  void ClearCalculationReport() override;
  void RefreshSettings(const SettingsView& view) override;
  void RefreshTables() override;
  void NetworkTextsChanged() override;
  void SourceTextsChanged() override;
  std::string DefaultRoughnessText() const override;
  void OpenSchematic(bool colourMode) override;
  void ShowPumpChart(const PumpChartSubject& subject) override;
  void ChoosePumps(int row) override;
  void OpenPiezo() override;
  void OpenReportChooser() override;
  void PrintDataTable() override;

  // The history of changes: what is pending becomes a step; the actions follow the history.
  void CommitStep();
  void UpdateHistoryActions();
  // No modal window is open and no text is being typed (a mouse press elsewhere than on the
  // control being typed in ends its typing).
  bool AtQuietPoint(const QObject* pressed) const;
  // Whether the undo or redo key pressed in a line edit goes to the document's history.
  bool HistoryKeyPassesEdit(const QKeyEvent* key) const;
  // An open cell editor is closed, its text committed.
  void FinishCellEdit();
  // A step whose rows the tables no longer hold is refused: the user is told.
  void RefuseHistory();
  // Every control shows the document again after an undo or redo, at the place it changed.
  void ShowHistoryPlace(const std::optional<StepPlace>& place);

  void ApplyDataFileResult(const DataFileResult& result);
  void ApplyCatalogueOutcome(const CatalogueOutcome& outcome);
  void ApplyGradexOutcome(const GradexImportOutcome& outcome);
  void ApplyEpanetOutcome(const EpanetImportOutcome& outcome);

  // The launchers of the editing tools' windows.
  void LengthModeClick();
  void MicroRegionClick();
  void LeastCostClick();
  void LeastCostDesignWritten(const std::vector<std::string>& lines);
  void ReadPriceListClick();
  void WritePriceListClick();
  void GroupEditClick();
  void GroupEditApplied(const GroupEditOutcome& outcome);
  void SearchNodeClick(NodeColumn column);
  void GuideToggled(bool down);
  void OpenHelp(int context) override;
  void FocusChanged(QWidget* old, QWidget* now);

  Document m_doc;
  HelpWindow* m_help = nullptr;
  TSchemat* m_schemat = nullptr;
  TPunktPracy* m_punktPracy = nullptr;
  std::array<TPompForm*, kVariantCount> m_pompForms{};
  TFormPiezo* m_piezo = nullptr;
  TFcodruko* m_coDruko = nullptr;
  TUstawTrybLiczL* m_ustawTrybL = nullptr;
  TFMikrorejon* m_mikrorejon = nullptr;
  TFDoborEkon* m_doborEkon = nullptr;
  TEdycjaGrupy* m_edycjaGrupy = nullptr;
  TFSzukajwezel* m_szukajWezel = nullptr;
  TFAutor* m_autor = nullptr;
  Dialogs& m_dialogs;
  // The validations of the tables left and of the calculation page say a fault once.
  OnceDialogs m_validation{m_dialogs};
  // The table validated by the last page turn, whose loss of the focus follows.
  TableView* m_tableLeftByPage = nullptr;
  FileChooser& m_files;
  Page m_page = Page::Title;
  bool m_commandShowsPage = false;
  bool m_guideMode = false;
  // Last file names offered by the dialogs, one per kind of file.
  std::string m_lastDataFile;
  std::string m_lastPipeFile;
  std::string m_lastPriceFile;
  std::string m_lastPumpFile;
  std::string m_lastGradexFile;
  std::string m_lastEpanetFile;

  QTabWidget* m_pages = nullptr;
  pages::TitlePage* m_titlePage = nullptr;
  pages::PipeCataloguePage* m_pipePage = nullptr;
  pages::PumpCataloguePage* m_pumpPage = nullptr;
  pages::DataPage* m_dataPage = nullptr;
  pages::NetworkTablePage* m_networkPage = nullptr;
  pages::RoutePage* m_routePage = nullptr;
  pages::CalculationPage* m_calculationPage = nullptr;
  QMenu* m_menuEdit = nullptr;
  QMenu* m_menuTools = nullptr;
  QMenu* m_menuSearch = nullptr;
  QLabel* m_panelInformacji = nullptr;
  QTimer* m_timerHint = nullptr;
  QAction* m_undo = nullptr;
  QAction* m_redo = nullptr;
  bool m_commitPosted = false;
};

}  // namespace telva
