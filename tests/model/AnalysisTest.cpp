/*
 * Builds small documents by hand, or whole meshes with a generator, and checks what the
 * preliminary analysis makes of them: row directions, the tree and its loops, flows, demands and
 * the report. Tests of the analysis pass a filled document to Analyse, then read the network,
 * doc.analysis and doc.analysisReport. The analysis changes its document, turning or withdrawing
 * table rows, so a second call starts from the changed tables. The ReverseRow tests turn a row
 * directly, with no analysis around it, and the ParentTable test compares the table with
 * FindParent on finished networks.
 */
#include "model/NetworkGeneration.h"
#include "model/PreliminaryAnalysis.h"
#include "model/RowReversal.h"
#include "model/Validation.h"

#include "tests/model/ModelFixtures.h"
#include "tests/model/StructureCheck.h"
#include "tests/support/GeneratedNetworks.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace telva {
namespace {

using test::ExpectConsistent;
using test::NetRow;
using test::ScriptedDialogs;
using test::SetRows;

// A source row: name, level, terrain, X, Y.
std::vector<std::string> Source(std::string name, std::string level = "150") {
  // Terrain and coordinates are the same for all sources made here, so two sources differ only in
  // name and level. The 7.5 between levels 150 and 142.5 in the two-source test therefore comes
  // from the levels alone.
  return {std::move(name), std::move(level), "100", "0", "0"};
}

// What entering the calculation page does before the analysis, then the analysis.
AnalysisControls Analyse(Document& doc, Dialogs& dialogs) {
  doc.flags.AnalysisStale = true;
  // Row 0 of both tables is the heading, so the data rows number RowCount() - 1. The node records
  // are built before the analysis because reversing a row takes the new end node's data from them;
  // without them it has to look in other rows, the sources or the displaced data.
  BuildNodeObjects(doc, doc.zrodlaGrid.RowCount() - 1, doc.grid.RowCount() - 1, true);
  ValidateCalculationTables(doc, dialogs);
  const AnalysisControls controls = PreliminaryAnalysis(doc, dialogs);
  // A failed analysis can leave no structure to check: when the directions never settle the
  // network ends up empty. After a success the structural check runs here, ahead of the test's own
  // expectations.
  if (!doc.analysis.AnalysisFailed) ExpectConsistent(doc.network);
  return controls;
}

// Returns a reference into net, so it must not be kept across another analysis of the same
// document. A missing node throws, which fails the test at once instead of letting it read some
// other node.
const NetNode& NodeNamed(const NetworkStructure& net, const std::string& name) {
  for (const NetNode& node : net.nodes) {
    if (node.Name == name) return node;
  }
  throw std::runtime_error("brak węzła " + name);
}

// Finds a segment by its number, not by its table row; the two can differ, as for number 7 in row
// 2 below. Segments with a negative Row stand for no table row and are passed over even if their
// number matches.
const NetSegment& SegmentNumbered(const NetworkStructure& net, int number) {
  for (const NetSegment& seg : net.segments) {
    if (seg.Number == number && seg.Row >= 0) return seg;
  }
  throw std::runtime_error("brak odcinka");
}

// A segment carries the node demand and whole segment demands beyond it, plus half of its own
// segment demand. With multiplier 2, segment 2 carries 3*2 + 4*0.5*2 = 10, and segment 1 carries 6
// + 8 + 4 + 1 = 19. The total is 20, one more than segment 1 carries, because half of that
// segment's own demand is not in its flow.
TEST(PreliminaryAnalysis, ChainFromOneSource) {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {Source("Z")});
  SetRows(doc.grid, {NetRow("1", "Z", "A", "100", "2"), NetRow("2", "A", "B", "250", "3")});
  doc.grid.SetText(1, Grid::SegmentDemand, "1");
  doc.grid.SetText(2, Grid::SegmentDemand, "4");
  doc.settings.DemandMultiplier = 2.0;
  ScriptedDialogs dialogs;
  const AnalysisControls controls = Analyse(doc, dialogs);
  ASSERT_FALSE(doc.analysis.AnalysisFailed);
  EXPECT_EQ(controls.calculate, true);
  const NetworkStructure& net = doc.network;
  EXPECT_EQ(net.roots.size(), 1u);
  EXPECT_EQ(net.LoopCount(), 0);
  EXPECT_EQ(net.NodeCount, 3);
  EXPECT_EQ(NodeNamed(net, "B").Distance, 350.0);
  EXPECT_EQ(doc.analysis.MaxDistance, 350.0);
  // Node demands times the multiplier, segment demands always times it.
  EXPECT_DOUBLE_EQ(doc.analysis.TotalDemand, (2 + 3) * 2.0 + (1 + 4) * 2.0);
  EXPECT_DOUBLE_EQ(SegmentNumbered(net, 2).Flow, 3 * 2.0 + 4 * 0.5 * 2.0);
  EXPECT_DOUBLE_EQ(SegmentNumbered(net, 1).Flow, 3 * 2.0 + 4 * 2.0 + 2 * 2.0 + 1 * 0.5 * 2.0);

  // Without the flag only the segment demands are doubled: 5 + 10 = 15, the figure the summary
  // shows with its unit. The second analysis runs on the same document, so the summary must be
  // made afresh and not added to.
  doc.MultiplyNodeDemands = false;
  Analyse(doc, dialogs);
  EXPECT_DOUBLE_EQ(doc.analysis.TotalDemand, (2 + 3) + (1 + 4) * 2.0);
  // The last index of GridOsie is the line of the summary and the first its column: column 2 holds
  // the values and column 1 the words beside them, so the 3 is the number of nodes.
  const std::array<std::string, 5> counts = {"1", "2", "3", "0", "15 [m3/h]"};
  EXPECT_EQ(doc.analysis.GridOsie[2], counts);
  EXPECT_EQ(doc.analysis.GridOsie[0][4], "Suma");
  EXPECT_EQ(doc.analysis.GridOsie[1][2], "węzłów");
  EXPECT_TRUE(doc.analysisReport.empty());
}

// Row 1 points into the source, so the analysis turns it in the table itself: the end names change
// places, the direction record gets -1 and the document counts as modified. Row 2 already leaves
// the source and is not reported.
TEST(PreliminaryAnalysis, RowIntoTheSourceIsReversed) {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {Source("S")});
  SetRows(doc.grid, {NetRow("1", "A", "S", "100", "0", "95", "5", "5"),
                     NetRow("2", "S", "B", "100", "1", "90", "9", "9")});
  ScriptedDialogs dialogs;
  Analyse(doc, dialogs);
  ASSERT_FALSE(doc.analysis.AnalysisFailed);
  EXPECT_EQ(doc.analysisReport, std::vector<std::string>{"Zmieniam kierunek w odcinku: 1"});
  EXPECT_EQ(doc.grid.Text(1, Grid::StartNode), "S");
  EXPECT_EQ(doc.grid.Text(1, Grid::EndNode), "A");
  EXPECT_EQ(doc.grid.Record<TkierunekOdcinka>(1, Grid::SegmentName)->Sign, -1);
  EXPECT_TRUE(doc.flags.DataModified);
  EXPECT_EQ(doc.network.NodeCount, 3);
  EXPECT_EQ(doc.network.LoopCount(), 0);
  EXPECT_EQ(doc.analysis.GridOsie[2][2], "3");
}

// Row 1 has already made A a child of Z when row 2 leads back from A to Z. The wording of the
// report tells that the turn was made during generation, unlike the plain message of the previous
// test. Turned round, row 2 runs beside row 1, and 2 segments - 2 nodes + 1 source gives one loop.
TEST(PreliminaryAnalysis, RowAgainstItsOwnTreeIsReversedWhileGenerating) {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {Source("Z")});
  SetRows(doc.grid, {NetRow("1", "Z", "A"), NetRow("2", "A", "Z")});
  ScriptedDialogs dialogs;
  Analyse(doc, dialogs);
  ASSERT_FALSE(doc.analysis.AnalysisFailed);
  EXPECT_EQ(doc.analysisReport,
            std::vector<std::string>{"Podczas generowania sieci zmieniam kierunek w odcinku 2"});
  EXPECT_EQ(doc.network.LoopCount(), 1);  // two parallel segments Z-A
}

// Rows 2, 3 and 4 form the circle A-B-C-A, in which no node's outflow can be summed before the
// others. Turning row 4 into A-C breaks the circle and takes a second pass. Rows 1 and 4 both end
// in A at first, yet the total is 3: A, B and C count once each, not once per row.
TEST(PreliminaryAnalysis, CirculationIsBrokenWhileSumming) {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {Source("Z")});
  SetRows(doc.grid, {NetRow("1", "Z", "A", "100", "1"), NetRow("2", "A", "B", "100", "1"),
                     NetRow("3", "B", "C", "100", "1"), NetRow("4", "C", "A", "100", "1")});
  ScriptedDialogs dialogs;
  Analyse(doc, dialogs);
  ASSERT_FALSE(doc.analysis.AnalysisFailed);
  EXPECT_EQ(doc.analysisReport,
            std::vector<std::string>{"Podczas sumowania zmieniam kierunek w odcinku 4"});
  EXPECT_EQ(doc.grid.Text(4, Grid::StartNode), "A");
  EXPECT_EQ(doc.grid.Text(4, Grid::EndNode), "C");
  EXPECT_EQ(doc.analysis.Passes, 2);
  EXPECT_EQ(doc.network.LoopCount(), 1);
  EXPECT_DOUBLE_EQ(doc.analysis.TotalDemand, 3.0);
}

// Row 1 starts at B before anything is known to feed B, so B first serves as a root of its own.
// Row 2 then hangs it under Z. Distances already set below B must move with it: A lies at 50 + 100
// = 150 from the source, not at 100.
TEST(PreliminaryAnalysis, ProvisionalRootIsAbsorbed) {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {Source("Z")});
  SetRows(doc.grid, {NetRow("1", "B", "A", "100", "1"), NetRow("2", "Z", "B", "50", "2")});
  ScriptedDialogs dialogs;
  Analyse(doc, dialogs);
  ASSERT_FALSE(doc.analysis.AnalysisFailed);
  EXPECT_TRUE(doc.analysisReport.empty());
  ASSERT_EQ(doc.network.roots.size(), 1u);
  EXPECT_EQ(doc.network.NodeCount, 3);
  EXPECT_EQ(NodeNamed(doc.network, "A").Distance, 150.0);
  EXPECT_DOUBLE_EQ(doc.analysis.TotalDemand, 3.0);
}

// A part that no source feeds does not fail the analysis. It gives one line naming X, the node
// where the loose part begins, and nothing about Y.
TEST(PreliminaryAnalysis, UnconnectedPartIsReported) {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {Source("Z")});
  SetRows(doc.grid, {NetRow("1", "Z", "A"), NetRow("2", "X", "Y")});
  ScriptedDialogs dialogs;
  Analyse(doc, dialogs);
  EXPECT_FALSE(doc.analysis.AnalysisFailed);
  EXPECT_EQ(doc.analysisReport, std::vector<std::string>{"Brak połączenia sieci z węzłem X"});
}

// The report gives the segment number 7, while the withdrawal is looked up by table row 2. The
// mark stays in the table, so the second analysis skips the row silently. The report is cleared
// between the runs so that only lines of the second one could show.
TEST(PreliminaryAnalysis, EqualEndsWithdrawnOnce) {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {Source("Z")});
  SetRows(doc.grid, {NetRow("1", "Z", "A"), NetRow("7", "A", "A")});
  ScriptedDialogs dialogs;
  Analyse(doc, dialogs);
  EXPECT_EQ(doc.analysisReport, std::vector<std::string>{"Wycofuję odcinek 7 z powodu błędu"});
  EXPECT_TRUE(SegmentIsWithdrawn(doc.grid, 2));
  EXPECT_EQ(doc.network.NodeCount, 2);
  doc.analysisReport.clear();
  Analyse(doc, dialogs);
  EXPECT_TRUE(doc.analysisReport.empty());
}

// The chain Z1-A-M-B-Z2 has no ring, but a path between two sources counts as a loop: 4 segments -
// 5 nodes + 2 sources = 1. With no pump on the way its head term is just the level difference,
// 7.5. M's demand of 6 stands in rows 2 and 4 but enters the total once: 1 + 6 + 1 = 8.
TEST(PreliminaryAnalysis, TwoSourcesJoinedByAChain) {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {Source("Z1", "150"), Source("Z2", "142.5")});
  SetRows(doc.grid, {NetRow("1", "Z1", "A", "100", "1"), NetRow("2", "A", "M", "100", "6"),
                     NetRow("3", "Z2", "B", "100", "1"), NetRow("4", "B", "M", "100", "6")});
  ScriptedDialogs dialogs;
  Analyse(doc, dialogs);
  ASSERT_FALSE(doc.analysis.AnalysisFailed);
  const NetworkStructure& net = doc.network;
  ASSERT_EQ(net.LoopCount(), 1);
  EXPECT_DOUBLE_EQ(net.loops[0].LevelDifference, 150.0 - 142.5);
  EXPECT_DOUBLE_EQ(net.loops[0].HeadTerm, 150.0 - 142.5);
  EXPECT_EQ(net.NodeCount, 5);
  // The meeting node's demand is shared by its two incoming segments.
  EXPECT_DOUBLE_EQ(SegmentNumbered(net, 2).Flow, 3.0);
  EXPECT_DOUBLE_EQ(SegmentNumbered(net, 4).Flow, 3.0);
  EXPECT_DOUBLE_EQ(doc.analysis.TotalDemand, 8.0);
}

// The loop runs forward along segment 3 and back along segment 2, hence the opposite signs.
// Segment 1 is common to both ways to B and is no part of the loop. Both ways start from the same
// source, so the level difference is exactly zero.
TEST(PreliminaryAnalysis, ParallelSegmentsMakeOneLoop) {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {Source("Z")});
  SetRows(doc.grid, {NetRow("1", "Z", "A"), NetRow("2", "A", "B"), NetRow("3", "A", "B")});
  ScriptedDialogs dialogs;
  Analyse(doc, dialogs);
  const NetworkStructure& net = doc.network;
  ASSERT_EQ(net.LoopCount(), 1);
  ASSERT_EQ(net.loops[0].Elements.size(), 2u);
  EXPECT_EQ(net.segments[static_cast<std::size_t>(net.loops[0].Elements[0].Segment)].Number, 2);
  EXPECT_EQ(net.loops[0].Elements[0].Sign, -1);
  EXPECT_EQ(net.segments[static_cast<std::size_t>(net.loops[0].Elements[1].Segment)].Number, 3);
  EXPECT_EQ(net.loops[0].Elements[1].Sign, 1);
  EXPECT_EQ(net.loops[0].LevelDifference, 0.0);
}

TEST(PreliminaryAnalysis, LoopHeadTermsTakeThePumpsOfTheVariant) {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {Source("Z")});
  SetRows(doc.grid, {NetRow("1", "Z", "A"), NetRow("2", "A", "B"), NetRow("3", "A", "B")});
  TPompa p1{"P1", 20.0};
  TPompa p2{"P2", 30.0};
  p1.PointCount = p2.PointCount = 1;
  p1.H[0] = 20.0;
  // The pumps go on row 3, which closes the loop and is not on the tree path to B. Their head
  // therefore shows in the loop's head term and leaves B's static head at the source level.
  doc.grid.SetRecord(3, Grid::Pump, TPompaList{{p1, p2}});
  ScriptedDialogs dialogs;
  Analyse(doc, dialogs);
  // Pump heads are scaled by the density over 1000. The loop takes segment 3 with sign 1 and the
  // head enters with a minus, so at density 1000 the first pump would give -20.
  const double rho = doc.settings.Density / 1000.0;
  EXPECT_DOUBLE_EQ(doc.network.loops[0].HeadTerm, -20.0 * rho);
  EXPECT_DOUBLE_EQ(NodeNamed(doc.network, "B").StaticHead, 150.0);  // the tree path has no pump
  CompleteLoops(doc, 3);  // the third variant repeats the second
  EXPECT_DOUBLE_EQ(doc.network.loops[0].HeadTerm, -30.0 * rho);
  // CompleteLoops runs here on loops that are already complete. It must replace the head term and
  // leave the elements as they are; adding them again would make four.
  EXPECT_EQ(doc.network.loops[0].Elements.size(), 2u);
}

TEST(PreliminaryAnalysis, FailuresAndTheirControls) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  // Nothing to analyse.
  AnalysisControls controls = Analyse(doc, dialogs);
  EXPECT_TRUE(doc.analysis.AnalysisFailed);
  EXPECT_EQ(controls.calculate, false);
  EXPECT_EQ(controls.schematic, false);
  EXPECT_EQ(controls.draftPrint, false);

  // A formal error in the network table.
  SetRows(doc.zrodlaGrid, {Source("Z")});
  // The length is a word, which the check of the tables refuses. Unlike the empty document above,
  // there is now a table to print, so the draft print stays available although the analysis
  // failed.
  SetRows(doc.grid, {NetRow("1", "Z", "A", "długi")});
  controls = Analyse(doc, dialogs);
  EXPECT_TRUE(doc.analysis.AnalysisFailed);
  EXPECT_EQ(controls.draftPrint, true);
  EXPECT_EQ(doc.analysisReport.back(), "Były błędy formalne.");
}

TEST(PreliminaryAnalysis, MoreThan2000LoopsAreAnalysed) {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {Source("Z")});
  // Row 0 is the heading, which leaves 2003 rows: one from the source to A and 2002 side by side
  // from A to B. Each row from A to B after the first closes a loop, so there are 2001.
  doc.grid.SetRowCount(2004);
  const std::vector<std::string> first = NetRow("1", "Z", "A");
  // Table columns are counted from 1 because column 0 is the margin, while the texts of NetRow
  // start at index 0.
  for (int c = 1; c <= 14; ++c) doc.grid.SetText(1, c, first[static_cast<std::size_t>(c - 1)]);
  for (int r = 2; r <= 2003; ++r) {
    const std::vector<std::string> row = NetRow(std::to_string(r), "A", "B");
    for (int c = 1; c <= 14; ++c) doc.grid.SetText(r, c, row[static_cast<std::size_t>(c - 1)]);
  }
  ScriptedDialogs dialogs;
  const AnalysisControls controls = Analyse(doc, dialogs);
  EXPECT_EQ(doc.network.LoopCount(), 2001);
  EXPECT_FALSE(doc.analysis.AnalysisFailed);
  EXPECT_EQ(controls.calculate, true);
  EXPECT_TRUE(dialogs.Texts().empty());
}

TEST(ReverseRow, EachNodeKeepsItsData) {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {Source("Z")});
  SetRows(doc.grid, {NetRow("1", "Z", "A", "100", "2", "101", "10", "20"),
                     NetRow("2", "A", "B", "100", "3", "102", "30", "40")});
  BuildNodeObjects(doc, 1, 2, true);
  ScriptedDialogs dialogs;
  ReverseRow(doc, 2, dialogs);
  // B-A now ends in A, whose data come from its start-node record.
  EXPECT_EQ(doc.grid.Text(2, Grid::StartNode), "B");
  EXPECT_EQ(doc.grid.Text(2, Grid::EndNode), "A");
  EXPECT_EQ(doc.grid.Text(2, Grid::NodeDemand), "2");
  EXPECT_EQ(doc.grid.Text(2, Grid::Terrain), "101");
  EXPECT_EQ(doc.grid.Text(2, Grid::X), "10");
  EXPECT_EQ(doc.grid.Text(2, Grid::Y), "20");
  // B's old data move to the start-node record: coordinates 30 and 40, terrain 102 and demand 3.
  // This is what lets the second reversal bring them back without a dialog.
  EXPECT_EQ(*doc.grid.Record<TdaneNWP>(2, Grid::StartNode), (TdaneNWP{30, 40, 30, 40, 102, 3}));
  EXPECT_EQ(*doc.grid.Record<TdodatkoweDaneNWK>(2, Grid::EndNode), (TdodatkoweDaneNWK{10, 20}));
  EXPECT_EQ(doc.grid.Record<TkierunekOdcinka>(2, Grid::SegmentName)->Sign, -1);
  // Turning it back restores the row.
  ReverseRow(doc, 2, dialogs);
  EXPECT_EQ(doc.grid.Text(2, Grid::EndNode), "B");
  EXPECT_EQ(doc.grid.Text(2, Grid::NodeDemand), "3");
  EXPECT_EQ(doc.grid.Record<TkierunekOdcinka>(2, Grid::SegmentName)->Sign, 1);
  EXPECT_TRUE(dialogs.shown().empty());
}

// BuildNodeObjects is not called here, so a reversal has only the tables and doc.displaced to
// search. A is the end of no row and no source, which is why the first reversal has to ask for its
// data. An entry leaves the memory when it is used, so one entry remains after each reversal.
TEST(ReverseRow, WithoutNodeRecordsTheDisplacedDataAreRemembered) {
  Document doc = NewDocument();
  SetRows(doc.grid, {NetRow("1", "A", "B", "100", "3", "102", "30", "40"),
                     NetRow("2", "B", "C", "100", "1", "99", "5", "6")});
  ScriptedDialogs dialogs;
  ReverseRow(doc, 1, dialogs);  // B's data are kept in memory, A's are found nowhere
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"dla węzła A trzeba podać komplet danych"});
  ASSERT_EQ(doc.displaced.entries.size(), 1u);
  ReverseRow(doc, 1, dialogs);  // B comes back from memory, A goes there
  EXPECT_EQ(doc.grid.Text(1, Grid::Terrain), "102");
  EXPECT_EQ(doc.grid.Text(1, Grid::X), "30");
  ASSERT_EQ(doc.displaced.entries.size(), 1u);
  EXPECT_EQ(doc.displaced.entries[0].name, "A");
}

// The new end node's data are found in another row or a source that names the node as the
// tables read names: spaces around it ignored, only the first 16 characters counted.
TEST(ReverseRow, DataFoundUnderTheNameAsRead) {
  // start is the node that becomes the end of row 1 when the row is turned, and found means that
  // its data turn up without a dialog asking for them.
  struct Case {
    std::string start, otherEnd, source;
    bool found;
  };
  // The long names agree in their first 16 characters, up to the last underscore. The 15-character
  // one must not match: it would if bytes were counted, since the Polish letters take two bytes
  // each in UTF-8. In the last case the spaces must go before the name is cut, or the leading one
  // would push out the 16th character.
  const Case cases[] = {
      {"A", " A  ", "", true},
      {"A", "AA", "", false},
      {"A", "", " A", true},
      {"A", "", "A1", false},
      {"Węzeł_bardzo_dł_1", "Węzeł_bardzo_dł_2", "", true},
      {"Węzeł_bardzo_dł", "Węzeł_bardzo_dł_2", "", false},
      {"Węzeł_bardzo_dł_1", "", " Węzeł_bardzo_dł_9 ", true},
  };
  for (const Case& c : cases) {
    Document doc = NewDocument();
    if (!c.source.empty()) SetRows(doc.zrodlaGrid, {Source(c.source)});
    // An unused otherEnd becomes D, a name that matches no start, so that only the source can
    // supply the data.
    SetRows(doc.grid, {NetRow("1", c.start, "B", "100", "3", "102", "30", "40"),
                       NetRow("2", "C", c.otherEnd.empty() ? "D" : c.otherEnd)});
    ScriptedDialogs dialogs;
    ReverseRow(doc, 1, dialogs);
    EXPECT_EQ(dialogs.Texts().empty(), c.found) << c.start << " / " << c.otherEnd << c.source;
  }
}

TEST(PreliminaryAnalysis, GeneratedMeshNetworksAreConsistent) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  struct Case {
    int width, height, branch;
    double flips;
    bool shuffle;
  };
  // Small meshes entered in any order and direction (many reversals and provisional roots),
  // and large ones entered outwards from the source or in any order with the right
  // directions (provisional roots absorbed later). With half the rows against the flow the
  // reversals of some orders never settle (one such below): those meshes are fixed ones.
  const Case cases[] = {{3, 3, 0, 0.5, true},
                        {8, 5, 1, 0.5, true},
                        {15, 10, 0, 0.5, true},
                        {50, 40, 1, 0.0, false},
                        {45, 45, 2, 0.0, true}};
  for (const Case& c : cases) {
    // The meshes with flipped rows get eight fixed seeds, without seed 1, whose 8 by 5 mesh never
    // settles. The others take the random seed, which is in the trace so that a failure can be
    // repeated.
    const std::vector<unsigned> seeds =
        c.flips > 0.0 ? std::vector<unsigned>{2, 3, 4, 5, 6, 7, 8, 9} : std::vector<unsigned>{seed};
    for (const unsigned meshSeed : seeds) {
      Document doc = test::MeshNetwork({c.width, c.height, c.branch, c.flips, c.shuffle, meshSeed});
      ScriptedDialogs dialogs;
      Analyse(doc, dialogs);
      const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) +
                                " mesh seed " + std::to_string(meshSeed);
      ASSERT_FALSE(doc.analysis.AnalysisFailed)
          << label << ": " << testing::PrintToString(doc.analysisReport);
      // One node is added for the source: the 3 by 3 mesh without branches has 10 nodes and 2 * 2
      // = 4 loops. It has 13 rows, so its total demand must be 6.5.
      EXPECT_EQ(doc.network.NodeCount, c.width * c.height * (1 + c.branch) + 1) << label;
      EXPECT_EQ(doc.network.LoopCount(), (c.width - 1) * (c.height - 1)) << label;
      // Reversals move node data but never a segment's own demand.
      EXPECT_NEAR(doc.analysis.TotalDemand, 0.5 * doc.counts.SegmentRowCount,
                  1e-6 * doc.counts.SegmentRowCount)
          << label;
    }
  }
}

// Reversals that turn rows back and forth for ever end after rows + 10 generations.
TEST(PreliminaryAnalysis, DirectionsThatNeverSettleEndTheAnalysis) {
  // This mesh has 67 rows in the grid, 40 for the branches and one from the source, 108 together,
  // so the limit in the message is 118.
  Document doc = test::MeshNetwork({8, 5, 1, 0.5, true, 1});
  ScriptedDialogs dialogs;
  Analyse(doc, dialogs);
  EXPECT_TRUE(doc.analysis.AnalysisFailed);
  ASSERT_FALSE(doc.analysisReport.empty());
  EXPECT_EQ(doc.analysisReport.back(), "Kierunki strumieni nie ustaliły się po " +
                                           std::to_string(doc.counts.SegmentRowCount + 10) +
                                           " próbach generowania sieci.");
  EXPECT_TRUE(doc.network.Empty());
}

}  // namespace
}  // namespace telva

namespace telva {
namespace {

// A node reached through several segments whose later records lead on: its demand and what
// flows on from it are shared among its incoming segments without a report line.
TEST(PreliminaryAnalysis, SharedDemandOfANodeThatLeadsOnIsNotReported) {
  // The tables differ in when M leads on: after both its incoming rows, between them, or between
  // the second and third of three. In the first one M's 2 and C's 4 make 6, shared between rows 2
  // and 4, and the source gives 1 + 2 + 1 + 4 = 8.
  const std::vector<std::vector<std::vector<std::string>>> networks = {
      {NetRow("1", "Z", "A", "100", "1"), NetRow("2", "A", "M", "100", "2"),
       NetRow("3", "Z", "B", "100", "1"), NetRow("4", "B", "M", "100", "2"),
       NetRow("5", "M", "C", "100", "4")},
      {NetRow("1", "Z", "A", "100", "1"), NetRow("2", "A", "M", "100", "2"),
       NetRow("5", "M", "C", "100", "4"), NetRow("3", "Z", "B", "100", "1"),
       NetRow("4", "B", "M", "100", "2"), NetRow("6", "M", "D", "100", "3")},
      {NetRow("1", "Z", "M", "100", "1"), NetRow("2", "Z", "A", "100", "2"),
       NetRow("3", "A", "M", "100", "2"), NetRow("4", "M", "C", "100", "4"),
       NetRow("5", "Z", "B", "100", "1"), NetRow("6", "B", "M", "100", "2")},
  };
  std::vector<Document> docs;
  for (const auto& rows : networks) {
    Document doc = NewDocument();
    SetRows(doc.zrodlaGrid, {Source("Z")});
    SetRows(doc.grid, rows);
    docs.push_back(std::move(doc));
  }
  // Rows in random order meet such nodes often.
  docs.push_back(test::MeshNetwork({.width = 3, .height = 3, .shuffleRows = true}));
  docs.push_back(test::MeshNetwork(
      {.width = 5, .height = 5, .branchLength = 2, .shuffleRows = true, .secondSource = true}));
  for (std::size_t i = 0; i < docs.size(); ++i) {
    Document& doc = docs[i];
    ScriptedDialogs dialogs;
    Analyse(doc, dialogs);
    ASSERT_FALSE(doc.analysis.AnalysisFailed) << i;
    for (const std::string& line : doc.analysisReport) EXPECT_NE(line, "Błąd") << "sieć " << i;
    // The generated meshes are checked only for the error line; the balance of flows is checked on
    // the three tables above.
    if (i >= networks.size()) continue;
    // What leaves the source is every demand of the network.
    std::set<std::string> sources;
    for (int r = 1; r < doc.zrodlaGrid.RowCount(); ++r)
      sources.insert(doc.zrodlaGrid.Text(r, ZrodlaGrid::Name));
    double fromSources = 0;
    for (const NetSegment& seg : doc.network.segments) {
      // Start names are read from the table after the analysis, so a turned row counts by its new
      // direction. Roots and segments without a row are left out, as they have no start cell to
      // read.
      if (!seg.IsRoot() && seg.Row >= 0 && sources.count(doc.grid.Text(seg.Row, Grid::StartNode)))
        fromSources += seg.Flow;
    }
    EXPECT_NEAR(fromSources, doc.analysis.TotalDemand, 1e-9 * doc.analysis.TotalDemand) << i;
  }
}

}  // namespace
}  // namespace telva

namespace telva {
namespace {

// The parent table gives FindParent's answer for every segment, roots included, whichever
// segment of a chain is asked first and however often.
TEST(ParentTable, AsFindParentInAnyOrder) {
  for (const test::MeshOptions& shape : {test::MeshOptions{6, 5, 2, 0.0, false, 1, true},
                                         test::MeshOptions{7, 6, 1, 0.2, true, 3}}) {
    Document doc = test::MeshNetwork(shape);
    ScriptedDialogs dialogs;
    Analyse(doc, dialogs);
    const NetworkStructure& net = doc.network;
    // Without this a failed analysis, which can leave the network empty, would pass with nothing
    // compared.
    ASSERT_FALSE(net.roots.empty());
    std::vector<int> order(net.segments.size());
    for (std::size_t s = 0; s < order.size(); ++s) order[s] = static_cast<int>(s);
    // The order depends only on the seed of the mesh, so a failing order comes back on the next
    // run. Asking in mixed order reaches some chains from the far end first and others from the
    // middle.
    std::shuffle(order.begin(), order.end(), std::mt19937(shape.seed));
    ParentTable parents(net);
    // The second round uses the same table, so it also checks answers that were already given
    // once.
    for (int round = 0; round < 2; ++round) {
      for (int s : order) EXPECT_EQ(parents(s), net.FindParent(s)) << "segment " << s;
    }
  }
}

}  // namespace
}  // namespace telva
