#include "reports/ReportPages.h"
#include "tests/reports/DrawingChecks.h"

#include "hydraulics/CalculationRun.h"
#include "model/CalculationPage.h"
#include "model/NumberText.h"
#include "model/Utf8.h"
#include "reports/PrintBlocks.h"
#include "reports/ReportRows.h"

#include "tests/model/ModelFixtures.h"
#include "tests/reports/ReportFixtures.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace telva {
namespace {

using test::FixedMeasurer;

using test::BasicNetwork;
using test::BlocksNetwork;
using test::Chain;
using test::kDate;

// The expected positions follow from these two by integer division: 2970 div 80 = 37 is a line on
// portrait paper, 2970 div 90 = 33 a line on the clipboard, and (2100 − 105) div 21 = 95 a results
// column without names.
constexpr std::int64_t kWidth = 2100;
constexpr std::int64_t kHeight = 2970;

// Landscape swaps the two sides. With printing off the setup describes the clipboard picture,
// which has a print unit of 0 and is laid out without page breaks. The abort callback stays unset,
// and a test that needs one adds it afterwards.
PageSetup Page(bool printing = true, bool landscape = false) {
  PageSetup setup;
  setup.width = landscape ? kHeight : kWidth;
  setup.height = landscape ? kWidth : kHeight;
  setup.printUnit = printing ? 4 : 0;
  setup.printing = printing;
  setup.landscape = landscape;
  setup.date = "05.03.2027";
  setup.dataFile = "/dane/siec.tlv";
  return setup;
}

// A text as laid out: its page (1..) and its primitive.
struct PlacedText {
  int page;
  draw::Text text;
};

// Keeps the raw draw list beside the texts, because the list also holds rules and page breaks that
// a test may want to inspect. The page count starts at 1 since breaks separate pages: two breaks
// mean three pages.
struct Layout {
  draw::DrawList list;
  std::vector<PlacedText> texts;
  int pages = 1;

  // The texts equal to `s`.
  std::vector<PlacedText> Find(const std::string& s) const {
    // The match is exact and covers every page. Results stay in drawing order, so front() is the
    // first one drawn and back() the last; several tests rely on this to choose between repeated
    // texts.
    std::vector<PlacedText> found;
    for (const PlacedText& t : texts) {
      if (t.text.text == s) found.push_back(t);
    }
    return found;
  }
  // The texts whose top lies on line `line` of `page` (smaller texts are lowered within it).
  std::vector<PlacedText> OnLine(int page, std::int64_t top, std::int64_t q) const {
    // The band is half-open, from top up to but not including top + q, so a text on a line
    // boundary belongs to the lower line alone.
    std::vector<PlacedText> found;
    for (const PlacedText& t : texts) {
      if (t.page == page && t.text.at.y >= top && t.text.at.y < top + q) found.push_back(t);
    }
    // Drawing order need not run from left to right, while the callers read a row column by
    // column. Texts that share an x come out in no fixed order.
    std::sort(found.begin(), found.end(),
              [](const PlacedText& a, const PlacedText& b) { return a.text.at.x < b.text.at.x; });
    return found;
  }
};

// Runs one renderer on a fresh canvas and returns what it drew. The renderer is called before Lay
// returns, so the lambdas of the callers may capture their arguments by reference.
template <typename Render>
Layout Lay(const Render& render, const PageSetup& setup) {
  static const FixedMeasurer measurer;
  Layout layout;
  draw::Canvas canvas(layout.list, measurer, {0, 0, setup.width, setup.height});
  render(canvas, setup);
  for (const draw::Primitive& p : layout.list.items) {
    // Primitives are read in drawing order and a break raises the page number before later texts
    // are stored, so a text drawn after two breaks gets page 3.
    if (std::holds_alternative<draw::PageBreak>(p)) ++layout.pages;
    if (const auto* t = std::get_if<draw::Text>(&p)) layout.texts.push_back({layout.pages, *t});
  }
  return layout;
}

Layout Results(const Document& doc, const ResultsTextOptions& options,
               const PageSetup& setup = Page()) {
  return Lay([&](draw::Canvas& canvas,
                 const PageSetup& s) { RenderResultsReport(canvas, doc, options, s); },
             setup);
}

Layout Data(const Document& doc, const PageSetup& setup = Page()) {
  return Lay([&](draw::Canvas& canvas, const PageSetup& s) { RenderDataTable(canvas, doc, s); },
             setup);
}

Layout Pipes(const Document& doc, const PageSetup& setup) {
  return Lay([&](draw::Canvas& canvas, const PageSetup& s) { RenderPipeSummary(canvas, doc, s); },
             setup);
}

// Turns on every block, the street names among them, so anchors compared with such a layout must
// be computed with names. The values are positional: reordering the fields of the options changes
// what they switch.
ResultsTextOptions All() { return {true, true, true, true, true, kDate}; }

// The segment numbers of the rows in the order printed, with their page and line: the texts
// ending at A1 below the first column heading.
struct RowPlace {
  // Pages count from 1, lines from 0 at the top edge of the page.
  int number, page, line;
};

// Recognises a segment row by a right-aligned whole number ending exactly at A1. The anchors must
// match the names setting of the layout, since A1 is 152 without names and 148 with them, and q
// must be the line height used in printing.
std::vector<RowPlace> SegmentRows(const Layout& layout, const ResultsAnchors& a, std::int64_t q) {
  std::vector<RowPlace> rows;
  const std::vector<PlacedText> heading = layout.Find("W Y N I K I");
  EXPECT_FALSE(heading.empty());
  // A function that returns a value cannot use the ASSERT macros, so a missing heading is recorded
  // as a failure and an empty list goes back; the size check of the caller then fails too.
  if (heading.empty()) return rows;
  for (const PlacedText& t : layout.texts) {
    // Segment numbers can also stand at A1 in the start-node block, so what lies above the first
    // heading on its page is dropped. Other pages are not filtered by height.
    if (t.page == heading[0].page && t.text.at.y < heading[0].text.at.y) continue;
    std::int32_t number = 0;
    if (t.text.anchor != draw::Anchor::TopRight || t.text.at.x != a.a[1]) continue;
    if (!StrToInt(t.text.text, number)) continue;
    rows.push_back({number, t.page, static_cast<int>(t.text.at.y / q)});
  }
  return rows;
}

TEST(ResultsPrint, AnchorsOfTheGrid) {
  struct Case {
    bool names;
    std::int64_t c, a1, a2, a3, az;
  };
  // X0 = 105; c = 1995 div 21 = 95 (div 23 = 86 with names); c2 = c div 2.
  const Case cases[] = {{false, 95, 105 + 47, 105 + 47, 152 + 95, 0},
                        {true, 86, 105 + 43, 148 + 43, 191 + 2 * 86, 0}};
  for (const Case& c : cases) {
    // Without names A1 and A2 coincide at 105 + 47 = 152 and A3 is 152 + 95 = 247. With names the
    // unit shrinks to 86, giving A1 = 148, A2 = 191 and A3 = 191 + 172 = 363.
    const ResultsAnchors a = ResultsAnchorsOf(kWidth, c.names);
    EXPECT_EQ(a.x0, 105);
    EXPECT_EQ(a.c, c.c) << c.names;
    EXPECT_EQ(a.a[1], c.a1) << c.names;
    EXPECT_EQ(a.a[2], c.a2) << c.names;
    EXPECT_EQ(a.a[3], c.a3) << c.names;
    EXPECT_EQ(a.az, c.names ? a.a[10] : a.a[11]);
    EXPECT_EQ(a.a[5], (a.a[3] + a.a[4]) / 2);
    EXPECT_EQ(a.a[24], a.a[23] + a.c - 2 * a.c10);
    // A5 is the midpoint of A3 and A4 and so breaks the rising order. It is left out, and A6 is
    // compared with A4 instead. Equal neighbours are allowed because A1 and A2 may coincide.
    for (int i = 2; i <= 24; ++i) {
      if (i != 5) {
        EXPECT_GE(a.a[i], a.a[i == 6 ? 4 : i - 1]) << i;
      }
    }
    EXPECT_LT(a.a[24], kWidth);
  }
}

struct SpacingCase {
  const char* name;
  int segments;
  bool landscape;
};

// GoogleTest finds this overload through the namespace of its argument and shows the case name in
// messages instead of the raw bytes of the struct.
void PrintTo(const SpacingCase& c, std::ostream* os) { *os << c.name; }

class ResultsPrintSpacing : public testing::TestWithParam<SpacingCase> {};

// Five-row groups with an empty line between them, a new page with "strona n" and the column
// heading once a group ends at L − 6 or below; the rows of every page stay above the footer.
TEST_P(ResultsPrintSpacing, FiveRowGroupsAndPageBreaks) {
  const SpacingCase& c = GetParam();
  const Document doc = Chain(c.segments);
  const PageSetup setup = Page(true, c.landscape);
  const Layout layout = Results(doc, ResultsTextOptions{}, setup);
  // Portrait paper holds 80 lines of 2970 div 80 = 37 units, landscape 50 lines of 2100 div 50 =
  // 42.
  const int lines = c.landscape ? 50 : 80;
  const std::int64_t q = setup.height / lines;
  const std::vector<RowPlace> rows = SegmentRows(layout, ResultsAnchorsOf(setup.width, false), q);
  ASSERT_EQ(rows.size(), std::size_t(c.segments));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].number, int(i) + 1);
    EXPECT_LT(rows[i].line, lines - 1) << "row " << i + 1;
    if (i == 0) continue;
    const RowPlace& before = rows[i - 1];
    if (rows[i].page != before.page) {
      EXPECT_EQ(rows[i].page, before.page + 1);
      EXPECT_EQ(i % 5, 0u) << "a page starts with a group";
      EXPECT_GE(before.line + 2, lines - 6);
      // "strona n" at line 2 and the heading from line 3: the first row on line 7.
      EXPECT_EQ(rows[i].line, 7);
      EXPECT_EQ(layout.Find("strona " + std::to_string(rows[i].page)).size(), 1u);
    } else {
      // The index is zero-based, so i = 5 is the sixth row and opens a new group: it lies two
      // lines below its predecessor, with one empty line between. Inside a group the step is one
      // line.
      EXPECT_EQ(rows[i].line - before.line, i % 5 == 0 ? 2 : 1) << "row " << i + 1;
    }
  }
  // One heading for each page, and the last row on the last page: together they rule out a
  // trailing page that carries no rows.
  EXPECT_EQ(int(layout.Find("W Y N I K I").size()), layout.pages);
  EXPECT_EQ(layout.pages, rows.back().page);
}

INSTANTIATE_TEST_SUITE_P(Rows, ResultsPrintSpacing,
                         testing::Values(SpacingCase{"Twelve", 12, false},
                                         SpacingCase{"TwoPages", 90, false},
                                         SpacingCase{"ThreePages", 160, false},
                                         SpacingCase{"LandscapeFiftyLines", 60, true}),
                         [](const testing::TestParamInfo<SpacingCase>& p) {
                           // GoogleTest builds the test name from this text, so the case names
                           // must be unique and hold only letters, digits and underscores.
                           return std::string(p.param.name);
                         });

// The withdrawn copy of row 2 shares its number: each segment appears once, in table order.
TEST(ResultsPrint, WithdrawnRowAbsent) {
  const Document doc = BasicNetwork(true);
  const Layout layout = Results(doc, ResultsTextOptions{});
  // The line height 37 is 2970 div 80, as for the other portrait layouts.
  const std::vector<RowPlace> rows = SegmentRows(layout, ResultsAnchorsOf(kWidth, false), 37);
  std::vector<int> numbers;
  for (const RowPlace& r : rows) numbers.push_back(r.number);
  // Tree order would give 1, 2, 4, 3, and printing the withdrawn copy would add a second 2, so
  // this list excludes both.
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));
}

// An aborted print job stops adding segment rows; the report still ends with its rule.
TEST(ResultsPrint, AbortedJobStopsTheRows) {
  const Document doc = Chain(12);
  PageSetup setup = Page();
  int asked = 0;
  // Calls one to seven return false and the eighth returns true. Seven rows with exactly eight
  // questions show that the job is asked once before each row and not again after it has said yes.
  setup.aborted = [&asked] { return ++asked > 7; };
  const Layout layout = Results(doc, ResultsTextOptions{}, setup);
  const std::vector<RowPlace> rows = SegmentRows(layout, ResultsAnchorsOf(kWidth, false), 37);
  EXPECT_EQ(rows.size(), 7u);
  EXPECT_EQ(asked, 8);
  ASSERT_FALSE(layout.list.items.empty());
  EXPECT_TRUE(std::holds_alternative<draw::Line>(layout.list.items.back()));
}

// A message repeated in the list is printed once, where it first occurs, with its count.
TEST(ResultsPrint, NegativePressureMessageOnce) {
  Document doc = BasicNetwork();
  ASSERT_EQ(doc.resultsReport.size(), 2u);
  doc.resultsReport.push_back("Nie policzono trójnika rozbieżnego w odcinku 3 (Z - C)");
  doc.resultsReport.push_back(doc.resultsReport.front());
  const Layout layout = Results(doc, ResultsTextOptions{});
  const ResultsAnchors a = ResultsAnchorsOf(kWidth, false);
  const std::vector<PlacedText> shown = layout.Find("Wystąpiło ujemne ciśnienie (3 razy)");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text.at.x, a.a[17]);
  ASSERT_EQ(layout.Find("Uwaga!").size(), 1u);
  EXPECT_EQ(layout.Find("Nie policzono trójnika rozbieżnego w odcinku 3 (Z - C)").size(), 1u);
}

// The multiplier follows the segment demand, and the node demand only when node demands are
// multiplied.
TEST(ResultsPrint, AsteriskWithTheMultiplier) {
  for (const bool nodes : {true, false}) {
    Document doc = BlocksNetwork();
    // The flag is changed after the calculation has finished, so flows and results stay the same
    // in both passes and only the marking of the demands can differ.
    doc.MultiplyNodeDemands = nodes;
    const Layout layout = Results(doc, ResultsTextOptions{});
    const ResultsAnchors a = ResultsAnchorsOf(kWidth, false);
    const std::vector<PlacedText> stars = layout.Find("*1.5");
    // Two segments with a mark at both demands make 4; without the node demands only the two marks
    // at the segment demands remain.
    ASSERT_EQ(stars.size(), nodes ? 4u : 2u) << nodes;
    const FixedMeasurer m;
    for (const PlacedText& t : stars) {
      const std::int64_t x = t.text.at.x;
      // A mark stands left of its column anchor by the measured width of a few digits at 8 points.
      // The place beside A12 is accepted only while node demands are multiplied.
      EXPECT_TRUE(x == a.a[11] - m.Width("00", 8.0) ||
                  (nodes && x == a.a[12] - m.Width("000", 8.0)))
          << x;
    }
  }
}

TEST(ResultsPrint, PseudoSegmentHasAnEmptyNumber) {
  const Document doc = test::TwoSourcesNetwork();
  const Layout layout = Results(doc, ResultsTextOptions{});
  const ResultsAnchors a = ResultsAnchorsOf(kWidth, false);
  const std::int64_t q = kHeight / 80;
  // The source names end at A3 in the start-node block; the number beside Z1, none beside Z2.
  for (const auto& [source, number] :
       {std::pair<std::string, std::string>{"Z1", "1"}, {"Z2", ""}}) {
    const std::vector<PlacedText> name = layout.Find(source);
    ASSERT_FALSE(name.empty()) << source;
    // Source names occur again in the segment rows, as Z1 does for a start and Z2 for an end. The
    // first one drawn is taken, and the check on A3 confirms that it belongs to the start-node
    // block.
    const PlacedText& first = name.front();
    ASSERT_EQ(first.text.at.x, a.a[3]);
    std::string found;
    // Dividing and multiplying by q rounds the top of the name down to the start of its line, so
    // that a neighbour set slightly higher or lower is found as well. With nothing at A1 the
    // result stays empty, which is what Z2 expects.
    for (const PlacedText& t : layout.OnLine(first.page, first.text.at.y / q * q, q)) {
      if (t.text.at.x == a.a[1]) found = t.text.text;
    }
    EXPECT_EQ(found, number) << source;
  }
  EXPECT_TRUE(layout.Find("11111").empty());
}

// P starts a part that no source feeds: the analysis gave it a level, terrain and place of 0,
// none of which is P's. Its line names P and its segment, and nothing else, in both forms.
TEST(ResultsPrint, StartNodeWithoutASourceHasNoLevel) {
  Document doc = NewDocument();
  test::SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "10", "20"}});
  test::SetRows(doc.grid, {test::NetRow("1", "Z", "A", "100", "5", "100", "10", "0"),
                           test::NetRow("2", "P", "Q", "100", "5", "50", "20", "10")});
  test::ScriptedDialogs dialogs;
  EnterCalculationPage(doc, dialogs);
  ASSERT_FALSE(doc.analysis.AnalysisFailed);
  CalculateVariant(doc, 1, "1", dialogs);
  ASSERT_TRUE(doc.flags.ResultsShown);

  ResultsTextOptions options;
  options.date = kDate;
  const std::vector<std::string> text = ResultsTextLines(doc, options);
  EXPECT_NE(
      std::find(text.begin(), text.end(), "   1    Z      150.0         100.0         10      20"),
      text.end());
  EXPECT_NE(std::find(text.begin(), text.end(), "   2    P"), text.end());

  const Layout layout = Results(doc, options);
  const std::int64_t q = kHeight / 80;
  for (const auto& [source, fields] : {std::pair<std::string, std::size_t>{"Z", 7}, {"P", 2}}) {
    const std::vector<PlacedText> name = layout.Find(source);
    ASSERT_FALSE(name.empty()) << source;
    const PlacedText& first = name.front();
    EXPECT_EQ(layout.OnLine(first.page, first.text.at.y / q * q, q).size(), fields) << source;
  }
}

TEST(ResultsPrint, PumpInLitresPerMinute) {
  const Document doc = BlocksNetwork();
  const Layout layout = Results(doc, All());
  const ResultsAnchors a = ResultsAnchorsOf(kWidth, true);
  // The fixture finishes with variant 2, whose pump is Pompa B with its flow in l/min. Pompa A of
  // the first variant uses another unit, so exactly one label in l/min is expected.
  const std::vector<PlacedText> label = layout.Find("G[l/min]=");
  ASSERT_EQ(label.size(), 1u);
  EXPECT_EQ(label[0].text.at.x, a.a[1]);
  EXPECT_EQ(layout.Find("Pompa B").size(), 1u);
  EXPECT_EQ(layout.Find("Pompa w odcinku 1:").size(), 1u);
  // Without the pump box no block.
  ResultsTextOptions noPumps = All();
  noPumps.pumps = false;
  EXPECT_TRUE(Results(doc, noPumps).Find("G[l/min]=").empty());
}

// With the street names the column unit is (width − X0) div 23 and the names stand at A2.
TEST(ResultsPrint, NamesChangeTheColumnUnit) {
  const Document doc = BlocksNetwork();
  for (const bool names : {false, true}) {
    ResultsTextOptions options;
    options.names = names;
    const Layout layout = Results(doc, options);
    const ResultsAnchors a = ResultsAnchorsOf(kWidth, names);
    const std::vector<PlacedText> pocz = layout.Find("Pocz");
    ASSERT_FALSE(pocz.empty());
    EXPECT_EQ(pocz.back().text.at.x, a.a[3]) << names;
    const std::vector<PlacedText> street = layout.Find("Główna");
    ASSERT_EQ(street.size(), names ? 1u : 0u);
    if (names) {
      EXPECT_EQ(street[0].text.at.x, a.a[2]);
      // Two points below the table's 7, but no text of a table under 6 points.
      EXPECT_EQ(street[0].text.points, 6.0);
    }
  }
}

TEST(ResultsPrint, LocalLossBlockInPrintWording) {
  const Document doc = BlocksNetwork();
  const Layout layout = Results(doc, All());
  const ResultsAnchors a = ResultsAnchorsOf(kWidth, true);
  EXPECT_EQ(layout.Find("Opory miejscowe w odcinku 2 :").size(), 1u);
  // The fixture gives the cone 110 and 150 as its two parameters and 0.0321 as its coefficient.
  // The parameters must appear in the wording, the coefficient at Az on exactly the same height.
  const std::vector<PlacedText> cone =
      layout.Find("Konfuzor na początku odcinka, D[mm]=110, L[mm]=150");
  ASSERT_EQ(cone.size(), 1u);
  EXPECT_EQ(cone[0].text.at.x, a.a[1]);
  const std::vector<PlacedText> zeta = layout.Find("z=0.0321");
  ASSERT_EQ(zeta.size(), 1u);
  EXPECT_EQ(zeta[0].text.at.x, a.az);
  EXPECT_EQ(zeta[0].text.at.y, cone[0].text.at.y);
  EXPECT_EQ(layout.Find("INNY").size(), 1u);
  // The device is described by its pressure drop and flow, 150 hPa at 2 l/s, taken from its two
  // parameters.
  EXPECT_EQ(layout.Find("URZĄDZENIE, DeltaP [hPa]=150  przy strumieniu [l/s] = 2").size(), 1u);
}

// Splits a text file line into the numbers it holds, names left out.
std::vector<double> Numbers(const std::vector<std::string>& tokens) {
  std::vector<double> numbers;
  for (std::string token : tokens) {
    // Brackets and commas are stripped first, so "(12.5)," still counts as 12.5.
    token.erase(std::remove_if(token.begin(), token.end(),
                               [](char ch) { return ch == '(' || ch == ')' || ch == ','; }),
                token.end());
    double value = 0.0;
    // A lone dash separates the start and end node and is no value. Node names such as "A" fail to
    // convert and drop out in the same way on both sides of the comparison.
    if (!token.empty() && token != "-" && StrToReal(token, value)) numbers.push_back(value);
  }
  return numbers;
}

// The printed page and the text file of the same calculation carry the same numbers in each
// segment row, each to the precision of the coarser form.
TEST(ResultsPrint, SameNumbersAsTheTextFile) {
  for (const bool blocks : {false, true}) {
    const Document doc = blocks ? BlocksNetwork() : BasicNetwork();
    ResultsTextOptions options;
    options.date = kDate;
    const std::vector<std::string> text = ResultsTextLines(doc, options);
    const Layout layout = Results(doc, options);
    const std::int64_t q = kHeight / 80;
    const std::vector<RowPlace> rows = SegmentRows(layout, ResultsAnchorsOf(kWidth, false), q);
    const std::vector<ReportSegmentRow> segments = ReportSegmentRows(doc);
    ASSERT_EQ(rows.size(), segments.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::vector<std::string> printed;
      for (const PlacedText& t : layout.OnLine(rows[i].page, rows[i].line * q, q)) {
        // "*1.5" and "+10%" are marks of the settings, written in the text file as "*" and "+".
        if (t.text.text.starts_with("*") || t.text.text.starts_with("+")) continue;
        printed.push_back(t.text.text);
      }
      // The first four characters hold the segment number, but lines of other blocks may begin
      // alike, so a dash between the nodes is required too.
      const auto line = std::find_if(text.begin(), text.end(), [&](const std::string& l) {
        return l.size() > 4 && TrimSpaces(l.substr(0, 4)) == std::to_string(rows[i].number) &&
               l.find(" -") != std::string::npos;
      });
      ASSERT_NE(line, text.end()) << rows[i].number;
      std::istringstream fields(*line);
      std::vector<std::string> tokens;
      // The marks and their values: "50.0+     10", "2.00*     1.5".
      bool markValue = false;
      // A token ending in a mark loses it, and the token after it is skipped: "50.0+     10"
      // yields 50.0 alone. This matches the printed side, where the marks were left out above.
      for (std::string token; fields >> token;) {
        if (markValue) {
          markValue = false;
          continue;
        }
        if (token.ends_with("+") || token.ends_with("*")) {
          token.pop_back();
          markValue = true;
        }
        tokens.push_back(token);
      }
      const std::vector<double> fromText = Numbers(tokens);
      const std::vector<double> fromPrint = Numbers(printed);
      // Values are compared by position, so both forms must give the same number of fields in the
      // same order; the count is checked first to keep the index in range.
      ASSERT_EQ(fromText.size(), fromPrint.size()) << *line;
      for (std::size_t k = 0; k < fromText.size(); ++k)
        EXPECT_NEAR(fromText[k], fromPrint[k], 0.0501) << *line << " field " << k;
    }
  }
}

TEST(DataPrint, WithdrawnRowIsMarked) {
  const Document doc = BasicNetwork(true);
  const Layout layout = Data(doc);
  const DataAnchors b = DataAnchorsOf(kWidth);
  const std::int64_t q = kHeight / 80;
  const std::vector<PlacedText> marks = layout.Find("wycofany");
  ASSERT_EQ(marks.size(), 1u);
  const FixedMeasurer m;
  // The mark begins to the right of the table edge, at a distance of two digits measured at 8
  // points.
  EXPECT_EQ(marks[0].text.at.x, b.r + m.Width("00", 8.0));
  // On the line of the fifth row, the copy of row 2.
  std::vector<std::string> numbers;
  for (const PlacedText& t : layout.OnLine(marks[0].page, marks[0].text.at.y / q * q, q)) {
    if (t.text.at.x == b.b[1]) numbers.push_back(t.text.text);
  }
  EXPECT_EQ(numbers, std::vector<std::string>{"2"});
  // Every row is printed, the withdrawn one too.
  EXPECT_EQ(layout.Find("2").size() >= 2u, true);
}

TEST(DataPrint, PumpHeadingPerVariant) {
  const Document doc = BlocksNetwork();
  const Layout layout = Data(doc);
  // The data table prints the pumps of both variants, whichever was calculated last, and names the
  // variant in words.
  EXPECT_EQ(layout.Find("Pompa w odcinku 1 dla pierwszego wariantu:").size(), 1u);
  EXPECT_EQ(layout.Find("Pompa w odcinku 1 dla drugiego wariantu:").size(), 1u);
  EXPECT_TRUE(layout.Find("Pompa w odcinku 1:").empty());
  EXPECT_EQ(layout.Find("Pompa A").size(), 1u);
  EXPECT_EQ(layout.Find("Pompa B").size(), 1u);
  // One variant: the plain heading.
  Document one = BlocksNetwork();
  // Works on a copy of the list and stores it back into the cell. Row 1 must already hold a pump
  // record, since the pointer is dereferenced directly; the fixture puts it there.
  TPompaList pumps = *one.grid.Record<TPompaList>(1, Grid::Pump);
  pumps.Variants.resize(1);
  one.grid.SetRecord(1, Grid::Pump, pumps);
  EXPECT_EQ(Data(one).Find("Pompa w odcinku 1:").size(), 1u);
}

TEST(DataPrint, EmptyNameLeavesItsPlaceBlank) {
  const DataAnchors b = DataAnchorsOf(kWidth);
  for (const bool named : {false, true}) {
    const Document doc = named ? BlocksNetwork() : BasicNetwork();
    const Layout layout = Data(doc);
    std::size_t atName = 0;
    // Counts even empty texts at B2, so the expected 0 shows that a missing name draws nothing at
    // all. With names, the two rows of the fixture give 2.
    for (const PlacedText& t : layout.texts) atName += t.text.at.x == b.b[2] ? 1 : 0;
    EXPECT_EQ(atName, named ? 2u : 0u);
  }
  // The cells as typed: the length cell "200" of row 2.
  EXPECT_FALSE(Data(BasicNetwork()).Find("200").empty());
}

// Builds a chain Z, N1, N2 and so on from pairs of nominal diameter and length. The document is
// analysed but gets no calculated results, so a test that needs inside diameters sets them itself.
Document DiameterNetwork(const std::vector<std::pair<std::string, std::string>>& segments) {
  Document doc = NewDocument();
  test::UseWater(doc.settings);
  doc.settings.CombinedText = "Rury~Zestawienie";
  test::SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    rows.push_back(test::Row(std::to_string(i + 1), i == 0 ? "Z" : "N" + std::to_string(i),
                             "N" + std::to_string(i + 1), segments[i].first, segments[i].second,
                             "1", "100", std::to_string(i * 10), "0"));
  }
  test::SetRows(doc.grid, rows);
  test::Analyse(doc);
  return doc;
}

TEST(PipeSummary, GroupsSortedAsText) {
  Document doc = DiameterNetwork({{"100", "50"}, {"80", "60"}, {"150", "70"}, {"100", "30"}});
  const PipeSummary summary = SummariseSegments(doc);
  std::vector<std::string> names;
  for (const PipeGroup& g : summary.groups) names.push_back(g.dnName);
  // Sorting by number would put 80 first; as text "150" comes before "80" because '1' precedes
  // '8'. The two rows of 100 merge into one group.
  EXPECT_EQ(names, (std::vector<std::string>{"100", "150", "80"}));
  const Layout layout = Pipes(doc, Page());
  std::vector<std::string> printed;
  for (const PlacedText& t : layout.texts) {
    // The total length of group 100 is 50 + 30 = 80, but lengths are printed with a decimal, as
    // "80.0", and so are not mistaken for the diameter name "80".
    if (t.text.text == "100" || t.text.text == "150" || t.text.text == "80")
      printed.push_back(t.text.text);
  }
  EXPECT_EQ(printed, (std::vector<std::string>{"100", "150", "80"}));
}

TEST(PipeSummary, GroupLengthAndVolume) {
  Document doc = DiameterNetwork({{"100", "120"}, {"100", "80"}});
  for (NetSegment& seg : doc.network.segments) seg.InsideDiameter = 100.0;
  const PipeSummary summary = SummariseSegments(doc);
  ASSERT_EQ(summary.groups.size(), 1u);
  EXPECT_DOUBLE_EQ(summary.groups[0].length, 200.0);
  // A bore of 100 mm over 200 m holds π/4 · 0.1² · 200 = 1.5708 m³, shown on the page as 1.57.
  EXPECT_NEAR(summary.volume, 1.5708, 1e-4);
  const Layout layout = Pipes(doc, Page());
  EXPECT_EQ(layout.Find("200.0").size(), 2u);  // the group and the total
  EXPECT_EQ(layout.Find("1.57").size(), 1u);
  EXPECT_EQ(layout.Find("Razem").size(), 1u);
  // The tilde of the combined title is printed unchanged here, followed by the name of the list.
  EXPECT_EQ(layout.Find("Rury~Zestawienie / Zestawienie rur").size(), 1u);
}

// On the clipboard 90 lines and no page breaks, however long the list; on paper new pages
// with "strona n".
TEST(PipeSummary, ClipboardHasNinetyLinesWithoutPageBreaks) {
  const Document doc = Chain(150);
  const Layout clip = Pipes(doc, Page(false));
  // At one row a line, 150 rows of 33 units need 4950, well beyond the height of 2970, and still
  // no break may appear.
  EXPECT_EQ(clip.pages, 1);
  const std::vector<PlacedText> first = clip.Find("Z");
  ASSERT_FALSE(first.empty());
  // The first segment on line 9 (heading from line 6): q = height div 90.
  EXPECT_EQ(first[0].text.at.y, 9 * (kHeight / 90));
  const Layout paper = Pipes(doc, Page(true));
  EXPECT_GT(paper.pages, 1);
  EXPECT_EQ(paper.Find("strona 2").size(), 1u);
  // The column heading is repeated on each new page, so its count must equal the number of pages.
  EXPECT_EQ(paper.Find("Dw[mm]").size(), std::size_t(paper.pages));
}

// A line of the list of shortened texts.
bool Listed(const Layout& layout, const std::string& start, const std::string& end) {
  return std::any_of(layout.texts.begin(), layout.texts.end(), [&](const PlacedText& t) {
    return t.text.text.starts_with(start) && t.text.text.ends_with(end);
  });
}

// Long names and a long diameter name on the three printed tables: no text under 6 points; a
// name that does not fit its column there is shortened with "…" and listed whole, with its
// row, after the table.
TEST(PrintedTables, NoTextUnderSixPointsAndShortenedNamesListed) {
  Document doc = BasicNetwork();
  for (NetNode& node : doc.network.nodes) {
    if (node.Name == "Z") node.Name = "Zbiornik Górny 1";
  }
  test::Numbered(doc.network, 1).DnName = "I140 SDR11";
  doc.grid.SetText(1, Grid::StartNode, "Zbiornik Górny 1");
  doc.grid.SetText(1, Grid::Diameter, "I140 SDR11");
  const std::string street = "ulica Bardzo Długa Nazwa Ulicy Imienia Zasłużonego Obywatela";
  doc.grid.SetText(2, Grid::SegmentName, street);
  const auto smallest = [](const Layout& layout) {
    double points = 100.0;
    for (const PlacedText& t : layout.texts) points = std::min(points, t.text.points);
    return points;
  };
  for (const bool names : {false, true}) {
    ResultsTextOptions options;
    options.names = names;
    const Layout results = Results(doc, options);
    EXPECT_GE(smallest(results), 6.0) << names;
    EXPECT_EQ(results.Find("Teksty skrócone w tabeli:").size(), 1u) << names;
    EXPECT_TRUE(Listed(results, "Odc 1: Zbior", "… = Zbiornik Górny 1")) << names;
    EXPECT_TRUE(Listed(results, "Odc 1: I140", "… = I140 SDR11")) << names;
  }
  const Layout data = Data(doc);
  EXPECT_GE(smallest(data), 6.0);
  EXPECT_TRUE(Listed(data, "Odc 2: ulica", "… = " + street));
  const Layout pipes = Pipes(doc, Page());
  EXPECT_GE(smallest(pipes), 6.0);
}

// The right edge of a printed text.
std::int64_t RightEdge(const draw::Text& t) {
  const FixedMeasurer m;
  const std::int64_t width = m.Width(t.text, t.points);
  switch (t.anchor) {
    case draw::Anchor::TopRight: return t.at.x;
    case draw::Anchor::TopCentre: return t.at.x + width / 2;
    default: return t.at.x + width;
  }
}

std::int64_t LeftEdge(const draw::Text& t) {
  const FixedMeasurer m;
  return RightEdge(t) - m.Width(t.text, t.points);
}

// Numbers wider than their columns: a 4-digit segment number, 7-digit coordinates, a large
// flow. On paper no two texts of the row overlap and the number stays inside the frame; in
// the text file every field keeps a blank before it.
TEST(PrintedTables, OverflowingNumbersKeepApart) {
  Document doc = BasicNetwork();
  NetSegment& seg = test::Numbered(doc.network, 1);
  seg.Number = 9999;
  doc.grid.SetText(1, Grid::Number, "9999");
  NetNode& end = doc.network.nodes[static_cast<std::size_t>(seg.EndNode)];
  end.X = 1234567;
  end.Y = -7654321;
  end.Terrain = 123456.7;
  seg.Flow = 1234567.891;
  doc.settings.DemandMultiplier = 1234567.5;
  const Layout layout = Results(doc, ResultsTextOptions{});
  const ResultsAnchors a = ResultsAnchorsOf(kWidth, false);
  // The segment row's number; the start-node block names it too.
  std::vector<PlacedText> number = layout.Find("9999");
  ASSERT_EQ(number.size(), 2u);
  number.erase(number.begin());
  EXPECT_GT(LeftEdge(number[0].text), a.x0);
  const std::int64_t q = kHeight / 80;
  std::vector<PlacedText> row = layout.OnLine(number[0].page, number[0].text.at.y / q * q, q);
  std::sort(row.begin(), row.end(), [](const PlacedText& x, const PlacedText& y) {
    return LeftEdge(x.text) < LeftEdge(y.text);
  });
  for (std::size_t i = 1; i < row.size(); ++i) {
    EXPECT_GE(LeftEdge(row[i].text), RightEdge(row[i - 1].text))
        << row[i - 1].text.text << " | " << row[i].text.text;
  }
  // The rule before the results moves right of the coordinates.
  const auto y = std::find_if(row.begin(), row.end(),
                              [](const PlacedText& t) { return t.text.text == "-7654321)"; });
  ASSERT_NE(y, row.end());
  bool ruleAfterY = false;
  for (const draw::Line& l : test::All<draw::Line>(layout.list)) {
    if (l.from.x == l.to.x && l.from.y == number[0].text.at.y / q * q &&
        l.from.x > RightEdge(y->text))
      ruleAfterY = true;
  }
  EXPECT_TRUE(ruleAfterY);

  ResultsTextOptions options;
  options.date = kDate;
  const std::vector<std::string> text = ResultsTextLines(doc, options);
  const auto line = std::find_if(text.begin(), text.end(), [](const std::string& l) {
    return l.starts_with("9999") && l.find(" -") != std::string::npos;
  });
  ASSERT_NE(line, text.end());
  for (const char* field :
       {" 1234567 ", " -7654321 ", " 123456.7 ", " 1234567.89 ", "*1234567.5 ", " Z -   A "})
    EXPECT_NE(line->find(field), std::string::npos) << field << " in " << *line;
}

// A percentage of 12.5 and a multiplier of 1.25 read the same in both forms.
TEST(PrintedTables, FactorsReadTheSameInBothForms) {
  Document doc = BasicNetwork();
  doc.settings.LossLengthPercent = 12.5;
  doc.settings.DemandMultiplier = 1.25;
  const Layout layout = Results(doc, ResultsTextOptions{});
  EXPECT_FALSE(layout.Find("+12.5%").empty());
  EXPECT_FALSE(layout.Find("*1.25").empty());
  ResultsTextOptions options;
  options.date = kDate;
  const std::vector<std::string> text = ResultsTextLines(doc, options);
  const auto line = std::find_if(text.begin(), text.end(), [](const std::string& l) {
    return l.starts_with("   1") && l.find(" -") != std::string::npos;
  });
  ASSERT_NE(line, text.end());
  EXPECT_NE(line->find("+   12.5"), std::string::npos) << *line;
  EXPECT_NE(line->find("*    1.25"), std::string::npos) << *line;
}

// Hundreds of repeats and long messages: each once with its count, wrapped within the page,
// and the table still starts on the first page.
TEST(PrintedTables, ManyMessagesStayOnThePage) {
  Document doc = BasicNetwork();
  const std::string longMessage =
      "Przekroczona dopuszczalna prędkość przepływu w odcinku 32 (Plac Wolności - Pompownia "
      "Skarpa), sprawdź dobór średnicy tego odcinka i odcinków sąsiednich";
  for (int i = 0; i < 300; ++i) doc.resultsReport.push_back("Nie policzono trójnika w odcinku 3");
  for (int i = 0; i < 12; ++i) doc.resultsReport.push_back(longMessage + " " + std::to_string(i));
  const Layout layout = Results(doc, ResultsTextOptions{});
  EXPECT_EQ(layout.Find("Nie policzono trójnika w odcinku 3 (300 razy)").size(), 1u);
  for (const PlacedText& t : layout.texts) EXPECT_LE(RightEdge(t.text), kWidth) << t.text.text;
  const std::vector<PlacedText> heading = layout.Find("W Y N I K I");
  ASSERT_FALSE(heading.empty());
  EXPECT_EQ(heading[0].page, 1);
  // Nothing of a message is lost: its last words are printed.
  bool ending = false;
  for (const PlacedText& t : layout.texts) ending |= t.text.text.ends_with("sąsiednich 11");
  EXPECT_TRUE(ending);
  ResultsTextOptions options;
  options.date = kDate;
  const std::vector<std::string> text = ResultsTextLines(doc, options);
  EXPECT_EQ(std::count(text.begin(), text.end(), "Nie policzono trójnika w odcinku 3 (300 razy)"),
            1);
}

// Near the foot of a page a block breaks so that no line of it stands alone at the top of
// the next page: the new page holds none of the block or at least two of its lines.
TEST(PrintedTables, NoBlockLineAloneAtTheTopOfAPage) {
  TMOporList losses = NewLocalLossList();
  for (const int key : {8, 9, 17}) losses.Items[std::size_t(key)].Count = 1;
  TPompa pump;
  pump.PointCount = 3;
  pump.Q = {1, 2, 3};
  pump.H = {10, 9, 7};
  const std::vector<TPrzylacze> tree = {{"A", 1, 1, {}}, {"B", 1, 1, {}}, {"C", 1, 1, {}}};
  const FixedMeasurer measurer;
  for (int kind = 0; kind < 3; ++kind) {
    for (int start = 60; start <= 78; ++start) {
      draw::DrawList list;
      draw::Canvas canvas(list, measurer, {0, 0, kWidth, kHeight});
      pagegrid::Lines lines(80, kHeight);
      lines.n = start;
      int breaks = 0;
      pagegrid::BlockWriter writer(canvas, lines, {100, 150, 300, 400, 500, 700}, 1, [&](int m) {
        if (lines.n < lines.L - m) return;
        canvas.PageBreak();
        lines.n = 3;
        ++breaks;
      });
      if (kind == 0) writer.LocalLosses("Opory", losses, 6);
      if (kind == 1) writer.Pump("Pompa", pump);
      if (kind == 2) writer.Tree("Przyłącza", tree, "l/s");
      EXPECT_LE(lines.n, lines.L) << kind << " " << start;
      if (breaks == 0) continue;
      std::set<std::int64_t> tops;
      bool afterBreak = false;
      for (const draw::Primitive& p : list.items) {
        if (std::holds_alternative<draw::PageBreak>(p)) {
          afterBreak = true;
          tops.clear();
        }
        if (const auto* t = std::get_if<draw::Text>(&p); t != nullptr && afterBreak)
          tops.insert(t->at.y);
      }
      EXPECT_GE(tops.size(), 2u) << kind << " from line " << start;
    }
  }
}

// A diameter group that goes on to a new page names its diameter there again.
TEST(PipeSummary, ContinuedGroupRepeatsItsDiameter) {
  const Document doc = Chain(150);
  const PipeSummary summary = SummariseSegments(doc);
  ASSERT_EQ(summary.groups.size(), 1u);
  const Layout paper = Pipes(doc, Page(true));
  ASSERT_GT(paper.pages, 1);
  // The diameter's column: P1 = X0 + c div 2 with c = (width − X0) div 12.
  const std::int64_t x0 = kWidth / 20;
  const std::int64_t p1 = x0 + (kWidth - x0) / 12 / 2;
  std::set<int> pages;
  for (const PlacedText& t : paper.Find(summary.groups[0].dnName)) {
    if (t.text.at.x == p1) pages.insert(t.page);
  }
  EXPECT_EQ(static_cast<int>(pages.size()), paper.pages);
}

// The data printout before a calculation: diameter cells as typed (a hidden default limit
// left out, a typed one kept), and only the coefficient the user typed.
TEST(DataPrint, CellsAndCoefficientsAsTyped) {
  Document doc = BlocksNetwork();
  doc.grid.SetText(1, Grid::Diameter, "90" + std::string(29, ' ') + "/1.0");
  doc.grid.SetText(2, Grid::Diameter, "0" + std::string(25, ' ') + "/1.5");
  Layout layout = Data(doc);
  EXPECT_FALSE(layout.Find("90").empty());
  EXPECT_FALSE(layout.Find("0/1.5").empty());
  for (const PlacedText& t : layout.texts) EXPECT_EQ(t.text.text.find("/1.0"), std::string::npos);
  EXPECT_FALSE(layout.Find("z=0.0321").empty());  // calculated
  doc.flags.ResultsShown = false;
  layout = Data(doc);
  EXPECT_TRUE(layout.Find("z=0.0321").empty());
  EXPECT_FALSE(layout.Find("z=2.5000").empty());  // "INNY", typed
}

}  // namespace
}  // namespace telva
