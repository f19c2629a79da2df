// The main window driven as the user drives it: pages, menus, the calculation, files and
// closing.
#include "tests/ui/UiTestSupport.h"

#include "model/Tables.h"
#include "ui/Pomoc.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <algorithm>

namespace telva::test {
namespace {

using EdycjaTest = WindowTest;

// Titles are compared whole, with the "&" of the shortcut. A missing menu records a failure
// besides returning false, so a check that expects a hidden menu cannot pass by a misspelt title.
bool MenuVisible(TEd& window, const char* title) {
  for (QAction* action : window.menuBar()->actions()) {
    if (action->text() == QString::fromUtf8(title)) return action->isVisible();
  }
  ADD_FAILURE() << "brak menu " << title;
  return false;
}

// Fixes the state of a fresh window: the order of the pages, no unsaved changes, both lists hidden
// and the default settings in their edits.
TEST_F(EdycjaTest, StartsOnTheTitlePageWithItsCaption) {
  EXPECT_EQ(window().windowTitle(), "TELVA  14.1");
  EXPECT_EQ(window().CurrentPage(), Page::Title);
  auto* pages = Control<QTabWidget>("Strony");
  const std::vector<QString> captions = {"Strona tytułowa", "Katalog rur",        "Katalog pomp",
                                         "Dane cz.I",       "Tabela opisu sieci", "Moja trasa",
                                         "Obliczenia"};
  // The tabs are numbered 0 to 6, and other tests cast the same numbers to Page to turn through
  // them.
  ASSERT_EQ(pages->count(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(pages->tabText(i), captions[static_cast<std::size_t>(i)]);
  EXPECT_FALSE(doc().flags.DataModified);
  EXPECT_FALSE(doc().flags.PipeCatalogueModified);
  EXPECT_FALSE(doc().flags.PumpCatalogueModified);
  EXPECT_FALSE(Control<QListWidget>("ListBoxWyni")->isVisible());
  EXPECT_FALSE(Control<QListWidget>("ListBoxAnalizaDanych")->isVisible());
  EXPECT_EQ(Control<QLineEdit>("EdChro")->text(), "0.1");
  // The same density must come back when the first kind of liquid is chosen again; another test
  // here relies on this text.
  EXPECT_EQ(Control<QLineEdit>("EdGe")->text(), "999.7");
  EXPECT_EQ(Control<QComboBox>("CBjnp")->currentText(), "m3/h");
}

// Turns through all seven pages and compares each menu with what that page should show; the file
// and help menus have to stay throughout.
TEST_F(EdycjaTest, TableMenusAreShownOnlyOnTheNetworkTablePage) {
  for (int page = 0; page < 7; ++page) {
    window().TurnToPage(static_cast<Page>(page));
    const bool shown = page == static_cast<int>(Page::NetworkTable);
    for (const char* menu : {"&Edycja", "&Narzędzia", "Szukaj"}) {
      EXPECT_EQ(MenuVisible(window(), menu), shown) << menu << " na stronie " << page;
    }
    EXPECT_TRUE(MenuVisible(window(), "&Plik"));
    EXPECT_TRUE(MenuVisible(window(), "Pomoc"));
  }
  // The window already showed this page at its start; turning back to it checks the hiding on
  // arrival from another page.
  window().TurnToPage(Page::Title);
  for (const char* menu : {"&Edycja", "&Narzędzia", "Szukaj"}) {
    EXPECT_FALSE(MenuVisible(window(), menu)) << menu;
  }
}

// The analysis runs on turning to the calculation page, not on reading the file: the button is
// disabled before the turn and enabled after it, and the analysis is no longer stale.
TEST_F(EdycjaTest, CalculationPageAnalysesTheNetworkAndOffersTheCalculation) {
  OpenData(ExampleNetwork());
  // Reading a file turns the window to this page by itself.
  EXPECT_EQ(window().CurrentPage(), Page::DataI);
  EXPECT_TRUE(window().windowTitle().endsWith("siec-przykladowa.tlv"));
  auto* calculate = Control<QPushButton>("BuOblicz");
  EXPECT_FALSE(calculate->isEnabled());
  window().TurnToPage(Page::Calculation);
  EXPECT_TRUE(calculate->isEnabled());
  EXPECT_FALSE(doc().flags.AnalysisStale);
  auto* counts = Control<QTableWidget>("GridOsie");
  EXPECT_EQ(counts->item(0, 0)->text(), "Liczba");
  EXPECT_EQ(counts->item(1, 3)->text(), "oczek");
  // The widget and the document's array are both addressed by row, then column. Rows 0 and 1 hold
  // headings, so the first figures stand in row 2.
  EXPECT_EQ(counts->item(2, 0)->text().toStdString(), doc().analysis.GridOsie[2][0]);
  EXPECT_EQ(counts->item(2, 0)->text(), "2");
  EXPECT_TRUE(Control<QPushButton>("BuSchemat")->isEnabled());
}

// A calculation widens the table by the result columns. The first edit of an input narrows it
// again, because the results no longer belong to the data.
TEST_F(EdycjaTest, CalculationShowsTwentyTwoColumnsUntilAnEdit) {
  // The example's diameters are selected from its catalogue.
  window().OpenCommandLine({TELVA_EXAMPLES "/rury-pe.rur", TELVA_EXAMPLES "/pompy.pmp"});
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::Calculation);
  Control<QPushButton>("BuOblicz")->click();
  EXPECT_TRUE(doc().flags.ResultsShown);
  EXPECT_FALSE(Control<QLabel>("LaRaport1")->text().isEmpty());
  EXPECT_TRUE(Control<QPushButton>("BuKolejneObli2")->isEnabled());
  EXPECT_TRUE(Control<QLabel>("Lamulti1")->isVisible());
  // The label repeats the multiplier in brackets, so it is clear which variant the results belong
  // to.
  EXPECT_EQ(Control<QLabel>("Lamulti1")->text(),
            "(" + Control<QLineEdit>("Edmnoznik")->text() + ")");
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  EXPECT_EQ(grid->model()->columnCount(), Grid::kFullColCount);
  EXPECT_FALSE(grid->model()->index(0, Grid::Flow).data().toString().isEmpty());
  // After the calculation the cursor stands in the last column, which can be selected, unlike
  // result columns such as the velocity.
  EXPECT_EQ(grid->currentIndex().column(), Grid::kFullColCount - 1);
  EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, Grid::Velocity)) &
               Qt::ItemIsSelectable);

  // An edit of an input cell; both the flag and the column count must react to it.
  TypeIntoCell(grid, 1, Grid::Length, "181");
  EXPECT_FALSE(doc().flags.ResultsShown);
  EXPECT_EQ(grid->model()->columnCount(), Grid::kInputColCount);
  // The results are hidden, not lost.
  EXPECT_FALSE(doc().grid.Text(1, Grid::Flow).empty());
}

// Clicks a cell that can be selected and then a result cell; the second click must leave the
// remembered cell as it was.
TEST_F(EdycjaTest, ResultCellsCannotBeSelected) {
  // The example's diameters are selected from its catalogue.
  window().OpenCommandLine({TELVA_EXAMPLES "/rury-pe.rur", TELVA_EXAMPLES "/pompy.pmp"});
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::Calculation);
  Control<QPushButton>("BuOblicz")->click();
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  ClickCell(grid, 2, Grid::Pump);
  // This click aims at row 3, so LastRow() would be 3 if the cell had taken it.
  ClickCell(grid, 3, Grid::UnitLoss);
  EXPECT_EQ(grid->LastRow(), 2);
  EXPECT_EQ(grid->LastCol(), Grid::Pump);
  // Column 21 is selectable and gets the segment number back when left.
  TypeIntoCell(grid, 3, Grid::NumberRepeated, "xyz");
  // The key goes to the widget that has the focus, not to the table by name, so that the typed
  // text is finished as the user would finish it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ClickCell(grid, 4, Grid::Number);
  // The typed "xyz" is gone: the column only repeats the segment number, and leaving the cell
  // restores it.
  EXPECT_EQ(doc().grid.Text(3, Grid::NumberRepeated), doc().grid.Text(3, Grid::Number));
}

// Two of the three flags are set, so two questions are expected. The first No already keeps the
// window open, yet the second question still comes.
TEST_F(EdycjaTest, ClosingAsksEveryQuestionEvenAfterANo) {
  doc().flags.DataModified = true;
  doc().flags.PumpCatalogueModified = true;
  // Answers are used up in the order they are prepared: the No goes to the network data, the Yes
  // to the pump catalogue.
  dialogs.Prepare(Answer::No);
  dialogs.Prepare(Answer::Yes);
  EXPECT_FALSE(window().close());
  EXPECT_EQ(
      dialogs.Texts(),
      (std::vector<std::string>{"Ostatnia wersja danych nie została zapamiętana! Czy może zniknąć?",
                                "Katalog pomp nie został zapamiętany! Czy może zniknąć?"}));
  EXPECT_TRUE(window().isVisible());
  // Refusing to close must not mark the data as saved.
  EXPECT_TRUE(doc().flags.DataModified);
}

// All three questions come up, and the window closes only because each gets a Yes.
TEST_F(EdycjaTest, ClosingWithEveryAnswerYesEndsTheProgram) {
  doc().flags.DataModified = true;
  doc().flags.PipeCatalogueModified = true;
  doc().flags.PumpCatalogueModified = true;
  doc().rurGrid.SetText(1, RurGrid::Dn, "100");
  for (int i = 0; i < 3; ++i) dialogs.Prepare(Answer::Yes);
  EXPECT_TRUE(window().close());
  EXPECT_EQ(dialogs.Texts().size(), 3u);
  // The pipe catalogue is asked about second, between the network data and the pumps.
  EXPECT_EQ(dialogs.Texts()[1], "Katalog rur nie został zapamiętany! Czy może zniknąć?");
}

// A round trip through a file: saves the example, keeps a copy of the table, reads the file back
// and compares cell by cell.
TEST_F(EdycjaTest, SavedFileReadsBackTheSameTables) {
  OpenData(ExampleNetwork());
  const std::string saved = (temp / "zapis.tlv").string();
  // The answer of the file dialog must be waiting before the command runs, since the command asks
  // for it at once.
  files.Prepare(saved);
  window().SaveDataClick();
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(files.requests().back().request.title, "Zapis danych do pliku");
  EXPECT_EQ(files.requests().back().request.defaultExtension, "tlv");
  EXPECT_TRUE(files.requests().back().save);
  EXPECT_FALSE(doc().flags.DataModified);
  EXPECT_TRUE(window().windowTitle().endsWith("zapis.tlv"));
  // Success is told in this label, with two blanks in front of the text.
  auto* notice = Control<QLabel>("PanelInformacji");
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->text().toStdString(), "  Dane zostały poprawnie zapisane w pliku " + saved);

  // A copy, not a reference, because reading the file back replaces the document's table.
  const TextGrid before = doc().grid;
  OpenData(saved);
  EXPECT_EQ(files.requests().back().request.title, "Odczyt nowych danych z pliku .tlv");
  // The dialog for reading offers the file just saved.
  EXPECT_EQ(files.requests().back().request.fileName, saved);
  // The loop reads both tables by the same row numbers, so unequal sizes must stop the test first.
  ASSERT_EQ(doc().grid.RowCount(), before.RowCount());
  for (int r = 1; r < before.RowCount(); ++r) {
    // Compares the input columns from 1 on; the result columns are left out.
    for (int c = 1; c < Grid::kInputColCount; ++c) {
      EXPECT_EQ(doc().grid.Text(r, c), before.Text(r, c)) << r << "," << c;
    }
  }
}

// Saving through a link replaces the link's target; a read-only file is refused and kept.
TEST_F(EdycjaTest, SavingMeetsWhatThePathPointsAt) {
  namespace fs = std::filesystem;
  OpenData(ExampleNetwork());
  fs::create_directory(temp / "dane");
  std::ofstream(temp / "dane" / "siec.tlv") << "stara\r\n";
  // The target is relative and is resolved from the folder of the link, so it leads to
  // dane/siec.tlv under the temporary folder.
  fs::create_symlink("dane/siec.tlv", temp / "link.tlv");
  files.Prepare((temp / "link.tlv").string());
  dialogs.Clear();
  window().SaveDataClick();
  EXPECT_TRUE(dialogs.Texts().empty()) << testing::PrintToString(dialogs.Texts());
  // Writing a new file over the path itself would have turned the link into an ordinary file.
  EXPECT_TRUE(fs::is_symlink(temp / "link.tlv"));
  // The old content has 7 bytes, so a size above 100 shows that the network was written through
  // the link.
  EXPECT_GT(fs::file_size(temp / "dane" / "siec.tlv"), 100u);
  EXPECT_FALSE(doc().flags.DataModified);

  const fs::path readOnly = temp / "chroniony.tlv";
  std::ofstream(readOnly) << "stara\r\n";
  // Takes the write permission away, which is what the refusal below has to notice.
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
  // The save before this one cleared the flag. It is set again so that the last check can show
  // that a refused save leaves it set.
  doc().flags.DataModified = true;
  files.Prepare(readOnly.string());
  dialogs.Clear();
  window().SaveDataClick();
  ASSERT_FALSE(dialogs.Texts().empty());
  EXPECT_EQ(dialogs.Texts().front(),
            "Nie można zapisać pliku „" + readOnly.string() + "”: plik jest tylko do odczytu.");
  // "stara" and the line ending make 5 + 2 = 7 bytes, so the old content is neither replaced nor
  // cut short.
  EXPECT_EQ(fs::file_size(readOnly), 7u);
  EXPECT_TRUE(doc().flags.DataModified);
}

// A No to the question has to stop the command before any file dialog opens, which is why no file
// is prepared.
TEST_F(EdycjaTest, ReadingAsksBeforeChangedDataAreLost) {
  doc().flags.DataModified = true;
  dialogs.Prepare(Answer::No);
  window().OpenDataClick();
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{"Odczyt danych spowoduje zniknięcie aktualnych danych. Czy "
                                     "mogą zniknąć?"});
  // No dialog was asked for at all, not merely cancelled.
  EXPECT_TRUE(files.requests().empty());
}

// Choosing a unit relabels the demands but does not convert them: the text of the cell has to be
// the same before and after.
TEST_F(EdycjaTest, FlowUnitChangesTheHeadingsNotTheNumbers) {
  OpenData(ExampleNetwork());
  const std::string demand = doc().grid.Text(2, Grid::SegmentDemand);
  window().TurnToPage(Page::DataI);
  auto* unit = Control<QComboBox>("CBjnp");
  unit->setCurrentIndex(5);
  // Setting the index from code does not send `activated`, which Qt keeps for a choice made by the
  // user, so the test sends it itself.
  emit unit->activated(5);
  // The setting counts units from 1 and the box from 0, so index 5 is stored as 6.
  EXPECT_EQ(doc().settings.FlowUnit, 6);
  EXPECT_TRUE(doc().flags.DataModified);
  TableView* grid = window().GridView();
  EXPECT_EQ(grid->model()->headerData(Grid::SegmentDemand, Qt::Horizontal).toString(),
            "R. odcinkowy\n l/s");
  EXPECT_EQ(grid->model()->headerData(Grid::NodeDemand, Qt::Horizontal).toString(),
            QString::fromUtf8("R. węzłowy w węźle końcowym\n l/s"));
  EXPECT_EQ(doc().grid.Text(2, Grid::SegmentDemand), demand);
}

// Types key by key, because the comma is exchanged during the typing and not when the edit is
// left.
TEST_F(EdycjaTest, SettingEditTurnsACommaIntoAPoint) {
  window().TurnToPage(Page::DataI);
  auto* roughness = Control<QLineEdit>("EdChro");
  roughness->setFocus();
  roughness->selectAll();
  QTest::keyClicks(roughness, "0,5");
  EXPECT_EQ(roughness->text(), "0.5");
  // The setting has followed the text although the focus is still in the edit.
  EXPECT_DOUBLE_EQ(doc().settings.DefaultRoughness, 0.5);
  // The empty network table takes the roughness into its first row.
  EXPECT_EQ(doc().grid.Text(1, Grid::Roughness), "0.5");
}

}  // namespace
}  // namespace telva::test

namespace telva::test {
namespace {

// With the guide on, turning to a page opens the help that belongs to it; with the guide off, the
// help stays where it is.
TEST_F(EdycjaTest, GuideOpensTheHelpOfEveryPageTurnedTo) {
  auto* guide = Control<QPushButton>("SBPrzewodnik");
  guide->click();
  EXPECT_TRUE(window().GuideMode());
  ASSERT_NE(window().Help(), nullptr);
  // Switching the guide on opens the help of the current page, here the title page, without
  // waiting for a turn.
  EXPECT_EQ(window().Help()->CurrentContext(), 40);
  // Starts at 1 because the first page was checked just above; the table of contexts is indexed by
  // page number.
  for (int page = 1; page < 7; ++page) {
    window().TurnToPage(static_cast<Page>(page));
    EXPECT_EQ(window().Help()->CurrentContext(), kPageHelpContexts[static_cast<std::size_t>(page)]);
  }
  guide->click();
  EXPECT_FALSE(window().GuideMode());
  // Puts the help on a page of its own choosing, so that the unchanged 82 after the turn proves
  // that the guide stayed out of it.
  window().Help()->ShowContext(82);
  window().TurnToPage(Page::Title);
  EXPECT_EQ(window().Help()->CurrentContext(), 82);
}

// Goes through the whole list of contexts and asks for a text, a title and a popup text for each,
// then checks the links on the contents page.
TEST_F(EdycjaTest, EveryHelpContextHasAPolishPage) {
  HelpWindow* help = window().Help();
  for (int context : kHelpContexts) {
    help->ShowContext(context);
    const QString text = help->Browser()->toPlainText();
    EXPECT_FALSE(text.trimmed().isEmpty()) << context;
    EXPECT_EQ(help->Browser()->documentTitle().isEmpty(), false) << context;
    EXPECT_FALSE(HelpPopupText(context).isEmpty()) << context;
  }
  // The contents page links to every other page.
  help->ShowContext(10);
  const QString contents = help->Browser()->toHtml();
  for (int context : kHelpContexts) {
    if (context != 10) {
      // The link carries the number of the context: context 40 is looked for as
      // "kontekst-40.html".
      EXPECT_TRUE(contents.contains(QString("kontekst-%1.html").arg(context))) << context;
    }
  }
}

// Naming a source after a node that ends a row copies terrain, X and Y from that row into the
// source table.
TEST_F(EdycjaTest, SourceNameTakesItsNodeDataFromTheNetworkTable) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::DataI);
  TableView* sources = window().SourceView();
  // "Rynek" ends a row of the example network.
  const int row = doc().zrodlaGrid.RowCount() - 1;
  TypeIntoCell(sources, row, ZrodlaGrid::Name, "Rynek");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  // Moves on within the same row once the name is finished; the copied values are read after that.
  ClickCell(sources, row, ZrodlaGrid::Surface);
  // 0 means not found, since the rows searched start at 1. If several rows end in the node, the
  // last one is kept.
  int ending = 0;
  for (int r = 1; r < doc().grid.RowCount(); ++r) {
    if (doc().grid.Text(r, Grid::EndNode) == "Rynek") ending = r;
  }
  ASSERT_NE(ending, 0);
  EXPECT_EQ(doc().zrodlaGrid.Text(row, ZrodlaGrid::Terrain),
            doc().grid.Text(ending, Grid::Terrain));
  EXPECT_EQ(doc().zrodlaGrid.Text(row, ZrodlaGrid::X), doc().grid.Text(ending, Grid::X));
  EXPECT_EQ(doc().zrodlaGrid.Text(row, ZrodlaGrid::Y), doc().grid.Text(ending, Grid::Y));
  EXPECT_EQ(doc().zrodlaGrid.Text(row, ZrodlaGrid::Margin), "*");
}

// Follows one bad number through the checks: it is told once on leaving the table, not again on
// turning to the calculation page, and told anew once the cell has another text.
TEST_F(EdycjaTest, LeavingATableValidatesIt) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  // Counted before the empty row goes in, so that the same count afterwards shows that the row was
  // removed.
  const int rows = grid->model()->rowCount();
  // An empty row in the middle disappears when the focus leaves the table.
  doc().grid.InsertRow(3);
  // Called directly in place of a real change of focus.
  window().TableLeft(grid);
  EXPECT_EQ(grid->model()->rowCount(), rows);
  // The second point makes this no number, so the message has to name the row and quote the text.
  TypeIntoCell(grid, 2, Grid::Length, "1.5.5");
  dialogs.Clear();
  window().TableLeft(grid);
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{"Błąd liczby w wierszu 2 Tabeli Opisu Sieci:1.5.5"});
  EXPECT_TRUE(doc().errors.NetworkErrors);
  // Turning to the calculation page tells the same fault no second time...
  const auto told = [&](const std::string& text) {
    // A local copy, so that begin and end belong to the same vector.
    const std::vector<std::string> texts = dialogs.Texts();
    return std::count(texts.begin(), texts.end(), text);
  };
  // From here on the test counts one text instead of comparing the whole list, because turning to
  // the calculation page may bring other messages.
  dialogs.Clear();
  window().TurnToPage(Page::Calculation);
  EXPECT_EQ(told("Błąd liczby w wierszu 2 Tabeli Opisu Sieci:1.5.5"), 0);
  // The fault is not told a second time, but it is still on record.
  EXPECT_TRUE(doc().errors.NetworkErrors);
  // ...until the cell changes.
  window().TurnToPage(Page::NetworkTable);
  // Just as wrong as before but a different text, which is enough for the message to come once
  // more.
  TypeIntoCell(grid, 2, Grid::Length, "1.5.6");
  dialogs.Clear();
  window().TurnToPage(Page::Calculation);
  EXPECT_EQ(told("Błąd liczby w wierszu 2 Tabeli Opisu Sieci:1.5.6"), 1);
}

// Enter in row 2 adds a row at the end of the table, not below the current one, and moves the
// cursor into it.
TEST_F(EdycjaTest, EnterInATableAppendsARowWithTheNewRowTexts) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  const int rows = grid->model()->rowCount();
  ClickCell(grid, 2, Grid::Length);
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(grid->model()->rowCount(), rows + 1);
  // LastRow() counts from 1, so the new row has the number rows + 1.
  EXPECT_EQ(grid->LastRow(), rows + 1);
  EXPECT_EQ(grid->LastCol(), Grid::Number);
  // The starting texts are checked in the document, where the new row has the same number as in
  // LastRow().
  EXPECT_EQ(doc().grid.Text(rows + 1, Grid::LocalLosses), "0 szt");
  EXPECT_EQ(doc().grid.Text(rows + 1, Grid::Pump), "-");
  EXPECT_EQ(doc().grid.Text(rows + 1, Grid::Margin), "*");
  // The row in which Enter was pressed gets no mark, only the new one does.
  EXPECT_EQ(doc().grid.Text(2, Grid::Margin), "");
}

}  // namespace
}  // namespace telva::test

namespace telva::test {
namespace {

// The shortcut runs the import from start to end: the dialog with its filter, the turn to the
// network table and the new window title.
TEST_F(EdycjaTest, CtrlIImportsGradexAsNewData) {
  const std::string path = std::string(TELVA_TEST_DATA) + "/gradex-new.grx";
  files.Prepare(path);
  // A shortcut acts in the active window, so the window has to be activated before the key is
  // sent.
  window().activateWindow();
  QTest::keyClick(&window(), Qt::Key_I, Qt::ControlModifier);
  ASSERT_EQ(files.requests().size(), 1u);
  EXPECT_EQ(files.requests()[0].request.title, "Import danych z programu GRADEX");
  EXPECT_EQ(files.requests()[0].request.filterIndex, kFilterGradex);
  EXPECT_EQ(window().CurrentPage(), Page::NetworkTable);
  // With a file the title has one blank after the name, while the title of a fresh window has two.
  EXPECT_EQ(window().windowTitle().toStdString(), "TELVA 14.1 " + path);
  // The menus of the table appear because the import itself turned to that page.
  EXPECT_TRUE(MenuVisible(window(), "&Narzędzia"));
  EXPECT_TRUE(MenuVisible(window(), "Szukaj"));
  EXPECT_GT(window().GridView()->model()->rowCount(), 1);
  // The imported data exist in no data file of the program yet, so they count as unsaved.
  EXPECT_TRUE(doc().flags.DataModified);
}

// Reads both catalogues from the examples and writes them to the temporary folder. Each reading
// also turns to the page of its catalogue.
TEST_F(EdycjaTest, CataloguesAreReadAndWrittenThroughTheirCommands) {
  files.Prepare(std::string(TELVA_EXAMPLES) + "/rury-pe.rur");
  window().ReadPipeCatalogueClick();
  EXPECT_EQ(window().CurrentPage(), Page::PipeCatalogue);
  const int pipes = window().PipeView()->model()->rowCount();
  EXPECT_GT(pipes, 1);
  files.Prepare(std::string(TELVA_EXAMPLES) + "/pompy.pmp");
  window().ReadPumpCatalogueClick();
  EXPECT_EQ(window().CurrentPage(), Page::PumpCatalogue);
  auto* pumps = Control<QListWidget>("ListBoxPomp");
  ASSERT_EQ(pumps->count(), doc().PumpCount());
  // Reading selects the first pump and fills the edits from it, so the name shown is that of pump
  // 0.
  EXPECT_EQ(pumps->currentRow(), 0);
  EXPECT_EQ(Control<QLineEdit>("EdTyp")->text().toStdString(), doc().pumps[0].pump.Name);

  const std::string pipeFile = (temp / "rury.rur").string();
  files.Prepare(pipeFile);
  window().WritePipeCatalogueClick();
  EXPECT_EQ(files.requests().back().request.defaultExtension, "rur");
  EXPECT_TRUE(std::filesystem::exists(pipeFile));
  EXPECT_EQ(Control<QLabel>("PanelInformacji")->text().toStdString(),
            "  Katalog rur został poprawnie zapisany w pliku " + pipeFile);
  const std::string pumpFile = (temp / "pompy.pmp").string();
  files.Prepare(pumpFile);
  window().WritePumpCatalogueClick();
  EXPECT_TRUE(std::filesystem::exists(pumpFile));
  EXPECT_FALSE(doc().flags.PumpCatalogueModified);
  // Neither reading nor writing shows a message box when all goes well; the notice goes to the
  // label.
  EXPECT_TRUE(dialogs.Texts().empty());
}

}  // namespace
}  // namespace telva::test

namespace telva::test {
namespace {

// Switches to the other liquid and back. The choice decides which edits can be written in, and the
// labels follow it.
TEST_F(EdycjaTest, AnotherLiquidMakesDensityAndViscosityWritable) {
  window().TurnToPage(Page::DataI);
  auto* fluid = Control<QWidget>("RadioGroup1");
  auto radios = fluid->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 2);
  auto* density = Control<QLineEdit>("EdGe");
  // With the first choice the density cannot be typed, while "EdT" is enabled; the second choice
  // turns both round.
  EXPECT_TRUE(density->isReadOnly());
  EXPECT_TRUE(Control<QLineEdit>("EdT")->isEnabled());
  radios[1]->click();
  EXPECT_EQ(doc().settings.Fluid, FluidKind::OtherLiquid);
  EXPECT_FALSE(density->isReadOnly());
  EXPECT_FALSE(Control<QLineEdit>("EdLe")->isReadOnly());
  EXPECT_FALSE(Control<QLineEdit>("EdT")->isEnabled());
  // The label is found by its text among all labels of the window, so its object name does not
  // matter.
  bool labelled = false;
  for (QLabel* label : window().findChildren<QLabel*>()) {
    labelled |= label->text() == QString::fromUtf8("Gęstość cieczy [kg/m3]");
  }
  EXPECT_TRUE(labelled);
  EXPECT_TRUE(doc().flags.DataModified);
  radios[0]->click();
  EXPECT_TRUE(density->isReadOnly());
  // No density was typed in between; the text has to be the one shown at the start.
  EXPECT_EQ(density->text(), "999.7");
}

// A value that cannot be right is told on leaving its edit, and the focus goes back there until
// the value is mended.
TEST_F(EdycjaTest, LeavingAnImpossibleSettingIsRefused) {
  window().TurnToPage(Page::DataI);
  // The density and viscosity edits take keys only with the second liquid chosen; without this the
  // first two cases would type into read-only edits.
  Control<QWidget>("RadioGroup1")->findChildren<QRadioButton*>()[1]->click();
  auto* roughness = Control<QLineEdit>("EdChro");
  struct Case {
    const char* edit;
    const char* text;
    const char* message;
  };
  // The message quotes the number as read, not as typed: "-1e-3" comes back as -0.001. For the
  // third edit the limit is -100 %, so -200 is refused.
  const Case cases[] = {
      {"EdGe", "-1000", "Gęstość cieczy musi być większa od zera: -1000"},
      {"EdLe", "-1e-3", "Lepkość cieczy musi być większa od zera: -0.001"},
      {"EdDLz", "-200", "Długość zastępująca opory miejscowe musi być większa od -100 %: -200 %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    auto* edit = Control<QLineEdit>(c.edit);
    // The valid text, typed back below; without it the focus would stay held and the next case
    // could not start.
    const QString before = edit->text();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, c.text);
    dialogs.Clear();
    roughness->setFocus();  // leaves the edit
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.message});
    // The focus was meant to go to the roughness and has been brought back.
    EXPECT_EQ(QApplication::focusWidget(), edit);
    // Mended, the edit can be left.
    edit->selectAll();
    QTest::keyClicks(edit, before);
    dialogs.Clear();
    roughness->setFocus();
    EXPECT_TRUE(dialogs.Texts().empty()) << testing::PrintToString(dialogs.Texts());
    EXPECT_EQ(QApplication::focusWidget(), roughness);
  }
}

// Switches the criterion off and on again. The cell keeps both of its values each time, and only
// the spacing and the heading change.
TEST_F(EdycjaTest, SizingCriterionRewritesTheDiameterCells) {
  window().TurnToPage(Page::NetworkTable);
  doc().grid.SetText(1, Grid::Diameter, "100/1.5");
  window().TurnToPage(Page::DataI);
  auto radios = Control<QWidget>("RadioGroup2")->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 2);
  radios[1]->click();
  EXPECT_FALSE(doc().settings.SizingCriterion);
  // With the criterion off, the text is shown as it was entered, and the heading names both parts.
  EXPECT_EQ(doc().grid.Text(1, Grid::Diameter), "100/1.5");
  EXPECT_EQ(window().GridView()->model()->headerData(Grid::Diameter, Qt::Horizontal).toString(),
            "Dn/Vmax");
  radios[0]->click();
  // Back on, 25 blanks push the part after the diameter away from it: 3 + 25 + 4 = 32 characters.
  // The 1.5 is still there for the next switch.
  EXPECT_EQ(doc().grid.Text(1, Grid::Diameter), "100" + std::string(25, ' ') + "/1.5");
  EXPECT_EQ(window().GridView()->model()->headerData(Grid::Diameter, Qt::Horizontal).toString(),
            " Dn");
}

// Typing a new multiplier on the calculation page renews the figures at once, without a turn of
// the page.
TEST_F(EdycjaTest, MultiplierChangeSumsTheDemandsAgain) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::Calculation);
  // Kept as text before the typing, for the comparison at the end.
  const std::string before = doc().analysis.GridOsie[2][4];
  auto* multiplier = Control<QLineEdit>("Edmnoznik");
  multiplier->setFocus();
  multiplier->selectAll();
  QTest::keyClicks(multiplier, "3");
  EXPECT_DOUBLE_EQ(doc().settings.DemandMultiplier, 3.0);
  // Not stale although the data changed, because the sums have already been made again.
  EXPECT_FALSE(doc().flags.AnalysisStale);
  EXPECT_TRUE(doc().flags.DataModified);
  auto* counts = Control<QTableWidget>("GridOsie");
  EXPECT_EQ(counts->item(2, 4)->text().toStdString(), doc().analysis.GridOsie[2][4]);
  // The other check compares the widget with the document only; this one shows that the sum itself
  // has changed.
  EXPECT_NE(doc().analysis.GridOsie[2][4], before);
}

}  // namespace
}  // namespace telva::test
