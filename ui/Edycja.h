// The main window TEd: the page control "Strony" with its seven pages, the menus, the tables
// edited in place, the settings, the calculation page and the file commands. It owns the
// document; every rule lives in the libraries, the window shows their results.
#pragma once

#include "model/CalculationPage.h"
#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/EditingTools.h"
#include "model/PreliminaryAnalysis.h"
#include "model/Settings.h"
#include "model/TableCommands.h"
#include "ui/FileDialogs.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableWidget;
class QTabWidget;
class QTimer;
class QToolButton;

namespace telva {

struct CatalogueOutcome;
struct DataFileResult;
struct GradexImportOutcome;
struct RunControls;
class GridModel;
class HelpWindow;
class TEdycjaGrupy;
class TFAutor;
class TFMikrorejon;
class TFSzukajwezel;
class TUstawTrybLiczL;
class TableView;

// Help context numbers of the pages, in page order, and of the menus.
inline constexpr std::array<int, 7> kPageHelpContexts = {40, 50, 60, 70, 80, 82, 83};
inline constexpr int kHelpContents = 10;
inline constexpr int kMenuHelpContext = 85;

// The hints of the network table's columns 0..21, shown in the status bar.
std::vector<QString> GridColumnHints();

class TEd : public QMainWindow {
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
  const NetworkExtent& Extent() const { return m_extent; }
  bool SchematicUnavailable() const { return m_extent.SchematicUnavailable; }

  // The notice strip at the bottom of the window, shown for 7000 ms.
  void ShowNotice(const std::string& text);

  // The help window, created with the main window and reused.
  HelpWindow* Help() const { return m_help; }

  TableView* GridView() const { return m_grid; }
  TableView* SourceView() const { return m_sources; }
  TableView* PipeView() const { return m_pipes; }

  // The file commands of "&Plik", as the menu items run them.
  void ReadPipeCatalogueClick();
  void ReadPumpCatalogueClick();
  void OpenDataClick();
  void AppendDataClick();
  void ImportGradexClick(bool correction);
  void WritePipeCatalogueClick();
  void WritePumpCatalogueClick();
  void SaveDataClick();

  // The three calculation buttons.
  void CalculateClick(int variant);

  // A table of the page lost the focus to another control of the window: it is validated.
  void TableLeft(TableView* view);

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildMenus();
  QWidget* BuildTitlePage();
  QWidget* BuildPipePage();
  QWidget* BuildPumpPage();
  QWidget* BuildDataPage();
  QWidget* BuildNetworkPage();
  QWidget* BuildRoutePage();
  QWidget* BuildCalculationPage();
  void ConnectTableRules();

  void PageChanged(int index);
  // Makes a page current for a command: none of the page actions run.
  void ShowPage(Page page);
  void SetTableMenusVisible(bool edit, bool toolsAndSearch);
  void EnterCalculation();

  // Refreshing the controls from the document.
  void RefreshTables();
  void RefreshSettings(const SettingsView& view);
  void RefreshAnalysis();
  void RefreshResultsReport();
  void RefreshRoute();
  void ShowPump(int index);
  void ApplyAnalysisControls(const AnalysisControls& controls);
  void ApplyRunControls(const RunControls& controls);
  void ApplyExtent(const NetworkExtent& extent);
  // "Rozkłady", "Rzędne linii ciśnień", "Wydruk tabeli wyników..." disabled, results list
  // emptied and hidden, report labels emptied.
  void ClearCalculationReport();
  void HideResults();

  void ApplyDataFileResult(const DataFileResult& result);
  void ApplyCatalogueOutcome(const CatalogueOutcome& outcome);
  void ApplyGradexOutcome(const GradexImportOutcome& outcome);

  // Settings controls.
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
  void MultiplierEdited(const QString& text);
  void MultiplierModeChosen(int id);
  void SettingEdited(bool hideResults);

  void EllipsisClicked(int row, int col);
  void InsertRowAtEnd();
  void InsertRowBetweenClick();
  void DeleteRowClick();
  void ToolClicked(const std::string& name);
  void CopyRowClick();
  void FillRowClick();
  // The table of the page shown, or null on a page without one.
  TableView* PageTableView() const;
  // Shows what a table command left: rows, current cell (through the selection rules when
  // `select`), focus.
  void ApplyOutcome(TableView* view, const CommandOutcome& outcome, bool select = false);
  // A row dragged by its margin; true when the event was used.
  bool MarginDrag(TableView* view, QEvent* event);
  void DeleteLastRouteNodeClick();
  void LengthModeClick();
  void MicroRegionClick();
  void GroupEditClick();
  void GroupEditApplied(const GroupEditOutcome& outcome);
  void SearchNodeClick(NodeColumn column);
  void GridCellEntered(int row, int col);
  void DeleteRouteClick();
  void AddRouteNodeClick();
  void NotYetAvailable(const QString& command);
  void GuideToggled(bool down);
  void OpenHelp(int context);
  void FocusChanged(QWidget* old, QWidget* now);

  Document m_doc;
  HelpWindow* m_help = nullptr;
  TUstawTrybLiczL* m_ustawTrybL = nullptr;
  TFMikrorejon* m_mikrorejon = nullptr;
  TEdycjaGrupy* m_edycjaGrupy = nullptr;
  TFSzukajwezel* m_szukajWezel = nullptr;
  TFAutor* m_autor = nullptr;
  bool m_lengthFromCoordinates = false;
  Dialogs& m_dialogs;
  FileChooser& m_files;
  Page m_page = Page::Title;
  bool m_commandShowsPage = false;
  bool m_guideMode = false;
  NetworkExtent m_extent;
  RowClipboard m_clipboard;
  // The table and row whose margin was pressed, while a row is dragged.
  TableView* m_dragView = nullptr;
  int m_dragRow = 0;
  // Last file names offered by the dialogs, one per kind of file.
  std::string m_lastDataFile;
  std::string m_lastPipeFile;
  std::string m_lastPumpFile;
  std::string m_lastGradexFile;

  QTabWidget* m_pages = nullptr;
  QMenu* m_menuEdit = nullptr;
  QMenu* m_menuTools = nullptr;
  QMenu* m_menuSearch = nullptr;

  GridModel* m_gridModel = nullptr;
  GridModel* m_sourceModel = nullptr;
  GridModel* m_pipeModel = nullptr;
  GridModel* m_pumpModel = nullptr;
  TableView* m_grid = nullptr;
  TableView* m_sources = nullptr;
  TableView* m_pipes = nullptr;
  TableView* m_pumpGrid = nullptr;
  QStatusBar* m_staHint = nullptr;
  QWidget* m_toolbar = nullptr;

  // "Dane cz.I"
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

  // "Katalog pomp"
  QLineEdit* m_edTyp = nullptr;
  QComboBox* m_cbJedGPom = nullptr;
  QListWidget* m_listBoxPomp = nullptr;
  QToolButton* m_bbDodajPompe = nullptr;

  // "Moja trasa"
  QListWidget* m_lbMojaTrasa = nullptr;
  QLineEdit* m_edTempWez = nullptr;
  QLabel* m_panelInformacji = nullptr;
  QTimer* m_timerHint = nullptr;

  // "Obliczenia"
  QTableWidget* m_gridOsie = nullptr;
  QListWidget* m_listBoxAnalizaDanych = nullptr;
  QListWidget* m_listBoxWyni = nullptr;
  QPushButton* m_buSchemat = nullptr;
  QPushButton* m_buDrukDanych = nullptr;
  QLineEdit* m_edMnoznik = nullptr;
  QButtonGroup* m_coMulti = nullptr;
  std::array<QPushButton*, 3> m_buVariant{};
  std::array<QLabel*, 3> m_laMulti{};
  std::array<QComboBox*, 3> m_cbKolorLi{};
  QLabel* m_laRaport1 = nullptr;
  QLabel* m_laRaport2 = nullptr;
  QPushButton* m_buRozklad = nullptr;
  QPushButton* m_buLiCi = nullptr;
  QPushButton* m_buDruWyni = nullptr;
};

}  // namespace telva
