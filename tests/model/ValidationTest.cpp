/*
 * Checks how typed table cells are judged before a calculation and how the results reach the rest
 * of the document. A row is first classed as empty, incomplete, faulty in a cell or valid. Table
 * validation then drops empty rows, sends faulty cells to dialogs and incomplete rows to the
 * analysis report, and updates counts and error flags. Start-node records get their data from
 * source rows or from segments ending at the same node. The tests build small documents with the
 * fixture helpers and let scripted dialogs collect the messages, so wording, row numbers and
 * message order are part of what is fixed here.
 */
#include "model/Validation.h"

#include "model/CellText.h"
#include "model/NumberText.h"

#include "tests/model/ModelFixtures.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace telva {
namespace {

using test::NetRow;
using test::ScriptedDialogs;
using test::SetRows;

// One faulty cell, the table it is in and what validation says about it.
struct FaultCase {
  // Becomes the suffix of the generated test name, so it has to be unique and made of letters,
  // digits or underscores.
  const char* name;
  TableKind table;
  // Grid column as SetText counts it, which is also the column whose check must fail.
  int column;
  const char* text;
  // The whole dialog text, compared exactly. Spacing matters: real-number errors in the network
  // table have no space after the colon, integer errors have one.
  const char* message;
};

// Holds no state of its own; each case builds a fresh document, so one fault cannot affect the
// next.
class ValidationMessages : public testing::TestWithParam<FaultCase> {};

// Starts from three tables with two good rows each and spoils a single cell, so the one expected
// message can come only from that cell. The other tables stay filled, but only the table named by
// the case is validated.
TEST_P(ValidationMessages, ReportsTheCellOnceWithItsText) {
  const FaultCase& c = GetParam();
  Document doc = NewDocument();
  SetRows(doc.rurGrid, {{"100", "110", "5.3"}, {"150", "160", "6.2"}});
  SetRows(doc.zrodlaGrid, {{"Z1", "150", "120", "0", "0"}, {"Z2", "150", "120", "0", "0"}});
  SetRows(doc.grid, {NetRow("1", "Z1", "A"), NetRow("2", "A", "B")});
  TextGrid& grid = c.table == TableKind::Network   ? doc.grid
                   : c.table == TableKind::Sources ? doc.zrodlaGrid
                                                   : doc.rurGrid;
  // Data rows start at 1, so this is the second one. Row 1 stays correct, which makes a wrong row
  // number in the message visible.
  grid.SetText(2, c.column, c.text);

  ScriptedDialogs dialogs;
  const TableValidation result = ValidateTable(doc, c.table, dialogs);
  EXPECT_TRUE(result.hasErrors);
  // A row with a faulty cell still counts as a row; only empty ones are left out.
  EXPECT_EQ(result.rowCount, 2);
  // Comparing the full list also proves that the fault is told once. An outside diameter of 0, for
  // example, must not bring a second message about the wall, although 6.2 is then more than half
  // of it.
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.message});
  // Faulty cells go to a dialog only; the report is for rows not filled in completely.
  EXPECT_TRUE(doc.analysisReport.empty());
}

// Cases sit close to the limits. The long names have 17 characters, one over the limit, and their
// Polish letters take more than one byte in UTF-8, so counting bytes would give other results. The
// pipe cases change row 2, with outside diameter 160 and wall 6.2: a wall of 80 leaves a bore of
// 160 - 2 * 80 = 0 and is refused. An outside diameter of 1e7 is just above 9999999.99. An empty
// segment demand is a number error, not an incomplete row.
INSTANTIATE_TEST_SUITE_P(
    AllTables, ValidationMessages,
    testing::Values(
        FaultCase{"NetNumber", TableKind::Network, 1, "2a",
                  "Błąd liczby całkowitej w wierszu 2 Tabeli Opisu Sieci: 2a"},
        FaultCase{"NetX", TableKind::Network, 10, "1.5",
                  "Błąd liczby całkowitej w wierszu 2 Tabeli Opisu Sieci: 1.5"},
        FaultCase{"NetY", TableKind::Network, 11, "-",
                  "Błąd liczby całkowitej w wierszu 2 Tabeli Opisu Sieci: -"},
        FaultCase{"NetStart", TableKind::Network, 3, "Węzeł_żółty_12345",
                  "Za długa nazwa węzła lub symbol średnicy nominalnej (tylko do 16 znaków!) w "
                  "wierszu 2 Tabeli Opisu "
                  "Sieci: Węzeł_żółty_12345"},
        FaultCase{"NetEndLeadingSpace", TableKind::Network, 4, " Węzeł_żółty_1234",
                  "Za długa nazwa węzła lub symbol średnicy nominalnej (tylko do 16 znaków!) w "
                  "wierszu 2 Tabeli Opisu "
                  "Sieci:  Węzeł_żółty_1234"},
        FaultCase{"NetLengthComma", TableKind::Network, 6, "12,5",
                  "Błąd liczby w wierszu 2 Tabeli Opisu Sieci:12,5"},
        FaultCase{"NetLengthDash", TableKind::Network, 6, "-",
                  "Błąd liczby w wierszu 2 Tabeli Opisu Sieci:-"},
        FaultCase{"NetSegmentDemand", TableKind::Network, 7, "",
                  "Błąd liczby w wierszu 2 Tabeli Opisu Sieci:"},
        FaultCase{"NetNodeDemand", TableKind::Network, 8, "nan",
                  "Błąd liczby w wierszu 2 Tabeli Opisu Sieci:nan"},
        FaultCase{"NetTerrain", TableKind::Network, 9, "1e999",
                  "Błąd liczby w wierszu 2 Tabeli Opisu Sieci:1e999"},
        FaultCase{"NetRoughness", TableKind::Network, 12, "0x1",
                  "Błąd liczby w wierszu 2 Tabeli Opisu Sieci:0x1"},
        FaultCase{"NetNumberTooBig", TableKind::Network, 1, "100000",
                  "Numer odcinka spoza zakresu od 1 do 99999 w wierszu 2 Tabeli Opisu Sieci: "
                  "100000"},
        FaultCase{"NetNumberReserved", TableKind::Network, 1, "111111",
                  "Numer odcinka spoza zakresu od 1 do 99999 w wierszu 2 Tabeli Opisu Sieci: "
                  "111111"},
        FaultCase{"NetNumberZero", TableKind::Network, 1, "0",
                  "Numer odcinka spoza zakresu od 1 do 99999 w wierszu 2 Tabeli Opisu Sieci: 0"},
        FaultCase{
            "PipeName", TableKind::PipeCatalogue, 1, "Rura_PE_żółta_125",
            "Za długi symbol średnicy nominalnej (tylko do 16 znaków!) w wierszu 2 w katalogu rur: "
            "Rura_PE_żółta_125"},
        FaultCase{"PipeOutside", TableKind::PipeCatalogue, 2, "16O",
                  "Błąd liczby w wierszu 2 katalogu rur: 16O"},
        FaultCase{"PipeWall", TableKind::PipeCatalogue, 3, "6,2",
                  "Błąd liczby w wierszu 2 katalogu rur: 6,2"},
        FaultCase{"PipeNegativeWall", TableKind::PipeCatalogue, 3, "-6.2",
                  "Niemożliwe wymiary rury w wierszu 2 katalogu rur: ujemna grubość ścianki"},
        FaultCase{"PipeWallLeavingNoBore", TableKind::PipeCatalogue, 3, "80",
                  "Niemożliwe wymiary rury w wierszu 2 katalogu rur: grubość ścianki nie "
                  "mniejsza od połowy średnicy zewnętrznej (rura bez przekroju)"},
        FaultCase{"PipeNoOutsideDiameter", TableKind::PipeCatalogue, 2, "0",
                  "Niemożliwe wymiary rury w wierszu 2 katalogu rur: średnica zewnętrzna musi "
                  "być większa od zera"},
        FaultCase{"PipeOutsideBeyondTheFile", TableKind::PipeCatalogue, 2, "1e7",
                  "Niemożliwe wymiary rury w wierszu 2 katalogu rur: średnica zewnętrzna większa "
                  "niż 9999999.99 mm"},
        FaultCase{"SourceName", TableKind::Sources, 1, "Źródło_główne_nr1",
                  "Za długa nazwa węzła (tylko do 16 znaków) w wierszu: 2 w tabeli źródeł "
                  "Źródło_główne_nr1"},
        FaultCase{"SourceSurface", TableKind::Sources, 2, "1 50",
                  "Błąd liczby w wierszu 2 tabeli źródeł: 1 50"},
        FaultCase{"SourceTerrain", TableKind::Sources, 3, "-",
                  "Błąd liczby w wierszu 2 tabeli źródeł: -"},
        FaultCase{"SourceX", TableKind::Sources, 4, "1.0",
                  "Błąd liczby całkowitej w wierszu 2 tabeli źródeł: 1.0"},
        FaultCase{"SourceY", TableKind::Sources, 5, "y",
                  "Błąd liczby całkowitej w wierszu 2 tabeli źródeł: y"}),
    [](const testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

TEST(ValidateRow, NamesCountedOnRawTextInNetworkButTrimmedElsewhere) {
  // A 16-character name with a leading space: too long in the network table only.
  TextGrid net = MakeGrid(NetworkSettings{});
  // The space brings the 16 characters of the name to 17.
  SetRows(net, {NetRow("1", " Węzeł_żółty_1234", "B")});
  EXPECT_EQ(ValidateRow(net, 1).status, RowStatus::CellError);
  EXPECT_EQ(ValidateRow(net, 1).column, 3);

  TextGrid sources = MakeZrodlaGrid();
  SetRows(sources, {{" Węzeł_żółty_1234", "150", "120", "0", "0"}});
  // Trimming takes the same text back to 16 characters, which is still allowed.
  EXPECT_EQ(ValidateRow(sources, 1).status, RowStatus::Valid);
}

// A row result carries one column even when several cells are wrong, so the order of the checks
// decides which cell the user hears about. Reordering them changes the messages without changing
// which rows are accepted.
TEST(ValidateRow, ScanOrderDecidesTheReportedColumn) {
  TextGrid net = MakeGrid(NetworkSettings{});
  // Both names too long and the length broken: the length ends the scan.
  SetRows(net, {NetRow("1", "A234567890123456x", "B234567890123456x", "zły")});
  // Columns 3 and 4 fail as well, but a name error does not stop the scan, so the later length
  // error replaces it.
  EXPECT_EQ(ValidateRow(net, 1).column, 6);
  // Both names too long, numbers fine: the last name is reported.
  SetRows(net, {NetRow("1", "A234567890123456x", "B234567890123456x")});
  // The error in column 4 overwrites the one in column 3.
  EXPECT_EQ(ValidateRow(net, 1).column, 4);
  // The number is checked first and ends the scan.
  SetRows(net, {NetRow("x", "A", "B", "zły")});
  EXPECT_EQ(ValidateRow(net, 1).column, 1);
  // Pipe catalogue: each column on its own, the last failing one is reported.
  TextGrid pipes = MakeRurGrid();
  SetRows(pipes, {{"Rura_PE_żółta_125", "a", "b"}});
  // All three cells fail here: the name has 17 characters, and neither "a" nor "b" is a number.
  EXPECT_EQ(ValidateRow(pipes, 1).column, 3);
}

// A real column and an integer column accept exactly the texts the number readers accept,
// plain decimals as well as the rarer forms.
TEST(ValidateRow, NumbersAcceptedAsTheReadersAcceptThem) {
  // No verdict is written beside the texts; the readers give it, so a new form can be added
  // without working out its result. The list includes both ends of the 32-bit integer range and
  // 2147483648, one past the upper end, as well as exponents too large and too small for a double.
  const char* texts[] = {"5",
                         "-5",
                         "5.",
                         ".5",
                         "-.5",
                         "-",
                         ".",
                         "--5",
                         "5.5.5",
                         "007",
                         "1e3",
                         "1e400",
                         "1e-400",
                         " 12 ",
                         "12 ",
                         "+3",
                         "3,5",
                         "0x10",
                         "1.5e",
                         "99999999999999999999",
                         "999999999",
                         "2147483647",
                         "2147483648",
                         "-2147483648",
                         "123456789012345678901",
                         "0.000000000000000001",
                         "\t7",
                         "7a"};
  TextGrid net = MakeGrid(NetworkSettings{});
  for (const char* text : texts) {
    const std::string t = text;
    double real = 0.0;
    SetRows(net, {NetRow("1", "A", "B", t)});
    // Compares two verdicts rather than expecting success: a text the reader refuses must make the
    // row not valid. The text goes to the reader untrimmed, unlike the integer below.
    EXPECT_EQ(ValidateRow(net, 1).status == RowStatus::Valid, StrToReal(t, real)) << t;
    std::int32_t integer = 0;
    // The seventh argument is the X coordinate, an integer column; the length is now a plain 100,
    // so only X can decide the result.
    SetRows(net, {NetRow("1", "A", "B", "100", "0", "0", t)});
    // Spaces are trimmed before the integer reader sees the text, so spaces around a number do not
    // count against it.
    EXPECT_EQ(ValidateRow(net, 1).status == RowStatus::Valid, StrToInt(TrimSpaces(t), integer))
        << t;
  }
}

// Emptiness is judged on the first six columns. One filled cell among them turns an empty row into
// an incomplete one, and this holds even for the optional segment name.
TEST(ValidateRow, EmptyAndIncompleteRows) {
  TextGrid net = MakeGrid(NetworkSettings{});
  SetRows(net, {NetRow("", "", ""), NetRow("", "", "")});
  net.SetText(1, 5, "");
  net.SetText(1, 6, "");
  EXPECT_EQ(ValidateRow(net, 1).status, RowStatus::Empty);  // columns 7.. keep their new-row texts
  net.SetText(2, 2, "tylko nazwa");
  net.SetText(2, 5, "");
  net.SetText(2, 6, "");
  EXPECT_EQ(ValidateRow(net, 2).status, RowStatus::Incomplete);
  net.SetText(2, 2, "");
  net.SetText(2, 6, "100");
  // A length alone is not enough either; the number and both nodes are still missing.
  EXPECT_EQ(ValidateRow(net, 2).status, RowStatus::Incomplete);
  // The segment name is optional.
  SetRows(net, {NetRow("1", "A", "B")});
  EXPECT_EQ(ValidateRow(net, 1).status, RowStatus::Valid);
}

// One incomplete row in each table: the check must go on through all three after the first
// problem, reporting them in the order network, sources, pipes.
TEST(ValidateTable, IncompleteRowsGoToTheReport) {
  Document doc = NewDocument();
  SetRows(doc.grid, {NetRow("1", "A", "B"), NetRow("", "A", "C")});
  doc.grid.SetText(2, 2, "Odcinek bez numeru");
  SetRows(doc.zrodlaGrid, {{"Z1", ""}});
  SetRows(doc.rurGrid, {{"100", "", "5"}});
  ScriptedDialogs dialogs;
  EXPECT_FALSE(ValidateCalculationTables(doc, dialogs));
  // Incomplete rows open no dialog; they appear only as report lines.
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(doc.analysisReport,
            (std::vector<std::string>{"Wiersz 2 w tabeli opisu sieci nie został cały wypełniony.",
                                      "Wiersz 1 w tabeli źródeł nie został cały wypełniony.",
                                      "Wiersz 1 w katalogu rur nie został cały wypełniony."}));
  EXPECT_TRUE(doc.errors.NetworkErrors);
  EXPECT_TRUE(doc.errors.SourceErrors);
  EXPECT_TRUE(doc.errors.PipeErrors);
  // The incomplete row is counted too, since it stays in the table.
  EXPECT_EQ(doc.counts.SegmentRowCount, 2);
}

// Rows 2, 3 and 5 are emptied, so old row 4 must become row 2 and bring its pump list along, while
// the local losses of old row 2 must vanish with that row.
TEST(ValidateTable, EmptyRowsDisappearWithTheirRecords) {
  Document doc = NewDocument();
  SetRows(doc.grid, {NetRow("1", "A", "B"), NetRow("", "", ""), NetRow("", "", ""),
                     NetRow("4", "B", "C"), NetRow("", "", "")});
  for (int r : {2, 3, 5}) {
    doc.grid.SetText(r, 5, "");
    doc.grid.SetText(r, 6, "");
  }
  // A record does not keep a row alive: only the texts decide whether it is empty.
  doc.grid.SetRecord(2, Grid::LocalLosses, NewLocalLossList());
  doc.grid.SetRecord(4, Grid::Pump, TPompaList{{TPompa{"P4"}}});
  // The expected message names row 2, so empty rows have to be removed before messages are
  // written; otherwise the user would be sent to a row that has moved.
  doc.grid.SetText(4, Grid::Length, "zły");  // reported under its new row number

  ScriptedDialogs dialogs;
  const TableValidation result = ValidateTable(doc, TableKind::Network, dialogs);
  EXPECT_TRUE(result.rowsRemoved);
  EXPECT_EQ(result.rowCount, 2);
  EXPECT_EQ(doc.counts.SegmentRowCount, 2);
  // Two data rows plus row 0.
  ASSERT_EQ(doc.grid.RowCount(), 3);
  EXPECT_EQ(doc.grid.Text(2, Grid::Number), "4");
  ASSERT_NE(doc.grid.Record<TPompaList>(2, Grid::Pump), nullptr);
  EXPECT_EQ(doc.grid.Record<TPompaList>(2, Grid::Pump)->Variants[0].Name, "P4");
  // The row now at position 2 must not inherit the losses that belonged to the removed row 2.
  for (int r = 1; r < doc.grid.RowCount(); ++r)
    EXPECT_EQ(doc.grid.Record<TMOporList>(r, Grid::LocalLosses), nullptr);
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{"Błąd liczby w wierszu 2 Tabeli Opisu Sieci:zły"});
}

// The grid keeps one data row even when nothing is filled in, so the number of rows found (0) and
// the size of the grid (2, with row 0) differ on purpose.
TEST(ValidateTable, OnlyEmptyRowsLeaveOneGridRow) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  // The start-up table: one empty row.
  TableValidation result = ValidateTable(doc, TableKind::Network, dialogs);
  EXPECT_EQ(result.rowCount, 0);
  EXPECT_FALSE(result.hasErrors);
  EXPECT_EQ(doc.grid.RowCount(), 2);
  // The kept row retains its starting texts instead of being blanked.
  EXPECT_EQ(doc.grid.Text(1, Grid::LocalLosses), "0 szt");

  // Three empty rows collapse to the one kept grid row.
  SetRows(doc.zrodlaGrid, {{"", "", "0", "0", "0"}, {"", ""}, {"", ""}});
  result = ValidateTable(doc, TableKind::Sources, dialogs);
  EXPECT_EQ(result.rowCount, 0);
  EXPECT_EQ(doc.zrodlaGrid.RowCount(), 2);
  EXPECT_EQ(doc.counts.SourceCount, 0);
  EXPECT_TRUE(dialogs.shown().empty());
}

// A missing source table adds a report line, yet the call still returns true, so the return value
// alone does not tell whether sources exist.
TEST(ValidateTable, MissingSourcesAreReported) {
  Document doc = NewDocument();
  SetRows(doc.grid, {NetRow("1", "A", "B")});
  ScriptedDialogs dialogs;
  EXPECT_TRUE(ValidateCalculationTables(doc, dialogs));
  EXPECT_EQ(doc.analysisReport, std::vector<std::string>{"Brak opisu źródeł"});
}

TEST(ValidateTable, ValidSourcesPassTerrainAndPositionToStartNodes) {
  Document doc = NewDocument();
  SetRows(doc.grid, {NetRow("1", "Z1", "A"), NetRow("2", "Z1", "B"), NetRow("3", "Z2", "C")});
  // Gives the start cells zeroed records beforehand, for the source data to be written into.
  for (int r = 1; r <= 3; ++r) doc.grid.SetRecord(r, Grid::StartNode, TdaneNWP{});
  // The second source has a bad terrain but readable coordinates 30 and 40. Those must not be
  // passed on either: a faulty row is skipped whole.
  SetRows(doc.zrodlaGrid, {{"Z1", "150", "120.5", "10", "20"}, {"Z2", "150", "zły", "30", "40"}});
  ScriptedDialogs dialogs;
  ValidateTable(doc, TableKind::Sources, dialogs);
  // Both segments start at Z1, so one source row has to fill each start node bearing its name.
  for (int r : {1, 2}) {
    const TdaneNWP* node = doc.grid.Record<TdaneNWP>(r, Grid::StartNode);
    EXPECT_EQ(node->Terrain, 120.5);
    EXPECT_EQ(node->X, 10);
    EXPECT_EQ(node->Y, 20);
  }
  // The row in error passes nothing.
  EXPECT_EQ(*doc.grid.Record<TdaneNWP>(3, Grid::StartNode), TdaneNWP{});
}

// Segment 2 starts at A, where segments 1 and 3 end; the lower row wins. Z1 is known only as a
// source and X is known nowhere, which separates the two modes chosen by the last argument.
TEST(BuildNodeObjects, StartNodeDataFromTheFirstRowEndingThere) {
  Document doc = NewDocument();
  SetRows(doc.grid,
          {NetRow("1", "Z1", "A", "100", "2.5", "101.5", "10", "20"),
           NetRow("2", "A", "B", "100", "1", "99", "30", "40"),
           NetRow("3", "Z1", "A", "100", "7", "7", "7", "7"),  // second row ending in A: not used
           NetRow("4", "X", "C")});
  SetRows(doc.zrodlaGrid, {{"Z1", "150", "120", "5", "6"}});
  // Exact coordinates that differ from the whole numbers 10 and 20 in the row, to show which of
  // the two goes where.
  doc.grid.SetRecord(1, Grid::EndNode, TdodatkoweDaneNWK{10.25, 19.75});
  doc.grid.SetRecord(4, Grid::StartNode, TdaneNWP{1, 2, 3, 4, 5, 6});

  BuildNodeObjects(doc, 1, 4, false);
  const TdaneNWP* a = doc.grid.Record<TdaneNWP>(2, Grid::StartNode);
  ASSERT_NE(a, nullptr);
  // The whole coordinates, terrain 101.5 and demand 2.5 come from the texts of row 1, the exact
  // coordinates from its end-node record.
  EXPECT_EQ(*a, (TdaneNWP{10, 20, 10.25, 19.75, 101.5, 2.5}));
  // Found nowhere and no sources asked for: the record keeps its values; a new one is zero.
  EXPECT_EQ(*doc.grid.Record<TdaneNWP>(4, Grid::StartNode), (TdaneNWP{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(*doc.grid.Record<TdaneNWP>(1, Grid::StartNode), TdaneNWP{});
  // A new direction record takes its key from the start and end names and begins with sign 1.
  EXPECT_EQ(doc.grid.Record<TkierunekOdcinka>(2, Grid::SegmentName)->EnteredKey, "A-B");
  EXPECT_EQ(doc.grid.Record<TkierunekOdcinka>(2, Grid::SegmentName)->Sign, 1);
  // Row 2 had no end-node record, so its exact coordinates start from the texts 30 and 40; row 1
  // had one, and it is kept.
  EXPECT_EQ(*doc.grid.Record<TdodatkoweDaneNWK>(2, Grid::EndNode), (TdodatkoweDaneNWK{30, 40}));
  EXPECT_EQ(*doc.grid.Record<TdodatkoweDaneNWK>(1, Grid::EndNode),
            (TdodatkoweDaneNWK{10.25, 19.75}));

  // Runs again over the records left by the first call, now with the sources included.
  BuildNodeObjects(doc, 1, 4, true);
  // A source has only whole coordinates, so 5 and 6 serve as the exact ones too; terrain is 120
  // and demand 0.
  EXPECT_EQ(*doc.grid.Record<TdaneNWP>(1, Grid::StartNode), (TdaneNWP{5, 6, 5, 6, 120, 0}));
  // With sources included, a node found nowhere is reset to zeros, whereas the first call left its
  // values alone.
  EXPECT_EQ(*doc.grid.Record<TdaneNWP>(4, Grid::StartNode), TdaneNWP{});
}

TEST(BuildNodeObjects, KeepsAnExistingDirectionRecord) {
  Document doc = NewDocument();
  SetRows(doc.grid, {NetRow("1", "B", "A")});
  // The key reads A-B while the row runs from B to A, hence the sign -1. Rebuilding the record
  // from the row would give B-A with sign 1 and lose the direction as entered.
  doc.grid.SetRecord(1, Grid::SegmentName, TkierunekOdcinka{-1, "A-B"});
  doc.flags.NodeDataStale = true;
  // Set by hand because no table validation has counted the rows here.
  doc.counts.SegmentRowCount = 1;
  RefreshNodeObjects(doc);
  EXPECT_FALSE(doc.flags.NodeDataStale);
  EXPECT_EQ(*doc.grid.Record<TkierunekOdcinka>(1, Grid::SegmentName),
            (TkierunekOdcinka{-1, "A-B"}));
  // Keeping the direction record does not mean skipping the row: its missing start-node record is
  // still created.
  EXPECT_NE(doc.grid.Record<TdaneNWP>(1, Grid::StartNode), nullptr);
}

}  // namespace
}  // namespace telva
