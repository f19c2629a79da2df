// The exchange with EPANET through the "&Plik" menu: where its two items stand, what their
// dialogs offer, and what the window shows after them.
#include "tests/ui/UiTestSupport.h"

#include "files/DataCommands.h"
#include "files/EpanetInp.h"
#include "model/Tables.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace telva::test {
namespace {

using EpanetUiTest = WindowTest;

// Collects the items of the "&Plik" menu in the order shown. Separators are actions too and come
// out as empty texts, so a difference of 1 between two positions means direct neighbours with no
// line between them.
std::vector<std::string> FileMenuTexts(TEd& window) {
  std::vector<std::string> texts;
  for (QAction* action : window.menuBar()->actions()) {
    if (action->text() != QString::fromUtf8("&Plik")) continue;
    for (QAction* item : action->menu()->actions()) texts.push_back(item->text().toStdString());
  }
  return texts;
}

TEST_F(EpanetUiTest, ItemsStandBesideTheImportsAndAfterTheExports) {
  const std::vector<std::string> texts = FileMenuTexts(window());
  // Turns a text into its position in the menu; a text that is absent gives the size of the list.
  const auto at = [&texts](const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) - texts.begin();
  };
  EXPECT_EQ(at("Import z EPANET (*.inp)..."), at("Import danych z GRADEX (*.grx)") + 1);
  EXPECT_EQ(at("Eksport do EPANET (*.inp)..."), at("Zapis &danych do pliku") + 1);
}

// One long scenario, because each step needs the one before: a calculation makes the export
// possible, and the exported file is what gets imported. The requests are counted from base, so
// each step shows whether it opened a file dialog.
TEST_F(EpanetUiTest, ExportAfterACalculationThenImportAsNewData) {
  window().OpenCommandLine({TELVA_EXAMPLES "/rury-pe.rur", TELVA_EXAMPLES "/pompy.pmp"});
  OpenData(ExampleNetwork());
  const std::size_t base = files.requests().size();  // the open dialog of the data file
  // Before a calculation the local losses have no coefficients yet: no dialog opens.
  MenuItem(window(), "&Plik", "Eksport do EPANET (*.inp)...")->trigger();
  EXPECT_EQ(files.requests().size(), base);
  ASSERT_FALSE(dialogs.Texts().empty());
  EXPECT_NE(dialogs.Texts().back().find("wykonaj obliczenia przed eksportem"), std::string::npos);

  window().TurnToPage(Page::Calculation);
  Control<QPushButton>("BuOblicz")->click();
  ASSERT_TRUE(doc().flags.ResultsShown);
  const std::string inp = (temp / "siec.inp").string();
  // Prepared only now, since the refused export above did not reach its file dialog and would have
  // left the name unused.
  files.Prepare(inp);
  dialogs.Clear();
  MenuItem(window(), "&Plik", "Eksport do EPANET (*.inp)...")->trigger();
  ASSERT_EQ(files.requests().size(), base + 1);
  EXPECT_TRUE(files.requests()[base].save);
  EXPECT_EQ(files.requests()[base].request.title, kEpanetExportTitle);
  EXPECT_EQ(files.requests()[base].request.filterIndex, kFilterEpanetSave);
  EXPECT_EQ(files.requests()[base].request.defaultExtension, "inp");
  EXPECT_TRUE(std::filesystem::exists(inp));
  ASSERT_EQ(dialogs.Texts().size(), 1u);
  // rfind with position 0 tests only the beginning of the message; what follows the file name is
  // left open.
  EXPECT_EQ(dialogs.Texts()[0].rfind("Sieć została zapisana w pliku " + inp, 0), 0u);

  // Unsaved data: the question comes first, and No leaves everything as it was.
  doc().flags.DataModified = true;
  const int rows = doc().grid.RowCount();
  dialogs.Clear();
  dialogs.Prepare(Answer::No);
  MenuItem(window(), "&Plik", "Import z EPANET (*.inp)...")->trigger();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{kDataLossQuestion});
  // The count has not moved, so the refusal came before a file dialog could open.
  EXPECT_EQ(files.requests().size(), base + 1);
  EXPECT_EQ(doc().grid.RowCount(), rows);

  dialogs.Clear();
  dialogs.Prepare(Answer::Yes);
  files.Prepare(inp);
  MenuItem(window(), "&Plik", "Import z EPANET (*.inp)...")->trigger();
  ASSERT_EQ(files.requests().size(), base + 2);
  EXPECT_FALSE(files.requests()[base + 1].save);
  EXPECT_EQ(files.requests()[base + 1].request.title, kEpanetImportTitle);
  EXPECT_EQ(files.requests()[base + 1].request.filterIndex, kFilterEpanetOpen);
  // Two texts in order: the question answered with Yes, then the report of the import.
  ASSERT_EQ(dialogs.Texts().size(), 2u);
  EXPECT_EQ(dialogs.Texts()[1].rfind("Zaimportowano sieć z pliku " + inp + ": odcinki 39", 0), 0u)
      << dialogs.Texts()[1];
  EXPECT_EQ(window().CurrentPage(), Page::NetworkTable);
  EXPECT_EQ(window().windowTitle().toStdString(), "TELVA 14.1 " + inp);
  // The results belonged to the replaced network, so they are hidden until the new one is
  // calculated.
  EXPECT_FALSE(doc().flags.ResultsShown);
  // The import brings 39 segments, one row fewer than the table held before.
  EXPECT_EQ(doc().grid.RowCount(), rows - 1);  // the withdrawn segment stayed behind
  EXPECT_EQ(doc().grid.Text(1, Grid::StartNode), "Zbiornik Górny");

  // The imported network calculates.
  window().TurnToPage(Page::Calculation);
  Control<QPushButton>("BuOblicz")->click();
  EXPECT_TRUE(doc().flags.ResultsShown);
}

}  // namespace
}  // namespace telva::test
