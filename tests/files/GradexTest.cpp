/*
 * Exercises the GRADEX import and export of the network tables through ImportGradex,
 * ImportGradexLines, ImportGradexCommand, ExportGradex and GradexExportLines. A test builds a
 * Document, runs a call on a data file, on lines given in the code or on a temporary file, then
 * compares grid cells, the records attached to them, counters, flags and report lines.
 * ScriptedDialogs collects the messages shown, so an empty list means a silent import and a longer
 * one fixes texts and order. Row 0 of a grid is its header, which is why row counts here are one
 * above the number of data rows. Cell texts hold rounded coordinates and the records keep the
 * exact ones.
 */
#include "files/Gradex.h"

#include "model/Tables.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace telva {
namespace {

using test::ScriptedDialogs;

// TELVA_TEST_DATA must expand to a string naming the directory of the .grx files; DataFile adds
// the slash itself.
const std::string kData = TELVA_TEST_DATA;

std::string DataFile(const std::string& name) { return kData + "/" + name; }

// Texts of columns 1..14 of a network-table row.
std::vector<std::string> RowTexts(const TextGrid& grid, int row) {
  // The loop in this function relies on the input columns being consecutive, from Number to Pump,
  // so the result has 14 texts and index 0 is column 1.
  std::vector<std::string> texts;
  for (int c = Grid::Number; c <= Grid::Pump; ++c) texts.push_back(grid.Text(row, c));
  return texts;
}

std::vector<std::string> CatalogueRow(const TextGrid& rur, int row) {
  return {rur.Text(row, RurGrid::Dn), rur.Text(row, RurGrid::OutsideDiameter),
          rur.Text(row, RurGrid::WallThickness)};
}

// Binary mode keeps CR LF pairs and single-byte letters as they are on disk, which the byte
// comparisons of the export need. A file that cannot be opened gives an empty string, so a missing
// file shows up as a failed comparison.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file's whole content without translating line ends. The stream is closed when the
// function returns, so the code under test can open the file at once.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A document holding a network, a route and report lines that a new-data import replaces.
Document DocumentWithOldNetwork() {
  Document doc = NewDocument();
  // Four rows are the header and three segments. The numbers 11 to 13 and the node "Stary" differ
  // from what the data files give, so a row left over from here is noticed.
  doc.grid.SetRowCount(4);
  for (int r = 1; r <= 3; ++r) {
    doc.grid.SetText(r, Grid::Number, std::to_string(r + 10));
    doc.grid.SetText(r, Grid::StartNode, "Stary");
    // A pump record sits on the cell beside its text, so clearing texts alone would leave it
    // behind in a row that the import fills again.
    doc.grid.SetRecord(r, Grid::Pump, TPompaList{{TPompa{}}});
  }
  doc.counts.SegmentRowCount = 3;
  doc.route.push_back({"Stary", {}});
  // Shown so that the tests can see the import hide them again, by the column count and by
  // ResultsShown.
  ShowResultColumns(doc, true);
  return doc;
}

// --- New data --------------------------------------------------------------------------

TEST(GradexImport, NewDataFillsTheTablesFromTabsAndDecimalCommas) {
  Document doc = DocumentWithOldNetwork();
  // Two source rows with just a name. The import has to look the names up among the imported nodes
  // to fill in terrain and position.
  doc.zrodlaGrid.SetRowCount(3);
  doc.zrodlaGrid.SetText(1, ZrodlaGrid::Name, "ZR");
  doc.zrodlaGrid.SetText(2, ZrodlaGrid::Name, "Łąka");
  ScriptedDialogs dialogs;

  ASSERT_TRUE(ImportGradex(doc, DataFile("gradex-new.grx"), GradexMode::NewData, dialogs));
  EXPECT_TRUE(dialogs.shown().empty());

  const TextGrid& g = doc.grid;
  // Stops the test when rows are missing, before the checks below read cells and records of rows
  // that do not exist.
  ASSERT_EQ(g.RowCount(), 4);
  // The old document had its result columns shown, so this also proves that the import took them
  // away.
  EXPECT_EQ(g.ColCount(), Grid::kInputColCount);
  using Row = std::vector<std::string>;
  // The SegmentName cell stays empty for an ordinary segment; its GRADEX key is held in the record
  // of that cell, as "S2" is for row 2. Terrain, X and Y in the cells belong to the end node,
  // while the start node's data go into the record on StartNode.
  EXPECT_EQ(RowTexts(g, 1), (Row{"1", "", "ZR", "Węzeł1", "110", "120.5", "0", "0", "98.50", "100",
                                 "0", "0.1", "0", ""}));
  // 12.5 and 13.5 round to the even neighbours 12 and 14.
  EXPECT_EQ(RowTexts(g, 2), (Row{"2", "", "Węzeł1", "Łąka", "90", "80", "0", "0", "97.25", "12",
                                 "14", "0.1", "0", ""}));
  EXPECT_EQ(RowTexts(g, 3), (Row{"3", "", "Węzeł1", "Żabia", "90", "60.25", "0", "0", "96.00",
                                 "150", "0", "0.1", "0", ""}));
  // The old network had pump records in these same three rows.
  for (int r = 1; r <= 3; ++r) EXPECT_FALSE(g.HasRecord(r, Grid::Pump)) << r;

  EXPECT_EQ(*g.Record<TkierunekOdcinka>(2, Grid::SegmentName), (TkierunekOdcinka{1, "S2"}));
  // The values are the rounded X and Y, the exact X and Y, the terrain and the node demand of the
  // start node.
  EXPECT_EQ(*g.Record<TdaneNWP>(1, Grid::StartNode), (TdaneNWP{0, 0, 0.0, 0.0, 100.0, 0.0}));
  // Row 2 starts in the node where row 1 ends, so its position 100, 0 and terrain 98.5 match the
  // end-node cells of row 1.
  EXPECT_EQ(*g.Record<TdaneNWP>(2, Grid::StartNode), (TdaneNWP{100, 0, 100.0, 0.0, 98.5, 0.0}));
  // The exact coordinates survive here, although the cells of the same row show 12 and 14.
  EXPECT_EQ(*g.Record<TdodatkoweDaneNWK>(2, Grid::EndNode), (TdodatkoweDaneNWK{12.5, 13.5}));

  EXPECT_EQ(doc.counts.SegmentRowCount, 3);
  EXPECT_TRUE(doc.route.empty());
  ASSERT_EQ(doc.rurGrid.RowCount(), 3);
  EXPECT_EQ(CatalogueRow(doc.rurGrid, 1), (Row{"110", "110", "6.6"}));
  EXPECT_EQ(CatalogueRow(doc.rurGrid, 2), (Row{"90", "90", "5.4"}));
  EXPECT_EQ(doc.counts.PipeCount, 2);

  // Sources take the terrain and position of the nodes of their name.
  EXPECT_EQ(doc.zrodlaGrid.Text(1, ZrodlaGrid::Terrain), "100.00");
  // "Łąka" is the end of segment 2, so the source gets that row's end terrain and the rounded
  // position 12, 14. "ZR" above is a start node, so both ends of a segment are searched.
  EXPECT_EQ(doc.zrodlaGrid.Text(2, ZrodlaGrid::Terrain), "97.25");
  EXPECT_EQ(doc.zrodlaGrid.Text(2, ZrodlaGrid::X), "12");
  EXPECT_EQ(doc.zrodlaGrid.Text(2, ZrodlaGrid::Y), "14");

  EXPECT_TRUE(doc.flags.DataModified);
  EXPECT_TRUE(doc.flags.AnalysisStale);
  EXPECT_FALSE(doc.flags.ResultsShown);
}

TEST(GradexImport, FieldsAreSplitByRunsOfBlanksAndTheLastTakesTheRest) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  // Commas stay in the node names (fields 3, 4) and become points from field 5 on; the
  // thirteenth word belongs to the terrain, which then does not convert.
  ASSERT_TRUE(ImportGradexLines(
      doc, {"\t x  K,1 \t A,1  B,1 1,5 D,N 1 2 3 4 5 6", "x K2 B,1 C 2 DN 4 5 3 9 9 7 8"},
      GradexMode::NewData, dialogs));
  EXPECT_EQ(doc.grid.Text(1, Grid::StartNode), "A,1");
  EXPECT_EQ(doc.grid.Text(1, Grid::EndNode), "B,1");
  EXPECT_EQ(doc.grid.Text(1, Grid::Diameter), "D.N");
  EXPECT_EQ(doc.grid.Text(1, Grid::Length), "1.5");
  // The key is field 2 and lies before the fields whose commas are changed, so it keeps its comma.
  // Changing it would break the match with the same key in a later correction.
  EXPECT_EQ(doc.grid.Record<TkierunekOdcinka>(1, Grid::SegmentName)->EnteredKey, "K,1");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{
                                 "Błąd w zapisie liczby: 7 8\r\nWiersz 2 pliku, pole „rzędna "
                                 "terenu węzła końcowego”: przyjęto 6 jak w poprzednim wierszu"});
  // The end terrain "7 8" is not a number, so the 6 from field 12 of the first line is used and
  // written with two decimals.
  EXPECT_EQ(doc.grid.Text(2, Grid::Terrain), "6.00");
}

// The limit counts characters, not bytes. "ŻółtyWęzełNr12345" has 17 characters and loses its last
// digit; the 16 that remain take 21 bytes in UTF-8, so a cut by bytes would shorten the name
// further and could split a letter. The diameter of 18 characters loses two. No other name becomes
// equal to a cut one, so no message appears.
TEST(GradexImport, NamesAndDiameterAreCutTo16Characters) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  ASSERT_TRUE(ImportGradexLines(doc, {"x K ŻółtyWęzełNr12345 B 1 DN1234567890123456 1 2 3 4 5 6"},
                                GradexMode::NewData, dialogs));
  EXPECT_EQ(doc.grid.Text(1, Grid::StartNode), "ŻółtyWęzełNr1234");
  EXPECT_EQ(doc.grid.Text(1, Grid::Diameter), "DN12345678901234");
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST(GradexImport, UnconvertibleLengthOrTerrainKeepsThePreviousLinesValue) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  ASSERT_TRUE(
      ImportGradexLines(doc,
                        {"x K1 A B 1.5x 90 0 0 10q 10 0 20q", "x K2 B C 42 90 10 0 11 20 0 21",
                         "x K3 C D 4-2 90 20 0 1e 30 0 2e"},
                        GradexMode::NewData, dialogs));
  // Each message names the line and field, and the value taken instead.
  const std::string start = "rzędna terenu węzła początkowego";
  const std::string end = "rzędna terenu węzła końcowego";
  auto kept = [](const char* text, int line, const std::string& field, const char* value) {
    return "Błąd w zapisie liczby: " + std::string(text) + "\r\nWiersz " + std::to_string(line) +
           " pliku, pole „" + field + "”: przyjęto " + value +
           (line > 1 ? " jak w poprzednim wierszu" : "");
  };
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{kept("1.5x", 1, "długość", "0"), kept("10q", 1, start, "0"),
                                      kept("20q", 1, end, "0"), kept("4-2", 3, "długość", "42"),
                                      kept("1e", 3, start, "11"), kept("2e", 3, end, "21")}));
  const TextGrid& g = doc.grid;
  EXPECT_EQ(g.Text(1, Grid::Length), "0");
  EXPECT_EQ(g.Text(1, Grid::Terrain), "0.00");
  EXPECT_EQ(g.Record<TdaneNWP>(1, Grid::StartNode)->Terrain, 0.0);
  EXPECT_EQ(g.Text(3, Grid::Length), "42");
  EXPECT_EQ(g.Text(3, Grid::Terrain), "21.00");
  EXPECT_EQ(g.Record<TdaneNWP>(3, Grid::StartNode)->Terrain, 11.0);
}

// Line ends may be LF, CR LF or a lone CR, and the result must be the same. A reader that splits
// at LF alone would take a file with CR ends for one long line.
TEST(GradexImport, CrOnlyLineEndsReadTheWholeFile) {
  Document lf = NewDocument();
  Document cr = NewDocument();
  ScriptedDialogs dialogs;
  ASSERT_TRUE(ImportGradex(lf, DataFile("gradex-new.grx"), GradexMode::NewData, dialogs));
  ASSERT_TRUE(ImportGradex(cr, DataFile("gradex-cr.grx"), GradexMode::NewData, dialogs));
  EXPECT_TRUE(dialogs.shown().empty());
  ASSERT_EQ(cr.counts.SegmentRowCount, 3);
  EXPECT_EQ(cr.counts.PipeCount, 2);
  // The file with LF ends is the reference, and rows are compared whole, header included.
  for (int r = 0; r < lf.grid.RowCount(); ++r) EXPECT_EQ(cr.grid.RowAt(r), lf.grid.RowAt(r)) << r;
  for (int r = 0; r < lf.rurGrid.RowCount(); ++r)
    EXPECT_EQ(cr.rurGrid.RowAt(r), lf.rurGrid.RowAt(r)) << r;
  // A CR before CR LF ends nothing more; lone CRs end lines in the middle of LF lines too.
  Document mixed = NewDocument();
  ASSERT_TRUE(ImportGradexLines(
      mixed,
      {"x K1 A B 10 90 0 0 1 5 5 1\r", "x K2 B C 10 90 5 5 1 9 9 1\rx K3 C D 1 90 9 9 1 7 7 1"},
      GradexMode::NewData, dialogs));
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(mixed.counts.SegmentRowCount, 3);
  // The first line was given a trailing CR. Had it stayed in field 12, the terrain "1" would not
  // convert and the value would be 0.00 with a message.
  EXPECT_EQ(mixed.grid.Text(1, Grid::Terrain), "1.00");
}

// Cutting can merge two different nodes or diameters into one, which changes the network, so it is
// reported with both full names and the lines where they stand. For example, the first 16
// characters of "PE100-SDR17-110-6.6" and "PE100-SDR17-110-10.0" are both "PE100-SDR17-110-". The
// import still succeeds and uses the cut name.
TEST(GradexImport, CutsThatMakeTwoNamesOneAreReported) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  ASSERT_TRUE(ImportGradex(doc, DataFile("gradex-dlugie-nazwy.grx"), GradexMode::NewData, dialogs));
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{
                "Nazwy węzłów „Przepompownia_Północ_1” (wiersz 1) i „Przepompownia_Północ_2” "
                "(wiersz 3) skrócone do 16 znaków dają jeden węzeł „Przepompownia_Pó”.",
                "Symbole średnic „PE100-SDR17-110-6.6” (wiersz 3) i „PE100-SDR17-110-10.0” "
                "(wiersz 4) skrócone do 16 znaków dają jedną średnicę „PE100-SDR17-110-”."}));
  EXPECT_EQ(doc.grid.Text(3, Grid::EndNode), "Przepompownia_Pó");
  EXPECT_EQ(doc.counts.SegmentRowCount, 4);
  // A name cut to a name nobody else has is cut silently, as before.
  Document single = NewDocument();
  ScriptedDialogs quiet;
  ASSERT_TRUE(ImportGradexLines(single,
                                {"x K1 A Przepompownia_Północ_1 1 90 0 0 1 5 5 1",
                                 "x K2 Przepompownia_Północ_1 C 1 90 5 5 1 9 9 1"},
                                GradexMode::NewData, quiet));
  // The long name stands in both lines, yet it is one name and not two, so the check has to
  // compare the full names and not count the cuts.
  EXPECT_TRUE(quiet.shown().empty());
}

// Bytes without a letter in the file's encoding are carried as the control characters of the same
// value: 0x81 becomes U+0081 and 0x98 becomes U+0098. The export turns them back into the same
// bytes, so such names survive a round trip instead of making the import or the save fail.
TEST(GradexImport, NamesOfUndefinedBytesAreImportedAndSaved) {
  test::TempDir dir;
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  ASSERT_TRUE(ImportGradex(doc, DataFile("gradex-bajty-spoza-kodowania.grx"), GradexMode::NewData,
                           dialogs));
  EXPECT_EQ(doc.grid.Text(2, Grid::EndNode), "W\u0081\u0098");
  ASSERT_TRUE(ExportGradex(doc, (dir / "wyniki.txt").string(), 0.0, 1.0, dialogs));
  // The name of three bytes is padded to ten characters after a separating blank, which gives the
  // eight blanks. Padding by UTF-8 length would leave fewer, as both control characters take two
  // bytes there.
  EXPECT_NE(ReadBytes(dir / "wyniki.txt").find("Ko\x88o        W\x81\x98"), std::string::npos);
}

// --- Lines that stop the reading -------------------------------------------------------

TEST(GradexImport, ElevenFieldsStopTheImportAndKeepTheRowsBefore) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  EXPECT_FALSE(
      ImportGradex(doc, DataFile("gradex-eleven-fields.grx"), GradexMode::NewData, dialogs));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{std::string(kGradexReadError) +
                                                      "\r\nWiersz 3 pliku: mniej niż 12 pól "
                                                      "odcinka"});
  // Two complete segments and the header stay. A failed import is not rolled back, so a caller
  // that gets false still holds the rows read so far.
  ASSERT_EQ(doc.grid.RowCount(), 3);
  EXPECT_EQ(doc.grid.Text(2, Grid::EndNode), "W2");
  EXPECT_EQ(doc.counts.SegmentRowCount, 2);
  EXPECT_EQ(doc.rurGrid.RowCount(), 2);  // the catalogue after the faulty line is not read
  EXPECT_EQ(doc.counts.PipeCount, 0);
}

// One faulty line and the place that the message must name. The test puts it between two correct
// lines.
struct BadLineCase {
  // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* line;
  const char* where;  // the line after kGradexReadError
};

class GradexBadLine : public testing::TestWithParam<BadLineCase> {};

// The faulty line is the second of three. Row 1 must remain and the correct third line must not be
// read, which the row count of 2 shows: the header and one segment.
TEST_P(GradexBadLine, StopsTheReadingWithTheGradexMessage) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  EXPECT_FALSE(ImportGradexLines(
      doc, {"x K1 A B 10 90 0 0 1 5 5 1", GetParam().line, "x K2 B C 10 90 5 5 1 9 9 1"},
      GradexMode::NewData, dialogs));
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{std::string(kGradexReadError) + "\r\n" + GetParam().where});
  EXPECT_EQ(doc.grid.RowCount(), 2);
  EXPECT_EQ(doc.grid.Text(1, Grid::EndNode), "B");
}

// A blank line is an error too, not something to skip. Coordinates have to be plain decimal
// numbers: "nan" and "0x10" are refused although the C library's strtod accepts them. "1,2,3" is
// reported as "1.2.3" because commas are changed before the conversion. 3e9 is a valid number but
// lies above 2147483647, the largest 32-bit integer, so it does not fit the rounded coordinate.
INSTANTIATE_TEST_SUITE_P(
    Lines, GradexBadLine,
    testing::Values(BadLineCase{"Empty", "", "Wiersz 2 pliku: pusty wiersz"},
                    BadLineCase{"OnlyBlanks", " \t ", "Wiersz 2 pliku: pusty wiersz"},
                    BadLineCase{"StartX", "x K A B 10 90 1a 0 1 5 5 1",
                                "Wiersz 2 pliku, pole „X węzła początkowego”: 1a"},
                    BadLineCase{"StartY", "x K A B 10 90 0 1,2,3 1 5 5 1",
                                "Wiersz 2 pliku, pole „Y węzła początkowego”: 1.2.3"},
                    BadLineCase{"EndX", "x K A B 10 90 0 0 1 nan 5 1",
                                "Wiersz 2 pliku, pole „X węzła końcowego”: nan"},
                    BadLineCase{"EndY", "x K A B 10 90 0 0 1 5 0x10 1",
                                "Wiersz 2 pliku, pole „Y węzła końcowego”: 0x10"},
                    BadLineCase{"BeyondIntegerCell", "x K A B 10 90 0 0 1 3e9 5 1",
                                "Wiersz 2 pliku, pole „X węzła końcowego”: 3e9"}),
    [](const testing::TestParamInfo<BadLineCase>& p) { return p.param.name; });

TEST(GradexImport, CatalogueLineWithTooFewFieldsStopsTheReading) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  EXPECT_FALSE(ImportGradexLines(doc, {"*", "110 110 6.6", "90 90"}, GradexMode::NewData, dialogs));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{std::string(kGradexReadError) +
                                                      "\r\nWiersz 3 pliku: mniej niż 3 pola "
                                                      "wiersza katalogu rur"});
  EXPECT_EQ(doc.counts.PipeCount, 1);
  EXPECT_EQ(doc.rurGrid.RowCount(), 2);
}

// --- Pipe catalogue section ------------------------------------------------------------

TEST(GradexImport, FileStartingWithStarGivesOnlyThePipeCatalogue) {
  Document doc = DocumentWithOldNetwork();
  ScriptedDialogs dialogs;
  // Text after the star on its own line is ignored. In the last line the third field takes the
  // rest, so "4.5  mm" keeps both of its blanks.
  ASSERT_TRUE(ImportGradexLines(doc, {"* katalog", "100,a 114,3 3,6", "150 168.3 4.5  mm"},
                                GradexMode::NewData, dialogs));
  ASSERT_EQ(doc.grid.RowCount(), 2);
  // New-data mode empties the network even when the file has no segments. One blank row stays
  // under the header, and it is not counted in SegmentRowCount.
  EXPECT_EQ(RowTexts(doc.grid, 1), std::vector<std::string>(14));
  EXPECT_FALSE(doc.grid.HasRecord(1, Grid::Pump));
  EXPECT_EQ(doc.counts.SegmentRowCount, 0);
  ASSERT_EQ(doc.rurGrid.RowCount(), 3);
  // Commas become points in the whole catalogue line, the diameter name included.
  EXPECT_EQ(CatalogueRow(doc.rurGrid, 1), (std::vector<std::string>{"100.a", "114.3", "3.6"}));
  EXPECT_EQ(CatalogueRow(doc.rurGrid, 2), (std::vector<std::string>{"150", "168.3", "4.5  mm"}));
  EXPECT_EQ(doc.counts.PipeCount, 2);
  EXPECT_TRUE(doc.flags.PipeCatalogueModified);
}

// The second star throws away the three pipes read before it, so "10 11 12" becomes row 1 and the
// table shrinks to two rows.
TEST(GradexImport, EveryStarLineRestartsTheCatalogue) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  ASSERT_TRUE(ImportGradexLines(doc, {"*", "1 2 3", "4 5 6", "7 8 9", "*", "10 11 12"},
                                GradexMode::NewData, dialogs));
  ASSERT_EQ(doc.rurGrid.RowCount(), 2);
  EXPECT_EQ(CatalogueRow(doc.rurGrid, 1), (std::vector<std::string>{"10", "11", "12"}));
  EXPECT_EQ(doc.counts.PipeCount, 1);

  // A last "*" without catalogue lines leaves the rows but counts no pipe.
  ASSERT_TRUE(ImportGradexLines(doc, {"*", "1 2 3", "4 5 6", "*"}, GradexMode::NewData, dialogs));
  // The header and both pipes are still there although PipeCount is 0. The star alone resets the
  // count; rows go when a catalogue line follows it. The two values can therefore disagree, and
  // PipeCount is the one that tells how many pipes were read.
  EXPECT_EQ(doc.rurGrid.RowCount(), 3);
  EXPECT_EQ(doc.counts.PipeCount, 0);
}

// --- Correction mode -------------------------------------------------------------------

TEST(GradexImport, CorrectionUpdatesMatchedRowsInTheirOrientationAndAppendsNewOnes) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  ASSERT_TRUE(ImportGradex(doc, DataFile("gradex-new.grx"), GradexMode::NewData, dialogs));
  TextGrid& g = doc.grid;
  // Row 2 (S2: Węzeł1 -> Łąka) reversed here; entered data that the correction must keep.
  g.SetText(2, Grid::StartNode, "Łąka");
  // Together with the sign -1 below, this imitates a row that was turned round after the import,
  // so that the file's start node is now the row's end node.
  g.SetText(2, Grid::EndNode, "Węzeł1");
  g.Record<TkierunekOdcinka>(2, Grid::SegmentName)->Sign = -1;
  // The blanks round the key must not prevent the match with "S2" in the file. Without the match
  // the segment would be appended a second time.
  g.Record<TkierunekOdcinka>(2, Grid::SegmentName)->EnteredKey = " S2 ";
  g.Record<TdaneNWP>(2, Grid::StartNode)->NodeDemand = 2.5;
  g.SetText(2, Grid::NodeDemand, "1.5");
  g.SetText(2, Grid::Roughness, "0.2");
  g.SetRecord(2, Grid::Pump, TPompaList{{TPompa{"P1"}}});
  g.SetText(2, Grid::Pump, "P1");

  ASSERT_TRUE(
      ImportGradex(doc, DataFile("gradex-correction.grx"), GradexMode::Correction, dialogs));
  // A correction that matches its rows gives no message.
  EXPECT_TRUE(dialogs.shown().empty());
  ASSERT_EQ(g.RowCount(), 5);
  using Row = std::vector<std::string>;
  EXPECT_EQ(RowTexts(g, 1), (Row{"1", "", "ZR", "Węzeł1", "125", "121", "0", "0", "98.75", "101",
                                 "2", "0.1", "0", ""}));
  EXPECT_EQ(*g.Record<TdaneNWP>(1, Grid::StartNode), (TdaneNWP{0, 0, 0.0, 0.0, 100.5, 0.0}));
  EXPECT_EQ(*g.Record<TdodatkoweDaneNWK>(1, Grid::EndNode), (TdodatkoweDaneNWK{101.0, 2.0}));

  // The reversed row: GRADEX's start node (Węzeł1) is this row's end, and its end (Łąka)
  // this row's start.
  EXPECT_EQ(RowTexts(g, 2), (Row{"2", "", "Łąka", "Węzeł1", "100", "81", "0", "1.5", "98.75", "101",
                                 "2", "0.2", "0", "P1"}));
  // The file's start node supplies the end record here. If the sign were ignored, Węzeł1 would get
  // the position 20.4, 30.6 that belongs to Łąka.
  EXPECT_EQ(*g.Record<TdodatkoweDaneNWK>(2, Grid::EndNode), (TdodatkoweDaneNWK{101.0, 2.0}));
  // Position and terrain are new, rounded from 20.4 and 30.6 to 20 and 31, while the demand 2.5
  // entered by hand stays.
  EXPECT_EQ(*g.Record<TdaneNWP>(2, Grid::StartNode), (TdaneNWP{20, 31, 20.4, 30.6, 97.5, 2.5}));
  // The correction leaves the orientation alone; the export later needs the sign to put the nodes
  // back in their entered order.
  EXPECT_EQ(g.Record<TkierunekOdcinka>(2, Grid::SegmentName)->Sign, -1);
  EXPECT_TRUE(g.HasRecord(2, Grid::Pump));

  // S3 is not in the file; S4 is new and numbered after the row above.
  EXPECT_EQ(g.Text(3, Grid::Length), "60.25");
  EXPECT_EQ(RowTexts(g, 4), (Row{"4", "", "Łąka", "Polana", "90", "40", "0", "0", "95.00", "60",
                                 "30", "0.1", "0", ""}));
  EXPECT_EQ(g.Record<TkierunekOdcinka>(4, Grid::SegmentName)->EnteredKey, "S4");
  EXPECT_EQ(doc.counts.SegmentRowCount, 4);
}

// Keys need not be unique in the table, so the search goes on after the first match and both rows
// get the length 7. As a match was found, nothing is appended. The rows have no start-node record
// beforehand, and the correction has to create it.
TEST(GradexImport, CorrectionUpdatesEveryRowWithTheKeyAndCreatesMissingRecords) {
  Document doc = NewDocument();
  doc.grid.SetRowCount(3);
  for (int r = 1; r <= 2; ++r) {
    doc.grid.SetText(r, Grid::Number, std::to_string(r));
    doc.grid.SetText(r, Grid::StartNode, "A");
    doc.grid.SetText(r, Grid::EndNode, "B");
    doc.grid.SetText(r, Grid::Length, "5");
    doc.grid.SetRecord(r, Grid::SegmentName, TkierunekOdcinka{1, "K"});
  }
  ScriptedDialogs dialogs;
  ASSERT_TRUE(
      ImportGradexLines(doc, {"x K A B 7 90 1 2 3 4 5 6"}, GradexMode::Correction, dialogs));
  ASSERT_EQ(doc.grid.RowCount(), 3);
  for (int r = 1; r <= 2; ++r) {
    EXPECT_EQ(doc.grid.Text(r, Grid::Length), "7") << r;
    EXPECT_EQ(*doc.grid.Record<TdaneNWP>(r, Grid::StartNode), (TdaneNWP{1, 2, 1.0, 2.0, 3.0, 0.0}));
  }
}

// A new document already has a blank row under its header. The first segment has to go into that
// row; appending it below would leave a gap at row 1 and give four rows instead of three.
TEST(GradexImport, CorrectionOfAnEmptyTableFillsItsFirstRow) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  ASSERT_TRUE(ImportGradexLines(doc, {"x K A B 7 90 1 2 3 4 5 6", "x L B C 7 90 4 5 6 8 9 7"},
                                GradexMode::Correction, dialogs));
  ASSERT_EQ(doc.grid.RowCount(), 3);
  EXPECT_EQ(doc.grid.Text(1, Grid::Number), "1");
  EXPECT_EQ(doc.grid.Text(2, Grid::Number), "2");
  EXPECT_EQ(doc.counts.SegmentRowCount, 2);
}

// --- Nodes at one place ----------------------------------------------------------------

TEST(GradexImport, NodesAtOnePlaceGetOneAdditionalSegmentReplacedOnReimport) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  const std::string file = DataFile("gradex-same-place.grx");
  ASSERT_TRUE(ImportGradex(doc, file, GradexMode::NewData, dialogs));
  // A1 and A2 differ by 0.3 and 0.2; row 3 starting in A2 finds the same pair again.
  const TextGrid& g = doc.grid;
  // Three segments come from the file and the fourth is added. Its name "dodatkowy1" stands in the
  // cell as well as in the record, unlike the names of imported segments.
  ASSERT_EQ(g.RowCount(), 5);
  EXPECT_EQ(RowTexts(g, 4),
            (std::vector<std::string>{"4", "dodatkowy1", "A1", "A2", "110", "0", "0", "0", "99.00",
                                      "50", "50", "0.1", "0", ""}));
  EXPECT_EQ(*g.Record<TkierunekOdcinka>(4, Grid::SegmentName), (TkierunekOdcinka{1, "dodatkowy1"}));
  EXPECT_EQ(*g.Record<TdaneNWP>(4, Grid::StartNode), (TdaneNWP{50, 50, 50.0, 50.0, 99.0, 0.0}));
  EXPECT_EQ(*g.Record<TdodatkoweDaneNWK>(4, Grid::EndNode), (TdodatkoweDaneNWK{50.3, 50.2}));
  EXPECT_EQ(doc.counts.SegmentRowCount, 4);

  // Has to be a copy, because g refers to the document's own grid and changes with the next
  // import.
  const TextGrid imported = g;
  // A changed demand in the added row shows that the second import rebuilds the row from its
  // nodes: the comparison below expects the 0 of the first import again, and no "dodatkowy2".
  doc.grid.SetText(4, Grid::NodeDemand, "7");
  ASSERT_TRUE(ImportGradex(doc, file, GradexMode::Correction, dialogs));
  EXPECT_EQ(doc.grid.RowCount(), 5);
  for (int r = 1; r < imported.RowCount(); ++r)
    EXPECT_EQ(doc.grid.RowAt(r), imported.RowAt(r)) << r;
  EXPECT_TRUE(dialogs.shown().empty());
}

// Two segments with a pair of nodes at almost one place, and what the segment added between that
// pair must contain.
struct SamePlaceCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> joining;  // columns 3, 4, 8, 9, 10, 11 of the appended row
  TdaneNWP start;
  TdodatkoweDaneNWK end;
};

class GradexSamePlace : public testing::TestWithParam<SamePlaceCase> {};

// The lines give two segments, so the added one is row 3. In EndAtEnd, E at 40, 40 and T at 40.4,
// 39.6 differ by 0.4 in both directions, less than half a unit, so E and T are joined. The cells
// take the terrain 9 and the rounded position of T, the end of the new segment; the start record
// takes the terrain 7 of E.
TEST_P(GradexSamePlace, AppendsTheSegmentBetweenTheNodesWithTheirData) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  ASSERT_TRUE(ImportGradexLines(doc, GetParam().lines, GradexMode::NewData, dialogs));
  const TextGrid& g = doc.grid;
  ASSERT_EQ(g.RowCount(), 4);
  EXPECT_EQ(g.Text(3, Grid::SegmentName), "dodatkowy1");
  // DA is the diameter of the later of the two lines in each case, and DB that of the earlier.
  EXPECT_EQ(g.Text(3, Grid::Diameter), "DA");
  EXPECT_EQ((std::vector<std::string>{g.Text(3, Grid::StartNode), g.Text(3, Grid::EndNode),
                                      g.Text(3, Grid::NodeDemand), g.Text(3, Grid::Terrain),
                                      g.Text(3, Grid::X), g.Text(3, Grid::Y)}),
            GetParam().joining);
  EXPECT_EQ(*g.Record<TdaneNWP>(3, Grid::StartNode), GetParam().start);
  EXPECT_EQ(*g.Record<TdodatkoweDaneNWK>(3, Grid::EndNode), GetParam().end);
}

// The cases differ in which ends meet, and that decides the direction of the new segment. In
// EndAtStart it runs from T to S, so its start record has T's exact position 10.2, 10.1 and the
// terrain 9, and its end is S.
INSTANTIATE_TEST_SUITE_P(
    Tests, GradexSamePlace,
    testing::Values(
        // End of the later row at the end of the earlier one: from the earlier end.
        SamePlaceCase{"EndAtEnd",
                      {"x K1 S E 1 DB 0 0 5 40 40 7", "x K2 F T 1 DA 300 300 8 40.4 39.6 9"},
                      {"E", "T", "0", "9.00", "40", "40"},
                      {40, 40, 40.0, 40.0, 7.0, 0.0},
                      {40.4, 39.6}},
        // End of the later row at the start of the earlier one: from the later end.
        SamePlaceCase{"EndAtStart",
                      {"x K1 S E 1 DB 10 10 5 90 90 7", "x K2 F T 1 DA 300 300 8 10.2 10.1 9"},
                      {"T", "S", "0", "5.00", "10", "10"},
                      {10, 10, 10.2, 10.1, 9.0, 0.0},
                      {10.0, 10.0}},
        // Start of the later row at the end of the earlier one: from the earlier end.
        SamePlaceCase{"StartAtEnd",
                      {"x K1 S E 1 DB 0 0 5 40 40 7", "x K2 F T 1 DA 40.1 39.9 8 70 70 9"},
                      {"E", "F", "0", "8.00", "40", "40"},
                      {40, 40, 40.0, 40.0, 7.0, 0.0},
                      {40.1, 39.9}}),
    [](const testing::TestParamInfo<SamePlaceCase>& p) { return p.param.name; });

// T at 40.5, 40 is exactly 0.5 away from E at 40, 40, so the limit itself is excluded, while the
// 0.4 of EndAtEnd is still joined. E appears again at 40, 40.2, but two ends of one name are one
// node and need no segment. The header and the three given rows are all that is left.
TEST(GradexImport, NodesHalfAUnitApartOrOfOneNameAreNotJoined) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  ASSERT_TRUE(ImportGradexLines(doc,
                                {"x K1 S E 1 D 0 0 5 40 40 7", "x K2 F T 1 D 300 300 8 40.5 40 9",
                                 "x K3 G E 1 D 200 200 8 40 40.2 9"},
                                GradexMode::NewData, dialogs));
  EXPECT_EQ(doc.grid.RowCount(), 4);
}

// The joined nodes count as one place, so demands above zero at both are a conflict. It goes to
// the analysis report, not to a dialog, and the import still returns true.
TEST(GradexImport, BothNodesAtOnePlaceWithDemandsAreReported) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  const std::string file = DataFile("gradex-same-place.grx");
  ASSERT_TRUE(ImportGradex(doc, file, GradexMode::NewData, dialogs));
  EXPECT_TRUE(doc.analysisReport.empty());
  // Demands are not in the GRADEX file. These two are entered by hand and survive because the
  // second import is a correction, so the check of the joined nodes finds both of them.
  doc.grid.SetText(1, Grid::NodeDemand, "2");
  doc.grid.SetText(2, Grid::NodeDemand, "3");
  ASSERT_TRUE(ImportGradex(doc, file, GradexMode::Correction, dialogs));
  EXPECT_EQ(doc.analysisReport,
            std::vector<std::string>{
                "Tylko jeden z węzłów A2 i A1 może mieć rozbiór węzłowy większy od zera."});
  // The added segment ends in A2 and shows the 3 entered in row 2, the demand of its end node.
  EXPECT_EQ(doc.grid.Text(4, Grid::NodeDemand), "3");
}

// --- The import command ----------------------------------------------------------------

TEST(GradexImportCommand, SuccessSetsCaptionAndEmptiesTheReports) {
  Document doc = DocumentWithOldNetwork();
  // Lines in both reports before the import, so that finding them empty afterwards proves they
  // were cleared.
  doc.analysisReport = {"stara linia"};
  doc.resultsReport = {"wynik"};
  doc.grid.SetText(1, Grid::NodeDemand, "1");
  ScriptedDialogs dialogs;
  const std::string path = DataFile("gradex-same-place.grx");

  GradexImportOutcome outcome = ImportGradexCommand(doc, path, GradexMode::NewData, dialogs);
  EXPECT_TRUE(outcome.success);
  EXPECT_EQ(outcome.caption, "TELVA 14.1 " + path);
  EXPECT_EQ(outcome.page, Page::NetworkTable);
  // The lists are hidden together with the emptying of their reports. The correction further down
  // keeps its analysis lines and so does not ask for the list to be hidden.
  EXPECT_TRUE(outcome.hideAnalysisList);
  EXPECT_TRUE(outcome.hideResultsList);
  EXPECT_TRUE(doc.analysisReport.empty());
  EXPECT_TRUE(doc.resultsReport.empty());
  EXPECT_TRUE(doc.flags.AnalysisStale);
  EXPECT_FALSE(doc.flags.ResultsShown);
  EXPECT_EQ(doc.counts.SourceCount, 1);
  EXPECT_TRUE(dialogs.shown().empty());

  // In correction mode the analysis list keeps its lines; the import adds its own.
  doc.analysisReport = {"stara linia"};
  doc.grid.SetText(1, Grid::NodeDemand, "2");
  doc.grid.SetText(2, Grid::NodeDemand, "3");
  outcome = ImportGradexCommand(doc, path, GradexMode::Correction, dialogs);
  EXPECT_TRUE(outcome.success);
  EXPECT_FALSE(outcome.hideAnalysisList);
  // The old line and the message about the demands at both joined nodes, which the values 2 and 3
  // set above bring about.
  EXPECT_EQ(doc.analysisReport.size(), 2u);
  EXPECT_EQ(doc.analysisReport.front(), "stara linia");
}

// A failed command shows two messages: the cause first, then the notice about invalid data. A
// missing file is shown as an error, a faulty line as information.
TEST(GradexImportCommand, FailuresShowTheirMessagesAndTheInvalidDataNotice) {
  test::TempDir dir;
  // The first line has exactly 12 fields and is imported; the second has two and stops the
  // reading.
  WriteBytes(dir / "bad.grx", "1 S1 ZR W1 100 110 0 0 100 100 0 99\r\nx y\r\n");
  struct Case {
    std::string path;
    std::vector<std::string> texts;
    std::vector<ScriptedDialogs::Kind> kinds;
    // The expected SegmentRowCount after the failure.
    int rowsLeft;
  };
  // Nothing writes this file in the fresh temporary directory, so opening it must fail.
  const std::string missing = (dir / "brak.grx").string();
  const Case cases[] = {
      {missing,
       {"Nie znaleziono pliku " + missing, kGradexInvalidData},
       {ScriptedDialogs::Kind::Error, ScriptedDialogs::Kind::Information},
       0},
      {(dir / "bad.grx").string(),
       {std::string(kGradexReadError) + "\r\nWiersz 2 pliku: mniej niż 12 pól odcinka",
        kGradexInvalidData},
       {ScriptedDialogs::Kind::Information, ScriptedDialogs::Kind::Information},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Document doc = DocumentWithOldNetwork();
    ScriptedDialogs dialogs;
    const GradexImportOutcome outcome =
        ImportGradexCommand(doc, c.path, GradexMode::NewData, dialogs);
    EXPECT_FALSE(outcome.success);
    EXPECT_TRUE(outcome.caption.empty());
    EXPECT_EQ(dialogs.Texts(), c.texts);
    ASSERT_EQ(dialogs.shown().size(), c.kinds.size());
    for (std::size_t i = 0; i < c.kinds.size(); ++i) EXPECT_EQ(dialogs.shown()[i].kind, c.kinds[i]);
    // The preparation has emptied the old network either way.
    EXPECT_EQ(doc.counts.SegmentRowCount, c.rowsLeft);
    EXPECT_EQ(doc.grid.RowCount(), 2);
    EXPECT_TRUE(doc.flags.AnalysisStale);
    EXPECT_FALSE(doc.flags.ResultsShown);
  }
}

// --- Export ----------------------------------------------------------------------------

// A network after a calculation: result columns shown, pressures in columns 19 and 20.
Document CalculatedNetwork() {
  Document doc = NewDocument();
  // Done before the rows are filled, as the pressures go into result columns.
  ShowResultColumns(doc, true);
  TextGrid& g = doc.grid;
  g.SetRowCount(5);
  // Fills the texts alone. The records are set separately, so a row can be left without one, as
  // row 4 is.
  auto row = [&g](int r, const char* number, const char* start, const char* end,
                  const char* startPressure, const char* endPressure) {
    g.SetText(r, Grid::Number, number);
    g.SetText(r, Grid::StartNode, start);
    g.SetText(r, Grid::EndNode, end);
    g.SetText(r, Grid::StartPressure, startPressure);
    g.SetText(r, Grid::EndPressure, endPressure);
  };
  row(1, "1", "ZR", "W1", "25.5", "24.125");
  g.SetRecord(1, Grid::SegmentName, TkierunekOdcinka{1, "ZR-W1"});
  // Entered as W1 -> Łąka, reversed by the analysis.
  row(2, "2", "Łąka", "W1", "-3.5", "21.75");
  g.SetRecord(2, Grid::SegmentName, TkierunekOdcinka{-1, "W1-Łąka"});
  // Withdrawn: no results.
  row(3, "17", "W1", "BardzoDługaNazwa", "", "");
  g.SetRecord(3, Grid::SegmentName, TkierunekOdcinka{1, "GRADEX-klucz-odcinka-3"});
  g.SetRecord(3, Grid::Number, TWycof{true});
  // No direction record.
  row(4, "4", " W3 ", "W4 ", "1", "2");
  return doc;
}

// Row 2 has the sign -1, so nodes and pressures are swapped together: the table's Łąka to W1 with
// -3.5 and 21.75 is written as W1 to Łąka with 21.75 and -3.5. Row 4 has no record, so its key is
// made of its trimmed node names, "W3-W4".
TEST(GradexExport, WritesEachRowInItsEnteredOrientation) {
  const Document doc = CalculatedNetwork();
  test::TempDir dir;
  const std::string path = (dir / "wyniki.txt").string();
  ScriptedDialogs dialogs;
  ASSERT_TRUE(ExportGradex(doc, path, 95.5, 130.25, dialogs));
  // Row 3 has no pressures either, but it is withdrawn, so the message does not mention it as a
  // segment cut off from the sources.
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Wyniki zostały zapisane w pliku " + path});
  // Names are written in Windows-1250, where Ł, ą and ł are the bytes A3, B9 and B3. Columns are
  // aligned on the right by characters. Texts too long for their column, such as the key with 22
  // characters, are written whole and push the rest of the line to the right.
  const std::string expected =
      "   95.5000   130.2500     0.0000 mH2O\r\n"
      "1                ZR-W1         ZR         W1    25.5000    24.1250\r\n"
      "2              W1-\xA3\xB9ka         W1       \xA3\xB9ka    21.7500    -3.5000\r\n"
      "17 GRADEX-klucz-odcinka-3         W1 BardzoD\xB3ugaNazwa     0.0000     0.0000\r\n"
      "4                W3-W4         W3         W4     1.0000     2.0000\r\n";
  EXPECT_EQ(ReadBytes(path), expected);
}

// Another liquid's table holds metres of its column; the file's pressures are m H2O. A row
// without results (no source reaches it) is written as 0 and the message says so.
TEST(GradexExport, PressuresOfAnotherLiquidInWaterAndRowsWithoutResultsNamed) {
  Document doc = CalculatedNetwork();
  doc.settings.Fluid = FluidKind::OtherLiquid;
  doc.settings.Density = 800.0;
  std::vector<std::string> lines = GradexExportLines(doc, 0.0, 0.0);
  // 25.5 and 24.125 m of a liquid of 800 kg/m3: 20.4 and 19.3 m H2O.
  EXPECT_EQ(lines[1], "1                ZR-W1         ZR         W1    20.4000    19.3000");

  // Back to water, so that the second half checks the message alone, without the conversion by
  // density.
  doc.settings.Fluid = FluidKind::Water;
  doc.grid.SetText(4, Grid::StartPressure, "");
  doc.grid.SetText(4, Grid::EndPressure, "");
  test::TempDir dir;
  const std::string path = (dir / "wyniki.txt").string();
  ScriptedDialogs dialogs;
  ASSERT_TRUE(ExportGradex(doc, path, 0.0, 0.0, dialogs));
  // The count is 1, not 2: rows 3 and 4 both lack pressures, but row 3 is withdrawn and left out
  // of it.
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{
                                 "Wyniki zostały zapisane w pliku " + path +
                                 "\nOdcinki bez połączenia ze źródłem: 1 (nie mają wyników; ich "
                                 "ciśnienia zapisano jako 0)."});
}

// The table still has its rows, but without the result columns there are no pressures to read, so
// zeros are written. The five lines are the first line with its three numbers and four segments,
// which makes lines[1] the first segment.
TEST(GradexExport, ResultColumnsHiddenGiveZeroPressures) {
  Document doc = CalculatedNetwork();
  ShowResultColumns(doc, false);
  const std::vector<std::string> lines = GradexExportLines(doc, 0.0, 0.0);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "1                ZR-W1         ZR         W1     0.0000     0.0000");
}

// The text has to be converted completely before the target file is opened for writing. Opening it
// first would empty the old results even though the new ones cannot be written.
TEST(GradexExport, FailedWriteKeepsTheOldFileAndShowsTheError) {
  Document doc = CalculatedNetwork();
  // Cyrillic letters have no byte in Windows-1250, so this key makes the conversion fail.
  doc.grid.Record<TkierunekOdcinka>(1, Grid::SegmentName)->EnteredKey = "ключ";
  test::TempDir dir;
  const std::string path = (dir / "wyniki.txt").string();
  WriteBytes(path, "stare wyniki\r\n");
  ScriptedDialogs dialogs;
  EXPECT_FALSE(ExportGradex(doc, path, 0.0, 0.0, dialogs));
  // The error is the single message; the notice that the results were saved must not follow it.
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].kind, ScriptedDialogs::Kind::Error);
  EXPECT_EQ(ReadBytes(path), "stare wyniki\r\n");
}

}  // namespace
}  // namespace telva
