/*
 * Checks how pipe and pump catalogues are read and written, from single text lines up to the
 * commands that also set document flags and page outcomes. Most tests start from NewDocument and
 * pass a ScriptedDialogs, which collects the messages shown and hands out prepared answers, so
 * texts can be compared exactly. Reading pipes replaces the table, while reading pumps appends to
 * the list; after a failed read both keep what came before the faulty line. A refused write must
 * leave the old file untouched, which is tested by comparing bytes.
 */
#include "files/Catalogues.h"

#include "files/TextFile.h"
#include "tests/model/ModelFixtures.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace telva {
namespace {

using test::ScriptedDialogs;
using test::TempDir;
using Kind = ScriptedDialogs::Kind;

const std::string kData = TELVA_TEST_DATA;

using test::CaseName;

using test::FileBytes;

void PutBytes(const std::string& path, const std::string& bytes) {
  // Binary mode keeps \r\n as it is on every platform. The stream is a temporary, so it is flushed
  // and closed at the end of this statement and the code under test finds the complete file.
  std::ofstream(path, std::ios::binary) << bytes;
}

// The pipe table as (name, Dzew, gru) texts of rows 1..RowCount-1.
std::vector<std::vector<std::string>> PipeRows(const Document& doc) {
  std::vector<std::vector<std::string>> rows;
  // Row 0 holds no pipe, so an index into the result is one less than the grid row:
  // PipeRows(doc)[4] is grid row 5.
  for (int r = 1; r < doc.rurGrid.RowCount(); ++r) {
    rows.push_back({doc.rurGrid.Text(r, RurGrid::Dn), doc.rurGrid.Text(r, RurGrid::OutsideDiameter),
                    doc.rurGrid.Text(r, RurGrid::WallThickness)});
  }
  return rows;
}

TPompa MakePump(std::string name, int unit, std::vector<std::pair<double, double>> points) {
  TPompa pump;
  pump.Name = std::move(name);
  pump.FlowUnit = unit;
  pump.PointCount = static_cast<std::int32_t>(points.size());
  // Q and H are filled by index and not sized here, so the caller must pass no more points than
  // they hold; the catalogue reader itself accepts at most 10. CoefA and CoefB are not calculated,
  // so a pump made here is not a fitted one.
  for (std::size_t i = 0; i < points.size(); ++i) {
    pump.Q[i] = points[i].first;
    pump.H[i] = points[i].second;
  }
  return pump;
}

// --- Pipe catalogue file -------------------------------------------------------------------

struct PipeLineCase {
  const char* label;
  std::vector<std::string> cells;  // Dn, Dzew, gru as typed
  std::string line;                // as written
  std::vector<std::string> read;   // the row after reading the line back
};

class PipeLineTest : public ::testing::TestWithParam<PipeLineCase> {};

// Written and read back: names up to 16 characters (counted in characters), diameters to two
// decimals, halves of the exact binary value to even.
TEST_P(PipeLineTest, WritesTheLineAndReadsItBack) {
  const PipeLineCase& c = GetParam();
  Document doc = NewDocument();
  // The cells are typed as a user might leave them, with one decimal or an exponent. The
  // formatting to two decimals is therefore the work of PipeCatalogueLines and not of the test
  // data.
  test::SetRows(doc.rurGrid, {c.cells});
  ScriptedDialogs dialogs;
  std::vector<std::string> lines;
  ASSERT_TRUE(PipeCatalogueLines(doc, lines, dialogs));
  // A fatal check, because the same lines are read back below and a wrong line would only cause
  // misleading failures there.
  ASSERT_EQ(lines, std::vector<std::string>{c.line});

  // A second, new document takes the lines, so nothing in it can be left over from the table that
  // was written.
  Document back = NewDocument();
  ASSERT_TRUE(ReadPipeCatalogueLines(back, lines, dialogs));
  EXPECT_EQ(PipeRows(back), std::vector<std::vector<std::string>>{c.read});
  EXPECT_EQ(back.counts.PipeCount, 1);
  EXPECT_TRUE(dialogs.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, PipeLineTest,
                         ::testing::Values(PipeLineCase{"Plain",
                                                        {"110", "110", "6.6"},
                                                        "              110    110.00      6.60",
                                                        {"110", "110.00", "6.60"}},
                                           PipeLineCase{"PolishSixteen",
                                                        {"ąćęłńóśźżĄĆĘŁŃÓŚ", "250", "14.8"},
                                                        " ąćęłńóśźżĄĆĘŁŃÓŚ    250.00     14.80",
                                                        {"ąćęłńóśźżĄĆĘŁŃÓŚ", "250.00", "14.80"}},
                                           PipeLineCase{"LongerNameCut",
                                                        {"Żeliwo ciągliwe 150/2", "170.004", "7.5"},
                                                        " Żeliwo ciągliwe     170.00      7.50",
                                                        {"Żeliwo ciągliwe", "170.00", "7.50"}},
                                           PipeLineCase{"LeadingSpacesOfTheCell",
                                                        {"  90", "90", "5.4"},
                                                        "               90     90.00      5.40",
                                                        {"90", "90.00", "5.40"}},
                                           PipeLineCase{"HalvesToEven",
                                                        {"100a", "14.125", "6.625"},
                                                        "             100a     14.12      6.62",
                                                        {"100a", "14.12", "6.62"}},
                                           PipeLineCase{"ExponentText",
                                                        {"2e2", "2.25e2", "1.3E1"},
                                                        "              2e2    225.00     13.00",
                                                        {"2e2", "225.00", "13.00"}}),
                         CaseName<PipeLineCase>);

TEST(PipeCatalogueFile, FixtureReadsAndWritesBackByteForByte) {
  TempDir dir;
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  ASSERT_TRUE(ReadPipeCatalogue(doc, kData + "/katalog-rury.rur", dialogs));
  EXPECT_EQ(doc.counts.PipeCount, 7);
  // Seven pipes need eight rows, because row 0 is counted in RowCount too.
  ASSERT_EQ(doc.rurGrid.RowCount(), 8);
  EXPECT_EQ(PipeRows(doc)[4], (std::vector<std::string>{"ąćęłńóśźżĄĆĘŁŃÓŚ", "250.00", "14.80"}));
  EXPECT_EQ(PipeRows(doc)[5], (std::vector<std::string>{"PE100 łuk 45°", "1234.56", "99.99"}));

  const std::string path = (dir / "kopia.rur").string();
  ASSERT_TRUE(WritePipeCatalogue(doc, path, dialogs));
  // Equality of bytes covers more than the cells do: column widths, line ends and the encoding of
  // the Polish letters and the degree sign must all survive the round trip.
  EXPECT_EQ(FileBytes(path), FileBytes(kData + "/katalog-rury.rur"));
  EXPECT_TRUE(dialogs.shown().empty());
}

struct PipeReadCase {
  const char* label;
  std::vector<std::string> lines;
  bool ok;
  std::vector<std::vector<std::string>> rows;  // table after the read
  // Counts the pipes read and not the rows: a read that keeps no pipe still leaves one blank row
  // in the table with a count of 0.
  int pipeCount;
  std::vector<std::string> messages;
};

class PipeReadTest : public ::testing::TestWithParam<PipeReadCase> {};

TEST_P(PipeReadTest, ReplacesTheTable) {
  const PipeReadCase& c = GetParam();
  Document doc = NewDocument();
  // Three old rows with a matching count stand in the table first. A reader that added to them, or
  // forgot to reset the count, would show in rows or pipeCount.
  test::SetRows(doc.rurGrid, {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}});
  doc.counts.PipeCount = 3;
  ScriptedDialogs dialogs;
  EXPECT_EQ(ReadPipeCatalogueLines(doc, c.lines, dialogs), c.ok);
  // Compared after failed reads too: the rows before the faulty line stay in the table, and the
  // old ones are gone either way.
  EXPECT_EQ(PipeRows(doc), c.rows);
  EXPECT_EQ(doc.counts.PipeCount, c.pipeCount);
  EXPECT_EQ(dialogs.Texts(), c.messages);
}

const std::string kPipeError = "Błąd odczytu katalogu rur\r\n";
const std::string kLine110 = "              110    110.00      6.60";
const std::string kLine160 = "              160    160.00      9.50";
const std::vector<std::string> kRow110 = {"110", "110.00", "6.60"};
const std::vector<std::string> kRow160 = {"160", "160.00", "9.50"};
// What the table holds when no pipe was read, be it from an empty file or from one whose first
// line fails.
const std::vector<std::string> kEmptyRow = {"", "", ""};

INSTANTIATE_TEST_SUITE_P(
    Files, PipeReadTest,
    ::testing::Values(
        PipeReadCase{"EmptyFile", {}, true, {kEmptyRow}, 0, {}},
        PipeReadCase{"TrailingBlankLinesEndTheCatalogue",
                     {kLine110, kLine160, "", "   ", ""},
                     true,
                     {kRow110, kRow160},
                     2,
                     {}},
        PipeReadCase{
            "BlankLineInTheMiddleFails",
            {kLine110, "", kLine160},
            false,
            {kRow110},
            1,
            {kPipeError + "Wiersz 2 pliku: 0 znaków, a wiersz katalogu ma co najmniej 21"}},
        PipeReadCase{
            "LineShorterThanTheFieldsFails",
            {kLine110, " 160  160.00  9.50"},
            false,
            {kRow110},
            1,
            {kPipeError + "Wiersz 2 pliku: 18 znaków, a wiersz katalogu ma co najmniej 21"}},
        // 21 characters: a name of width 0.
        PipeReadCase{
            "NoNameColumn", {"     110.00      6.60"}, true, {{"", "110.00", "6.60"}}, 1, {}},
        // The name column is as wide as the line leaves: 18 characters here.
        PipeReadCase{"WiderNameColumn",
                     {"   Żeliwo DN150 abc    170.00      7.50"},
                     true,
                     {{"Żeliwo DN150 abc", "170.00", "7.50"}},
                     1,
                     {}},
        PipeReadCase{
            "NameTooLongFails",
            {kLine110, " Żeliwo ciągliwe DN150    170.00      7.50"},
            false,
            {kRow110},
            1,
            {kPipeError + "Wiersz 2 pliku, pole „średnica nominalna”: Żeliwo ciągliwe DN150 (nazwa "
                          "dłuższa niż 16 znaków)"}},
        PipeReadCase{"BadNumberFails",
                     {kLine110, "              160    160.0x      9.50"},
                     false,
                     {kRow110},
                     1,
                     {kPipeError + "Wiersz 2 pliku, pole „średnica zewnętrzna”: 160.0x"}},
        // Dimensions no pipe has or the file cannot hold.
        PipeReadCase{"NegativeWallFails",
                     {kLine110, "              160    160.00     -9.50"},
                     false,
                     {kRow110},
                     1,
                     {kPipeError +
                      "Wiersz 2 pliku, pole „grubość ścianki”: -9.50 (ujemna grubość ścianki)"}},
        PipeReadCase{
            "WallLeavingNoBoreFails",
            {"              160    160.00     80.00"},
            false,
            {kEmptyRow},
            0,
            {kPipeError + "Wiersz 1 pliku, pole „grubość ścianki”: 80.00 (grubość ścianki nie "
                          "mniejsza od połowy średnicy zewnętrznej (rura bez przekroju))"}},
        PipeReadCase{"ZeroOutsideDiameterFails",
                     {"              160      0.00      0.00"},
                     false,
                     {kEmptyRow},
                     0,
                     {kPipeError + "Wiersz 1 pliku, pole „średnica zewnętrzna”: 0.00 (średnica "
                                   "zewnętrzna musi być większa od zera)"}},
        // As the table holds it, with two decimals.
        PipeReadCase{"OutsideDiameterRoundedToZeroFails",
                     {"              160     0.004      0.00"},
                     false,
                     {kEmptyRow},
                     0,
                     {kPipeError + "Wiersz 1 pliku, pole „średnica zewnętrzna”: 0.004 (średnica "
                                   "zewnętrzna musi być większa od zera)"}},
        PipeReadCase{"OutsideDiameterBeyondItsFieldFails",
                     {"              160     1.1e7     12.00"},
                     false,
                     {kEmptyRow},
                     0,
                     {kPipeError + "Wiersz 1 pliku, pole „średnica zewnętrzna”: 1.1e7 (średnica "
                                   "zewnętrzna większa niż 9999999.99 mm)"}},
        PipeReadCase{"CommaAndEmptyFieldsAsTheCellRules",
                     {"              160    160,50          "},
                     true,
                     {{"160", "160.50", "0.00"}},
                     1,
                     {}},
        // The wall thickness is read from the second character of its field on: a field
        // filled to all ten characters loses its first digit.
        PipeReadCase{"WallFieldFirstCharacterSkipped",
                     {"              160 9000000.001234567.00"},
                     true,
                     {{"160", "9000000.00", "234567.00"}},
                     1,
                     {}}),
    CaseName<PipeReadCase>);

TEST(PipeCatalogueFile, CellThatDoesNotConvertStopsTheWriteAndKeepsTheOldFile) {
  TempDir dir;
  const std::string path = (dir / "rury.rur").string();
  PutBytes(path, "stary plik\r\n");
  Document doc = NewDocument();
  // The first row is valid and the second fails on its wall 5,5, so a writer that sent rows out
  // one by one would already have damaged the file. The comma is refused in a cell here, though
  // the reader turns 160,50 from a file into 160.50.
  test::SetRows(doc.rurGrid, {{"110", "110", "6.6"}, {"100a", "110", "5,5"}});
  ScriptedDialogs dialogs;
  EXPECT_FALSE(WritePipeCatalogue(doc, path, dialogs));
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].kind, Kind::Error);
  // The message quotes the whole row, its cells parted by two spaces, so the user can find it
  // without a row number.
  EXPECT_EQ(dialogs.shown()[0].text, "Błąd w zapisie liczby lub nazwy: 100a  110  5,5");
  EXPECT_EQ(FileBytes(path), "stary plik\r\n");
}

TEST(PipeCatalogueFile, RowTheReaderWouldReadOtherwiseIsNotWritten) {
  // 10^7 mm is one character wider than the field: the reader would take the name one
  // character longer and 0.00 for the diameter. A wall of 10^6 mm fills its field, whose
  // first character the reader skips.
  struct Case {
    // Used only for SCOPED_TRACE, so unlike the names of parameterised tests it may contain
    // spaces.
    const char* label;
    std::vector<std::string> row;
    std::string message;
  };
  // 9999999.996 is below 10^7 but rounds to 10000000.00, which takes 11 characters in a field of
  // 10, so the limit has to be applied to the rounded value. The wall case has an outside diameter
  // of 9000000, whose half is far above 1000000; the wall therefore passes the rule about the bore
  // and is refused for its width alone.
  const Case cases[] = {
      {"outside diameter",
       {"160", "10000000", "12"},
       "Wiersz 1 katalogu rur nie może zostać zapisany: 160  10000000  12 (średnica zewnętrzna "
       "większa niż 9999999.99 mm)"},
      {"rounded up beyond the field",
       {"160", "9999999.996", "12"},
       "Wiersz 1 katalogu rur nie może zostać zapisany: 160  9999999.996  12 (średnica "
       "zewnętrzna większa niż 9999999.99 mm)"},
      {"wall",
       {"160", "9000000", "1000000"},
       "Wiersz 1 katalogu rur nie może zostać zapisany: 160  9000000  1000000 (grubość ścianki "
       "większa niż 999999.99 mm)"},
      {"negative wall",
       {"160", "160", "-9.5"},
       "Wiersz 1 katalogu rur nie może zostać zapisany: 160  160  -9.5 (ujemna grubość ścianki)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case gets its own directory and its own old file, so a file spoilt by one case cannot
    // make the next one fail.
    TempDir dir;
    const std::string path = (dir / "rury.rur").string();
    PutBytes(path, "stary plik\r\n");
    Document doc = NewDocument();
    test::SetRows(doc.rurGrid, {c.row});
    ScriptedDialogs dialogs;
    EXPECT_FALSE(WritePipeCatalogue(doc, path, dialogs));
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(FileBytes(path), "stary plik\r\n");
  }
  // The largest that fit are written and read back as they were.
  Document doc = NewDocument();
  // Half of this diameter is about 5000000, so the largest wall the field can take still leaves a
  // bore and both limits can be tested in one row.
  test::SetRows(doc.rurGrid, {{"160", "9999999.99", "999999.99"}});
  ScriptedDialogs dialogs;
  std::vector<std::string> lines;
  ASSERT_TRUE(PipeCatalogueLines(doc, lines, dialogs));
  // Name and diameter touch here with no blank between them, so the fields can be told apart only
  // by their position and never by splitting at spaces.
  EXPECT_EQ(lines, std::vector<std::string>{"              1609999999.99 999999.99"});
  Document back = NewDocument();
  ASSERT_TRUE(ReadPipeCatalogueLines(back, lines, dialogs));
  EXPECT_EQ(PipeRows(back),
            (std::vector<std::vector<std::string>>{{"160", "9999999.99", "999999.99"}}));
}

TEST(PipeCatalogueFile, MissingFileLeavesTheTable) {
  TempDir dir;
  Document doc = NewDocument();
  test::SetRows(doc.rurGrid, {{"110", "110.00", "6.60"}});
  doc.counts.PipeCount = 1;
  ScriptedDialogs dialogs;
  // A file that cannot be opened must fail before the table is cleared, unlike a file with a
  // faulty line, which replaces the old rows.
  EXPECT_FALSE(ReadPipeCatalogue(doc, (dir / "brak.rur").string(), dialogs));
  EXPECT_EQ(PipeRows(doc), (std::vector<std::vector<std::string>>{kRow110}));
  EXPECT_EQ(doc.counts.PipeCount, 1);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].kind, Kind::Error);
}

// --- Pump catalogue file -------------------------------------------------------------------

struct PumpLineCase {
  const char* label;
  TPompa pump;
  std::vector<std::string> lines;
};

class PumpLinesTest : public ::testing::TestWithParam<PumpLineCase> {};

TEST_P(PumpLinesTest, WritesFourLinesWithTwoDecimals) {
  const PumpLineCase& c = GetParam();
  Document doc = NewDocument();
  // The name is stored twice, in the list item and in the pump itself, and both are given the same
  // text, as the reader does.
  doc.pumps.push_back({c.pump.Name, c.pump});
  EXPECT_EQ(PumpCatalogueLines(doc), c.lines);
}

// A pump takes four lines: the number of points, the unit with the name, the flows and the heads,
// each number 10 wide with two decimals. Halves are judged on the decimal text here, unlike in the
// pipe file: 0.015 is stored slightly below the half and its binary value would give 0.01, yet
// 0.02 is expected. A pump without points still has its two number lines, both empty.
INSTANTIATE_TEST_SUITE_P(
    Pumps, PumpLinesTest,
    ::testing::Values(
        PumpLineCase{
            "CubicMetresPerHour",
            MakePump("Pompa A-50", 5, {{10, 50}, {20, 40}, {30, 20}}),
            {"3", "5 Pompa A-50", "    10.00    20.00    30.00", "    50.00    40.00    20.00"}},
        // The numbers as written are rounded, decimal halves to even: 0.015 gives 0.02,
        // 0.025 gives 0.02, 1.115 gives 1.12.
        PumpLineCase{"CubicMetresPerSecond",
                     MakePump("Pompa głębinowa GŁ-125 źć", 7,
                              {{0.015, 80}, {0.0151, 72.5}, {0.025, 58.004}, {1.005, 1.115}}),
                     {"4", "7 Pompa głębinowa GŁ-125 źć", "     0.02     0.02     0.02     1.00",
                      "    80.00    72.50    58.00     1.12"}},
        PumpLineCase{"LitresPerMinuteWide",
                     MakePump("Zestaw", 8, {{123456.789, -5}}),
                     {"1", "8 Zestaw", " 123456.79", "    -5.00"}},
        PumpLineCase{"NoPoints", MakePump("", 4, {}), {"0", "4 ", "", ""}}),
    CaseName<PumpLineCase>);

TEST(PumpCatalogueFile, FixtureReadsFittedAndWritesBackByteForByte) {
  TempDir dir;
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  ASSERT_TRUE(ReadPumpCatalogue(doc, kData + "/katalog-pompy.pmp", dialogs));
  // Fatal, because the loop and the references below index the list directly.
  ASSERT_EQ(doc.PumpCount(), 5);
  const std::vector<std::pair<std::string, int>> expected = {{"Pompa A-50", 5},
                                                             {"Zestaw hydroforowy ŻĄŁ-2", 6},
                                                             {"Pompa głębinowa GŁ-125 źć", 7},
                                                             {"Reduktor ciśnienia", 4},
                                                             {"Pompa obiegowa łazienkowa", 8}};
  // Name and unit are compared in file order, since the reader appends and does not sort.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(doc.pumps[i].name, expected[i].first);
    EXPECT_EQ(doc.pumps[i].pump.Name, expected[i].first);
    EXPECT_EQ(doc.pumps[i].pump.FlowUnit, expected[i].second);
  }
  const TPompa& a50 = doc.pumps[0].pump;
  EXPECT_EQ(a50.PointCount, 3);
  // The file holds only the points, so the coefficients can come only from a fit made while
  // reading. The tolerances follow the number of digits given here.
  EXPECT_NEAR(a50.CoefA, 54.2857, 1e-4);
  EXPECT_NEAR(a50.CoefB, 0.0377551, 1e-7);
  const TPompa& deep = doc.pumps[2].pump;
  // Exact comparison works because the value read and the literal are both the double nearest to
  // the same decimal text.
  EXPECT_EQ(deep.Q[1], 0.02);
  EXPECT_EQ(deep.H[1], 72.5);
  const TPompa& reducer = doc.pumps[3].pump;
  EXPECT_EQ(reducer.PointCount, 1);
  EXPECT_EQ(reducer.CoefA, -5.0);
  EXPECT_EQ(doc.pumps[4].pump.PointCount, 5);

  const std::string path = (dir / "kopia.pmp").string();
  // The coefficients are not written, so the fit made while reading leaves no trace in the copy.
  ASSERT_TRUE(WritePumpCatalogue(doc, path, dialogs));
  EXPECT_EQ(FileBytes(path), FileBytes(kData + "/katalog-pompy.pmp"));
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST(PumpCatalogueFile, ReadingTheSameCatalogueTwiceDoublesTheList) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  const std::string path = kData + "/katalog-pompy.pmp";
  ASSERT_TRUE(ReadPumpCatalogue(doc, path, dialogs));
  ASSERT_TRUE(ReadPumpCatalogue(doc, path, dialogs));
  // Pumps with equal names are not merged or replaced: five and five give ten, with the second
  // half in the same order as the first.
  ASSERT_EQ(doc.PumpCount(), 10);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(doc.pumps[i + 5].name, doc.pumps[i].name);
    EXPECT_EQ(doc.pumps[i + 5].pump, doc.pumps[i].pump);
  }
}

TEST(PumpCatalogueFile, SecondPumpWithElevenPointsKeepsTheFirst) {
  Document doc = NewDocument();
  // A pump already in the list shows that a failed read takes away neither the older entries nor
  // the pumps read before the faulty one.
  doc.pumps.push_back({"Wcześniejsza", MakePump("Wcześniejsza", 5, {{1, 1}})});
  ScriptedDialogs dialogs;
  EXPECT_FALSE(ReadPumpCatalogue(doc, kData + "/katalog-11-punktow.pmp", dialogs));
  ASSERT_EQ(doc.PumpCount(), 2);
  EXPECT_EQ(doc.pumps[0].name, "Wcześniejsza");
  EXPECT_EQ(doc.pumps[1].name, "Pompa A-50");
  EXPECT_EQ(doc.pumps[1].pump.PointCount, 3);
}

struct PumpReadCase {
  const char* label;
  std::vector<std::string> lines;
  bool ok;
  std::vector<std::string> names;  // the list after the read
  // Left empty for a read that succeeds, in which case the test expects no message at all.
  std::string where = {};          // the line after the message of a failed read
};

class PumpReadTest : public ::testing::TestWithParam<PumpReadCase> {};

TEST_P(PumpReadTest, AppendsWhatItCouldRead) {
  const PumpReadCase& c = GetParam();
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  // The result alone does not tell whether the list changed: false may come with pumps added, so
  // the names are compared in both cases.
  EXPECT_EQ(ReadPumpCatalogueLines(doc, c.lines, dialogs), c.ok);
  std::vector<std::string> names;
  for (const PumpItem& item : doc.pumps) names.push_back(item.name);
  EXPECT_EQ(names, c.names);
  if (c.where.empty()) {
    EXPECT_TRUE(dialogs.shown().empty());
  } else {
    EXPECT_EQ(dialogs.Texts(),
              std::vector<std::string>{"Błąd odczytu katalogu pomp\r\n" + c.where});
  }
}

const std::vector<std::string> kPumpA = {"2", "5 Pompa A", " 10 20", " 30 20"};

// Takes the first list by value and appends to that copy, so kPumpA can be used again for the next
// case.
std::vector<std::string> Then(std::vector<std::string> lines,
                              const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// Numbers are read as a stream and may run over several lines: 1, 2 3, 5 4 3 gives the flows 1, 2,
// 3 and the heads 5, 4, 3. Text after the count and blank lines are passed over. Limits are
// inclusive and the flow limit applies after conversion: 10000 in unit 7 passes, while 10000001 in
// unit 6, litres per second, is 10000.001 m3/s and fails. A head is limited in size only, so
// -10000 is accepted. When the file ends too early, the message gives its last line.
INSTANTIATE_TEST_SUITE_P(
    Files, PumpReadTest,
    ::testing::Values(
        PumpReadCase{"EmptyFile", {}, true, {}},
        PumpReadCase{"TrailingBlankLines", Then(kPumpA, {"", "  "}), true, {"Pompa A"}},
        PumpReadCase{"PointLineThatCannotBeRead",
                     Then(kPumpA, {"2", "5 Pompa B", " 10 2O", " 30 20"}),
                     false,
                     {"Pompa A"},
                     "Wiersz 7 pliku, pole „Q”: 2O"},
        PumpReadCase{"HeadsMissingAtTheEnd",
                     Then(kPumpA, {"2", "5 Pompa B", " 10 20"}),
                     false,
                     {"Pompa A"},
                     "Wiersz 7 pliku, pole „H”: plik kończy się przed tym polem"},
        PumpReadCase{"NegativeCount",
                     Then(kPumpA, {"-1", "5 Pompa B", "", ""}),
                     false,
                     {"Pompa A"},
                     "Wiersz 5 pliku, pole „liczba punktów”: -1 (od 0 do 10 punktów)"},
        PumpReadCase{"CountNotAnInteger",
                     {"2.0", "5 Pompa A", " 10 20", " 30 20"},
                     false,
                     {},
                     "Wiersz 1 pliku, pole „liczba punktów”: 2.0 (od 0 do 10 punktów)"},
        PumpReadCase{"UnitAboveEight",
                     Then(kPumpA, {"1", "9 Pompa B", " 10", " 30"}),
                     false,
                     {"Pompa A"},
                     "Wiersz 6 pliku, pole „jednostka strumienia”: 9 (od 1 do 8)"},
        PumpReadCase{"UnitZero",
                     {"1", "0 Pompa B", " 10", " 30"},
                     false,
                     {},
                     "Wiersz 2 pliku, pole „jednostka strumienia”: 0 (od 1 do 8)"},
        // Points no pump has: 1e308 m3/h gave a pump of no head at all.
        PumpReadCase{"FlowBeyondAnyPump",
                     Then(kPumpA, {"2", "5 Pompa B", " 10 1e308", " 30 20"}),
                     false,
                     {"Pompa A"},
                     "Wiersz 7 pliku, pole „Q”: 1e308 (strumień większy niż 10000 m3/s)"},
        PumpReadCase{"FlowBeyondAnyPumpInLitresPerSecond",
                     {"1", "6 Pompa B", " 10000001", " 30"},
                     false,
                     {},
                     "Wiersz 3 pliku, pole „Q”: 10000001 (strumień większy niż 10000 m3/s)"},
        PumpReadCase{
            "LargestFlowAndHead", {"1", "7 Pompa B", " 10000", " -10000"}, true, {"Pompa B"}},
        PumpReadCase{"HeadBeyondAnyPump",
                     {"2", "5 Pompa B", " 10 20", " 30 -1e5"},
                     false,
                     {},
                     "Wiersz 4 pliku, pole „H”: -1e5 (wysokość podnoszenia większa niż 10000 m)"},
        // Mass units have a flow factor; the reading keeps them.
        PumpReadCase{"MassUnitKept", {"1", "2 Pompa t/h", " 10", " 30"}, true, {"Pompa t/h"}},
        PumpReadCase{"NameCutTo25AndRestOfLineSkipped",
                     {"1", "5 Pompa wielostopniowa WS-40/8 (nowa)", " 10", " 30"},
                     true,
                     {"Pompa wielostopniowa WS-4"}},
        PumpReadCase{"NumbersInFreeFormat",
                     {"3 punkty", "", "6 Pompa C", "1", "2 3", "5 4 3"},
                     true,
                     {"Pompa C"}},
        PumpReadCase{"NoPointsAtTheEnd", {"0", "4 Bez punktów"}, true, {"Bez punktów"}},
        PumpReadCase{"HugeCount",
                     {"2000000000", "5 Pompa", " 1", " 1"},
                     false,
                     {},
                     "Wiersz 1 pliku, pole „liczba punktów”: 2000000000 (od 0 do 10 punktów)"}),
    CaseName<PumpReadCase>);

TEST(PumpCatalogueFile, PointsAreFittedAfterReading) {
  // The second point has flow 0 and head 7. Flow and head must be removed as a pair; dropping only
  // the flow would set 20 against 7 and spoil the fit.
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  // The zero point in the middle is dropped and the points move together.
  ASSERT_TRUE(ReadPumpCatalogueLines(doc, {"4", "5 P", " 10 0 20 30", " 50 7 40 20"}, dialogs));
  const TPompa& pump = doc.pumps[0].pump;
  EXPECT_EQ(pump.PointCount, 3);
  EXPECT_EQ(pump.Q[1], 20.0);
  EXPECT_EQ(pump.H[2], 20.0);
  // Least squares for H = CoefA - CoefB * Q^2 over (10, 50), (20, 40), (30, 20): the mean of Q^2
  // is 466.667 and of H 36.667, the slope is -12333.3 / 326666.7 = -0.0377551, so CoefA is 36.667
  // + 0.0377551 * 466.667 = 54.2857.
  EXPECT_NEAR(pump.CoefA, 54.2857, 1e-4);
  // The writer uses the points that were kept, so a file read and saved again has 3 points where
  // it had 4.
  EXPECT_EQ(PumpCatalogueLines(doc),
            (std::vector<std::string>{"3", "5 P", "    10.00    20.00    30.00",
                                      "    50.00    40.00    20.00"}));
}

// --- Commands ------------------------------------------------------------------------------

const char* const kPipeQuestion =
    "Odczyt katalogu rur z pliku spowoduje zniknięcie aktualnego katalogu rur. Czy kontynuować "
    "odczyt?";

struct ConfirmCase {
  const char* label;
  bool modified;
  // The answers to be given, in order. The list is empty where no question may be asked.
  std::vector<Answer> answers;
  bool proceed;
  std::vector<std::string> texts;
};

class ConfirmReadPipeTest : public ::testing::TestWithParam<ConfirmCase> {};

TEST_P(ConfirmReadPipeTest, AsksOnlyWhenTheCatalogueWasModified) {
  const ConfirmCase& c = GetParam();
  Document doc = NewDocument();
  doc.flags.PipeCatalogueModified = c.modified;
  ScriptedDialogs dialogs;
  for (Answer a : c.answers) dialogs.Prepare(a);
  EXPECT_EQ(ConfirmReadPipeCatalogue(doc, dialogs), c.proceed);
  EXPECT_EQ(dialogs.Texts(), c.texts);
  // An answer left over would mean that a question expected by the case was not asked.
  EXPECT_FALSE(dialogs.AnswersLeft());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ConfirmReadPipeTest,
    ::testing::Values(ConfirmCase{"NotModified", false, {}, true, {}},
                      ConfirmCase{"ModifiedYes", true, {Answer::Yes}, true, {kPipeQuestion}},
                      ConfirmCase{"ModifiedNo", true, {Answer::No}, false, {kPipeQuestion}}),
    CaseName<ConfirmCase>);

// A document with results shown and an analysis that is up to date.
Document DocumentWithResults() {
  Document doc = NewDocument();
  ShowResultColumns(doc, true);
  // Set to false on purpose, so that finding it true after a command proves that the command
  // marked the analysis as out of date.
  doc.flags.AnalysisStale = false;
  return doc;
}

TEST(CatalogueCommands, ReadPipeCatalogueSuccess) {
  Document doc = DocumentWithResults();
  ScriptedDialogs dialogs;
  const CatalogueOutcome outcome =
      ReadPipeCatalogueCommand(doc, kData + "/katalog-rury.rur", dialogs);
  EXPECT_TRUE(outcome.success);
  EXPECT_EQ(outcome.page, Page::PipeCatalogue);
  EXPECT_TRUE(outcome.hideTableMenus);
  EXPECT_EQ(outcome.focus, CatalogueFocus::PipeTable);
  EXPECT_EQ(outcome.helpContext, 50);
  // One outcome type serves both catalogues, so the part meant for pumps must stay off after
  // reading pipes.
  EXPECT_FALSE(outcome.showFirstPump);
  EXPECT_TRUE(doc.flags.AnalysisStale);
  EXPECT_FALSE(doc.flags.ResultsShown);
  // The results belonged to the old catalogue, so their columns must leave the grid along with the
  // ResultsShown flag.
  EXPECT_EQ(doc.grid.ColCount(), Grid::kInputColCount);
  EXPECT_EQ(doc.counts.PipeCount, 7);
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST(CatalogueCommands, ReadPipeCatalogueFailure) {
  TempDir dir;
  const std::string path = (dir / "zly.rur").string();
  // The text goes into the file as UTF-8, where ó takes two bytes. The reader counts each of them
  // as a character, so a line of 12 characters is reported below as 13.
  PutBytes(path, "              110    110.00      6.60\r\nkrótka linia\r\n");
  Document doc = DocumentWithResults();
  ScriptedDialogs dialogs;
  const CatalogueOutcome outcome = ReadPipeCatalogueCommand(doc, path, dialogs);
  EXPECT_FALSE(outcome.success);
  // No page is named on failure, so the caller has nothing to switch to and the user stays where
  // they were.
  EXPECT_FALSE(outcome.page.has_value());
  // Two messages in a fixed order: first the reader's, which names the line, then the command's
  // own, which sums up.
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(dialogs.shown()[0].text,
            "Błąd odczytu katalogu rur\r\nWiersz 2 pliku: 13 znaków, a wiersz katalogu ma co "
            "najmniej 21");
  EXPECT_EQ(dialogs.shown()[1].kind, Kind::Error);
  EXPECT_EQ(dialogs.shown()[1].text, "Podany plik nie zawiera poprawnego katalogu rur");
  // The table did change: what was read stays, the results no longer match it.
  EXPECT_EQ(doc.counts.PipeCount, 1);
  EXPECT_TRUE(doc.flags.AnalysisStale);
  EXPECT_FALSE(doc.flags.ResultsShown);
}

TEST(CatalogueCommands, ReadPumpCatalogueSuccessAndFailure) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  const CatalogueOutcome ok = ReadPumpCatalogueCommand(doc, kData + "/katalog-pompy.pmp", dialogs);
  EXPECT_TRUE(ok.success);
  EXPECT_EQ(ok.page, Page::PumpCatalogue);
  EXPECT_TRUE(ok.hideTableMenus);
  EXPECT_EQ(ok.focus, CatalogueFocus::PumpGrid);
  EXPECT_EQ(ok.helpContext, 60);
  EXPECT_TRUE(ok.showFirstPump);
  EXPECT_TRUE(ok.disableAddPump);
  // The same dialogs object goes on to the failing read, so it has to be empty here for the count
  // of two below to belong to that read alone.
  EXPECT_TRUE(dialogs.shown().empty());

  const CatalogueOutcome bad =
      ReadPumpCatalogueCommand(doc, kData + "/katalog-11-punktow.pmp", dialogs);
  EXPECT_FALSE(bad.success);
  EXPECT_FALSE(bad.page.has_value());
  EXPECT_FALSE(bad.showFirstPump);
  // Five pumps from the good file and the one that stands before the faulty entry in the second
  // file.
  EXPECT_EQ(doc.PumpCount(), 6);
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(dialogs.shown()[0].text,
            "Błąd odczytu katalogu pomp\r\nWiersz 5 pliku, pole „liczba punktów”: 11 (od 0 do 10 "
            "punktów)");
  EXPECT_EQ(dialogs.shown()[1].kind, Kind::Error);
  EXPECT_EQ(dialogs.shown()[1].text, "Podany plik nie zawiera poprawnego katalogu pomp");
}

TEST(CatalogueCommands, CataloguesOfImpossibleValuesAreRefusedNamingTheLine) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  EXPECT_FALSE(ReadPipeCatalogueCommand(doc, kData + "/rury-ujemna-scianka.rur", dialogs).success);
  EXPECT_FALSE(ReadPumpCatalogueCommand(doc, kData + "/pompa-1e308.pmp", dialogs).success);
  // Both commands wrote to one dialogs object, so this single list also fixes the order: detail
  // and summary for the pipes, then detail and summary for the pumps.
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{
                "Błąd odczytu katalogu rur\r\nWiersz 2 pliku, pole „grubość ścianki”: -9.50 "
                "(ujemna grubość ścianki)",
                "Podany plik nie zawiera poprawnego katalogu rur",
                "Błąd odczytu katalogu pomp\r\nWiersz 7 pliku, pole „Q”: 1e308 (strumień większy "
                "niż 10000 m3/s)",
                "Podany plik nie zawiera poprawnego katalogu pomp"}));
  EXPECT_EQ(doc.counts.PipeCount, 1);
  ASSERT_EQ(doc.PumpCount(), 1);
  EXPECT_EQ(doc.pumps[0].name, "Pompa A");
}

struct PrepareCase {
  const char* label;
  std::vector<std::vector<std::string>> rows;
  bool proceed;
  std::vector<std::string> texts;
  int pipeCount;
};

class PrepareWritePipeTest : public ::testing::TestWithParam<PrepareCase> {};

TEST_P(PrepareWritePipeTest, ValidatesBeforeTheDialog) {
  const PrepareCase& c = GetParam();
  Document doc = NewDocument();
  // One row more than the case lists, for row 0; the texts below likewise start at row 1 and
  // column 1.
  doc.rurGrid.SetRowCount(static_cast<int>(c.rows.size()) + 1);
  for (std::size_t r = 0; r < c.rows.size(); ++r) {
    for (std::size_t col = 0; col < c.rows[r].size(); ++col) {
      doc.rurGrid.SetText(static_cast<int>(r) + 1, static_cast<int>(col) + 1, c.rows[r][col]);
    }
  }
  ScriptedDialogs dialogs;
  EXPECT_EQ(PrepareWritePipeCatalogue(doc, dialogs), c.proceed);
  EXPECT_EQ(dialogs.Texts(), c.texts);
  // These are shown as information and not as errors, because nothing has been written yet.
  for (const auto& shown : dialogs.shown()) EXPECT_EQ(shown.kind, Kind::Information);
  // The count starts from a new document, so its value after the call is the work of the check
  // itself, even when the check refuses the catalogue.
  EXPECT_EQ(doc.counts.PipeCount, c.pipeCount);
}

// A blank row between pipes is no error and is not counted: three rows give 2. A cell that is no
// number gets its own message before the summary, while a missing wall brings the summary alone.
// Both of these rows still count as a pipe, so the table is not taken for an empty one.
INSTANTIATE_TEST_SUITE_P(
    Commands, PrepareWritePipeTest,
    ::testing::Values(
        PrepareCase{
            "Valid", {{"110", "110", "6.6"}, {"", "", ""}, {"160", "160", "9.5"}}, true, {}, 2},
        PrepareCase{"Empty", {{"", "", ""}}, false, {"Brak katalogu rur"}, 0},
        PrepareCase{"CellError",
                    {{"110", "110", "6,6"}},
                    false,
                    {"Błąd liczby w wierszu 1 katalogu rur: 6,6", "Błędy w katalogu rur"},
                    1},
        PrepareCase{"Incomplete", {{"110", "110", ""}}, false, {"Błędy w katalogu rur"}, 1}),
    CaseName<PrepareCase>);

TEST(CatalogueCommands, WritePipeCatalogueSuccess) {
  TempDir dir;
  const std::string path = (dir / "rury.rur").string();
  Document doc = NewDocument();
  test::SetRows(doc.rurGrid, {{"110", "110", "6.6"}});
  doc.flags.PipeCatalogueModified = true;
  ScriptedDialogs dialogs;
  const CatalogueOutcome outcome = WritePipeCatalogueCommand(doc, path, dialogs);
  EXPECT_TRUE(outcome.success);
  EXPECT_EQ(outcome.notice, "Katalog rur został poprawnie zapisany w pliku " + path);
  // The flag is cleared only by a successful write; ConfirmReadPipeCatalogue relies on it to
  // decide whether to ask before the table is replaced.
  EXPECT_FALSE(doc.flags.PipeCatalogueModified);
  // The file is the formatted line with \r\n after it and nothing more, so the last line is
  // terminated as well.
  EXPECT_EQ(FileBytes(path), kLine110 + "\r\n");
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST(CatalogueCommands, WritePumpCatalogueSuccess) {
  TempDir dir;
  const std::string path = (dir / "pompy.pmp").string();
  Document doc = NewDocument();
  doc.pumps.push_back({"Pompa A", MakePump("Pompa A", 5, {{10, 30}})});
  doc.flags.PumpCatalogueModified = true;
  ScriptedDialogs dialogs;
  // With a pump in the list the check passes silently; dialogs must still be empty at the end,
  // after both steps.
  EXPECT_TRUE(PrepareWritePumpCatalogue(doc, dialogs));
  const CatalogueOutcome outcome = WritePumpCatalogueCommand(doc, path, dialogs);
  EXPECT_TRUE(outcome.success);
  EXPECT_EQ(outcome.notice, "Katalog pomp został poprawnie zapisany w pliku " + path);
  EXPECT_FALSE(doc.flags.PumpCatalogueModified);
  // Four terminated lines make up the whole file; a single point still gets one line for its flow
  // and another for its head.
  EXPECT_EQ(FileBytes(path), "1\r\n5 Pompa A\r\n    10.00\r\n    30.00\r\n");
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST(CatalogueCommands, WritePumpCatalogueWithoutPumps) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  // The check stops the command before a file name is needed, as this test passes none.
  EXPECT_FALSE(PrepareWritePumpCatalogue(doc, dialogs));
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].kind, Kind::Information);
  EXPECT_EQ(dialogs.shown()[0].text, "Brak katalogu pomp");
}

// A failed save leaves the old file byte for byte, keeps the modified flag and ends with the
// command's message; "ё" has no place in Windows-1250.
TEST(CatalogueCommands, FailedWritesKeepTheOldFile) {
  struct Case {
    const char* label;
    bool pipes;
    const char* message;
  };
  const Case cases[] = {
      {"pipes", true, "Błąd zapisu. Zmiana dokonana w katalogu rur nie została zapisana."},
      {"pumps", false, "Błąd zapisu. Zmiana dokonana w katalogu pomp nie została zapisana."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string path = (dir / "katalog").string();
    // The old content has leading blanks, Polish letters and \r\n, so a file that was rewritten or
    // converted on the way would not compare equal.
    const std::string old = "  stary katalog\r\nżółw\r\n";
    PutBytes(path, old);
    Document doc = NewDocument();
    // The pipe and the pump get the same name that cannot be encoded, so one document serves both
    // commands and either one meets the failure while converting its text.
    test::SetRows(doc.rurGrid, {{"Ёлка", "110", "6.6"}});
    doc.pumps.push_back({"Ёлка", MakePump("Ёлка", 5, {{10, 30}})});
    doc.flags.PipeCatalogueModified = true;
    doc.flags.PumpCatalogueModified = true;
    ScriptedDialogs dialogs;
    const CatalogueOutcome outcome = c.pipes ? WritePipeCatalogueCommand(doc, path, dialogs)
                                             : WritePumpCatalogueCommand(doc, path, dialogs);
    EXPECT_FALSE(outcome.success);
    EXPECT_TRUE(outcome.notice.empty());
    EXPECT_EQ(FileBytes(path), old);
    // Only the flag of the catalogue being saved is checked. It must stay set, as the change is
    // still not on disk and a later read has to ask first.
    EXPECT_TRUE(c.pipes ? doc.flags.PipeCatalogueModified : doc.flags.PumpCatalogueModified);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].kind, Kind::Error);
    EXPECT_NE(dialogs.shown()[0].text.find("Ё"), std::string::npos);  // names the character
    EXPECT_EQ(dialogs.shown()[1].kind, Kind::Error);
    EXPECT_EQ(dialogs.shown()[1].text, c.message);
    // The directory must hold one entry, the old file: a save that works through a temporary file
    // has to remove it when it fails.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
  }
}

}  // namespace
}  // namespace telva
