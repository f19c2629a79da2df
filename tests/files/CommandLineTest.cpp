/*
 * Exercises OpenCommandLineFiles end to end: real files go in, and the returned outcome, the
 * Document and the recorded message boxes are checked together. A table of cases covers pipe and
 * pump catalogues, alone, combined and failing, while separate tests cover price lists and network
 * files, whose results reach further into the document. ScriptedDialogs records the boxes in the
 * order they appear, so a failure can be checked by its text as well as by its effect. Successive
 * files work on the same Document, so the order of the arguments is part of what is tested.
 */
#include "files/CommandLine.h"

#include "files/NetworkFile.h"
#include "model/Tables.h"
#include "tests/model/ModelFixtures.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace telva {
namespace {

using test::ScriptedDialogs;
using test::TempDir;
using Kind = ScriptedDialogs::Kind;

// Paths add their own slash after this folder, so the macro does not need to end with one.
const std::string kData = TELVA_TEST_DATA;

using test::CaseName;
// Compared as whole strings, so these must match the program's messages byte for byte, encoding
// included.
const char* const kBadPipes = "Podany plik nie zawiera poprawnego katalogu rur";
const char* const kBadPumps = "Podany plik nie zawiera poprawnego katalogu pomp";

// The catalogue fixtures under the names the cases use, in a fresh folder.
class CommandLineFiles {
public:
  // The copied names carry the test conditions: RURY2.RuR has an extension in mixed case, and
  // rury.txt holds a valid pipe catalogue, so only its extension can cause it to be ignored.
  // copy_file reports an existing target as an error, so the target names must differ.
  CommandLineFiles() {
    Copy("katalog-rury.rur", "rury.rur");
    Copy("katalog-rury.rur", "RURY2.RuR");
    Copy("katalog-pompy.pmp", "POMPY.PMP");
    Copy("katalog-11-punktow.pmp", "zle.pmp");
    Copy("katalog-rury.rur", "rury.txt");
  }
  // Does not check that the file exists; a case relies on this to name brak.rur, which is never
  // copied.
  std::string Path(const std::string& name) const { return (m_dir / name).string(); }

private:
  void Copy(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(kData + "/" + from, m_dir / to);
  }
  // Members are initialised before the constructor body runs, so the folder is ready for the first
  // Copy.
  TempDir m_dir;
};

// The cases are written as positional lists, so a field added or moved here changes the meaning of
// every row in the table.
struct DispatchCase {
  const char* label;
  std::vector<std::string> args;  // file names in the case's folder
  // Empty when no argument was read successfully.
  std::optional<Page> page;
  // Stays true when a pipe catalogue follows the pumps, but is false for a faulty pump catalogue
  // even though one of its pumps remains.
  bool showFirstPump;
  int pipeCount;
  int pumpCount;
  std::vector<std::string> information;  // information boxes, in order
  // A missing brak.rur gives one error box and also an information box; zle.pmp can be opened, so
  // it gives two information boxes and no error.
  int errorBoxes;                        // files that could not be read at all
};

class CommandLineDispatchTest : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(CommandLineDispatchTest, OpensEveryArgumentInOrder) {
  const DispatchCase& c = GetParam();
  CommandLineFiles files;
  std::vector<std::string> args;
  for (const std::string& name : c.args) args.push_back(files.Path(name));
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  const CommandLineOutcome outcome = OpenCommandLineFiles(doc, args, dialogs);
  EXPECT_EQ(outcome.page, c.page);
  EXPECT_EQ(outcome.showFirstPump, c.showFirstPump);
  EXPECT_FALSE(outcome.caption.has_value());
  EXPECT_FALSE(outcome.settings.has_value());
  EXPECT_EQ(doc.counts.PipeCount, c.pipeCount);
  EXPECT_EQ(doc.PumpCount(), c.pumpCount);
  // The boxes are split by kind: information texts are compared in order, errors are only counted.
  // The order between the two kinds is not checked, and a box of another kind would pass
  // unnoticed.
  std::vector<std::string> information;
  int errors = 0;
  for (const auto& shown : dialogs.shown()) {
    if (shown.kind == Kind::Information) information.push_back(shown.text);
    if (shown.kind == Kind::Error) ++errors;
  }
  EXPECT_EQ(information, c.information);
  EXPECT_EQ(errors, c.errorBoxes);
}

// The pipe fixture holds 7 pipes and the pump fixture 5 pumps. Naming POMPY.PMP twice must
// therefore give 10, which shows that a second catalogue is added to the first instead of
// replacing it.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineDispatchTest,
    ::testing::Values(
        DispatchCase{"None", {}, std::nullopt, false, 0, 0, {}, 0},
        DispatchCase{"PipeCatalogue", {"rury.rur"}, Page::PipeCatalogue, false, 7, 0, {}, 0},
        DispatchCase{"ExtensionInAnyCase", {"RURY2.RuR"}, Page::PipeCatalogue, false, 7, 0, {}, 0},
        DispatchCase{"PumpCatalogue", {"POMPY.PMP"}, Page::PumpCatalogue, true, 0, 5, {}, 0},
        DispatchCase{"LastReadChoosesThePage",
                     {"POMPY.PMP", "rury.rur"},
                     Page::PipeCatalogue,
                     true,
                     7,
                     5,
                     {},
                     0},
        DispatchCase{"PumpCataloguesAppend",
                     {"POMPY.PMP", "POMPY.PMP"},
                     Page::PumpCatalogue,
                     true,
                     0,
                     10,
                     {},
                     0},
        DispatchCase{"FailureKeepsTheEarlierPage",
                     {"POMPY.PMP", "brak.rur"},
                     Page::PumpCatalogue,
                     true,
                     0,
                     5,
                     {kBadPipes},
                     1},
        DispatchCase{
            "BadPumpCatalogueKeepsThePumpsBeforeTheFault",
            {"zle.pmp"},
            std::nullopt,
            false,
            0,
            1,
            {"Błąd odczytu katalogu pomp\r\nWiersz 5 pliku, pole „liczba punktów”: 11 (od 0 "
             "do 10 punktów)",
             kBadPumps},
            0},
        DispatchCase{"OtherArgumentsIgnored",
                     {"rury.txt", "ab", "", "-v"},
                     std::nullopt,
                     false,
                     0,
                     0,
                     {},
                     0}),
    CaseName<DispatchCase>);

TEST(CommandLine, PriceListAfterTheCatalogueFillsThePriceColumn) {
  CommandLineFiles files;
  TempDir dir;
  const std::string prices = (dir / "CENY.Cen").string();
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // opened for reading. Binary mode keeps the written \r\n unchanged on Windows.
  std::ofstream(prices, std::ios::binary) << "              90       12.50\r\n";
  const std::string bad = (dir / "zle.cen").string();
  // The same line without its price, which makes the list fail.
  std::ofstream(bad, std::ios::binary) << "              90\r\n";
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  const CommandLineOutcome outcome =
      OpenCommandLineFiles(doc, {files.Path("rury.rur"), prices, bad}, dialogs);
  EXPECT_EQ(outcome.page, Page::PipeCatalogue);
  // The failing list comes last, yet the outcome must still name the good one.
  EXPECT_EQ(outcome.priceFile, prices);
  EXPECT_EQ(outcome.failed, std::vector<std::string>{bad});
  EXPECT_EQ(doc.rurGrid.Text(1, RurGrid::Price), "12.50");
  EXPECT_FALSE(doc.flags.PriceListModified);
  // Must be fatal, because the next lines index the first box.
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].kind, Kind::Error);
  EXPECT_NE(dialogs.shown()[0].text.find("cennika rur"), std::string::npos);

  // The batch tool takes its prices from --least-cost only.
  Document batch = NewDocument();
  const CommandLineOutcome ignored = OpenCommandLineFiles(batch, {prices}, dialogs, false);
  EXPECT_EQ(ignored.ignored, std::vector<std::string>{prices});
  EXPECT_FALSE(ignored.page.has_value());
}

// A small network written by our own writer: one source and two segments.
std::string WriteSmallNetwork(const TempDir& dir) {
  Document doc = NewDocument();
  test::SetRows(doc.zrodlaGrid, {{"Zbiornik", "250", "200", "0", "0"}});
  test::SetRows(doc.grid, {test::NetRow("1", "Zbiornik", "Łąka", "120", "1.5", "190", "10", "0"),
                           test::NetRow("2", "Łąka", "Żabno", "80", "2", "185", "20", "5")});
  // The counts are set by hand and must match the rows above: one source, two segments.
  doc.counts.SourceCount = 1;
  doc.counts.SegmentRowCount = 2;
  SilentDialogs silent;
  const std::string path = (dir / "siec.tlv").string();
  // Googletest's fatal ASSERT macros need a void function, so a failed write is recorded here and
  // the path is still returned.
  EXPECT_TRUE(WriteNetworkFile(doc, path, silent));
  return path;
}

TEST(CommandLine, NetworkFileThenPipeCatalogueEndsOnThePipeCatalogue) {
  TempDir dir;
  const std::string network = WriteSmallNetwork(dir);
  const std::string pipes = kData + "/katalog-rury.rur";
  Document doc = NewDocument();
  // The flags start opposite to the values expected after loading, so the checks below prove that
  // the load changed them.
  ShowResultColumns(doc, true);
  doc.flags.DataModified = true;
  doc.flags.AnalysisStale = false;
  ScriptedDialogs dialogs;
  const CommandLineOutcome outcome = OpenCommandLineFiles(doc, {network, pipes}, dialogs);

  EXPECT_EQ(outcome.page, Page::PipeCatalogue);
  EXPECT_EQ(outcome.caption, "TELVA 14.1 - " + network);
  EXPECT_TRUE(outcome.settings.has_value());
  EXPECT_FALSE(doc.flags.DataModified);
  EXPECT_TRUE(doc.flags.AnalysisStale);
  EXPECT_FALSE(doc.flags.ResultsShown);
  EXPECT_EQ(doc.grid.ColCount(), Grid::kInputColCount);
  // Reading row 2 needs at least three rows, counting row 0.
  ASSERT_GE(doc.grid.RowCount(), 3);
  EXPECT_EQ(doc.grid.Text(2, Grid::EndNode), "Żabno");
  EXPECT_EQ(doc.counts.PipeCount, 7);
  for (const auto& shown : dialogs.shown()) {
    EXPECT_NE(shown.text, "Podany plik nie zawiera poprawnych danych");
    EXPECT_NE(shown.text, kBadPipes);
  }

  // Alone, the network file leaves the page "Dane cz.I".
  Document alone = NewDocument();
  EXPECT_EQ(OpenCommandLineFiles(alone, {network}, dialogs).page, Page::DataI);
}

TEST(CommandLine, UnreadableNetworkFile) {
  TempDir dir;
  const std::string path = (dir / "zle.TLV").string();
  std::ofstream(path, std::ios::binary) << "to nie jest plik danych\r\n";
  Document doc = NewDocument();
  ShowResultColumns(doc, true);
  ScriptedDialogs dialogs;
  const CommandLineOutcome outcome = OpenCommandLineFiles(doc, {path}, dialogs);
  EXPECT_FALSE(outcome.page.has_value());
  EXPECT_FALSE(outcome.caption.has_value());
  // Guards back(), which is undefined on an empty list. Only the last box is fixed; others may
  // come before it.
  ASSERT_FALSE(dialogs.shown().empty());
  EXPECT_EQ(dialogs.shown().back().kind, Kind::Information);
  EXPECT_EQ(dialogs.shown().back().text, "Podany plik nie zawiera poprawnych danych");
  // What was read of it may be in the tables.
  EXPECT_TRUE(doc.flags.DataModified);
  EXPECT_TRUE(doc.flags.AnalysisStale);
  EXPECT_FALSE(doc.flags.ResultsShown);
}

}  // namespace
}  // namespace telva
