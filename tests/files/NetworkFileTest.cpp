/*
 * Checks that networks survive being written to the program's text format and read back, and that
 * old or damaged files give exact messages. Data goes from a Document through NetworkFileLines or
 * WriteNetworkFile to lines or bytes, and returns through ReadNetworkLines or ReadNetworkFile; the
 * two ends are then compared as tables, lines or bytes. The Document comes from a seeded
 * generator, from fixture files of several generations, or from short files put together inline.
 * Scripted dialogs record what the user would be shown, so messages can be compared word for word.
 * Fatal assertions in the helpers leave just the helper, and the calling test goes on.
 */
#include "files/NetworkFile.h"

#include "files/TextFile.h"
#include "hydraulics/Pumps.h"
#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/Route.h"
#include "model/Tables.h"
#include "model/Utf8.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace telva {
namespace {

namespace fs = std::filesystem;
using test::ScriptedDialogs;

// The three prefixes name the stage that failed: header, sources, or rows with the route. The
// expected message is one of them with the result of At appended, so a change of wording in the
// reader has to be repeated here.
const std::string kHeaderError = "Błąd odczytu części wstępnej";
const std::string kSourcesError = "Błąd odczytu tabeli źródeł";
const std::string kRowsError = "Błąd odczytu Tabeli Opisu Sieci lub Trasy";
const std::string kHpaNotice =
    "Ta wersja programu nie obsługuje jednostek hPa. W celu przejścia na [m H2O] podzielić "
    "ciśnienia wyrażone w hPa przez 98";
const std::string kDosNotice =
    "Jeżeli w danych utworzonych przez wersję DOS były wyszczególnione następujące opory "
    "miejscowe:  trójniki, zwężenia i rozszerzenia oraz zasuwy, to może zaistnieć potrzeba "
    "korekty.";

std::string DataPath(const std::string& name) { return std::string(TELVA_TEST_DATA) + "/" + name; }

// Binary mode keeps CR LF pairs as they are on disk, which the byte-for-byte comparisons rely on.
// A file that cannot be opened gives an empty string rather than an error.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// are on disk before the caller opens the file. An existing file is replaced.
void PutBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A failed read is reported with the reader's own error text but does not stop the test, which
// goes on with whatever lines were collected.
std::vector<std::string> FixtureLines(const std::string& name) {
  std::vector<std::string> lines;
  std::string error;
  EXPECT_TRUE(ReadTextLines(DataPath(name), lines, error)) << error;
  return lines;
}

// The document is not const because writing can change it: FileVersion becomes 12 and stale node
// data are rebuilt. A test that checks the version as read must do so before calling this.
std::vector<std::string> Written(Document& doc) {
  std::vector<std::string> lines;
  SilentDialogs quiet;
  EXPECT_TRUE(NetworkFileLines(doc, lines, quiet));
  return lines;
}

// Reads into a new document, with `true` asking to replace its contents rather than append. The
// result comes back even when the read fails, so a test can look at what was kept.
Document Read(const std::vector<std::string>& lines, bool expectOk = true) {
  Document doc = NewDocument();
  SilentDialogs quiet;
  EXPECT_EQ(ReadNetworkLines(doc, lines, true, quiet), expectOk);
  return doc;
}

Document ReadFixture(const std::string& name) { return Read(FixtureLines(name)); }

// Everything the file stores, compared table by table.
// Route lengths are compared unless the first route was read before some of its rows.
void ExpectSameData(const Document& a, const Document& b, bool routeLengths = true) {
  EXPECT_EQ(a.settings.CombinedText, b.settings.CombinedText);
  EXPECT_EQ(a.settings.FlowUnit, b.settings.FlowUnit);
  EXPECT_EQ(a.settings.DefaultRoughness, b.settings.DefaultRoughness);
  EXPECT_EQ(a.settings.LossLengthPercent, b.settings.LossLengthPercent);
  EXPECT_EQ(a.settings.DemandMultiplier, b.settings.DemandMultiplier);
  EXPECT_EQ(a.settings.Fluid, b.settings.Fluid);
  EXPECT_EQ(a.settings.Temperature, b.settings.Temperature);
  EXPECT_EQ(a.settings.Density, b.settings.Density);
  EXPECT_EQ(a.settings.Viscosity, b.settings.Viscosity);
  // Fatal because the loop below takes its bound from `a` and uses it on both tables. With 3
  // sources against 2, row 3 would be looked up in a table that has no such source.
  ASSERT_EQ(a.counts.SourceCount, b.counts.SourceCount);
  for (int r = 1; r <= a.counts.SourceCount; ++r) {
    for (int c = 1; c < ZrodlaGrid::kColCount; ++c)
      EXPECT_EQ(a.zrodlaGrid.Text(r, c), b.zrodlaGrid.Text(r, c)) << "source " << r << " col " << c;
  }
  ASSERT_EQ(a.counts.SegmentRowCount, b.counts.SegmentRowCount);
  for (int r = 1; r <= a.counts.SegmentRowCount; ++r) {
    // Column 0 is left out: it lies outside the data compared here. Columns from kInputColCount on
    // are left out too.
    for (int c = 1; c < Grid::kInputColCount; ++c) {
      EXPECT_EQ(a.grid.Text(r, c), b.grid.Text(r, c)) << "row " << r << " col " << c;
      // The record is compared besides the text because a cell can hold data its text does not
      // show, such as the connection tree behind a demand or the direction behind a segment name.
      EXPECT_TRUE(a.grid.CellAt(r, c).record == b.grid.CellAt(r, c).record)
          << "record of row " << r << " col " << c;
    }
  }
  ASSERT_EQ(a.route.size(), b.route.size());
  for (std::size_t i = 0; i < a.route.size(); ++i) {
    EXPECT_EQ(a.route[i].node, b.route[i].node);
    // Node names must agree in either case. Lengths are worked out when the route line is read, so
    // they depend on which rows came before it.
    if (routeLengths) {
      EXPECT_EQ(a.route[i].record.Length, b.route[i].record.Length) << "route node " << i;
    }
  }
}

// --- Generated networks -----------------------------------------------------------------

// Seeded networks using every kind of record, with values at the precisions the file
// stores, so that what is read back equals what was written.
class NetworkGenerator {
public:
  // One seed repeats the same sequence of draws, so a failing seed can be run again. The engine's
  // output is fixed by the C++ standard but that of the distributions is not, so another standard
  // library may build other networks from the same seed.
  explicit NetworkGenerator(unsigned seed) : m_rng(seed) {}

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
  // Int gives 1 to 100 inclusive, so Chance(20) is true for the draws 1 to 20, Chance(0) is false
  // throughout and Chance(100) is true throughout.
  bool Chance(int percent) { return Int(1, 100) <= percent; }
  // A decimal with `decimals` decimals in [lo, hi].
  double Dec(double lo, double hi, int decimals) {
    // Draws a whole number of the smallest steps and divides once. Dec(0, 2, 3) draws k from 0 to
    // 2000, and k = 1234 gives 1.234, the same double that reading the text "1.234" gives. Adding
    // up steps of 0.001 would gather rounding errors and break the exact comparisons.
    const double scale = std::pow(10.0, decimals);
    const auto k = std::uniform_int_distribution<long long>(std::llround(lo * scale),
                                                            std::llround(hi * scale))(m_rng);
    return static_cast<double>(k) / scale;
  }
  // The list must not be empty: the upper bound would be -1, below the lower bound 0, which the
  // distribution does not allow. Repeated entries raise the chance of their value.
  std::string Pick(const std::vector<std::string>& from) {
    return from[static_cast<std::size_t>(Int(0, static_cast<int>(from.size()) - 1))];
  }
  // The words are picked for what can go wrong in text fields: an empty name, Polish letters, a
  // space in front or inside, and a "~", which is also the separator placed between the two halves
  // of CombinedText.
  std::string Text() {
    static const std::vector<std::string> words = {
        "",      "Lipowa", "Źródlana",       "Węzeł",       "Żółta 7", "ślęża",
        "Ąę Óó", "x",      "Przyłącze nr 4", " z odstępem", "Łąka~2"};
    return Pick(words);
  }

  // Builds the settings, then sources, rows and route, in that order, since rows use the settings
  // and route lengths are looked up in the rows. Each draw moves the shared engine on, so a draw
  // added or moved changes everything generated after it for the same seed. The criterion takes no
  // draw, so both values of byUnitLoss give the same network apart from the diameter cells.
  Document Make(bool byUnitLoss) {
    Document doc = NewDocument();
    NetworkSettings& s = doc.settings;
    s.SizingCriterion = byUnitLoss;
    // A word may itself hold a "~", so the joined text can have more than one, as in "x~Łąka~2".
    // The two parts are then derived by the program's own split instead of being set by hand.
    s.CombinedText = Text() + "~" + Text();
    SplitCombinedText(s.CombinedText, s.ObjectText, s.CalcText);
    s.FlowUnit = static_cast<std::uint8_t>(Int(1, 8));
    s.DefaultRoughness = Dec(0, 2, 3);
    s.LossLengthPercent = Dec(0, 30, 3);
    s.DemandMultiplier = Dec(0.5, 3, 3);
    s.Fluid = Chance(50) ? FluidKind::Water : FluidKind::OtherLiquid;
    s.Temperature = Dec(0, 90, 3);
    s.Density = Dec(800, 1100, 4);
    // The value goes through exponent text and back, so the setting holds the double that such
    // text reads as. ExpectSameData compares viscosity exactly, and a last-digit difference would
    // count as a mismatch.
    StrToReal(FormatExponent(Dec(0.0002, 0.002, 7), 9), s.Viscosity);
    UpdateFlowFactor(s);

    const int sources = Int(0, 4);
    // Row 0 stands before the data, and one data row is kept even when there are no sources: 0
    // sources give 2 rows, 4 give 5. The reader leaves its tables in the same shape.
    doc.zrodlaGrid.SetRowCount(std::max(sources, 1) + 1);
    for (int r = 1; r <= sources; ++r) {
      // Names without inner spaces keep the width of the name fields readable.
      doc.zrodlaGrid.SetText(r, 1, (r == 1 ? "Zbiornik" : "Źródło") + IntText(r));
      doc.zrodlaGrid.SetText(r, 2, FormatFixed(Dec(100, 999, 2), 4, 2));
      doc.zrodlaGrid.SetText(r, 3, FormatFixed(Dec(50, 999, 2), 4, 2));
      doc.zrodlaGrid.SetText(r, 4, IntText(Int(-500, 2000)));
      doc.zrodlaGrid.SetText(r, 5, IntText(Int(-500, 2000)));
    }
    doc.counts.SourceCount = sources;

    // Zero rows are among the draws, so the empty network goes through the round trip as well.
    const int rows = Int(0, 30);
    // These are the names given above to the first two sources. They stay in the list when fewer
    // sources were drawn, so a row may start in a node that no source table entry names.
    std::vector<std::string> nodes = {"Zbiornik1", "Źródło2"};
    doc.grid.SetRowCount(std::max(rows, 1) + 1);
    for (int r = 1; r <= rows; ++r) {
      // The start is a source name or the end of an earlier row, which ties each row to something
      // already named. In a quarter of the draws the end comes from the same list, which gives
      // loops, repeated ends and now and then a segment whose two ends are the same node.
      const std::string start = Pick(nodes);
      std::string end = Chance(75) ? "Węzeł " + IntText(r) : Pick(nodes);
      if (Chance(10)) end = "Żółkiewskiego " + IntText(r);  // up to the full 16 characters
      // Added after both picks, so a row cannot choose its own new end node as its start.
      nodes.push_back(end);
      FillRow(doc, r, start, end);
    }
    doc.grid.SetText(1, Grid::Margin, "*");
    doc.counts.SegmentRowCount = rows;

    SilentDialogs quiet;
    // Without rows there is no end node to pick, and Int(1, 0) would be an invalid range.
    const int routeNodes = rows > 0 ? Int(0, 6) : 0;
    for (int i = 0; i < routeNodes; ++i) {
      const std::string node = CellName(doc.grid.Text(Int(1, rows), Grid::EndNode));
      double length = 0.0;
      // Uses the lookup that gives route lengths on reading, so the lengths compare equal
      // afterwards. The first node has no predecessor and keeps 0, and so does a node for which
      // the lookup leaves the length untouched.
      if (i > 0) RouteSegment(doc, doc.route.back().node, node, length, false, quiet);
      doc.route.push_back({node, TMojaTr{length}});
    }
    return doc;
  }

private:
  // Sets the texts in the form the reader gives its cells, because the round trip compares cell
  // texts and not numbers. A text such as "350.50" in the length cell would not match the "350.5"
  // that comes back. The records are set next to the texts they belong to.
  void FillRow(Document& doc, int r, const std::string& start, const std::string& end) {
    TextGrid& g = doc.grid;
    const NetworkSettings& s = doc.settings;
    // Diameters are text, not numbers: "100a" has a letter in it and "0" is a value like the
    // others, and both must come back unchanged.
    static const std::vector<std::string> diameters = {"90", "110", "160", "225", "0", "100a"};
    static const std::vector<double> vmaxes = {1.0, 1.5, 0.8, 2.0};
    g.SetText(r, 1, IntText(r * 3));
    g.SetRecord(r, 1, TWycof{Chance(20)});
    // Trimmed because the word list has " z odstępem". The texts inside records, as in the next
    // line, keep their leading space.
    g.SetText(r, 2, TrimSpaces(Text()));
    g.SetRecord(r, 2, TkierunekOdcinka{Chance(70) ? 1 : -1, Text()});
    g.SetText(r, 3, start);
    g.SetRecord(r, 3,
                TdaneNWP{Int(-1000, 5000), Int(-1000, 5000), Dec(-1000, 5000, 4),
                         Dec(-1000, 5000, 4), Dec(0, 500, 2), Dec(0, 50, 3)});
    g.SetText(r, 4, CellName(end));
    g.SetRecord(r, 4, TdodatkoweDaneNWK{Dec(-1000, 5000, 6), Dec(-1e6, 1e6, 3)});
    const double vmax = vmaxes[static_cast<std::size_t>(Int(0, 3))];
    // The same diameter and Vmax give different cell texts by criterion: 110 with 1.5 is "110/1.5"
    // for velocity, but "110", 25 spaces and "/1.5" for unit loss. For unit loss a Vmax of 1.0 is
    // left out altogether.
    g.SetText(r, 5, DiameterCellText(Pick(diameters), vmax, s.SizingCriterion, kVmaxPaddingFile));
    // The lower bound is 0.01 and not 0 because a withdrawn segment is stored as a negative
    // length. A zero length reads back as not withdrawn, so the TWycof record drawn above would be
    // lost.
    g.SetText(r, 6, FormatGeneral(Dec(0.01, 9999, 2), 8));
    g.SetText(r, 7, FormatGeneral(Dec(0, 99, 3), 8));
    g.SetText(r, 8, FormatGeneral(Dec(0, 99, 3), 8));
    g.SetText(r, 9, FormatFixed(Dec(-10, 999, 2), 15, 2));
    g.SetText(r, 10, IntText(Int(-1000, 5000)));
    g.SetText(r, 11, IntText(Int(-1000, 5000)));
    g.SetText(r, 12, FormatGeneral(Dec(0, 3, 3), 8));
    // The tree is drawn apart from the number in the cell, so the demand text need not agree with
    // the flows below it. Text and tree have to come back independently.
    for (int col : {7, 8}) {
      if (!Chance(25)) continue;
      TPrzylaczeList list;
      list.Items = Tree(1);
      if (!list.Items.empty()) g.SetRecord(r, col, list);
    }
    // The text for no local losses, kept when the block below sets no record. A row without losses
    // has no record in column 13 after reading, so an empty list must not be stored here.
    g.SetText(r, 13, "0 szt");
    if (Chance(40)) {
      // The new list has its entries in place already, so a loss is added by filling an entry's
      // values and not by inserting one.
      TMOporList losses = NewLocalLossList();
      for (TMOpor& item : losses.Items) {
        if (!Chance(20)) continue;
        // For kind 21 Count is a unit code, not a number of pieces, and the cell text counts that
        // entry as one piece. The other kinds hold real piece counts, kept small here.
        item.Count = item.Kind == 21 ? Int(1, 72) : Int(1, 3);
        item.Param1 = Dec(0, 500, 4);
        item.Param2 = Dec(0, 180, 4);
      }
      // With a chance of 20 in 100 for each entry, it can happen that none is filled. The cell
      // then stays "0 szt" without a record, as the reader would leave it.
      if (LocalLossPieceCount(losses) > 0) {
        g.SetText(r, 13, LocalLossCellText(losses));
        g.SetRecord(r, 13, losses);
      }
    }
    // The text for no pump, replaced below when variants are drawn. One to three variants cover
    // the forms the pump count line can take.
    g.SetText(r, 14, "-");
    if (Chance(30)) {
      TPompaList pumps;
      const int variants = Int(1, 3);
      for (int v = 0; v < variants; ++v) pumps.Variants.push_back(Pump());
      g.SetText(r, 14, PumpCellText(pumps));
      g.SetRecord(r, 14, pumps);
    }
  }

  // Flow rises and head falls from point to point by at least 0.5. The sums are kept as whole
  // steps, so they are exact and the test for zero head is reliable. Flow stays at or below 10 *
  // 2000000 steps, or 200, well inside an int. Head may go negative: a start of 20 less ten falls
  // of up to 5 can end at -30.
  TPompa Pump() {
    TPompa pump;
    pump.Name = Text();
    pump.FlowUnit = Int(4, 8);
    const int points = Int(1, 10);
    // Points in steps of 0.00001, each the double its 5-decimal text reads as.
    int q = 0;
    int h = Int(2000000, 12000000);
    for (int i = 0; i < points; ++i) {
      q += Int(50000, 2000000);
      h -= Int(50000, 500000);
      pump.Q[static_cast<std::size_t>(i)] = q / 1e5;
      pump.H[static_cast<std::size_t>(i)] = h == 0 ? 1.0 : h / 1e5;
    }
    // Must follow the filling of the points, since it derives the pump's curve from them. Reading
    // fits the curve again, and the comparison of whole records includes the fitted values.
    FitCharacteristic(pump);
    return pump;
  }

  // The top level has one to three entries, so a list is not empty, while deeper levels may have
  // none. Recursion stops at kDemandTreeMaxLevels: entries on that level keep an empty Children
  // list.
  std::vector<TPrzylacze> Tree(int level) {
    std::vector<TPrzylacze> entries(static_cast<std::size_t>(Int(level == 1 ? 1 : 0, 3)));
    for (TPrzylacze& e : entries) {
      e.Name = Text();
      e.Flow = Dec(0, 10, 5);
      e.Multiplier = Dec(0, 20, 5);
      if (level < kDemandTreeMaxLevels) e.Children = Tree(level + 1);
    }
    return entries;
  }

  // Shared by every draw of the generator. Calling Make twice on one object gives two different
  // networks, so the tests construct a new generator for each document.
  std::mt19937 m_rng;
};

// Runs 60 seeds under both criteria, 120 networks in all. Two comparisons are made because they
// catch different losses: the tables show a value that was changed on the way, and the second
// writing shows a difference in something that ExpectSameData does not look at.
TEST(NetworkFileRoundTrip, GeneratedNetworksReadBackAndWriteTheSameLines) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    for (bool byUnitLoss : {true, false}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (byUnitLoss ? " unit loss" : " velocity"));
      Document original = NetworkGenerator(seed).Make(byUnitLoss);
      const std::vector<std::string> first = Written(original);
      Document back = NewDocument();
      // The sizing criterion is not taken from the file. The reader uses the one in the document
      // to lay out diameter cells, so it must be set before reading or those texts would differ.
      back.settings.SizingCriterion = byUnitLoss;
      SilentDialogs quiet;
      ASSERT_TRUE(ReadNetworkLines(back, first, true, quiet));
      ExpectSameData(original, back);
      EXPECT_EQ(back.settings.FileVersion, 12);
      EXPECT_EQ(Written(back), first);
    }
  }
}

TEST(NetworkFileRoundTrip, GeneratedNetworkGoesThroughTheDisk) {
  test::TempDir dir;
  const std::string path = (dir / "siec.tlv").string();
  // Sizing by unit loss is what a new document has, so `back` needs no setting of its own before
  // it is read into.
  Document original = NetworkGenerator(7).Make(true);
  ScriptedDialogs dialogs;
  ASSERT_TRUE(WriteNetworkFile(original, path, dialogs));
  Document back = NewDocument();
  ASSERT_TRUE(ReadNetworkFile(back, path, true, dialogs));
  EXPECT_TRUE(dialogs.shown().empty());
  ExpectSameData(original, back);
  const std::string second = (dir / "drugi.tlv").string();
  ASSERT_TRUE(WriteNetworkFile(back, second, dialogs));
  // Comparing the two files also covers the encoding and the line ends, which a comparison of line
  // vectors cannot see.
  EXPECT_EQ(FileBytes(path), FileBytes(second));
}

// --- Fixtures ---------------------------------------------------------------------------

struct FixtureCase {
  const char* file;
  int version;
  // The expected dialog texts in the order they appear. An empty list means that the file must
  // read without a message.
  std::vector<std::string> notices;
  bool routeAfterRows = true;  // the route line follows every row block
};

class NetworkFileFixture : public testing::TestWithParam<FixtureCase> {};

// An old file is read, written in the current form, read again and written again. The second
// writing must equal the first, so moving an old file to the current generation has no further
// effect after the first time.
TEST_P(NetworkFileFixture, ReadsWithItsNoticesAndWritesStably) {
  const FixtureCase& c = GetParam();
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  ASSERT_TRUE(ReadNetworkFile(doc, DataPath(c.file), true, dialogs));
  EXPECT_EQ(dialogs.Texts(), c.notices);
  // Checked before the document is written, because writing sets FileVersion to 12 whatever
  // generation was read.
  EXPECT_EQ(doc.settings.FileVersion, c.version);
  const std::vector<std::string> first = Written(doc);
  Document back = Read(first);
  // For the file with its route in the middle the lengths are expected to differ. The writer puts
  // the route after the rows, so on the second read a segment that came too late the first time is
  // found, and a length of 0 becomes 260.4.
  ExpectSameData(doc, back, c.routeAfterRows);
  EXPECT_EQ(Written(back), first);
}

INSTANTIATE_TEST_SUITE_P(Generations, NetworkFileFixture,
                         testing::Values(FixtureCase{"siec-12.tlv", 12, {}},
                                         FixtureCase{"siec-12-trasa-w-srodku.tlv", 12, {}, false},
                                         FixtureCase{"siec-11.tlv", 11, {}},
                                         FixtureCase{"siec-10.tlv", 10, {}},
                                         FixtureCase{"siec-dos.tlv", 2, {kHpaNotice, kDosNotice}}),
                         [](const testing::TestParamInfo<FixtureCase>& param) {
                           // Test names may hold just letters, digits and underscores. The 9 taken
                           // off is 5 for "siec-" and 4 for ".tlv": "siec-12-trasa-w-srodku.tlv"
                           // becomes "v12_trasa_w_srodku".
                           std::string name = param.param.file;
                           name = name.substr(5, name.size() - 9);  // without "siec-" and ".tlv"
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return "v" + name;
                         });

// Stricter than the stable-writing check above: there the writer is compared with itself, here
// with bytes that were stored beforehand. A change of column width or number format that reads
// back correctly still shows up.
TEST(NetworkFileFixtures, Generation12FileIsWrittenBackByteForByte) {
  test::TempDir dir;
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  ASSERT_TRUE(ReadNetworkFile(doc, DataPath("siec-12.tlv"), true, dialogs));
  const fs::path out = dir / "kopia.tlv";
  ASSERT_TRUE(WriteNetworkFile(doc, out.string(), dialogs));
  EXPECT_EQ(FileBytes(out), FileBytes(DataPath("siec-12.tlv")));
}

TEST(NetworkFileFixtures, NamesWithSpacesAndUndefinedBytesAreWrittenBackByteForByte) {
  // Source and node names with spaces inside; names holding the five bytes Windows-1250
  // leaves undefined (0x88 was "ł" for the DOS program).
  struct Case {
    const char* file;
    std::string source;
    std::string lastNode;
  };
  // A byte that Windows-1250 leaves undefined is carried as the control character of the same
  // number, so 0x88 becomes U+0088. Keeping the number is what lets the writer put the same byte
  // back.
  const Case cases[] = {
      {"siec-12-nazwy-ze-spacjami.tlv", "Zb Dolny 2", "K 2"},
      {"siec-12-bajty-spoza-kodowania.tlv", "Zbiornik Ko\u0088o", "K\u0083\u0098"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::TempDir dir;
    Document doc = NewDocument();
    ScriptedDialogs dialogs;
    ASSERT_TRUE(ReadNetworkFile(doc, DataPath(c.file), true, dialogs));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(doc.zrodlaGrid.Text(1, ZrodlaGrid::Name), c.source);
    // The same name must come out of the source table and the row. Both use the name width found
    // at the first source line, so a wrong width would cut one or both of them.
    EXPECT_EQ(doc.grid.Text(1, Grid::StartNode), c.source);
    EXPECT_EQ(doc.grid.Text(2, Grid::EndNode), c.lastNode);
    const fs::path out = dir / "kopia.tlv";
    ASSERT_TRUE(WriteNetworkFile(doc, out.string(), dialogs));
    EXPECT_EQ(FileBytes(out), FileBytes(DataPath(c.file)));
  }
}

TEST(NetworkFileFixtures, BundledExampleReadsCleanlyAndWritesBackByteForByte) {
  test::TempDir dir;
  const std::string example = std::string(TELVA_TEST_DATA) + "/../../examples/siec-przykladowa.tlv";
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  ASSERT_TRUE(ReadNetworkFile(doc, example, true, dialogs));
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(doc.counts.SourceCount, 2);
  // A lower bound, so rows can be added to the example without changing this test. The source
  // count is fixed.
  EXPECT_GE(doc.counts.SegmentRowCount, 12);
  const fs::path out = dir / "kopia.tlv";
  ASSERT_TRUE(WriteNetworkFile(doc, out.string(), dialogs));
  EXPECT_EQ(FileBytes(out), FileBytes(example));
}

// Compares the fixture with values spelled out by hand. A round trip alone cannot show two fields
// swapped in the reader and swapped back in the writer; this can.
TEST(NetworkFileFixtures, Generation12ReadsEveryRecord) {
  const Document doc = ReadFixture("siec-12.tlv");
  const TextGrid& g = doc.grid;
  EXPECT_EQ(doc.settings.CombinedText, "Osiedle Zielone~Wariant podstawowy");
  EXPECT_EQ(doc.settings.FlowUnit, 6);
  EXPECT_EQ(doc.settings.DemandMultiplier, 1.2);
  EXPECT_EQ(doc.settings.Viscosity, 0.0013);
  ASSERT_EQ(doc.counts.SourceCount, 2);
  EXPECT_EQ(doc.zrodlaGrid.Text(1, 1), "Zbiornik Główny");
  EXPECT_EQ(doc.zrodlaGrid.Text(1, 2), "182.50");
  EXPECT_EQ(doc.zrodlaGrid.Text(2, 1), "Studnia Łąkowa");
  EXPECT_EQ(doc.zrodlaGrid.Text(2, 4), "900");
  ASSERT_EQ(doc.counts.SegmentRowCount, 6);
  ASSERT_EQ(g.RowCount(), 7);
  EXPECT_EQ(g.Text(1, Grid::Margin), "*");

  // Row 1: three pump variants, the first of 4 points, and two local-loss kinds.
  EXPECT_EQ(g.Text(1, Grid::SegmentName), "Magistrala");
  EXPECT_EQ(g.Text(1, Grid::EndNode), "Węzeł Źródlana");
  EXPECT_EQ(g.Text(1, Grid::Length), "350.5");
  // Two elbows of kind 8 and one piece of kind 15 make three. The text gives the number of pieces
  // and not the number of kinds, which is two.
  EXPECT_EQ(g.Text(1, Grid::LocalLosses), "3 szt");
  EXPECT_EQ(g.Text(1, Grid::Pump), "Pompa A, Pompa B, Reduktor");
  // Record gives a null pointer when the cell has no record of that type, hence the fatal check
  // before it is used.
  const auto* pumps = g.Record<TPompaList>(1, Grid::Pump);
  ASSERT_NE(pumps, nullptr);
  ASSERT_EQ(pumps->Variants.size(), 3u);
  EXPECT_EQ(pumps->Variants[0].PointCount, 4);
  EXPECT_EQ(pumps->Variants[0].FlowUnit, 6);
  EXPECT_EQ(pumps->Variants[1].FlowUnit, 5);
  EXPECT_EQ(pumps->Variants[1].H[2], 26.0);
  EXPECT_EQ(pumps->Variants[2].CoefA, -5.0);  // a reducer of one point
  const auto* losses = g.Record<TMOporList>(1, Grid::LocalLosses);
  ASSERT_NE(losses, nullptr);
  // Entries are found by kind code through LocalLossIndexOfKind, since the code is not the
  // position in the list.
  const TMOpor& elbow = losses->Items[static_cast<std::size_t>(LocalLossIndexOfKind(8))];
  EXPECT_EQ(elbow.Count, 2);
  EXPECT_EQ(elbow.Param1, 2.0);
  EXPECT_EQ(elbow.Param2, 45.0);
  EXPECT_EQ(losses->Items[static_cast<std::size_t>(LocalLossIndexOfKind(15))].Param1, 1.0);
  EXPECT_EQ(*g.Record<TdaneNWP>(1, Grid::StartNode), (TdaneNWP{100, 500, 100, 500, 160.25, 0}));
  EXPECT_EQ(*g.Record<TdodatkoweDaneNWK>(1, Grid::EndNode), (TdodatkoweDaneNWK{300.125, 480.5}));

  // Row 2 is withdrawn: stored with a negative length, shown with its absolute value.
  EXPECT_TRUE(SegmentIsWithdrawn(g, 2));
  EXPECT_FALSE(SegmentIsWithdrawn(g, 1));
  EXPECT_EQ(g.Text(2, Grid::Length), "120.75");

  // Row 3: a connection tree of four levels behind the segment demand.
  const auto* tree = g.Record<TPrzylaczeList>(3, Grid::SegmentDemand);
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->Items.size(), 2u);
  const TPrzylacze& meter = tree->Items[0].Children[0].Children[0].Children[1];
  EXPECT_EQ(meter.Name, "Wodomierz W2");
  EXPECT_EQ(meter.Flow, 0.0075);
  EXPECT_EQ(meter.Multiplier, 3.0);
  EXPECT_EQ(tree->Items[1].Name, "Szkoła nr 3");
  ASSERT_NE(g.Record<TPrzylaczeList>(3, Grid::NodeDemand), nullptr);
  EXPECT_EQ(g.Record<TPrzylaczeList>(1, Grid::SegmentDemand), nullptr);
  EXPECT_EQ(g.Text(3, Grid::Terrain), "147.05");

  // Row 4: the device counts one piece whatever its unit code.
  EXPECT_EQ(g.Text(4, Grid::LocalLosses), "2 szt");
  // The 16 is the device's unit code. Adding up the counts would give at least 16 pieces, while
  // the cell shows 2: one for the device and one for the other loss.
  EXPECT_EQ(g.Record<TMOporList>(4, Grid::LocalLosses)->Items[kDeviceLossKey].Count, 16);

  // Row 5: reversed once, Vmax pushed out of sight by the unit-loss criterion.
  EXPECT_EQ(*g.Record<TkierunekOdcinka>(5, Grid::SegmentName),
            (TkierunekOdcinka{-1, "Węzeł Źródlana-Żółkiewskiego"}));
  // The padding has the same 25 spaces as in the generated cells. The file stores the bare Vmax,
  // and the reader composes this text from it and the document's criterion.
  EXPECT_EQ(g.Text(5, Grid::Diameter), "90" + std::string(25, ' ') + "/1.5");
  EXPECT_EQ(g.Text(6, Grid::Pump), "-");
  EXPECT_FALSE(g.HasRecord(6, Grid::Pump));
  EXPECT_FALSE(g.HasRecord(6, Grid::LocalLosses));

  ASSERT_EQ(doc.route.size(), 4u);
  EXPECT_EQ(doc.route[1].node, "Węzeł Źródlana");
  // The first node has length 0, and each later one the length of the segment joining it to the
  // node before: row 1 with 350.5 brings the route to its second node.
  const std::vector<double> lengths = {0.0, 350.5, 260.4, 210.0};
  for (std::size_t i = 0; i < lengths.size(); ++i)
    EXPECT_EQ(doc.route[i].record.Length, lengths[i]);
}

// A route length is looked up once, at the moment the route line is read. Nodes whose segment
// comes later in the file keep 0, and reading the remaining rows does not fill it in. The rows
// themselves are read on both sides of the route line, so the count is still 6.
TEST(NetworkFileFixtures, RouteLineBetweenRowBlocksJoinsOnlyTheRowsReadBeforeIt) {
  const Document middle = ReadFixture("siec-12-trasa-w-srodku.tlv");
  const Document end = ReadFixture("siec-12.tlv");
  EXPECT_EQ(middle.counts.SegmentRowCount, 6);
  ASSERT_EQ(middle.route.size(), end.route.size());
  for (std::size_t i = 0; i < middle.route.size(); ++i)
    EXPECT_EQ(middle.route[i].node, end.route[i].node);
  // Row 5 joins the 2nd and 3rd nodes but comes after the route line.
  const std::vector<double> lengths = {0.0, 350.5, 0.0, 210.0};
  for (std::size_t i = 0; i < lengths.size(); ++i)
    EXPECT_EQ(middle.route[i].record.Length, lengths[i]) << i;
}

TEST(NetworkFileFixtures, Generation11HasConnectionListsAndRebuiltNodeRecords) {
  const Document doc = ReadFixture("siec-11.tlv");
  const TextGrid& g = doc.grid;
  ASSERT_EQ(doc.counts.SegmentRowCount, 3);
  EXPECT_EQ(doc.settings.Fluid, FluidKind::OtherLiquid);
  EXPECT_EQ(doc.settings.Density, 1000.0);
  const auto* tree = g.Record<TPrzylaczeList>(1, Grid::SegmentDemand);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->Items[0].Children[0].Children[0].Children[0].Name, "Licznik");
  EXPECT_EQ(g.Record<TPrzylaczeList>(3, Grid::NodeDemand)->Items[0].Name, "Zakład");
  // No lines C, D, E: direction from the names, start nodes from the rows and the source.
  EXPECT_EQ(*g.Record<TkierunekOdcinka>(2, Grid::SegmentName),
            (TkierunekOdcinka{1, "Rynek-Kościelna"}));
  EXPECT_EQ(*g.Record<TdaneNWP>(1, Grid::StartNode), (TdaneNWP{0, 0, 0, 0, 171.5, 0}));
  // The start node of row 2 is the end node of an earlier row, whose position, terrain 165.25 and
  // a value of 3.5 are copied. The position appears twice because the record holds it both as
  // integers and as decimals.
  EXPECT_EQ(*g.Record<TdaneNWP>(2, Grid::StartNode), (TdaneNWP{400, 0, 400, 0, 165.25, 3.5}));
  EXPECT_EQ(*g.Record<TdodatkoweDaneNWK>(2, Grid::EndNode), (TdodatkoweDaneNWK{550, -100}));
  EXPECT_TRUE(SegmentIsWithdrawn(g, 2));
  EXPECT_EQ(g.Text(2, Grid::LocalLosses), "3 szt");
  EXPECT_EQ(g.Text(1, Grid::Pump), "Pompa Ż");
  ASSERT_EQ(doc.route.size(), 3u);
  EXPECT_EQ(doc.route[2].record.Length, 150.5);
}

TEST(NetworkFileFixtures, Generation10HasNoConnectionListsAndNamesOfEight) {
  const Document doc = ReadFixture("siec-10.tlv");
  const TextGrid& g = doc.grid;
  ASSERT_EQ(doc.counts.SourceCount, 2);
  // Exactly eight characters with a space inside. The width counts characters and not bytes: in
  // UTF-8 this name takes more than eight bytes, so a cut by bytes would lose its end.
  EXPECT_EQ(doc.zrodlaGrid.Text(2, 1), "Źródło B");
  EXPECT_EQ(doc.zrodlaGrid.Text(2, 2), "148.50");
  ASSERT_EQ(doc.counts.SegmentRowCount, 3);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_FALSE(g.HasRecord(r, Grid::SegmentDemand)) << r;
    EXPECT_FALSE(g.HasRecord(r, Grid::NodeDemand)) << r;
  }
  EXPECT_EQ(g.Text(1, Grid::SegmentName), "Odcinek pierwszy");
  EXPECT_EQ(g.Text(1, Grid::StartNode), "Ujęcie A");
  EXPECT_EQ(g.Text(3, Grid::EndNode), "Łąkowa");
  EXPECT_EQ(g.Text(3, Grid::Diameter), "90" + std::string(25, ' ') + "/1.2");
  EXPECT_EQ(g.Text(1, Grid::Pump), "P1, P2, P3");
  EXPECT_EQ(g.Text(2, Grid::LocalLosses), "5 szt");
  // Node records rebuilt from the source and from the row ending in the start node.
  EXPECT_EQ(*g.Record<TdaneNWP>(1, Grid::StartNode), (TdaneNWP{10, 20, 10, 20, 120, 0}));
  // Row 3 starts where row 1 ends, so the record takes the position (150, 20) and the terrain 118
  // from that row. Row 1 starts at a source, so its record comes from the source table and ends in
  // 0.
  EXPECT_EQ(*g.Record<TdaneNWP>(3, Grid::StartNode), (TdaneNWP{150, 20, 150, 20, 118, 1.5}));
  ASSERT_EQ(doc.route.size(), 3u);
  EXPECT_EQ(doc.route[2].node, "Łąkowa");
  EXPECT_EQ(doc.route[2].record.Length, 75.5);
}

TEST(NetworkFileFixtures, OldestGenerationGetsTheDefaultsItLacks) {
  const Document doc = ReadFixture("siec-dos.tlv");
  const TextGrid& g = doc.grid;
  ASSERT_EQ(doc.counts.SourceCount, 1);
  EXPECT_EQ(doc.zrodlaGrid.Text(1, 1), "ZBIO");
  ASSERT_EQ(doc.counts.SegmentRowCount, 3);
  // This generation has no segment names, so the cell is empty. The direction record of row 3
  // still gets a name, made of the two node names.
  EXPECT_EQ(g.Text(1, Grid::SegmentName), "");
  EXPECT_EQ(g.Text(1, Grid::EndNode), "Łąka");
  EXPECT_EQ(g.Text(3, Grid::EndNode), "Węz1");
  EXPECT_EQ(g.Text(1, Grid::Diameter), "110");
  EXPECT_EQ(*g.Record<TkierunekOdcinka>(3, Grid::SegmentName), (TkierunekOdcinka{1, "Łąka-Węz1"}));
  EXPECT_EQ(*g.Record<TdaneNWP>(1, Grid::StartNode), (TdaneNWP{0, 100, 0, 100, 180, 0}));
  EXPECT_EQ(*g.Record<TdaneNWP>(3, Grid::StartNode), (TdaneNWP{100, 100, 100, 100, 175.5, 1.2}));
  EXPECT_EQ(*g.Record<TdodatkoweDaneNWK>(2, Grid::EndNode), (TdodatkoweDaneNWK{200, 150}));
  EXPECT_TRUE(SegmentIsWithdrawn(g, 2));

  // The first pump has neither a name nor a unit; its curve coefficients are refitted.
  const auto* pumps = g.Record<TPompaList>(1, Grid::Pump);
  ASSERT_NE(pumps, nullptr);
  ASSERT_EQ(pumps->Variants.size(), 2u);
  EXPECT_EQ(pumps->Variants[0].Name, "jest");
  // A pump stored without a unit takes the flow unit of the file's header, not a fixed one.
  EXPECT_EQ(pumps->Variants[0].FlowUnit, doc.settings.FlowUnit);
  EXPECT_EQ(pumps->Variants[0].PointCount, 3);
  // Fits a copy again and expects the same coefficient. This shows that the value in the document
  // follows from the points, without writing a rounded number into the test.
  TPompa refit = pumps->Variants[0];
  FitCharacteristic(refit);
  EXPECT_EQ(refit.CoefA, pumps->Variants[0].CoefA);
  EXPECT_EQ(g.Text(1, Grid::Pump), "jest, Druga");

  // A gate valve stored open as H/d = 0 becomes H/d = 1; one with H/d = 0.5 stays.
  const auto gate = static_cast<std::size_t>(LocalLossIndexOfKind(15));
  EXPECT_EQ(g.Record<TMOporList>(1, Grid::LocalLosses)->Items[gate].Param1, 1.0);
  EXPECT_EQ(g.Record<TMOporList>(1, Grid::LocalLosses)->Items[gate].Count, 2);
  EXPECT_EQ(g.Record<TMOporList>(3, Grid::LocalLosses)->Items[gate].Param1, 0.5);
  ASSERT_EQ(doc.route.size(), 3u);
  EXPECT_EQ(doc.route[2].record.Length, 90.0);
}

// --- Small files written inline -----------------------------------------------------------

const std::string kHeader12 =
    "12  5   0.100    0.000    1.000 1   10.000   999.7000  1.30000000E-03";

// One row block of generation 12 after its number line, with the given P line and what
// follows it.
std::vector<std::string> Row12(const std::string& number, const std::string& length,
                               const std::vector<std::string>& afterNodes) {
  std::vector<std::string> lines = {number + " ",
                                    "               A                B              110 " + length +
                                        " 0   0.100    0.000    0.000    0.00 0 0   1.0",
                                    "1 A-B",
                                    "0 0                0                0    0.00    0.000",
                                    "               0                0"};
  lines.insert(lines.end(), afterNodes.begin(), afterNodes.end());
  return lines;
}

// Title, header and source count take the first three lines. The count is taken from the vector,
// so it agrees with the source lines; a test that needs a wrong count builds its lines itself.
std::vector<std::string> File12(const std::vector<std::vector<std::string>>& blocks,
                                const std::vector<std::string>& sources = {}) {
  std::vector<std::string> lines = {"Tytuł", kHeader12,
                                    IntText(static_cast<long long>(sources.size()))};
  lines.insert(lines.end(), sources.begin(), sources.end());
  for (const auto& block : blocks) lines.insert(lines.end(), block.begin(), block.end());
  return lines;
}

const std::vector<std::string> kNoPumpNoLists = {"0", "Pro=  0", "Prw=  0"};
const std::vector<std::string> kBlockA = Row12("1", "   10.00", kNoPumpNoLists);
const std::vector<std::string> kBlockB = Row12("2", "   20.00", kNoPumpNoLists);

// The sign of the length carries the withdrawn mark. A negative zero must not count as one, and
// the cell shows the length without its sign.
TEST(NetworkFileWithdrawn, OnlyANonZeroNegativeLengthIsWithdrawn) {
  const Document doc = Read(
      File12({Row12("1", "   -0.00", kNoPumpNoLists), Row12("2", "   -5.00", kNoPumpNoLists)}));
  EXPECT_FALSE(SegmentIsWithdrawn(doc.grid, 1));
  EXPECT_EQ(doc.grid.Text(1, Grid::Length), "0");
  EXPECT_TRUE(SegmentIsWithdrawn(doc.grid, 2));
  EXPECT_EQ(doc.grid.Text(2, Grid::Length), "5");

  // The same rule seen from the writer. The mark on a row of length 0 does not survive, because -0
  // reads back as plain 0. A length typed as -7 in a row that is not withdrawn is written without
  // its sign, or it would come back as withdrawn.
  Document written = Read(File12({Row12("1", "    0.00", kNoPumpNoLists), kBlockB}));
  written.grid.SetRecord(1, Grid::Number, TWycof{true});
  written.grid.SetText(2, Grid::Length, "-7");  // typed negative, not withdrawn
  const Document back = Read(Written(written));
  EXPECT_FALSE(SegmentIsWithdrawn(back.grid, 1));
  EXPECT_FALSE(SegmentIsWithdrawn(back.grid, 2));
  EXPECT_EQ(back.grid.Text(2, Grid::Length), "7");
}

struct PumpCountCase {
  const char* name;
  int variants;
  int firstPoints;  // valid points of the first pump
  // For one variant the line is the number of points of the first pump; for two or three it is ten
  // times the variants plus that number. Three variants with four points give 34, and with ten
  // points 30 + 10 = 40. A pump without a valid point counts as having one, hence "1" and "31".
  std::string pLine;
};

class NetworkFilePumpCount : public testing::TestWithParam<PumpCountCase> {};

TEST_P(NetworkFilePumpCount, PumpCountLineTellsVariantsAndFirstPoints) {
  const PumpCountCase& c = GetParam();
  Document doc = Read(File12({Row12("1", "   10.00", kNoPumpNoLists)}));
  TPompaList list;
  for (int v = 0; v < c.variants; ++v) {
    TPompa pump;
    pump.Name = "P" + IntText(v + 1);
    // The first pump gets the number of points under test and the others two. Flow goes 10, 20, 30
    // and head 50, 45, 40, which are short decimals, so the whole list can be compared exactly
    // after reading.
    for (int i = 0; i < (v == 0 ? c.firstPoints : 2); ++i) {
      pump.Q[static_cast<std::size_t>(i)] = 10.0 * (i + 1);
      pump.H[static_cast<std::size_t>(i)] = 50.0 - 5.0 * i;
    }
    // The negative flow makes the first point invalid, so the fit that follows finds no valid
    // point.
    if (v == 0 && c.firstPoints == 0) pump.Q[0] = -1.0;  // no valid point at all
    FitCharacteristic(pump);
    list.Variants.push_back(pump);
  }
  doc.grid.SetRecord(1, Grid::Pump, list);
  const std::vector<std::string> lines = Written(doc);
  // Fatal, since the next check indexes the vector at 8.
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines[8], c.pLine);  // after the header, the source count and lines A..E
  Document back = Read(lines);
  const auto* read = back.grid.Record<TPompaList>(1, Grid::Pump);
  ASSERT_NE(read, nullptr);
  // Compares whole lists, so the number of variants, names, points and fitted coefficients must
  // all come back.
  EXPECT_EQ(*read, list);
  EXPECT_EQ(Written(back), lines);
}

INSTANTIATE_TEST_SUITE_P(Variants, NetworkFilePumpCount,
                         testing::Values(PumpCountCase{"OneOfFour", 1, 4, "4"},
                                         PumpCountCase{"TwoOfFour", 2, 4, "24"},
                                         PumpCountCase{"ThreeOfFour", 3, 4, "34"},
                                         PumpCountCase{"ThreeOfTen", 3, 10, "40"},
                                         PumpCountCase{"OneWithoutValidPoint", 1, 0, "1"},
                                         PumpCountCase{"ThreeWithoutValidFirstPoint", 3, 0, "31"}),
                         [](const testing::TestParamInfo<PumpCountCase>& param) {
                           return param.param.name;
                         });

// Appending keeps the sources, rows and route nodes already there and adds the new ones behind
// them, while the settings are replaced by those of the file read last.
TEST(NetworkFileAppend, TwoSourcesAppendedToThreeGiveFiveAndTheNewSettings) {
  Document doc = ReadFixture("siec-dos.tlv");
  // The fixture has one source. Two more are added by hand: the table is enlarged first, to 3
  // sources and row 0, then the cells are set, and the count last.
  doc.zrodlaGrid.SetRowCount(4);
  for (int r = 2; r <= 3; ++r) {
    doc.zrodlaGrid.SetText(r, 1, "Z" + IntText(r));
    doc.zrodlaGrid.SetText(r, 2, "100.00");
  }
  doc.counts.SourceCount = 3;
  const int rowsBefore = doc.counts.SegmentRowCount;
  const std::size_t routeBefore = doc.route.size();
  const std::string firstEnd = doc.grid.Text(1, Grid::EndNode);

  SilentDialogs quiet;
  // The `false` asks to append. The new sources therefore land in rows 4 and 5 and the new
  // segments after the three rows of the old file.
  ASSERT_TRUE(ReadNetworkLines(doc, FixtureLines("siec-12.tlv"), false, quiet));
  EXPECT_EQ(doc.counts.SourceCount, 5);
  EXPECT_EQ(doc.zrodlaGrid.RowCount(), 6);
  EXPECT_EQ(doc.zrodlaGrid.Text(1, 1), "ZBIO");
  EXPECT_EQ(doc.zrodlaGrid.Text(3, 1), "Z3");
  EXPECT_EQ(doc.zrodlaGrid.Text(4, 1), "Zbiornik Główny");
  EXPECT_EQ(doc.zrodlaGrid.Text(5, 1), "Studnia Łąkowa");
  EXPECT_EQ(doc.settings.FileVersion, 12);
  EXPECT_EQ(doc.settings.FlowUnit, 6);
  EXPECT_EQ(doc.settings.DemandMultiplier, 1.2);
  EXPECT_EQ(doc.settings.CombinedText, "Osiedle Zielone~Wariant podstawowy");
  EXPECT_EQ(doc.counts.SegmentRowCount, rowsBefore + 6);
  EXPECT_EQ(doc.grid.Text(1, Grid::EndNode), firstEnd);
  EXPECT_EQ(doc.grid.Text(rowsBefore + 1, Grid::SegmentName), "Magistrala");
  EXPECT_EQ(doc.route.size(), routeBefore + 4);
  EXPECT_EQ(doc.route[routeBefore].node, "Zbiornik Główny");
  EXPECT_EQ(doc.route[routeBefore].record.Length, 0.0);
  // The route line ends the file: every node has the length RouteSegment finds now.
  for (std::size_t i = routeBefore + 1; i < doc.route.size(); ++i) {
    double length = 0.0;
    // The lookup runs over the joined tables, so a segment that was in the document before counts
    // too. The first appended node is left out of the loop: it starts a route of its own and has
    // length 0.
    RouteSegment(doc, doc.route[i - 1].node, doc.route[i].node, length, false, quiet);
    EXPECT_EQ(doc.route[i].record.Length, length) << i;
  }
}

TEST(NetworkFileAppend, IntoANewDocumentUsesItsEmptyFirstRows) {
  Document doc = NewDocument();
  SilentDialogs quiet;
  ASSERT_TRUE(ReadNetworkLines(doc, FixtureLines("siec-11.tlv"), false, quiet));
  EXPECT_EQ(doc.counts.SourceCount, 1);
  // One source in row 1 and row 0 before it. The blank row of a new document is filled; otherwise
  // there would be 3 rows here and an empty line before the first source.
  EXPECT_EQ(doc.zrodlaGrid.RowCount(), 2);
  EXPECT_EQ(doc.counts.SegmentRowCount, 3);
  EXPECT_EQ(doc.grid.RowCount(), 4);
  EXPECT_EQ(doc.grid.Text(1, Grid::Margin), "*");
}

// --- Failures -----------------------------------------------------------------------------

TEST(NetworkFileFailure, FileEndingInsideARowBlockKeepsTheRowsReadWhole) {
  const std::vector<std::string> whole = FixtureLines("siec-12.tlv");
  // Row 3 of the fixture starts with the line "3 " (its empty segment name).
  const auto row3 =
      static_cast<std::size_t>(std::find(whole.begin(), whole.end(), "3 ") - whole.begin());
  const auto row4 = static_cast<std::size_t>(
      std::find(whole.begin(), whole.end(), "4 Zasilanie 2") - whole.begin());
  // A search that finds nothing gives whole.size(). If the line of row 3 were missing, row3 could
  // not be below row4, and the loop would otherwise run without testing anything.
  ASSERT_LT(row3, row4);
  // Starts with just the number line of row 3 kept and ends one line short of the whole block, so
  // row 3 is incomplete at each cut. Keeping row4 lines would make it complete.
  for (std::size_t cut = row3 + 1; cut < row4; ++cut) {
    SCOPED_TRACE("lines kept: " + std::to_string(cut));
    const std::vector<std::string> lines(whole.begin(),
                                         whole.begin() + static_cast<std::ptrdiff_t>(cut));
    Document doc = NewDocument();
    ScriptedDialogs dialogs;
    EXPECT_FALSE(ReadNetworkLines(doc, lines, true, dialogs));
    // The message names the last line, where the file ended before a field.
    ASSERT_EQ(dialogs.Texts().size(), 1u);
    // Finding the text at position 0 means that the message begins with it. The rest is left open,
    // because the field named depends on where the cut falls.
    EXPECT_EQ(dialogs.Texts()[0].rfind(
                  kRowsError + "\r\nWiersz " + std::to_string(cut) + " pliku, pole „", 0),
              0u)
        << dialogs.Texts()[0];
    // The unfinished row 3 is taken out again, from the count and from the table, which has 2 rows
    // and row 0. Sources read before it stay, and the route line at the end was not reached.
    EXPECT_EQ(doc.counts.SegmentRowCount, 2);
    EXPECT_EQ(doc.grid.RowCount(), 3);
    EXPECT_EQ(doc.grid.Text(2, Grid::SegmentName), "Łącznik");
    EXPECT_EQ(doc.counts.SourceCount, 2);
    EXPECT_TRUE(doc.route.empty());
  }
}

struct FailureCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> messages;
  int sources;  // kept after the read
  int rows;
  std::size_t routeNodes;
};

class NetworkFileFailures : public testing::TestWithParam<FailureCase> {};

// The document starts with the contents of a whole fixture, so anything left over from it would
// show in the counts. What remains after a failure is what was read from the failing file: its
// whole sources, its whole rows and the route nodes before the bad one.
TEST_P(NetworkFileFailures, GiveTheirMessagesAndKeepWhatWasRead) {
  const FailureCase& c = GetParam();
  Document doc = ReadFixture("siec-12.tlv");
  ScriptedDialogs dialogs;
  EXPECT_FALSE(ReadNetworkLines(doc, c.lines, true, dialogs));
  EXPECT_EQ(dialogs.Texts(), c.messages);
  EXPECT_EQ(doc.counts.SourceCount, c.sources);
  EXPECT_EQ(doc.counts.SegmentRowCount, c.rows);
  EXPECT_EQ(doc.route.size(), c.routeNodes);
  // Even after a failure that leaves nothing, the table keeps row 0 and one empty row.
  EXPECT_EQ(doc.zrodlaGrid.RowCount(), std::max(c.sources, 1) + 1);
  EXPECT_EQ(doc.grid.RowCount(), std::max(c.rows, 1) + 1);
}

// One blank, a name padded to 16 characters, then level, terrain, X and Y. The leading blank and
// the width are what mark the name as one of 16 characters.
const std::string kSourceA = " " + PadLeft("A", 16) + "  100.00000    10.00 0 0";

// The line after a stage's message: the line of the file and the field that failed.
std::string At(int line, const std::string& field, const std::string& text) {
  return "\r\nWiersz " + std::to_string(line) + " pliku, pole „" + field + "”: " + text;
}
// Stands in place of the field's text when the lines have run out. A field absent from a line that
// is there is reported as "brak wartości" instead.
const std::string kEnd = "plik kończy się przed tym polem";

// Puts groups of lines one after the other, so a case can mix lines of its own with a ready block.
// Line numbers in the messages follow from the sizes of the groups.
std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkFileFailures,
    testing::Values(
        FailureCase{
            "EmptyFile",
            {},
            {kHeaderError + At(1, "tytuł", kEnd), kSourcesError + At(1, "liczba źródeł", kEnd)},
            0,
            0,
            0},
        FailureCase{"BadHeaderReadsOn",
                    Join({{"Tytuł", "12 x"}, {"1", kSourceA}, kBlockA}),
                    {kHeaderError + At(2, "jednostka strumienia", "x")},
                    1,
                    1,
                    0},
        FailureCase{"FlowUnitOutsideItsTable",
                    Join({{"Tytuł", "12  9   0.100 0 1 1 10 999.7 0.0013", "0"}, kBlockA}),
                    {kHeaderError + At(2, "jednostka strumienia", "9")},
                    0,
                    1,
                    0},
        FailureCase{"NegativeSourceCount",
                    {"Tytuł", kHeader12, "-1"},
                    {kSourcesError + At(3, "liczba źródeł", "-1")},
                    0,
                    0,
                    0},
        FailureCase{"MissingSourceSkipsTheRows",
                    Join({{"Tytuł", kHeader12, "3", kSourceA, kSourceA}, kBlockA}),
                    {kSourcesError + At(7, "rzędna zwierciadła", "A")},
                    2,
                    0,
                    0},
        FailureCase{
            "SourceLevelNotANumber",
            Join({{"Tytuł", kHeader12, "2", kSourceA, " " + PadLeft("B", 16) + " abc 10 0 0"},
                  kBlockA}),
            {kSourcesError + At(5, "rzędna zwierciadła", "abc")},
            1,
            0,
            0},
        FailureCase{"RouteShorterThanItsCount",
                    Join({File12({kBlockA}), {"-3 " + PadLeft("A", 16) + " " + PadLeft("B", 16)}}),
                    {kRowsError + At(12, "węzeł trasy", "brak wartości")},
                    0,
                    1,
                    2},
        FailureCase{"PumpCountOfNoVariant",
                    File12({Row12("1", "10", {"15", "5 P", "1 1", "Pro=  0", "Prw=  0"})}),
                    {kRowsError + At(9, "liczba punktów pompy", "15")},
                    0,
                    0,
                    0},
        FailureCase{
            "PumpUnitOutsideItsTable",
            File12({kBlockA, Row12("2", "10", {"1", "9 P", "10 40", "Pro=  0", "Prw=  0"})}),
            {kRowsError + At(18, "jednostka strumienia pompy", "9")},
            0,
            1,
            0},
        // 1e308 m3/h once fitted to a pump of no head at all.
        FailureCase{
            "PumpFlowNoPumpHas",
            File12({kBlockA, Row12("2", "10", {"1", "5 P", "1e308 40", "Pro=  0", "Prw=  0"})}),
            {kRowsError + At(19, "Q pompy", "1e308") + " (strumień większy niż 10000 m3/s)"},
            0,
            1,
            0},
        FailureCase{"NegativeConnectionCount",
                    File12({kBlockA, Row12("2", "10", {"0", "Pro= -1", "Prw=  0"})}),
                    {kRowsError + At(18, "liczba przyłączy", "-1")},
                    0,
                    1,
                    0},
        FailureCase{"HugeConnectionCountEndsWithTheLines",
                    File12({kBlockA, Row12("2", "10", {"0", "Pro=2000000000"})}),
                    {kRowsError + At(18, "numer przyłącza", kEnd)},
                    0,
                    1,
                    0},
        FailureCase{"TextAfterTheRows",
                    Join({File12({kBlockA}), {"koniec"}}),
                    {kRowsError + At(12, "numer odcinka", "koniec")},
                    0,
                    1,
                    0}),
    [](const testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

// The lines as a Windows-1250 file, each followed by `lineEnd`; without an end after the last
// line when `lastEnd` is false.
std::string FileText(const std::vector<std::string>& lines, const std::string& lineEnd,
                     bool lastEnd = true) {
  std::string bytes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string encoded;
    std::string badChar;
    // A character that Windows-1250 lacks is reported by name, since the test data would then
    // differ from what the case describes.
    EXPECT_TRUE(Utf8ToCp1250(lines[i], encoded, badChar)) << badChar;
    bytes += encoded;
    // Without lastEnd the ending is left off after the last line: two lines give "a\r\nb" instead
    // of "a\r\nb\r\n".
    if (lastEnd || i + 1 < lines.size()) bytes += lineEnd;
  }
  return bytes;
}

// Runs the cases above once more through a real file. Messages carry line numbers, so a reader
// that counted CR and LF apart, or missed a last line without an ending, would name the wrong
// line.
TEST_P(NetworkFileFailures, GiveTheSameMessagesFromAFileWhateverItsLineEnds) {
  const FailureCase& c = GetParam();
  test::TempDir dir;
  const std::string path = (dir / "dane.tlv").string();
  struct Variant {
    const char* name;
    std::string lineEnd;
    bool lastEnd;
  };
  for (const Variant& v : {Variant{"crlf", "\r\n", true}, Variant{"lf", "\n", true},
                           Variant{"no last line end", "\r\n", false}}) {
    // An empty last line without an ending leaves no bytes behind, so the file would hold one line
    // fewer than the case lists. An empty file passes this check and is tested.
    if (!v.lastEnd && !c.lines.empty() && c.lines.back().empty()) continue;
    SCOPED_TRACE(v.name);
    PutBytes(path, FileText(c.lines, v.lineEnd, v.lastEnd));
    Document doc = ReadFixture("siec-12.tlv");
    ScriptedDialogs dialogs;
    EXPECT_FALSE(ReadNetworkFile(doc, path, true, dialogs));
    EXPECT_EQ(dialogs.Texts(), c.messages);
    EXPECT_EQ(doc.counts.SourceCount, c.sources);
    EXPECT_EQ(doc.counts.SegmentRowCount, c.rows);
    EXPECT_EQ(doc.route.size(), c.routeNodes);
  }
}

// A file that cannot be opened is found out before the document is touched, so its six rows stay.
// This differs from a file with bad contents, where the old data are already gone.
TEST(NetworkFileFailure, UnreadableFileLeavesTheDocument) {
  test::TempDir dir;
  Document doc = ReadFixture("siec-12.tlv");
  ScriptedDialogs dialogs;
  EXPECT_FALSE(ReadNetworkFile(doc, (dir / "brak.tlv").string(), true, dialogs));
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].kind, ScriptedDialogs::Kind::Error);
  EXPECT_EQ(doc.counts.SegmentRowCount, 6);
}

// --- Reader details -------------------------------------------------------------------------

TEST(NetworkFileReader, OldVersionsShowTheirNotices) {
  struct Case {
    int version;
    std::vector<std::string> notices;
  };
  // Version 2 gives both notices, the one on hPa first. Versions 10, 11 and 12 give none, and the
  // others tried, including 13 above the current one, give the DOS notice. The notices do not make
  // the read fail, and the version is kept as the file had it.
  const Case cases[] = {{2, {kHpaNotice, kDosNotice}},
                        {1, {kDosNotice}},
                        {9, {kDosNotice}},
                        {13, {kDosNotice}},
                        {10, {}},
                        {11, {}},
                        {12, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Document doc = NewDocument();
    ScriptedDialogs dialogs;
    EXPECT_TRUE(ReadNetworkLines(
        doc, {"T", IntText(c.version) + "  5 0.1 0 1 1 10 999.7 0.0013", "0"}, true, dialogs));
    EXPECT_EQ(dialogs.Texts(), c.notices);
    EXPECT_EQ(doc.settings.FileVersion, c.version);
  }
}

TEST(NetworkFileReader, NameWidthIsToldByTheFirstSourceLine) {
  struct Case {
    const char* line;
    int width;
  };
  // The widths count characters, so " Łąka 1.0" gives 4 although its letters take more bytes.
  // Right-aligned names count with their padding: "    Z 1.0" is a name of 4 as well. A line too
  // short to tell, or an empty one, gives 16.
  const Case cases[] = {
      {" ZBIO  210.00000", 4},
      {" Łąka 1.0", 4},
      {"    Z 1.0", 4},
      {" Ujęcie A  150.00000", 8},
      {"         Ujęcie A  150.00000", 16},  // 9th character a space
      {"             ZBIO  210.0", 16},
      {"  Zbiornik Główny  182.5", 16},
      {" AB", 16},
      {"", 16},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectNameWidth(c.line), c.width) << c.line;
}

// Names are normally measured on the first source line; without sources the version decides. A
// route line starts with minus the number of its nodes, so "-2" announces two names, read by width
// and not split at spaces.
TEST(NetworkFileReader, NoSourcesGiveWidthsByVersion) {
  // Generation 12 without sources reads 16-character route names, older ones 4.
  const Document v12 = Read(
      {"T", kHeader12, "0", "-2 " + PadLeft("Węzeł nr 1", 16) + " " + PadLeft("Węzeł nr 2", 16)});
  ASSERT_EQ(v12.route.size(), 2u);
  EXPECT_EQ(v12.route[1].node, "Węzeł nr 2");
  const Document v11 = Read({"T", "11  5 0.1 0 1 1 10 999.7 0.0013", "0", "-2 Łąka Góra"});
  ASSERT_EQ(v11.route.size(), 2u);
  EXPECT_EQ(v11.route[1].node, "Góra");
}

TEST(NetworkFileReader, SourceNamesWithSpacesReadBackWhereverTheSpaceIs) {
  // Every name of 3 to 16 characters with a space inside, as the first source, a node and a
  // route node: the file the writer makes reads back into the same names and lines.
  std::vector<std::string> names = {"Zb Dolny 2", "Ł ó", "Węzeł  nr 1"};
  // Covers each inner position for lengths 3 to 16, from "Z Z" on, without a space at either end.
  // That makes 1 + 2 + ... + 14 = 105 names besides the three above.
  for (std::size_t length = 3; length <= 16; ++length) {
    for (std::size_t space = 1; space + 1 < length; ++space) {
      std::string name(length, 'Z');
      name[space] = ' ';
      names.push_back(name);
    }
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string node = PadLeft(name, 16);
    // Laid out exactly as the writer lays them out, since the last check compares the writer's
    // lines with these character for character. A change of format in the writer has to be made
    // here too.
    const std::vector<std::string> lines = {
        "T",
        kHeader12,
        "1",
        " " + node + "  150.00000   100.00 0 0",
        "1 ",
        node + " " + node +
            "              110    10.00 0   0.100    0.000    0.000    0.00 0 0   "
            "1.0",
        "1 " + name + "-" + name,
        "0 0                0                0    0.00    0.000",
        "               0                0",
        "0",
        "Pro=  0",
        "Prw=  0",
        "-1 " + node};
    Document doc = Read(lines);
    EXPECT_EQ(doc.zrodlaGrid.Text(1, ZrodlaGrid::Name), name);
    // Shows that the name ended where it should. With a width taken too small, the rest of the
    // name would be read as the level.
    EXPECT_EQ(doc.zrodlaGrid.Text(1, ZrodlaGrid::Surface), "150.00");
    EXPECT_EQ(doc.grid.Text(1, Grid::StartNode), name);
    EXPECT_EQ(doc.grid.Text(1, Grid::EndNode), name);
    ASSERT_EQ(doc.route.size(), 1u);
    EXPECT_EQ(doc.route[0].node, name);
    EXPECT_EQ(Written(doc), lines);
  }
}

TEST(NetworkFileReader, FirstSourceLineIsReadAsCells) {
  // A decimal comma reads as a point and "-" as 0, as in a cell.
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  EXPECT_TRUE(
      ReadNetworkLines(doc,
                       {"T", kHeader12, "2", " " + PadLeft("ZB1", 16) + "   210,5   -   7 0",
                        " " + PadLeft("ZB2", 16) + "   211.25   180.125 1 2"},
                       true, dialogs));
  EXPECT_TRUE(dialogs.Texts().empty());
  // Formatting to two decimals happens after the conversion, so "210,5" becomes "210.50" and "-"
  // becomes "0.00". The length in a row block is stricter: a decimal comma there fails the read.
  EXPECT_EQ(doc.zrodlaGrid.Text(1, 2), "210.50");
  EXPECT_EQ(doc.zrodlaGrid.Text(1, 3), "0.00");
  EXPECT_EQ(doc.zrodlaGrid.Text(1, 4), "7");
  EXPECT_EQ(doc.zrodlaGrid.Text(1, 5), "0");
  EXPECT_EQ(doc.zrodlaGrid.Text(2, 3), "180.12");  // halves to even
  EXPECT_EQ(doc.zrodlaGrid.Text(2, 5), "2");
}

TEST(NetworkFileReader, FieldOfTheFirstSourceLineThatDoesNotConvertFailsTheRead) {
  // The same typo in the first and in the second source line fails the read alike.
  const std::string good = " " + PadLeft("ZB2", 16) + "  211.25000   180.00 1 2";
  // The level has the letter O where a zero belongs, so it looks like a number but does not
  // convert.
  const std::string typo = " " + PadLeft("ZB1", 16) + "  15O.00000   100.00 3 4";
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "first line" : "second line");
    Document doc = NewDocument();
    ScriptedDialogs dialogs;
    const std::vector<std::string> lines =
        Join({{"T", kHeader12, "2", first ? typo : good, first ? good : typo}, kBlockA});
    EXPECT_FALSE(ReadNetworkLines(doc, lines, true, dialogs));
    EXPECT_EQ(dialogs.Texts(),
              std::vector<std::string>{kSourcesError +
                                       At(first ? 4 : 5, "rzędna zwierciadła", "15O.00000")});
    // A source is counted once its line has been read whole. The typo in the first line leaves
    // none, and in the second it leaves the one before it. Either way the rows are skipped.
    EXPECT_EQ(doc.counts.SourceCount, first ? 0 : 1);
    EXPECT_EQ(doc.counts.SegmentRowCount, 0);
  }
  // Integers of the first line are integers too.
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  EXPECT_FALSE(ReadNetworkLines(
      doc, {"T", kHeader12, "1", " " + PadLeft("ZB1", 16) + "  150.00000   100.00 3 4.5"}, true,
      dialogs));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{kSourcesError + At(4, "Y", "4.5")});
}

TEST(NetworkFileReader, FieldMissingFromTheFirstSourceLineFailsTheRead) {
  // As a field missing from a later source line does: no terrain of 0 taken for it.
  struct Case {
    const char* label;
    std::string version;
    std::string line;
    std::string field;
  };
  const Case cases[] = {
      {"current generation", "12", " " + PadLeft("Zbiornik", 16) + "  150.00000", "rzędna terenu"},
      {"names of eight", "11", " Zbiornik 150.00000", "rzędna terenu"},
      {"no position", "12", " " + PadLeft("Zbiornik", 16) + "  150.00000   100.00", "X"},
      {"no Y", "11", " Zbiornik 150.00000 100.00 3", "Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Document doc = NewDocument();
    ScriptedDialogs dialogs;
    EXPECT_FALSE(ReadNetworkLines(
        doc, Join({{"T", c.version + "  5 0.1 0 1 1 10 999.7 0.0013", "1", c.line}, kBlockA}), true,
        dialogs));
    EXPECT_EQ(dialogs.Texts(),
              std::vector<std::string>{kSourcesError + At(4, c.field, "brak wartości")});
    EXPECT_EQ(doc.counts.SourceCount, 0);
    EXPECT_EQ(doc.counts.SegmentRowCount, 0);
  }
  // The same case from a stored file, so that it goes through decoding and splitting as well.
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  EXPECT_FALSE(ReadNetworkFile(doc, DataPath("zrodlo-bez-terenu.tlv"), true, dialogs));
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{kSourcesError + At(4, "rzędna terenu", "brak wartości")});
}

TEST(NetworkFileReader, CrCrLfLineEndsKeepTheFirstSourcesPosition) {
  // A stray CR before CR LF is a blank, in the first source line as everywhere else.
  std::string bytes = "T\r\r\n" + kHeader12 + "\r\r\n1\r\r\n " + PadLeft("ZB1", 16) +
                      "  150.00000   100.00 3 4\r\r\n";
  for (const std::string& line : kBlockA) bytes += line + "\r\r\n";
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  EXPECT_TRUE(ReadNetworkLines(doc, SplitLines(bytes), true, dialogs));
  EXPECT_TRUE(dialogs.Texts().empty());
  EXPECT_EQ(doc.zrodlaGrid.Text(1, ZrodlaGrid::X), "3");
  // Y is the last field of its line, so the stray CR follows it directly. If the CR were taken as
  // part of the field, the text would no longer convert to an integer.
  EXPECT_EQ(doc.zrodlaGrid.Text(1, ZrodlaGrid::Y), "4");
  EXPECT_EQ(doc.counts.SegmentRowCount, 1);
}

// Every stored cell, text and record, of the three tables, and the route.
void ExpectSameCells(const Document& a, const Document& b) {
  // Stricter than ExpectSameData: it includes row 0 and all stored columns, and it compares route
  // lengths without exception. Settings are not compared. It suits two reads of the same text,
  // where nothing may differ.
  EXPECT_EQ(a.counts.SourceCount, b.counts.SourceCount);
  EXPECT_EQ(a.counts.SegmentRowCount, b.counts.SegmentRowCount);
  for (const auto& [x, y] :
       {std::pair{&a.zrodlaGrid, &b.zrodlaGrid}, std::pair{&a.grid, &b.grid}}) {
    ASSERT_EQ(x->RowCount(), y->RowCount());
    ASSERT_EQ(x->StoredColCount(), y->StoredColCount());
    for (int r = 0; r < x->RowCount(); ++r) EXPECT_TRUE(x->RowAt(r) == y->RowAt(r)) << "row " << r;
  }
  ASSERT_EQ(a.route.size(), b.route.size());
  for (std::size_t i = 0; i < a.route.size(); ++i) {
    EXPECT_EQ(a.route[i].node, b.route[i].node);
    EXPECT_EQ(a.route[i].record, b.route[i].record);
  }
}

// The search goes on behind the inserted text. Turning "\r\n" into "\r\r\n" leaves a "\r\n" inside
// the result, and starting again one character on would find it for ever. For the same reason
// `from` must not be empty, as it would match at each position.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A file is read from its text as its lines are read: every generation, with the line ends
// and the bytes a file may hold.
TEST(NetworkFileReader, FileReadsAsItsLines) {
  test::TempDir dir;
  const std::string path = (dir / "dane.tlv").string();
  for (const char* name : {"siec-12.tlv", "siec-12-trasa-w-srodku.tlv", "siec-11.tlv",
                           "siec-10.tlv", "siec-dos.tlv"}) {
    const std::string bytes = FileBytes(DataPath(name));
    // The "no last line end" variant cuts off two bytes, which must be the line ending and not
    // data.
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << name;
    const std::pair<const char*, std::string> variants[] = {
        {"as written", bytes},
        {"lf", Replaced(bytes, "\r\n", "\n")},
        {"cr cr lf", Replaced(bytes, "\r\n", "\r\r\n")},
        {"no last line end", bytes.substr(0, bytes.size() - 2)},
        {"blank lines after", bytes + "   \r\n\t\r\n\r\n"},
        {"undefined byte in the title", "\x81" + bytes},
        {"cut inside a row", bytes.substr(0, bytes.size() * 2 / 3)},
    };
    for (const auto& [variant, text] : variants) {
      SCOPED_TRACE(std::string(name) + ", " + variant);
      PutBytes(path, text);
      Document fromFile = NewDocument();
      ScriptedDialogs fileDialogs;
      const bool fileOk = ReadNetworkFile(fromFile, path, true, fileDialogs);
      Document fromLines = NewDocument();
      ScriptedDialogs lineDialogs;
      // The other way to the same result: the bytes are decoded and split here, then read as
      // lines. Both reads must agree on success, messages and cells. The outcome itself is not
      // prescribed, because a variant cut at two thirds of its bytes may well fail.
      const bool linesOk =
          ReadNetworkLines(fromLines, SplitLines(Cp1250ToUtf8(text)), true, lineDialogs);
      EXPECT_EQ(fileOk, linesOk);
      EXPECT_EQ(fileDialogs.Texts(), lineDialogs.Texts());
      ExpectSameCells(fromFile, fromLines);
    }
  }
}

// Numbers at the edges of what the fields take, and the cell texts they give.
TEST(NetworkFileReader, NumbersAtTheEdgesOfTheFields) {
  struct Case {
    const char* name;
    std::string length;  // the length field of line B
    std::string cell;    // the length cell, or the message when the read fails
  };
  // Cells show up to eight significant digits: 9007199254740993 is first rounded to the even
  // neighbour 9007199254740992 and then shown as 9.0071993E15. A number too small for a double
  // becomes 0, while one too large fails the read, as do a decimal comma and a hexadecimal number.
  const std::vector<Case> cases = {
      {"plain", "100.00", "100"},
      {"leading point", ".5", "0.5"},
      {"trailing point", "5.", "5"},
      {"plus sign", "+25.5", "25.5"},
      {"negative zero is not withdrawn", "-0", "0"},
      {"2^53 + 1 rounds to even", "9007199254740993", "9.0071993E15"},
      {"largest exact power", "1e22", "1E22"},
      {"beyond the exact powers", "1e23", "1E23"},
      {"small", "0.1e-21", "1E-22"},
      {"many digits", "0.1000000000000000055511151231257827", "0.1"},
      {"half at the eighth digit", "123456.785", "123456.78"},
      {"below the denormals", "1e-400", "0"},
      {"too large", "1e309", "1e309"},
      {"decimal comma", "12,5", "12,5"},
      {"hexadecimal", "0x10", "0x10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines = File12({Row12("1", c.length, kNoPumpNoLists)});
    Document doc = NewDocument();
    ScriptedDialogs dialogs;
    const bool read = ReadNetworkLines(doc, lines, true, dialogs);
    if (read) {
      EXPECT_TRUE(dialogs.Texts().empty());
      EXPECT_EQ(doc.grid.Text(1, Grid::Length), c.cell);
      // Holds for each length that is read here. The one with a minus sign is -0, which is not a
      // withdrawn segment.
      EXPECT_EQ(SegmentIsWithdrawn(doc.grid, 1), false);
    } else {
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{kRowsError + At(5, "długość", c.cell)});
      EXPECT_EQ(doc.counts.SegmentRowCount, 0);
    }
  }

  // Integers: X at the edges of int32.
  const std::pair<const char*, const char*> xs[] = {
      {"2147483647", "2147483647"}, {"-2147483648", "-2147483648"}, {"+7", "7"}, {"007", "7"}};
  for (const auto& [field, cell] : xs) {
    SCOPED_TRACE(field);
    std::vector<std::string> lines = File12({kBlockA});
    // Index 4 is the fifth line of the file, the one with the node names and the row's values. The
    // text searched for occurs once in it, and the first of its two integers, X, is replaced while
    // Y stays 0.
    lines[4] = Replaced(lines[4], "0.00 0 0   1.0", std::string("0.00 ") + field + " 0   1.0");
    Document doc = NewDocument();
    ScriptedDialogs dialogs;
    ASSERT_TRUE(ReadNetworkLines(doc, lines, true, dialogs)) << lines[4];
    EXPECT_EQ(doc.grid.Text(1, Grid::X), cell);
  }
  // The first two lie one step beyond the int32 limits. The other two are whole numbers written in
  // the manner of reals, which an integer field does not take.
  for (const char* field : {"2147483648", "-2147483649", "1.0", "1e3"}) {
    SCOPED_TRACE(field);
    std::vector<std::string> lines = File12({kBlockA});
    lines[4] = Replaced(lines[4], "0.00 0 0   1.0", std::string("0.00 ") + field + " 0   1.0");
    Document doc = NewDocument();
    ScriptedDialogs dialogs;
    EXPECT_FALSE(ReadNetworkLines(doc, lines, true, dialogs));
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{kRowsError + At(5, "X", field)});
  }
}

TEST(NetworkFileReader, LocalLossesAreReadByKindCodeUntilTheirCount) {
  // N = 4: the device (one piece whatever its code), two elbows and a free coefficient; an
  // unknown kind code is skipped but counted.
  const std::vector<std::string> after = {"0",
                                          "Pro=  0",
                                          "Prw=  0",
                                          "   99",
                                          "1 2 0",
                                          "   21",
                                          "    5.0000    20.0000        45",
                                          "    8",
                                          "    2.0000    30.0000         2",
                                          "   20",
                                          "    1.5000     0.0000         1"};
  std::vector<std::string> lines = File12({Row12("1", "10", after)});
  // The 4 after the length 10 is the number of entries that follow. It counts the unknown kind 99,
  // so the reader has to pass over that entry's second line as well to find the next kind code.
  lines[4] = "               A                B              110 10 4 0.1 0 0 0 0 0 1.0";
  const Document doc = Read(lines);
  ASSERT_EQ(doc.counts.SegmentRowCount, 1);
  const auto* losses = doc.grid.Record<TMOporList>(1, Grid::LocalLosses);
  ASSERT_NE(losses, nullptr);
  TMOporList expected = NewLocalLossList();
  // The last value is the count, the 45 at the end of the entry's second line. The fourth value is
  // not in the file and stays 0.
  expected.Items[kDeviceLossKey] = {21, 5.0, 20.0, 0.0, 45};
  expected.Items[static_cast<std::size_t>(LocalLossIndexOfKind(8))] = {8, 2.0, 30.0, 0.0, 2};
  expected.Items[static_cast<std::size_t>(LocalLossIndexOfKind(20))] = {20, 1.5, 0.0, 0.0, 1};
  EXPECT_EQ(*losses, expected);
  // One piece for the device, two elbows and one free coefficient make 4. That it equals the
  // number of entries is chance: the unknown kind adds no piece, and the elbows add two.
  EXPECT_EQ(doc.grid.Text(1, Grid::LocalLosses), "4 szt");
}

TEST(NetworkFileReader, GateValveRuleBelongsToTheOldestGeneration) {
  const std::vector<std::string> gate = {"   15", "    0.0000     0.0000         1"};
  // Generation 11 has names of 4 characters here, as there are no sources, and no lines C, D and E
  // between the row and its pump count. The 1 after the length 10 announces the single loss entry
  // added below.
  std::vector<std::string> v11 = {"T",
                                  "11  5 0.1 0 1 1 10 999.7 0.0013",
                                  "0",
                                  "1 ",
                                  "   A    B  110 10 1 0.1 0 0 0 0 0",
                                  "0",
                                  "Pro=  0",
                                  "Prw=  0"};
  v11.insert(v11.end(), gate.begin(), gate.end());
  const Document doc = Read(v11);
  ASSERT_EQ(doc.counts.SegmentRowCount, 1);
  EXPECT_EQ(doc.grid.Text(1, Grid::Diameter), "110");
  const auto index = static_cast<std::size_t>(LocalLossIndexOfKind(15));
  // An H/d of 0 stays 0 here, while in the oldest generation the same value is turned into 1. The
  // change must therefore depend on the version and not on the value alone.
  EXPECT_EQ(doc.grid.Record<TMOporList>(1, Grid::LocalLosses)->Items[index].Param1, 0.0);
}

TEST(NetworkFileReader, DiameterCellFollowsTheSizingCriterion) {
  struct Case {
    bool byUnitLoss;
    const char* vmax;
    std::string cell;
  };
  // A missing Vmax counts as 1.0. Sizing by unit loss leaves 1.0 out of the cell and pushes
  // another value 25 spaces away; sizing by velocity shows it in either case. It is given to one
  // decimal, and 2.25, halfway between two, goes to the even 2.2.
  const Case cases[] = {{true, "1.0", "110"},
                        {true, "", "110"},
                        {true, "1.5", "110" + std::string(25, ' ') + "/1.5"},
                        {false, "1.0", "110/1.0"},
                        {false, "", "110/1.0"},
                        {false, "2.25", "110/2.2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.vmax) + (c.byUnitLoss ? " unit loss" : " velocity"));
    std::vector<std::string> lines = File12({kBlockA});
    lines[4] = "               A                B              110 10 0 0.1 0 0 0 0 0 " +
               std::string(c.vmax);
    Document doc = NewDocument();
    // Set before reading, since the cell text is composed during the read and is not laid out
    // again here.
    doc.settings.SizingCriterion = c.byUnitLoss;
    SilentDialogs quiet;
    ASSERT_TRUE(ReadNetworkLines(doc, lines, true, quiet));
    EXPECT_EQ(doc.grid.Text(1, Grid::Diameter), c.cell);
  }
}

// --- Writer details -------------------------------------------------------------------------

TEST(NetworkFileWriter, ExactCoordinatesFitSixteenCharacters) {
  struct Case {
    double value;
    std::string text;
  };
  // Digits are dropped until the text fits: "-1.23456789e-300" and "0.33333333333333" are both
  // exactly 16 characters long. A sum such as 0.1 + 0.2 loses its rounding tail and becomes "0.3".
  // The sign of a negative zero is kept.
  const Case cases[] = {{0.0, "0"},
                        {-0.0, "-0"},
                        {300.125, "300.125"},
                        {1e20, "1e+20"},
                        {0.1 + 0.2, "0.3"},
                        {123456.78901234567, "123456.789012346"},
                        {-1.2345678901234567e-300, "-1.23456789e-300"},
                        {1.0 / 3.0, "0.33333333333333"}};
  for (const Case& c : cases) {
    const std::string text = ExactCoordinateText(c.value);
    EXPECT_EQ(text, c.text);
    EXPECT_LE(text.size(), 16u);
    double back = 0.0;
    ASSERT_TRUE(StrToReal(text, back));
    // The value itself may differ from the original, since digits were dropped. What must hold is
    // that the text no longer changes, so that repeated saving does not move a node.
    EXPECT_EQ(ExactCoordinateText(back), text) << "a value read back writes the same text";
  }
}

TEST(NetworkFileWriter, RowsWithoutNodeRecordsAreWrittenAsBuilt) {
  Document doc = ReadFixture("siec-12.tlv");
  // Row 3 starts in Lipowa, the end node of row 2.
  doc.grid.ClearRecord(3, Grid::StartNode);
  doc.grid.ClearRecord(3, Grid::SegmentName);
  doc.grid.ClearRecord(3, Grid::EndNode);
  // The start node data are taken from row 2, which ends in Lipowa, and the direction from the two
  // names with 1 for not reversed. The extra end node data have no such origin and are written as
  // zeros.
  const Document back = Read(Written(doc));
  EXPECT_EQ(*back.grid.Record<TdaneNWP>(3, Grid::StartNode),
            (TdaneNWP{420, 400, 420, 400, 149.8, 2.5}));
  EXPECT_EQ(*back.grid.Record<TkierunekOdcinka>(3, Grid::SegmentName),
            (TkierunekOdcinka{1, "Lipowa-Żółkiewskiego"}));
  EXPECT_EQ(*back.grid.Record<TdodatkoweDaneNWK>(3, Grid::EndNode), (TdodatkoweDaneNWK{0, 0}));
  EXPECT_FALSE(doc.grid.HasRecord(3, Grid::StartNode)) << "the document is not changed";
}

TEST(NetworkFileWriter, StaleNodeDataAreBuiltFirst) {
  Document doc = ReadFixture("siec-10.tlv");
  doc.settings.FileVersion = 10;
  doc.grid.SetText(1, Grid::Terrain, "119.00");
  // With this flag set the writer rebuilds the node records in the document itself and then clears
  // the flag. Row 3 had terrain 118 from the fixture and now takes the 119 typed into row 1.
  doc.flags.NodeDataStale = true;
  const std::vector<std::string> lines = Written(doc);
  EXPECT_FALSE(doc.flags.NodeDataStale);
  EXPECT_EQ(doc.settings.FileVersion, 12);
  EXPECT_EQ(lines[1].substr(0, 2), "12");
  // Row 3 starts in the end node of row 1.
  EXPECT_EQ(doc.grid.Record<TdaneNWP>(3, Grid::StartNode)->Terrain, 119.0);
}

TEST(NetworkFileWriter, NetworkCellThatDoesNotConvertIsReportedAndWrittenAsZero) {
  Document doc = ReadFixture("siec-12.tlv");
  doc.grid.SetText(2, Grid::Length, "12,5x");
  doc.grid.SetText(2, Grid::X, "1.5");
  std::vector<std::string> lines;
  ScriptedDialogs dialogs;
  ASSERT_TRUE(NetworkFileLines(doc, lines, dialogs));
  // One message for each bad cell, with the same text, and the writing still succeeds. A bad cell
  // in the source table, in contrast, ends the writing.
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Były błędy w Tabeli Opisu Sieci",
                                                       "Były błędy w Tabeli Opisu Sieci"}));
  const Document back = Read(lines);
  EXPECT_EQ(back.grid.Text(2, Grid::Length), "0");
  EXPECT_EQ(back.grid.Text(2, Grid::X), "0");
  // Row 2 was withdrawn in the fixture. Its unreadable length was written as zero, and a zero
  // cannot carry the mark, so the row comes back as an ordinary one.
  EXPECT_FALSE(SegmentIsWithdrawn(back.grid, 2));
}

TEST(NetworkFileWriter, FailedWritesLeaveTheOldFile) {
  test::TempDir dir;
  const fs::path path = dir / "siec.tlv";
  PutBytes(path, "stara zawartość\r\n");
  struct Case {
    const char* name;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    // Each case changes a document that has just been read, so no case sees the changes of
    // another.
    void (*spoil)(Document&);
    std::string path;
  };
  const std::string target = path.string();
  // The cases fail at different stages: a letter that Windows-1250 lacks at encoding, a source
  // cell while the lines are made, and the missing folder when the file is to be created.
  const Case cases[] = {
      {"CharacterOutsideWindows1250", [](Document& d) { d.grid.SetText(1, Grid::EndNode, "Ёлка"); },
       target},
      {"SourceCellNotANumber", [](Document& d) { d.zrodlaGrid.SetText(2, 2, "x"); }, target},
      {"MissingFolder", [](Document&) {}, (dir / "brak" / "siec.tlv").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc = ReadFixture("siec-12.tlv");
    c.spoil(doc);
    ScriptedDialogs dialogs;
    EXPECT_FALSE(WriteNetworkFile(doc, c.path, dialogs));
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(FileBytes(path), "stara zawartość\r\n");
  }
  // Counts the entries of the folder and expects just the old file. A folder "brak" made by the
  // last case would be counted too, so this also shows that the writer does not create missing
  // folders.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "no temporary file stays behind";
}

TEST(NetworkFileWriter, SourceCellNotANumberEndsTheWriting) {
  Document doc = ReadFixture("siec-12.tlv");
  // 9.5 is a number, but X is an integer field. The writer stops with a single message instead of
  // putting a zero in its place, as it does for cells of the network table.
  doc.zrodlaGrid.SetText(2, ZrodlaGrid::X, "9.5");
  std::vector<std::string> lines;
  ScriptedDialogs dialogs;
  EXPECT_FALSE(NetworkFileLines(doc, lines, dialogs));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Były błędy w tabeli źródeł"});
}

}  // namespace
}  // namespace telva
