#include "reports/ResultsText.h"

#include "files/TextFile.h"
#include "hydraulics/CalculationRun.h"
#include "hydraulics/Heads.h"
#include "model/CellText.h"
#include "model/PreliminaryAnalysis.h"
#include "model/Validation.h"

#include "tests/model/ModelFixtures.h"
#include "tests/reports/ReportFixtures.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace telva {
namespace {

using test::Analyse;
using test::BasicNetwork;
using test::BlocksNetwork;
using test::Chain;
using test::FinishVariant;
using test::kDate;
using test::Row;
using test::SetResults;
using test::UseWater;

using test::NetRow;
using test::ScriptedDialogs;
using test::SetRows;
using test::TempDir;

// The expected reports are kept as UTF-8 with LF line ends.
std::vector<std::string> ExpectedLines(const std::string& name) {
  // Binary mode keeps the line ends as they are stored. A file that cannot be opened gives an
  // empty text, which the check below reports; it is an EXPECT because the fatal ASSERT macros
  // cannot be used in a function that returns a value.
  std::ifstream in(std::string(TELVA_TEST_DATA) + "/" + name, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(text.empty()) << "missing " << name;
  return SplitLines(text);
}

// Line by line, so that a failure names the line.
void ExpectSameLines(const std::vector<std::string>& actual,
                     const std::vector<std::string>& expected) {
  const std::size_t n = std::max(actual.size(), expected.size());
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_EQ(i < actual.size() ? actual[i] : "<no line>",
              i < expected.size() ? expected[i] : "<no line>")
        << "line " << i + 1;
  }
}

// The parameter goes to BasicNetwork. Both values are held to the same expected file, so the
// withdrawn copy must leave no trace in the report.
class ResultsTextBasic : public testing::TestWithParam<bool> {};

// The withdrawn copy shares its number with row 2, so it must be left out by its mark, not
// only because its number finds no other segment.
TEST_P(ResultsTextBasic, RowsInTableOrder) {
  Document doc = BasicNetwork(GetParam());
  // The run found two negative pressures; with a message between them the repeated line is
  // written once, where it first occurs, with its count.
  ASSERT_EQ(doc.resultsReport.size(), 2u);
  doc.resultsReport.insert(doc.resultsReport.begin() + 1,
                           "Nie policzono trójnika rozbieżnego w odcinku 3 (Z - C)");
  ResultsTextOptions options;
  options.date = kDate;
  ExpectSameLines(ResultsTextLines(doc, options), ExpectedLines("raport-podstawowy.txt"));
}

// Bool() gives false and true. The suffix becomes part of the test's name, so it must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Network, ResultsTextBasic, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) {
                           return std::string(p.param ? "WithWithdrawnCopy" : "Plain");
                         });

TEST(ResultsText, NamesLegendAndBlocks) {
  const Document doc = BlocksNetwork();
  ASSERT_TRUE(doc.resultsReport.empty());
  // The options are filled by position, five switches and then the date, so reordering the fields
  // would silently change what this and the other brace-filled options select.
  ResultsTextOptions options{true, true, true, true, true, kDate};
  ExpectSameLines(ResultsTextLines(doc, options), ExpectedLines("raport-bloki.txt"));
}

// The full report is the baseline. Each case switches off one box, and the lines starting with
// that box's text must vanish while the report gets shorter.
TEST(ResultsText, BlocksOnlyWhenSelected) {
  const Document doc = BlocksNetwork();
  const std::vector<std::string> all =
      ResultsTextLines(doc, ResultsTextOptions{true, true, true, true, true, kDate});
  const auto count = [](const std::vector<std::string>& lines, const std::string& start) {
    return std::count_if(lines.begin(), lines.end(),
                         [&start](const std::string& line) { return line.starts_with(start); });
  };
  struct Case {
    ResultsTextOptions options;
    const char* absent;  // the start of the lines each unselected box leaves out
  };
  // The third, fourth, fifth and second switches are turned off in turn; the first stays on
  // throughout.
  const Case cases[] = {
      {{true, true, false, true, true, kDate}, "Opory miejscowe w odcinku"},
      {{true, true, true, false, true, kDate}, "Pompa w odcinku"},
      {{true, true, true, true, false, kDate}, "Przyłącza"},
      {{true, false, true, true, true, kDate}, "Objaśnienie skrótów:"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = ResultsTextLines(doc, c.options);
    // Proves that the text does occur when the box is on. Without this a misspelt start would be
    // counted 0 times in both reports and the next check would pass for nothing.
    EXPECT_GT(count(all, c.absent), 0) << c.absent;
    EXPECT_EQ(count(lines, c.absent), 0) << c.absent;
    EXPECT_LT(lines.size(), all.size()) << c.absent;
  }
}

// One fitting and the line it must print. The key is the index into the loss list, and the other
// numbers are copied into that entry. Their meaning depends on the kind: param1 is a diameter for
// the cone but R/d for an elbow, param2 picks the wording in brackets for the tees of keys 6 and
// 7, and count holds a unit code for key 20.
struct LossCase {
  const char* name;
  int key;
  double param1, param2, zeta;
  int count;
  const char* line;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in messages;
// otherwise it would print the struct's raw bytes.
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class ResultsTextLocalLoss : public testing::TestWithParam<LossCase> {};

// One fitting alone on segment 2 of the blocks network: its line in the block.
TEST_P(ResultsTextLocalLoss, LineOfTheKind) {
  const LossCase& c = GetParam();
  Document doc = BlocksNetwork();
  TMOporList losses = NewLocalLossList();
  // A reference into the list, so the values set below reach the grid only because SetRecord comes
  // after them.
  TMOpor& r = losses.Items[std::size_t(c.key)];
  r.Param1 = c.param1;
  r.Param2 = c.param2;
  r.Zeta = c.zeta;
  r.Count = c.count;
  doc.grid.SetRecord(2, Grid::LocalLosses, losses);
  // Only the local-loss switch is on.
  const std::vector<std::string> lines =
      ResultsTextLines(doc, ResultsTextOptions{false, false, true, false, false, kDate});
  const auto title = std::find(lines.begin(), lines.end(), "Opory miejscowe w odcinku 2 :");
  ASSERT_NE(title, lines.end());
  // Makes sure that both lines read below exist before the iterators are dereferenced.
  ASSERT_LT(title + 2, lines.end());
  EXPECT_EQ(*(title + 1), c.line);
  // The dashes directly after the line show that the list with one fitting set printed nothing for
  // its other entries.
  EXPECT_EQ(*(title + 2), std::string(39, '-'));
}

// The z printed is that of a single piece and is not multiplied by the count: three blind tees of
// 1.3 show 3 and 1.3000, not 3.9. The padding inside the expected lines is part of the check.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ResultsTextLocalLoss,
    testing::Values(
        LossCase{"ConeAtTheEnd", 1, 63, 80, 0.1, 1,
                 "Konfuzor na końcu odcinka, d[mm]=  63.0  L[mm]=  80.0 z=  0.1000"},
        LossCase{"SuddenContraction", 2, 110, 0, 0.2, 1,
                 "Zwężenie nagłe na początku odcinka, D[mm]= 110.0  z=  0.2000"},
        LossCase{"Diffuser", 3, 110, 30, 0.3, 1,
                 "Dyfuzor na końcu odcinka, D[mm]= 110.0  alfa=  30.0 z=  0.3000"},
        LossCase{"ExpansionAtTheEnd", 4, 125, 0, 0.4, 1,
                 "Rozszerzenie nagłe na końcu odcinka, D[mm]= 125.0  z=  0.4000"},
        LossCase{"ExpansionAtTheStart", 5, 63, 0, 0.5, 1,
                 "Rozszerzenie nagłe na początku odcinka, d[mm]=  63.0 z=  0.5000"},
        LossCase{"DivergingSymmetrical", 6, 0, 3, 1.4, 1,
                 "Trójnik rozbieżny (symetryczny) na początku odcinka  z=  1.4000"},
        LossCase{"ConvergingFromTheSide", 7, 0, 2, 0.9, 1,
                 "Trójnik zbieżny (dopływ z boku) na końcu odcinka  z=  0.9000"},
        LossCase{"BlindTees", 8, 0, 0, 1.3, 3, "Trójnik zaślepiony, sztuk=  3  z=  1.3000"},
        LossCase{"Orifice", 9, 40, 0, 6.0, 1, "Kryza ostrokrawędziowa, d[mm]=  40.0  z=  6.0000"},
        LossCase{"ThreeSegmentElbow", 13, 2, 90, 0.15, 1,
                 "Kolano 3-segm. R/d=  2.0  alfa= 90  sztuk=  1  z=  0.1500"},
        LossCase{"TwoSegmentElbow", 15, 1, 45, 0.11, 4,
                 "Kolano 2 lub 1-segm. R/d=  1.0  alfa= 45  sztuk=  4  z=  0.1100"},
        LossCase{"GlobeValve", 18, 0, 0, 4.05, 1,
                 "Zawór grzybkowy całkowicie otwarty, sztuk=  1  z=  4.0500"},
        // Unit codes up to 10: metres of column in the network's unit (here m3/h).
        LossCase{"DeviceInNetworkUnit", 20, 2.5, 12, 0.0, 5,
                 "URZĄDZENIE, DeltaP [m]=   2.500  przy strumieniu [m3/h] =  12.000"},
        // 31: flow unit 3 (kg/s), pressure unit 1 (metres).
        LossCase{"DeviceInKgPerSecond", 20, 1, 0.5, 0.0, 31,
                 "URZĄDZENIE, DeltaP [m]=   1.000  przy strumieniu [kg/s] =   0.500"}),
    [](const testing::TestParamInfo<LossCase>& p) { return std::string(p.param.name); });

// Two sources, the second reached only by a segment ending in it (its first child is its own
// root segment, number 11111); a withdrawn row; the multiplier on segment demands only; the
// third variant. Flows set by hand, one of them reversed.
TEST(ResultsText, TwoSourcesWithdrawnRowSegmentMultiplierOnly) {
  Document doc = test::TwoSourcesNetwork();
  ResultsTextOptions options;
  options.date = kDate;
  ExpectSameLines(ResultsTextLines(doc, options), ExpectedLines("raport-dwa-zrodla.txt"));
}

struct SpacingCase {
  const char* name;
  int segments;
  // The segment section after its heading: R a segment row, - an empty line, H the table
  // heading again (130 dashes and the column names).
  const char* pattern;
};

void PrintTo(const SpacingCase& c, std::ostream* os) { *os << c.name; }

class ResultsTextSpacing : public testing::TestWithParam<SpacingCase> {};

// Turns the table into a string of R, - and H and compares it with the pattern, so a misplaced
// empty line or heading shows at once.
TEST_P(ResultsTextSpacing, EmptyLineAfterEveryFifthRowHeadingAfterEveryFiftieth) {
  const SpacingCase& c = GetParam();
  const Document doc = Chain(c.segments);
  ResultsTextOptions options;
  options.date = kDate;
  const std::vector<std::string> lines = ResultsTextLines(doc, options);
  const std::string dashes(130, '-');
  const auto first = std::find(lines.begin(), lines.end(), dashes);
  ASSERT_NE(first, lines.end());
  // Kept to check that a repeated heading has the same column names as the first.
  const std::string heading = *(first + 1);
  std::string pattern;
  int expectedNumber = 1;
  // The scan goes to the end of the report, so the table must be its last section with these
  // options; any later text would be taken for a row and fail the number check.
  for (auto it = first + 2; it != lines.end(); ++it) {
    if (it->empty()) {
      pattern += '-';
    } else if (*it == dashes) {
      ASSERT_NE(it + 1, lines.end());
      EXPECT_EQ(*(it + 1), heading);
      pattern += 'H';
      // Steps over the column names, which were checked together with the dashes.
      ++it;
    } else {
      // The first four characters hold the segment number, and the count must run on across empty
      // lines and headings.
      EXPECT_EQ(TrimSpaces(it->substr(0, 4)), std::to_string(expectedNumber++));
      pattern += 'R';
    }
  }
  EXPECT_EQ(pattern, c.pattern);
}

// Five rows end with an empty line even though no row follows. After row 50 the heading stands in
// place of the empty line: nine groups of "RRRRR-", then "RRRRRHR", make 51 rows.
INSTANTIATE_TEST_SUITE_P(
    Rows, ResultsTextSpacing,
    testing::Values(SpacingCase{"Four", 4, "RRRR"}, SpacingCase{"Five", 5, "RRRRR-"},
                    SpacingCase{"Twelve", 12, "RRRRR-RRRRR-RR"},
                    SpacingCase{"FiftyOne", 51,
                                "RRRRR-RRRRR-RRRRR-RRRRR-RRRRR-RRRRR-RRRRR-RRRRR-RRRRR-RRRRRHR"}),
    [](const testing::TestParamInfo<SpacingCase>& p) { return std::string(p.param.name); });

// A looped network through the whole calculation: a row the analysis reverses, a withdrawn
// row. Every calculated row appears once, in table order, with its current direction and the
// results the run wrote into the table.
TEST(ResultsText, CalculatedNetworkFollowsTheTable) {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {{"Z", "160", "100", "0", "0"}});
  SetRows(doc.grid, {Row("1", "Z", "A", "160", "300", "2", "101", "100", "0"),
                     Row("5", "B", "A", "110", "250", "3", "102", "100", "100"),
                     Row("2", "Z", "C", "110", "200", "4", "103", "0", "100"),
                     Row("7", "C", "D", "90", "150", "1", "104", "0", "200"),
                     Row("3", "C", "B", "110", "220", "5", "105", "100", "100"),
                     Row("6", "E", "Z", "90", "120", "0", "100", "0", "0")});
  // The index is the table row, not the segment number: row 4 holds segment 7, from C to D.
  doc.grid.EnsureRecord<TWycof>(4, Grid::Number).Withdrawn = true;
  ScriptedDialogs dialogs;
  Analyse(doc);
  // Without a real reversal here, the node checks on row 6 would say nothing about the current
  // direction.
  ASSERT_EQ(doc.grid.Text(6, Grid::StartNode), "Z");  // reversed: a row cannot enter the source
  CalculateVariant(doc, 1, "1", dialogs);
  ASSERT_TRUE(doc.flags.ResultsShown) << doc.calc.Report1 << " " << doc.calc.Report2;

  ResultsTextOptions options;
  options.date = kDate;
  const std::vector<std::string> lines = ResultsTextLines(doc, options);
  const auto heading = std::find(lines.begin(), lines.end(), std::string(130, '-'));
  ASSERT_NE(heading, lines.end());
  // Skips the dashes and the column names.
  std::vector<std::string> rows(heading + 2, lines.end());
  std::erase(rows, std::string());             // the empty line after the fifth row
  // Row 4 is missing because it is withdrawn. The printed segment numbers are thus 1, 5, 2, 3, 6,
  // which tells table order from number order.
  const int expectedRows[] = {1, 2, 3, 5, 6};  // table rows
  ASSERT_EQ(rows.size(), std::size(expectedRows));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = expectedRows[i];
    const TextGrid& g = doc.grid;
    const std::string& line = rows[i];
    // The last slice below ends at 117 + 7 = 124. Positions count bytes, which match the columns
    // here because the node names are plain ASCII.
    ASSERT_GE(line.size(), 124u) << line;
    EXPECT_EQ(TrimSpaces(line.substr(0, 4)), g.Text(r, Grid::Number)) << line;
    EXPECT_EQ(TrimSpaces(line.substr(4, 5)), g.Text(r, Grid::StartNode)) << line;
    EXPECT_EQ(TrimSpaces(line.substr(11, 4)), g.Text(r, Grid::EndNode)) << line;
    EXPECT_EQ(TrimSpaces(line.substr(83, 8)), g.Text(r, Grid::Flow)) << line;
    EXPECT_EQ(TrimSpaces(line.substr(91, 7)), g.Text(r, Grid::Velocity)) << line;
    EXPECT_EQ(TrimSpaces(line.substr(98, 6)), g.Text(r, Grid::UnitLoss)) << line;
    // Compared as numbers, since the two texts need not be rounded alike: 23.46 against 23.5
    // differs by 0.04 and passes.
    EXPECT_NEAR(CellReal(line.substr(117, 7)), CellReal(g.Text(r, Grid::EndPressure)), 0.051)
        << line;
  }
}

TEST(ResultsText, WrittenAsWindows1250WithCrLf) {
  const Document doc = BasicNetwork();
  ResultsTextOptions options;
  options.date = kDate;
  TempDir dir;
  const std::string path = (dir / "wyniki.txt").string();
  std::string error;
  ASSERT_TRUE(WriteResultsText(doc, options, path, error)) << error;

  // Text mode on Windows would turn CRLF into LF and hide what is being tested.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<std::string> lines = ResultsTextLines(doc, options);
  std::size_t crlf = 0;
  for (std::size_t p = bytes.find("\r\n"); p != std::string::npos; p = bytes.find("\r\n", p + 2))
    ++crlf;
  EXPECT_EQ(crlf, lines.size());
  // Equal counts of CRLF and of LF mean that no line feed stands alone, and both equal the number
  // of lines, so the last line is ended too.
  EXPECT_EQ(std::size_t(std::count(bytes.begin(), bytes.end(), '\n')), lines.size());
  // "ę" of "Gęstość" is 0xEA in Windows-1250.
  EXPECT_NE(bytes.find("G\xEAsto"), std::string::npos);

  std::vector<std::string> readBack;
  // Reading back must give the same UTF-8 lines, so the Polish letters survive the change of
  // encoding both ways.
  ASSERT_TRUE(ReadTextLines(path, readBack, error)) << error;
  EXPECT_EQ(readBack, lines);
}

TEST(ResultsText, ExportCommandTellsTheOutcome) {
  const Document doc = BasicNetwork();
  ResultsTextOptions options;
  options.date = kDate;
  TempDir dir;
  ScriptedDialogs dialogs;
  const std::string path = (dir / "wyniki.txt").string();
  EXPECT_TRUE(ExportResultsText(doc, options, path, dialogs));
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].kind, ScriptedDialogs::Kind::Information);
  EXPECT_EQ(dialogs.shown()[0].text,
            "Tabela Danych i Wyników została poprawnie zapisana w pliku " + path);

  // Empties the record, so that the size check below counts only the message of the second export.
  dialogs.Clear();
  // The folder "brak" was never created in the temporary directory, so the file cannot be opened
  // for writing.
  EXPECT_FALSE(ExportResultsText(doc, options, (dir / "brak" / "wyniki.txt").string(), dialogs));
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].kind, ScriptedDialogs::Kind::Error);
  EXPECT_EQ(dialogs.shown()[0].text,
            "Błąd zapisu. Tabela Danych i Wyników nie została zapisana do pliku.");
}

TEST(ResultsText, AFailedWriteKeepsTheOldFile) {
  Document doc = BasicNetwork();
  ResultsTextOptions options;
  options.date = kDate;
  TempDir dir;
  const std::string path = (dir / "wyniki.txt").string();
  std::string error;
  // The first write must succeed, as its content is what the failed one has to leave in place.
  ASSERT_TRUE(WriteResultsText(doc, options, path, error)) << error;
  std::vector<std::string> before;
  ASSERT_TRUE(ReadTextLines(path, before, error));
  // A character Windows-1250 cannot hold fails the write before the file is touched.
  doc.settings.CombinedText = "Сеть";
  EXPECT_FALSE(WriteResultsText(doc, options, path, error));
  EXPECT_FALSE(error.empty());
  std::vector<std::string> after;
  ASSERT_TRUE(ReadTextLines(path, after, error));
  EXPECT_EQ(after, before);
}

TEST(ResultsText, DateHasTwoDigitDayAndMonth) {
  using namespace std::chrono;
  // A one-digit day and month show the leading zeros: 5 March gives "05.03", day first. The second
  // date has two digits in both and must gain none.
  EXPECT_EQ(ReportDateText(year_month_day{year{2027}, month{3}, day{5}}), "05.03.2027");
  EXPECT_EQ(ReportDateText(year_month_day{year{1999}, month{12}, day{31}}), "31.12.1999");
}

}  // namespace
}  // namespace telva

namespace telva {
namespace {

// A number of five digits takes the room it needs with a blank before the start node; the
// rows and headings keep their columns.
TEST(ResultsText, FiveDigitNumbersKeepTheLayout) {
  Document doc = Chain(3);
  doc.grid.SetText(1, Grid::Number, "7");
  doc.grid.SetText(3, Grid::Number, "99999");
  Analyse(doc);
  FinishVariant(doc, 1);
  ResultsTextOptions options;
  options.date = kDate;
  const std::vector<std::string> lines = ResultsTextLines(doc, options);
  const auto heading = std::find(lines.begin(), lines.end(), std::string(130, '-'));
  ASSERT_NE(heading, lines.end());
  EXPECT_EQ((heading + 1)->substr(0, 11), " Odc Pocz -");
  const std::vector<std::string> rows(heading + 2, heading + 5);
  EXPECT_EQ(rows[0].substr(0, 11), "   7    Z -");
  EXPECT_EQ(rows[1].substr(0, 11), "   2   N1 -");
  EXPECT_EQ(rows[2].substr(0, 11), "99999  N2 -");
  // The fields after the start node in their columns, as in the rows of short numbers.
  EXPECT_EQ(rows[2].size(), rows[1].size());
}

}  // namespace
}  // namespace telva
