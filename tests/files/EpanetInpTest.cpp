#include "files/EpanetInp.h"

#include "files/Catalogues.h"
#include "files/NetworkFile.h"
#include "files/TextFile.h"
#include "hydraulics/CalculationRun.h"
#include "model/CalculationPage.h"
#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/Tables.h"
#include "tests/support/CalculateShown.h"
#include "tests/support/ExampleNetwork.h"
#include "tests/support/GeneratedNetworks.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace telva {
namespace {

using test::CalculateShown;
using test::ExampleNetwork;
using test::ScriptedDialogs;

// Every line gets CR LF, the last one too, so the importer sees the text as a file would hold it.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// What the calculation gives a segment, by its number: the mass flow [kg/s] (so that networks
// in different flow units compare), the unit loss and the heads at both ends.
struct SegmentResult {
  std::string start, end, dn;
  double length = 0.0, roughness = 0.0, diameter = 0.0;
  double massFlow = 0.0, unitLoss = 0.0, startHead = 0.0, endHead = 0.0;
  double startPressure = 0.0, endPressure = 0.0;
};

// Walks the network from each root and files every segment under its number, which makes the
// result independent of table order. Numbers must be unique: a repeated one would overwrite the
// earlier entry.
std::map<int, SegmentResult> Results(const Document& doc) {
  std::map<int, SegmentResult> results;
  const NetworkStructure& net = doc.network;
  for (int root : net.roots) {
    // The walk starts at the root's end node and passes each segment together with the node it is
    // entered from, so start and end follow the walk, not the columns of the table.
    net.ForEachSegmentBelow(net.segments[static_cast<std::size_t>(root)].EndNode,
                            [&](int s, int start) {
                              const NetSegment& seg = net.segments[static_cast<std::size_t>(s)];
                              const NetNode& a = net.nodes[static_cast<std::size_t>(start)];
                              const NetNode& b = net.nodes[static_cast<std::size_t>(seg.EndNode)];
                              SegmentResult r;
                              r.start = a.Name;
                              r.end = b.Name;
                              r.dn = seg.DnName;
                              r.length = seg.Length;
                              r.roughness = seg.Roughness;
                              r.diameter = seg.InsideDiameter;
                              // The factor turns the document's own flow unit into kg/s, so a
                              // network in m³/h can be compared with its import in l/s.
                              r.massFlow = seg.Flow * doc.settings.FlowFactor;
                              r.unitLoss = seg.UnitLoss;
                              r.startHead = a.SourceLevel;
                              r.endHead = b.SourceLevel;
                              // Pressure is the head above the terrain, in metres. It can differ
                              // even where heads agree, if a terrain level was lost on the way.
                              r.startPressure = a.SourceLevel - a.Terrain;
                              r.endPressure = b.SourceLevel - b.Terrain;
                              results[seg.Number] = r;
                            });
  }
  return results;
}

void ExpectNear(double a, double b, const std::string& what) {
  // The tolerance is relative above 1 and absolute below: for a = 250 it is 2.5e-7, for a = 0.01
  // it is 1e-9. A NaN on either side fails, since no comparison with it is true.
  EXPECT_LE(std::fabs(a - b), 1e-9 * std::max(1.0, std::fabs(a))) << what << ": " << a << " " << b;
}

// Export, import as new data, calculate again: the same segments between the same nodes with
// the same pipes, and the same results.
void ExpectRoundTrip(Document original, double lengthFactor = 1.0) {
  CalculateShown(original);
  std::vector<std::string> lines, notes;
  std::string refusal;
  ASSERT_TRUE(EpanetInpLines(original, lines, notes, refusal)) << refusal;

  Document imported = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(imported, Join(lines), report));
  // Only the settings of EPANET's solver (Trials, Accuracy), which TELVA's does not take, are
  // reported, and the
  // pumps of a constant head, which EPANET holds as two points of an almost level line.
  std::size_t options = 0;
  for (const std::string& line : report) {
    const bool option = line.rfind("opcje EPANET [OPTIONS]: 2 wiersze (", 0) == 0;
    options += option ? 1 : 0;
    if (!option && line.find(": krzywa łamana z 2 punktów") == std::string::npos &&
        line.rfind("Pompy dopasowano w punktach pracy", 0) != 0)
      ADD_FAILURE() << "report: " << line;
  }
  EXPECT_EQ(options, 1u);
  EXPECT_EQ(imported.counts.SourceCount, original.counts.SourceCount);
  CalculateShown(imported);

  const auto before = Results(original);
  const auto after = Results(imported);
  ASSERT_EQ(before.size(), after.size());
  for (const auto& [number, a] : before) {
    ASSERT_EQ(after.count(number), 1u) << number;
    const SegmentResult& b = after.at(number);
    const std::string what = "segment " + IntText(number);
    EXPECT_EQ(a.start, b.start) << what;
    EXPECT_EQ(a.end, b.end) << what;
    EXPECT_EQ(a.dn, b.dn) << what;
    ExpectNear(a.diameter, b.diameter, what + " diameter");
    ExpectNear(a.roughness, b.roughness, what + " roughness");
    ExpectNear(a.length * lengthFactor, b.length, what + " length");
    ExpectNear(a.massFlow, b.massFlow, what + " flow");
    ExpectNear(a.unitLoss, b.unitLoss, what + " unit loss");
    ExpectNear(a.startHead, b.startHead, what + " start head");
    ExpectNear(a.endHead, b.endHead, what + " end head");
    ExpectNear(a.startPressure, b.startPressure, what + " start pressure");
    ExpectNear(a.endPressure, b.endPressure, what + " end pressure");
  }
  // Rows keep their number, name, nodes, terrain and position.
  std::map<std::string, int> importedRow;
  for (int r = 1; r < imported.grid.RowCount(); ++r)
    importedRow[TrimSpaces(imported.grid.Text(r, Grid::Number))] = r;
  for (int r = 1; r < original.grid.RowCount(); ++r) {
    if (SegmentIsWithdrawn(original.grid, r)) continue;
    const std::string number = TrimSpaces(original.grid.Text(r, Grid::Number));
    ASSERT_EQ(importedRow.count(number), 1u) << number;
    const int i = importedRow[number];
    for (int c : {Grid::SegmentName, Grid::StartNode, Grid::EndNode}) {
      EXPECT_EQ(CellName(original.grid.Text(r, c)), CellName(imported.grid.Text(i, c)))
          << "row " << number << " column " << c;
    }
    ExpectNear(CellReal(original.grid.Text(r, Grid::Terrain)),
               CellReal(imported.grid.Text(i, Grid::Terrain)), "terrain " + number);
    // A node has one position: that of the first row ending in it that shows one (a row
    // the analysis turned may show none, or that of the node it ended in before).
    const std::string end = CellName(original.grid.Text(r, Grid::EndNode));
    for (int e = 1; e < original.grid.RowCount(); ++e) {
      if (CellName(original.grid.Text(e, Grid::EndNode)) != end ||
          TrimSpaces(original.grid.Text(e, Grid::X)).empty())
        continue;
      EXPECT_EQ(original.grid.Text(e, Grid::X), imported.grid.Text(i, Grid::X)) << number;
      EXPECT_EQ(original.grid.Text(e, Grid::Y), imported.grid.Text(i, Grid::Y)) << number;
      break;
    }
    EXPECT_EQ(original.grid.Record<TPompaList>(r, Grid::Pump) != nullptr,
              imported.grid.Record<TPompaList>(i, Grid::Pump) != nullptr)
        << number;
  }
}

TEST(EpanetRoundTrip, ExampleNetwork) { ExpectRoundTrip(ExampleNetwork()); }

TEST(EpanetRoundTrip, ExampleNetworkWithFurtherVariantAndSegmentDemandsOnlyMultiplied) {
  Document doc = ExampleNetwork();
  // The variant, the multiplier and the switch for node demands stay behind in this document. The
  // import sees only the file, so the exported demands and pumps must already reflect them for the
  // flows to agree.
  doc.settings.DemandMultiplier = 1.7;
  doc.MultiplyNodeDemands = false;
  doc.CurrentVariant = 2;
  ExpectRoundTrip(std::move(doc));
}

// Another liquid goes out and comes back in its own column, as EPANET calculates it: its
// device losses too (the example's device is declared in hPa).
TEST(EpanetRoundTrip, ExampleNetworkOfAnotherLiquid) {
  Document doc = ExampleNetwork();
  doc.settings.Fluid = FluidKind::OtherLiquid;
  doc.settings.Density = 850.0;
  doc.settings.Viscosity = 0.002;
  ApplySettings(doc.settings);
  ExpectRoundTrip(std::move(doc));
}

struct MeshCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  test::MeshOptions options;
  int flowUnit;
  double lossLengthPercent;
};

class EpanetMeshRoundTrip : public testing::TestWithParam<MeshCase> {};

TEST_P(EpanetMeshRoundTrip, SameNetworkSameResults) {
  const MeshCase& c = GetParam();
  Document doc = test::MeshNetwork(c.options);
  SetFlowUnit(doc.settings, c.flowUnit);
  doc.settings.LossLengthPercent = c.lossLengthPercent;
  // 15 percent gives a factor of 1.15, and 0 percent gives 1, which leaves the lengths equal.
  ExpectRoundTrip(std::move(doc), 1.0 + c.lossLengthPercent / 100.0);
}

test::MeshOptions Mesh(int w, int h, int branch, double flip, bool second, bool select, int pumps) {
  test::MeshOptions o;
  o.width = w;
  o.height = h;
  o.branchLength = branch;
  o.flipShare = flip;
  o.secondSource = second;
  o.selectDiameters = select;
  o.pumpEvery = pumps;
  // A fixed seed builds the same network on every run, so a failure can be repeated.
  o.seed = 7;
  return o;
}

// The cases combine what could interact: turned rows, a second source, diameters to be selected,
// pumps and four flow units. Only the last adds a length surcharge, so a failure in that case
// alone points there.
INSTANTIATE_TEST_SUITE_P(
    Generated, EpanetMeshRoundTrip,
    testing::Values(
        MeshCase{"CubicMetresPerHour", Mesh(6, 5, 1, 0.0, false, false, 0), 5, 0.0},
        MeshCase{"TwoSourcesSelectedDiametersPumps", Mesh(7, 6, 2, 0.3, true, true, 9), 6, 0.0},
        MeshCase{"TonnesPerHourAsLitresPerSecond", Mesh(5, 5, 0, 0.2, true, false, 0), 2, 0.0},
        MeshCase{"LitresPerMinuteWithLossLength", Mesh(4, 8, 1, 0.0, false, true, 0), 8, 15.0}),
    [](const testing::TestParamInfo<MeshCase>& param) { return param.param.name; });

// --- Names -------------------------------------------------------------------------------

TEST(EpanetExport, NamesEpanetCannotHoldGetUniqueIdsAndComeBack) {
  Document doc = test::MeshNetwork(Mesh(2, 2, 0, 0.0, false, false, 0));
  // 16 Polish letters are 32 bytes, one more than EPANET holds; "w0_1" and "W0_1" are one id.
  const std::vector<std::pair<std::string, std::string>> renames = {
      {"W0_0", "Węzeł główny"}, {"W1_0", "ŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻ"}, {"W0_1", "w1_1"}};
  for (int r = 1; r < doc.grid.RowCount(); ++r) {
    for (int c : {Grid::StartNode, Grid::EndNode}) {
      for (const auto& [from, to] : renames) {
        if (doc.grid.Text(r, c) == from) doc.grid.SetText(r, c, to);
      }
    }
  }
  doc.zrodlaGrid.SetText(1, ZrodlaGrid::Name, "Źródło 1");
  for (int r = 1; r < doc.grid.RowCount(); ++r) {
    if (doc.grid.Text(r, Grid::StartNode) == "Z") doc.grid.SetText(r, Grid::StartNode, "Źródło 1");
  }
  CalculateShown(doc);
  std::vector<std::string> lines, notes;
  std::string refusal;
  ASSERT_TRUE(EpanetInpLines(doc, lines, notes, refusal)) << refusal;
  std::string section;
  std::set<std::string> ids;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '[') section = line;
    if (section != "[JUNCTIONS]" && section != "[RESERVOIRS]") continue;
    if (line.empty() || line[0] == '[' || line[0] == ';') continue;
    const std::string id = line.substr(0, line.find('\t'));
    EXPECT_LE(id.size(), 31u) << id;
    EXPECT_EQ(id.find(' '), std::string::npos) << id;
    std::string upper = id;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(ids.insert(upper).second) << "id repeated but for case: " << id;
  }
  EXPECT_EQ(ids.size(), 5u);

  Document imported = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(imported, Join(lines), report));
  std::set<std::string> names;
  for (int r = 1; r < imported.grid.RowCount(); ++r) {
    names.insert(imported.grid.Text(r, Grid::StartNode));
    names.insert(imported.grid.Text(r, Grid::EndNode));
  }
  EXPECT_EQ(names, (std::set<std::string>{"Źródło 1", "Węzeł główny", "ŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻ", "w1_1",
                                          "W1_1"}));
  EXPECT_EQ(imported.zrodlaGrid.Text(1, ZrodlaGrid::Name), "Źródło 1");
}

TEST(EpanetExport, WritesUtf8WithCrLfAndTheFluid) {
  Document doc = ExampleNetwork();
  CalculateShown(doc);
  test::TempDir dir;
  const std::string path = (dir / "siec.inp").string();
  std::vector<std::string> notes;
  std::string error;
  ASSERT_TRUE(WriteEpanetInp(doc, path, notes, error)) << error;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find("Leśna\t211\t"), std::string::npos);  // UTF-8, not Windows-1250
  EXPECT_NE(bytes.find("[OPTIONS]\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("Units\tLPS\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("Headloss\tD-W\r\n"), std::string::npos);
  // Water names its temperature, so that it comes back as water.
  EXPECT_NE(bytes.find("Specific Gravity\t0.9997\t;TELVA woda T=10\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("Accuracy\t0.00000001\r\n"), std::string::npos);
  // The viscosity relative to EPANET's reference, 1.1e-5 ft²/s.
  const double relative =
      doc.settings.Viscosity / doc.settings.Density / (1.1e-5 * 0.3048 * 0.3048);
  EXPECT_NE(bytes.find("Viscosity\t" + ShortestText(relative) + "\r\n"), std::string::npos);
  EXPECT_EQ(bytes.find("ciecz inna niż woda"), std::string::npos);
  // Another liquid: EPANET's heads are metres of it, and the file says so.
  doc.settings.Fluid = FluidKind::OtherLiquid;
  doc.settings.Density = 850.0;
  std::vector<std::string> lines;
  std::string refusal;
  ASSERT_TRUE(EpanetInpLines(doc, lines, notes, refusal)) << refusal;
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      ";TELVA: ciecz inna niż woda (gęstość 850 kg/m3): EPANET podaje wysokości i "
                      "ciśnienia w metrach słupa tej cieczy."),
            lines.end());
  // The withdrawn segment is not a pipe, and the note says so.
  EXPECT_EQ(bytes.find("\n27\t"), std::string::npos);
  EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const std::string& n) {
    return n.find("Odcinek 27") == 0 && n.find("wycofany") != std::string::npos;
  }));
}

// A title line that EPANET would read as a section heading or a comment goes out mended and
// noted, and the file reads back.
TEST(EpanetExport, TitleThatLooksLikeASectionOrACommentIsMended) {
  Document doc = ExampleNetwork();
  doc.settings.ObjectText = "  [Osiedle; etap 1";
  doc.settings.CalcText = "Wariant podstawowy";
  CalculateShown(doc);
  std::vector<std::string> lines, notes;
  std::string refusal;
  ASSERT_TRUE(EpanetInpLines(doc, lines, notes, refusal)) << refusal;
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "  (Osiedle, etap 1");
  EXPECT_EQ(lines[2], "Wariant podstawowy");
  EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const std::string& n) {
    return n.rfind("W tytule sieci znaki", 0) == 0;
  }));
  Document imported = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(imported, Join(lines), report));
  EXPECT_EQ(TrimSpaces(imported.settings.ObjectText), "(Osiedle, etap 1");
  const int rows = imported.counts.SegmentRowCount;
  // Control characters before a "[" are no text to a reader: they go as spaces, and the
  // heading is mended too (the fuzzer's input read no network back).
  doc.settings.ObjectText = std::string("\0\0\x01[END]\0", 9);
  ASSERT_TRUE(EpanetInpLines(doc, lines, notes, refusal)) << refusal;
  EXPECT_EQ(lines[1], "   (END] ");
  ASSERT_TRUE(ImportEpanetText(imported, Join(lines), report)) << testing::PrintToString(report);
  EXPECT_EQ(imported.counts.SegmentRowCount, rows);
}

TEST(EpanetExport, RefusesWhatNeedsACalculationFirst) {
  // This mesh leaves diameters to be selected and is deliberately not calculated, so the export
  // has no diameter to write for segment 1.
  Document selecting = test::MeshNetwork(Mesh(2, 2, 0, 0.0, false, true, 0));
  std::vector<std::string> lines, notes;
  std::string refusal;
  EXPECT_FALSE(EpanetInpLines(selecting, lines, notes, refusal));
  EXPECT_EQ(refusal,
            "Średnica odcinka 1 jest do doboru: wykonaj obliczenia przed eksportem do "
            "EPANET.");

  Document withLosses = test::MeshNetwork(Mesh(2, 2, 0, 0.0, false, false, 0));
  TMOporList elbows = NewLocalLossList();
  elbows.Items[10].Count = 2;
  elbows.Items[10].Param1 = 1.0;
  // The list goes into the cell's record and its summary into the cell's text. Both are set so
  // that the row looks as if the fittings had been entered.
  withLosses.grid.SetRecord(1, Grid::LocalLosses, elbows);
  withLosses.grid.SetText(1, Grid::LocalLosses, LocalLossCellText(elbows));
  EXPECT_FALSE(EpanetInpLines(withLosses, lines, notes, refusal));
  // rfind with position 0 tests only the beginning, so the advice at the end of the message may be
  // reworded.
  EXPECT_EQ(refusal.rfind("Współczynniki oporów miejscowych odcinka 1 wynikają z obliczeń", 0), 0u)
      << refusal;

  ScriptedDialogs dialogs;
  EXPECT_FALSE(PrepareEpanetExport(withLosses, dialogs));
  // The variable still holds the text of the last export attempt, so the command must show the
  // same reason, in one box.
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{refusal});

  // Without fittings or selection, the diameters come from the catalogue.
  Document plain = test::MeshNetwork(Mesh(2, 2, 0, 0.0, false, false, 0));
  EXPECT_TRUE(EpanetInpLines(plain, lines, notes, refusal)) << refusal;

  // A negative roughness calculates, but no EPANET file (nor its reading back) takes it.
  plain.grid.SetText(2, Grid::Roughness, "-0.1");
  EXPECT_FALSE(EpanetInpLines(plain, lines, notes, refusal));
  EXPECT_EQ(refusal,
            "Chropowatość odcinka 2 jest ujemna (-0.1 mm): pliku EPANET z taką chropowatością "
            "nie można zapisać.");
}

// A liquid EPANET cannot hold is refused; one thinner than EPANET's relative viscosity can
// say (up to 1e-3 it reads a kinematic viscosity) goes as its kinematic viscosity and comes back.
TEST(EpanetExport, LiquidIsWrittenAsEpanetReadsIt) {
  struct Case {
    double density, viscosity;
    bool written;
  };
  for (const Case c :
       {Case{0.0, 1e-3, false}, Case{-5.0, 1e-3, false}, Case{1000.0, 0.0, false},
        Case{1000.0, std::nan(""), false}, Case{1000.0, 1e-9, true}, Case{850.0, 2e-3, true}}) {
    Document doc = test::MeshNetwork(Mesh(2, 2, 0, 0.0, false, false, 0));
    doc.settings.Fluid = FluidKind::OtherLiquid;
    doc.settings.Density = c.density;
    doc.settings.Viscosity = c.viscosity;
    std::vector<std::string> lines, notes;
    std::string refusal;
    const std::string what = ShortestText(c.density) + " kg/m3, " + ShortestText(c.viscosity);
    ASSERT_EQ(EpanetInpLines(doc, lines, notes, refusal), c.written) << what;
    if (!c.written) {
      EXPECT_EQ(refusal,
                "Gęstość i lepkość cieczy muszą być dodatnie: pliku EPANET nie można zapisać.");
      continue;
    }
    Document again = NewDocument();
    std::vector<std::string> report;
    ASSERT_TRUE(ImportEpanetText(again, Join(lines), report)) << what;
    EXPECT_NEAR(again.settings.Viscosity / again.settings.Density, c.viscosity / c.density,
                1e-12 * c.viscosity / c.density)
        << what;
  }
}

// Fittings summing to a negative coefficient: the pipe goes out without it, noted, and the
// file reads back whole.
TEST(EpanetExport, NegativeLocalLossSumIsWrittenAsZero) {
  Document doc = ExampleNetwork();
  CalculateShown(doc);
  NetSegment* seg = nullptr;
  for (NetSegment& s : doc.network.segments) {
    if (s.Row == 2) seg = &s;
  }
  ASSERT_NE(seg, nullptr);
  seg->LocalLossSum = -0.5;
  seg->DeviceCoefficient = 0.0;
  std::vector<std::string> lines, notes;
  std::string refusal;
  ASSERT_TRUE(EpanetInpLines(doc, lines, notes, refusal)) << refusal;
  const std::string number = TrimSpaces(doc.grid.Text(2, Grid::Number));
  EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [&](const std::string& n) {
    return n == "Odcinek " + number +
                    ": ujemną sumę współczynników oporów miejscowych (-0.5) zapisano jako 0, bo "
                    "EPANET nie przyjmuje ujemnych.";
  }));
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  Document again = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(again, text, report));
  EXPECT_TRUE(std::none_of(report.begin(), report.end(), [](const std::string& line) {
    return line.find("błędny wiersz") != std::string::npos;
  })) << testing::PrintToString(report);
}

// --- Import of files of other makers --------------------------------------------------------

bool Reported(const std::vector<std::string>& report, const std::string& start) {
  return std::any_of(report.begin(), report.end(),
                     [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

const char* const kForeignFile =
    "[TITLE]\n"                              // 1
    "Test network\n"                         // 2
    "[JUNCTIONS]\n"                          // 3
    ";ID Elev Demand Pattern\n"              // 4
    " J1 100 2.5 P1\n"                       // 5
    " J2 95 1\n"                             // 6
    ";J3 removed\n"                          // 7
    " J4 90\n"                               // 8
    "[RESERVOIRS]\n"                         // 9
    " R1 150\n"                              // 10
    "[TANKS]\n"                              // 11
    " T1 120 3.5 1 6 15 0\n"                 // 12
    "[PIPES]\n"                              // 13
    " 10 R1 J1 1000 300 130 0 Open ;Main\n"  // 14
    " P-2 J1 J2 500 150 120 2.5 Open\n"      // 15
    " 3 J2 J4 400 150 120\n"                 // 16
    " 4 T1 J2 300 200 100 0 Closed\n"        // 17
    "; 5 removed\n"                          // 18
    "; 6 removed\n"                          // 19
    "[VALVES]\n"                             // 20
    " V1 J2 J4 150 PRV 40 0\n"               // 21
    "[DEMANDS]\n"                            // 22
    " J4 0.5\n"                              // 23
    " J4 1.5 P1\n"                           // 24
    "[PATTERNS]\n"                           // 25
    " P1 0.8 1.2 1.0\n"                      // 26
    "[CONTROLS]\n"                           // 27
    " LINK 10 CLOSED AT TIME 2\n"            // 28
    "[ENERGY]\n"                             // 29
    " Global Efficiency 75\n"                // 30
    ";[BOGUS] removed\n"                     // 31
    "; anything\n"                           // 32
    "[OPTIONS]\n"                            // 33
    " Units LPS\n"                           // 34
    " Headloss H-W\n"                        // 35
    " Demand Multiplier 2\n"                 // 36
    " Quality Chlorine mg/L\n"               // 37
    "[COORDINATES]\n"                        // 38
    " J1 10.5 20.5\n"                        // 39
    " J2 11.5 -3\n"                          // 40
    "[END]\n"                                // 41
    "ignored after the end\n";               // 42

TEST(EpanetImport, ForeignFileIsTakenOverWithEveryLineAccountedFor) {
  Document doc = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(doc, kForeignFile, report));
  const std::vector<std::string> expected = {
      "Wiersz 12: zbiornik T1 przyjęto jako źródło o stałym poziomie",
      "Wiersz 21: nie przejęto z sekcji [VALVES]: V1 J2 J4 150 PRV 40 0",
      "Wiersz 26: wartości wzorca P1 po chwili 0 nie zostały przejęte",
      "Wiersz 28: nie przejęto z sekcji [CONTROLS]: LINK 10 CLOSED AT TIME 2",
      "Wiersz 30: nie przejęto z sekcji [ENERGY]:",
      "Wiersz 37: nie przejęto z sekcji [OPTIONS]: Quality Chlorine mg/L",
      "Wiersz 15: odcinek P-2 otrzymał numer 1.",
      "Wiersz 17: odcinek 4 jest zamknięty w sekcji [PIPES]: nie niesie przepływu, przyjęto go "
      "jako czasowo wycofany.",
      "Chropowatość według wzoru Hazena-Williamsa przeliczono",
      "Plik nie opisuje cieczy: przyjęto ciecz EPANET o gęstości 1000 kg/m3",
      "Węzły bez współrzędnych (3)"};
  for (const std::string& line : expected) EXPECT_TRUE(Reported(report, line)) << line;
  EXPECT_FALSE(Reported(report, "Wiersz 42"));

  const TextGrid& g = doc.grid;
  ASSERT_EQ(doc.counts.SegmentRowCount, 4);
  ASSERT_EQ(g.RowCount(), 5);
  // Rows: 10 (R1-J1), P-2 renumbered 1 (J1-J2), 3 (J2-J4), 4 (T1-J2, withdrawn).
  EXPECT_EQ(g.Text(1, Grid::Number), "10");
  EXPECT_EQ(g.Text(1, Grid::SegmentName), "Main");
  EXPECT_EQ(g.Text(2, Grid::Number), "1");
  EXPECT_EQ(g.Text(3, Grid::Number), "3");
  EXPECT_TRUE(SegmentIsWithdrawn(g, 4));
  EXPECT_FALSE(SegmentIsWithdrawn(g, 1));
  // Demands at time 0 times the multiplier: J1 2.5·0.8·2; J4 from [DEMANDS] (0.5 + 1.5·0.8)·2.
  EXPECT_DOUBLE_EQ(CellReal(g.Text(1, Grid::NodeDemand)), 4.0);
  EXPECT_DOUBLE_EQ(CellReal(g.Text(2, Grid::NodeDemand)), 2.0);
  EXPECT_DOUBLE_EQ(CellReal(g.Text(3, Grid::NodeDemand)), 3.4);
  EXPECT_EQ(g.Text(2, Grid::NodeDemand), g.Text(4, Grid::NodeDemand));  // both end in J2
  EXPECT_EQ(g.Text(1, Grid::Terrain), "100");
  EXPECT_EQ(g.Text(1, Grid::X), "10");  // 10.5 to even
  EXPECT_EQ(g.Text(1, Grid::Y), "20");
  EXPECT_EQ(g.Text(2, Grid::X), "12");
  EXPECT_EQ(g.Record<TdodatkoweDaneNWK>(1, Grid::EndNode)->XExact, 10.5);
  // The minor loss becomes the free coefficient of the row.
  EXPECT_EQ(g.Text(2, Grid::LocalLosses), "1 szt");
  const TMOporList* losses = g.Record<TMOporList>(2, Grid::LocalLosses);
  ASSERT_NE(losses, nullptr);
  EXPECT_EQ(losses->Items[19].Kind, 20);
  EXPECT_EQ(losses->Items[19].Param1, 2.5);
  // H-W C 130 in 300 mm is a smooth pipe; C 100 a rougher one.
  const double k130 = CellReal(g.Text(1, Grid::Roughness));
  const double k100 = CellReal(g.Text(4, Grid::Roughness));
  EXPECT_GT(k100, k130);
  EXPECT_GT(k100, 0.1);
  // Sources: the reservoir at its head, the tank at its initial level.
  EXPECT_EQ(doc.counts.SourceCount, 2);
  EXPECT_EQ(doc.zrodlaGrid.Text(1, ZrodlaGrid::Name), "R1");
  EXPECT_EQ(doc.zrodlaGrid.Text(1, ZrodlaGrid::Surface), "150");
  EXPECT_EQ(doc.zrodlaGrid.Text(2, ZrodlaGrid::Name), "T1");
  EXPECT_EQ(doc.zrodlaGrid.Text(2, ZrodlaGrid::Surface), "123.5");
  EXPECT_EQ(doc.zrodlaGrid.Text(2, ZrodlaGrid::Terrain), "120");
  // The catalogue: one row per diameter, named by it, inside diameter as Dzew.
  ASSERT_EQ(doc.counts.PipeCount, 3);
  EXPECT_EQ(doc.rurGrid.Text(1, RurGrid::Dn), "150");
  EXPECT_EQ(doc.rurGrid.Text(3, RurGrid::Dn), "300");
  EXPECT_EQ(doc.rurGrid.Text(3, RurGrid::OutsideDiameter), "300");
  EXPECT_EQ(doc.rurGrid.Text(3, RurGrid::WallThickness), "0");
  EXPECT_EQ(g.Text(1, Grid::Diameter), "300");
  EXPECT_EQ(doc.settings.ObjectText, "Test network");
  EXPECT_EQ(doc.settings.FlowUnit, 6);
  EXPECT_TRUE(doc.flags.DataModified);
  EXPECT_TRUE(doc.flags.AnalysisStale);

  // The network is complete enough to calculate.
  CalculateShown(doc);
}

// Each pipe loses at its own calculated flow what EPANET's Hazen-Williams formula (constant
// 4.727 in feet and cubic feet per second) gives it there, from 0.1 to 2 m/s.
TEST(EpanetImport, HazenWilliamsRoughnessMatchesTheLossAtEachPipesOwnFlow) {
  struct Case {
    double c, d, q;  // C, [mm], [l/s]
  };
  for (const Case& k : {Case{80.0, 100.0, 0.8}, Case{100.0, 300.0, 141.0}, Case{130.0, 200.0, 9.5},
                        Case{140.0, 150.0, 35.0}}) {
    const std::string text = "[RESERVOIRS]\nR 100\n[JUNCTIONS]\nJ 0 " + ShortestText(k.q) +
                             "\n[PIPES]\n1 R J 1000 " + ShortestText(k.d) + " " +
                             ShortestText(k.c) + "\n[OPTIONS]\nUnits LPS\n";
    Document doc = NewDocument();
    std::vector<std::string> report;
    ASSERT_TRUE(ImportEpanetText(doc, text, report));
    EXPECT_TRUE(Reported(report,
                         "Chropowatość według wzoru Hazena-Williamsa przeliczono na "
                         "chropowatość bezwzględną [mm] wzoru Darcy-Weisbacha w punkcie "
                         "pracy każdego odcinka"))
        << testing::PrintToString(report);
    CalculateShown(doc);
    const auto results = Results(doc);
    ASSERT_EQ(results.count(1), 1u);
    const double foot = 0.3048;
    const double loss = 1000.0 * 4.727 * std::pow(k.q / 1000.0 / (foot * foot * foot), 1.852) /
                        (std::pow(k.c, 1.852) * std::pow(k.d / 1000.0 / foot, 4.871));
    const double ours = results.at(1).startHead - results.at(1).endHead;
    EXPECT_NEAR(ours, loss, 2e-3 * loss) << k.c << " " << k.d << " " << k.q;
  }
}

TEST(EpanetImport, UsUnitsAreConvertedAndPumpsKeepTheirCurve) {
  const std::string text =
      "[JUNCTIONS]\nA 100 0\nB 90 100\n[RESERVOIRS]\nR 50\n"
      "[PIPES]\n1 A B 1000 12 0.5\n[PUMPS]\nPU R A HEAD K SPEED 1\n"
      "[CURVES]\nK 0 200\nK 500 150\nK 1000 50\nX 1 1\n"
      "[OPTIONS]\nUnits GPM\nHeadloss D-W\n";
  Document doc = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(doc, text, report));
  EXPECT_TRUE(Reported(report, "Wiersz 14: krzywa X nie należy do pompy"));
  EXPECT_TRUE(Reported(report, "Jednostki pliku (GPM) przeliczono na l/s, m i mm."));
  // The pump and the pipe behind its outlet are one segment from R to B.
  ASSERT_EQ(doc.counts.SegmentRowCount, 1);
  const TextGrid& g = doc.grid;
  EXPECT_EQ(g.Text(1, Grid::StartNode), "R");
  EXPECT_EQ(g.Text(1, Grid::EndNode), "B");
  EXPECT_DOUBLE_EQ(CellReal(g.Text(1, Grid::Length)), 304.8);
  EXPECT_DOUBLE_EQ(CellReal(g.Text(1, Grid::Roughness)), 0.1524);
  EXPECT_DOUBLE_EQ(CellReal(g.Text(1, Grid::NodeDemand)), 100 * 3.785411784 / 60.0);
  EXPECT_DOUBLE_EQ(CellReal(doc.zrodlaGrid.Text(1, ZrodlaGrid::Surface)), 15.24);
  EXPECT_DOUBLE_EQ(CellReal(doc.rurGrid.Text(1, RurGrid::OutsideDiameter)), 304.8);
  const TPompaList* pumps = g.Record<TPompaList>(1, Grid::Pump);
  ASSERT_NE(pumps, nullptr);
  const TPompa& pump = pumps->Variants[0];
  EXPECT_EQ(pump.Name, "PU");
  EXPECT_EQ(pump.FlowUnit, 6);
  EXPECT_GT(pump.PointCount, 2);
  EXPECT_EQ(g.Text(1, Grid::Pump), "PU");
}

// A parabola (one point, or three from the shut-off, as our export writes a pump) keeps the
// flows its points are given for, at the pump's speed: a pump of ours comes back with its range.
TEST(EpanetImport, ParabolaKeepsTheFlowsItIsGivenFor) {
  struct Case {
    const char* curve;
    double speed, low, high;  // expected range [l/s]
  };
  for (const Case& c :
       {Case{"K 20 40\n", 1.0, 10.0, 30.0}, Case{"K 0 50\nK 10 47.5\nK 30 27.5\n", 1.0, 10.0, 30.0},
        Case{"K 0 50\nK 10 47.5\nK 30 27.5\n", 0.8, 8.0, 24.0}}) {
    const std::string text =
        "[JUNCTIONS]\nA 0 0\nB 0 15\n[RESERVOIRS]\nR 0\n[PIPES]\n1 A B 100 150 0.1\n"
        "[PUMPS]\nPU R A HEAD K SPEED " +
        ShortestText(c.speed) + "\n[CURVES]\n" + c.curve + "[OPTIONS]\nUnits LPS\n";
    Document doc = NewDocument();
    std::vector<std::string> report;
    ASSERT_TRUE(ImportEpanetText(doc, text, report)) << testing::PrintToString(report);
    const TPompaList* pumps = doc.grid.Record<TPompaList>(1, Grid::Pump);
    ASSERT_NE(pumps, nullptr);
    const TPompa& pump = pumps->Variants[0];
    ASSERT_GE(pump.PointCount, 2) << c.curve;
    EXPECT_NEAR(pump.Q[0], c.low, 1e-9) << c.curve;
    EXPECT_NEAR(pump.Q[static_cast<std::size_t>(pump.PointCount - 1)], c.high, 1e-9) << c.curve;
  }
}

// A title line is the whole line, as EPANET keeps it: a ';' in it starts no comment. The '~'
// that parts the two lines in the data file is replaced, and said.
TEST(EpanetImport, TitleLineIsTakenWhole) {
  const std::string text =
      "[TITLE]\nOsiedle; etap 1\nWariant~A\n[RESERVOIRS]\nR 100\n[JUNCTIONS]\nJ 0 1\n"
      "[PIPES]\n1 R J 100 100 0.1\n[OPTIONS]\nUnits LPS\n";
  Document doc = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(doc, text, report));
  EXPECT_EQ(TrimSpaces(doc.settings.ObjectText), "Osiedle; etap 1");
  EXPECT_EQ(TrimSpaces(doc.settings.CalcText), "Wariant-A");
  EXPECT_TRUE(Reported(report, "Znak ~ w tytule zastąpiono znakiem -"))
      << testing::PrintToString(report);
}

// An option without its value EPANET passes over: so does the import, with a report line.
TEST(EpanetImport, OptionWithoutItsValueIsPassedOver) {
  const std::string text =
      "[RESERVOIRS]\nR 100\n[JUNCTIONS]\nJ 0 1\n[PIPES]\n1 R J 100 100 0.1\n"
      "[OPTIONS]\nUnits LPS\nDemand\nHeadloss\n";
  Document doc = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(doc, text, report)) << testing::PrintToString(report);
  EXPECT_TRUE(Reported(report, "opcje EPANET [OPTIONS]: 2 wiersze (9–10) nie zostały przejęte."))
      << testing::PrintToString(report);
}

// A file that names no units is in EPANET's default ones: feet, inches and gallons per minute.
TEST(EpanetImport, FileWithoutUnitsIsInEpanetsDefaultUnits) {
  const std::string text = "[RESERVOIRS]\nR 100\n[JUNCTIONS]\nJ 0 10\n[PIPES]\n1 R J 100 12 100\n";
  Document doc = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(doc, text, report));
  EXPECT_DOUBLE_EQ(CellReal(doc.grid.Text(1, Grid::Length)), 30.48);
  EXPECT_DOUBLE_EQ(CellReal(doc.rurGrid.Text(1, RurGrid::OutsideDiameter)), 304.8);
  EXPECT_DOUBLE_EQ(CellReal(doc.grid.Text(1, Grid::NodeDemand)), 10 * 3.785411784 / 60.0);
  EXPECT_TRUE(Reported(report,
                       "Jednostki pliku (GPM) przeliczono na l/s, m i mm; plik ich nie podaje, są "
                       "to jednostki domyślne EPANET."))
      << testing::PrintToString(report);
}

// A kinematic viscosity is in the file's units, which may come after it.
TEST(EpanetImport, ViscosityIsInTheUnitsGivenAfterIt) {
  const std::string text =
      "[RESERVOIRS]\nR 100\n[JUNCTIONS]\nJ 0 10\n[PIPES]\n1 R J 100 12 0.1\n"
      "[OPTIONS]\nViscosity 2.2e-5\nUnits CFS\nHeadloss D-W\n";
  Document doc = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(doc, text, report));
  // (the setting keeps three digits)
  EXPECT_NEAR(doc.settings.Viscosity / doc.settings.Density, 2.2e-5 * 0.3048 * 0.3048, 1e-8);
}

TEST(EpanetImport, Windows1250NamesBecomeUtf8) {
  const std::string text =
      "[JUNCTIONS]\n\xA3\xB9ka 10 1\n[RESERVOIRS]\n\xAF\xF3\xB3w 50\n[PIPES]\n1 \xAF\xF3\xB3w "
      "\xA3\xB9ka 100 100 0.1\n[OPTIONS]\nHeadloss D-W\nUnits LPS\n";
  Document doc = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(doc, text, report));
  EXPECT_EQ(doc.grid.Text(1, Grid::StartNode), "Żółw");
  EXPECT_EQ(doc.grid.Text(1, Grid::EndNode), "Łąka");
  EXPECT_TRUE(
      Reported(report, "Plik nie jest zapisany w UTF-8: jego tekst odczytano jako Windows-1250."))
      << testing::PrintToString(report);
}

// A tag with a slash is no diameter name: "450/2" would read as DN 450 with a velocity limit of
// 2 and compute the pipe as 450 mm instead of its own 457.2 mm (18 in).
TEST(EpanetImport, TagThatADiameterCellReadsOtherwiseDoesNotNameTheDiameter) {
  const std::string text =
      "[RESERVOIRS]\nR 100\n[JUNCTIONS]\nJ 0 100\n[PIPES]\n10 R J 1000 18 0.1\n"
      "[TAGS]\nLINK 10 450/2\n[OPTIONS]\nUnits GPM\nHeadloss D-W\n";
  Document doc = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(doc, text, report));
  EXPECT_NE(doc.grid.Text(1, Grid::Diameter), "450/2");
  EXPECT_TRUE(Reported(report, "Wiersz 8: znacznik 450/2 odcinka 10 nie został nazwą średnicy"))
      << testing::PrintToString(report);
  CalculateShown(doc);
  const auto results = Results(doc);
  ASSERT_EQ(results.count(10), 1u);
  EXPECT_DOUBLE_EQ(results.at(10).diameter, 457.2);
}

// Names Windows-1250 cannot hold are mapped at import, with a note, so that the network saves.
TEST(EpanetImport, NamesOutsideWindows1250AreMappedSoThatTheNetworkSaves) {
  const std::string text =
      "[RESERVOIRS]\nZ\xCE\xA9 100\n[JUNCTIONS]\nJ\xE2\x86\x92K 0 1\n"
      "[PIPES]\n1 Z\xCE\xA9 J\xE2\x86\x92K 100 100 0.1 0 Open ;rura \xE2\x88\x9A"
      "2\n"
      "[OPTIONS]\nHeadloss D-W\n";
  Document doc = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(doc, text, report));
  EXPECT_EQ(doc.grid.Text(1, Grid::StartNode), "Z_");
  EXPECT_EQ(doc.grid.Text(1, Grid::EndNode), "J_K");
  EXPECT_EQ(doc.grid.Text(1, Grid::SegmentName), "rura _2");
  EXPECT_TRUE(Reported(report, "Wiersz 2: węzeł ZΩ otrzymał nazwę Z_"))
      << testing::PrintToString(report);
  EXPECT_TRUE(Reported(report, "Wiersz 6: znaki opisu odcinka spoza strony kodowej"));
  test::TempDir dir;
  ScriptedDialogs dialogs;
  EXPECT_TRUE(WriteNetworkFile(doc, (dir / "siec.tlv").string(), dialogs))
      << testing::PrintToString(dialogs.Texts());
}

// Lines not taken over are reported once per kind, with their count and range, in file order.
TEST(EpanetImport, LinesNotTakenOverAreCountedByKind) {
  std::string text =
      "[RESERVOIRS]\nR 100\n[JUNCTIONS]\nJ 0 1\n[PIPES]\n1 R J 100 100 0.1\n"
      "[VERTICES]\n";
  for (int i = 0; i < 7; ++i) text += "1 " + IntText(i) + " 0\n";  // lines 8 to 14
  text += "[OPTIONS]\nHeadloss D-W\n[LABELS]\n1 1 \"x\"\n";
  // Fields after the last one EPANET reads, which it passes over (lines 20 and 22).
  text += "[JUNCTIONS]\nK 0 0 P x\n[PIPES]\n2 J K 10 100 0.1 0 Open z\n[PATTERNS]\nP 1\n";
  // Demands that depend on the pressure are named on their own line (26), not counted.
  text += "[OPTIONS]\nDemand Model PDA\n";
  Document doc = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(doc, text, report));
  EXPECT_EQ(
      std::count_if(report.begin(), report.end(),
                    [](const std::string& l) { return l.find("[VERTICES]") != std::string::npos; }),
      1);
  EXPECT_TRUE(
      Reported(report, "wierzchołki linii [VERTICES]: 7 wierszy (8–14) nie zostały przejęte."))
      << testing::PrintToString(report);
  const auto vertices = std::find_if(report.begin(), report.end(), [](const std::string& l) {
    return l.find("[VERTICES]") != std::string::npos;
  });
  const auto labels = std::find_if(report.begin(), report.end(), [](const std::string& l) {
    return l.find("[LABELS]") != std::string::npos;
  });
  EXPECT_LT(vertices, labels);
  EXPECT_TRUE(Reported(report,
                       "pola po ostatnim, które czyta EPANET: 2 wiersze (20–22), pominięto je jak "
                       "w EPANET."))
      << testing::PrintToString(report);
  EXPECT_TRUE(Reported(report, "Wiersz 26: model rozbiorów zależnych od ciśnienia (PDA) nie"))
      << testing::PrintToString(report);
  EXPECT_FALSE(Reported(report, "opcje EPANET"));
}

// EPANET's placeholders are named: a diameter of 0.0001 in (a shut pipe) cannot be kept by the
// catalogue and becomes its smallest, 0.01 mm, never 0; a part that a closed pipe cuts off from
// every source is named once with its size.
TEST(EpanetImport, PlaceholdersAndPartsWithoutASourceAreNamed) {
  const std::string text =
      "[RESERVOIRS]\nR 100\n[JUNCTIONS]\nA 0 1\nB 0 1\nC 0 1\n"
      "[PIPES]\n1 R A 100 4 0.1\n2 A B 100 0.0001 0.1\n3 B C 100 4 0.1\n"
      "[OPTIONS]\nUnits GPM\nHeadloss D-W\n";
  Document doc = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(doc, text, report));
  EXPECT_TRUE(Reported(report, "Wiersz 9: odcinek 2 ma umowną średnicę 0.00254 mm"))
      << testing::PrintToString(report);
  EXPECT_EQ(doc.rurGrid.Text(1, RurGrid::OutsideDiameter), "0.01");
  test::TempDir dir;
  ScriptedDialogs dialogs;
  ASSERT_TRUE(WritePipeCatalogue(doc, (dir / "rury.rur").string(), dialogs));
  Document again = NewDocument();
  ASSERT_TRUE(ReadPipeCatalogue(again, (dir / "rury.rur").string(), dialogs));
  EXPECT_EQ(CellReal(again.rurGrid.Text(1, RurGrid::OutsideDiameter)), 0.01);

  const std::string cut =
      "[RESERVOIRS]\nR 100\n[JUNCTIONS]\nA 0 1\nB 0 1\nC 0 1\n"
      "[PIPES]\n1 R A 100 4 0.1\n2 A B 100 4 0.1 0 Closed\n3 B C 100 4 0.1\n"
      "[OPTIONS]\nHeadloss D-W\n";
  ASSERT_TRUE(ImportEpanetText(doc, cut, report));
  EXPECT_TRUE(Reported(report,
                       "Część sieci bez połączenia ze źródłem: 2 węzły (m.in. B); nie ma "
                       "w niej ciśnień ani przepływów."))
      << testing::PrintToString(report);
}

// A network whose pipes all point towards the source, a loop and a pump among them: the
// import turns the pipes to run from the source, so that the analysis turns none, with every
// node keeping its data; the pump keeps its direction. The same network written from the
// source imports to the same table and the same results.
TEST(EpanetImport, PipesRunFromTheSourcesSoThatTheAnalysisTurnsNone) {
  auto network = [](bool towardsSource) {
    const char* pipes[] = {"1 R A", "2 A B", "3 B C", "4 A D", "5 D C", "6 C E"};
    std::string text =
        "[RESERVOIRS]\nR 100\n[JUNCTIONS]\nA 10 1\nB 12 2\nC 14 0.5\nD 11 1.5\nE 9 0.3\n"
        "F 8 1\n[PIPES]\n";
    for (const char* p : pipes) {
      std::string line = p;
      if (towardsSource) line = line.substr(0, 2) + line.substr(4, 1) + " " + line.substr(2, 1);
      text += line + " 300 100 0.1\n";
    }
    return text +
           "[PUMPS]\n7 E F HEAD K\n[CURVES]\nK 2 20\n[COORDINATES]\nR 0 0\nA 10 0\nB 20 5\n"
           "C 30 0\nD 20 -5\nE 40 0\nF 50 1\n[OPTIONS]\nUnits LPS\nHeadloss D-W\n";
  };
  Document reversed = NewDocument(), forward = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(forward, network(false), report));
  EXPECT_FALSE(Reported(report, "Odcinki skierowano")) << testing::PrintToString(report);
  ASSERT_TRUE(ImportEpanetText(reversed, network(true), report));
  EXPECT_TRUE(Reported(report,
                       "Odcinki skierowano od źródeł, jak płynie woda w pierwszym przybliżeniu; "
                       "odwróconych względem pliku: 6."))
      << testing::PrintToString(report);
  CalculateShown(reversed);
  CalculateShown(forward);
  for (const std::string& line : reversed.analysisReport)
    EXPECT_EQ(line.find("kierunek"), std::string::npos) << line;
  ASSERT_EQ(reversed.grid.RowCount(), forward.grid.RowCount());
  for (int r = 1; r < reversed.grid.RowCount(); ++r) {
    for (int c : {Grid::Number, Grid::StartNode, Grid::EndNode, Grid::NodeDemand, Grid::Terrain,
                  Grid::X, Grid::Y})
      EXPECT_EQ(reversed.grid.Text(r, c), forward.grid.Text(r, c)) << r << " " << c;
    if (reversed.grid.Record<TPompaList>(r, Grid::Pump) != nullptr) {
      EXPECT_EQ(reversed.grid.Text(r, Grid::StartNode), "E");
      EXPECT_EQ(reversed.grid.Text(r, Grid::EndNode), "F");
    }
  }
  const auto a = Results(reversed), b = Results(forward);
  ASSERT_EQ(a.size(), 7u);
  ASSERT_EQ(b.size(), 7u);
  for (const auto& [number, r] : a) {
    const std::string what = "segment " + IntText(number);
    EXPECT_GT(r.massFlow, 0.0) << what;
    ExpectNear(r.massFlow, b.at(number).massFlow, what);
    ExpectNear(r.endHead, b.at(number).endHead, what);
  }
}

struct BadInput {
  const char* name;
  // Passed on as a C string, so the text ends at its first zero byte; zeros at the end of a case
  // are never seen by the import.
  const char* text;
  // The beginning of a report line that must be present. Other lines may accompany it.
  const char* reason;
};

class EpanetImportRefusal : public testing::TestWithParam<BadInput> {};

TEST_P(EpanetImportRefusal, LeavesTheDocumentAsItWas) {
  Document doc = ExampleNetwork();
  // A full copy taken before the attempt, from a document that already holds a network, so partial
  // replacement would show as a changed row.
  const Document before = doc;
  std::vector<std::string> report;
  EXPECT_FALSE(ImportEpanetText(doc, GetParam().text, report));
  EXPECT_TRUE(Reported(report, GetParam().reason)) << testing::PrintToString(report);
  EXPECT_EQ(doc.grid.RowCount(), before.grid.RowCount());
  // Starts at row 0, so the headings must survive as well.
  for (int r = 0; r < doc.grid.RowCount(); ++r) EXPECT_EQ(doc.grid.RowAt(r), before.grid.RowAt(r));
  EXPECT_EQ(doc.settings.FlowUnit, before.settings.FlowUnit);
}

INSTANTIATE_TEST_SUITE_P(
    Files, EpanetImportRefusal,
    testing::Values(BadInput{"Empty", "", "Plik nie zawiera żadnego odcinka"},
                    BadInput{"NotAnInpFile", "\x89PNG\r\n\x1a\n\0\0\0",
                             "Plik nie zawiera żadnego odcinka"},
                    BadInput{"OnlyNodes", "[JUNCTIONS]\nA 1\n[RESERVOIRS]\nR 2\n",
                             "Plik nie zawiera żadnego odcinka"},
                    BadInput{"PipesToNowhere", "[PIPES]\n1 A B 10 100 0.1\n",
                             "Wiersz 2: odcinek 1 łączy węzeł A, którego nie opisano."},
                    // EPANET completes these with its default values: no claim that it
                    // refuses the file.
                    BadInput{"LinesEpanetCompletes",
                             "[JUNCTIONS]\nJ\nK 1\n[RESERVOIRS]\nR 50\n[PIPES]\nP R K 100\n"
                             "Q K J 10 100 100\n",
                             "Błędne wiersze (3): sieć nie została wczytana."},
                    BadInput{"LoneJunction",
                             "[JUNCTIONS]\nJ\n[RESERVOIRS]\nR 50\n[PIPES]\n"
                             "P R J 10 100 100\n",
                             "Wiersz 2: niepełny wiersz sekcji [JUNCTIONS] (EPANET przyjmuje za "
                             "brakujące pola wartości domyślne; trzeba je podać): J"}),
    [](const testing::TestParamInfo<BadInput>& param) { return param.param.name; });

TEST(EpanetImportCommand, ReportsInOneBoxAndFailsWithTheReason) {
  test::TempDir dir;
  const std::string path = (dir / "obca.inp").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << kForeignFile;
  }
  Document doc = NewDocument();
  doc.analysisReport = {"stara linia"};
  ScriptedDialogs dialogs;
  const EpanetImportOutcome outcome = ImportEpanetCommand(doc, path, dialogs);
  ASSERT_TRUE(outcome.success);
  EXPECT_EQ(outcome.caption, "TELVA 14.1 " + path);
  EXPECT_TRUE(doc.analysisReport.empty());
  ASSERT_EQ(dialogs.shown().size(), 1u);
  const std::string& text = dialogs.shown()[0].text;
  EXPECT_EQ(text.rfind("Zaimportowano sieć z pliku " + path + ": odcinki 4, źródła 2.", 0), 0u);
  EXPECT_NE(text.find("\r\nWiersz 21: nie przejęto z sekcji [VALVES]"), std::string::npos);

  // A file EPANET refuses: the error box names every bad line, the data stay.
  const std::string bad = (dir / "zla.inp").string();
  {
    std::ofstream out(bad, std::ios::binary);
    out << "[RESERVOIRS]\nR 50\n[JUNCTIONS]\nA x 1\n[PIPES]\n1 R A 0 100 0.1\n";
  }
  ScriptedDialogs refused;
  EXPECT_FALSE(ImportEpanetCommand(doc, bad, refused).success);
  ASSERT_EQ(refused.shown().size(), 1u);
  EXPECT_EQ(refused.shown()[0].kind, ScriptedDialogs::Kind::Error);
  EXPECT_NE(refused.shown()[0].text.find("\r\nWiersz 4: błędny wiersz sekcji [JUNCTIONS]: A x 1\r\n"
                                         "Wiersz 6: błędny wiersz sekcji [PIPES]: 1 R A 0 100 0.1"),
            std::string::npos)
      << refused.shown()[0].text;
  EXPECT_EQ(doc.counts.SegmentRowCount, 4);

  ScriptedDialogs failing;
  const EpanetImportOutcome missing = ImportEpanetCommand(doc, path + ".brak", failing);
  EXPECT_FALSE(missing.success);
  ASSERT_EQ(failing.shown().size(), 1u);
  EXPECT_EQ(failing.shown()[0].kind, ScriptedDialogs::Kind::Error);
  EXPECT_EQ(failing.shown()[0].text.rfind(std::string(kEpanetImportFailed) + ":\r\nNie można", 0),
            0u);
  EXPECT_EQ(doc.counts.SegmentRowCount, 4);
}

}  // namespace
}  // namespace telva

namespace telva {
namespace {

// A segment name that reads like the comment our export keeps its own values in comes back as
// the name, and the pipe keeps its roughness and length.
TEST(EpanetExport, SegmentNameLikeOurOwnCommentComesBackAsTheName) {
  Document doc = test::MeshNetwork(Mesh(3, 1, 0, 0.0, false, false, 0));
  for (const char* name : {"TELVA K=5 L=0", "TELVA N=x"}) {
    doc.grid.SetText(2, Grid::SegmentName, name);
    std::vector<std::string> lines, notes;
    std::string refusal;
    ASSERT_TRUE(EpanetInpLines(doc, lines, notes, refusal)) << refusal;
    Document imported = NewDocument();
    std::vector<std::string> report;
    ASSERT_TRUE(ImportEpanetText(imported, Join(lines), report));
    ASSERT_EQ(imported.counts.SegmentRowCount, 3);
    EXPECT_EQ(imported.grid.Text(2, Grid::SegmentName), name);
    EXPECT_EQ(imported.grid.Text(2, Grid::Roughness), doc.grid.Text(2, Grid::Roughness)) << name;
    EXPECT_EQ(CellReal(imported.grid.Text(2, Grid::Length)),
              CellReal(doc.grid.Text(2, Grid::Length)))
        << name;
  }
}

TEST(EpanetExport, RepeatedSegmentNumbersGetUniqueLinkIds) {
  Document doc = test::MeshNetwork(Mesh(3, 1, 0, 0.0, false, false, 0));
  // Without fittings or diameters to select, this mesh can be exported uncalculated, so the
  // duplicate number reaches the export directly.
  doc.grid.SetText(3, Grid::Number, "2");  // rows 2 and 3 both numbered 2
  std::vector<std::string> lines, notes;
  std::string refusal;
  ASSERT_TRUE(EpanetInpLines(doc, lines, notes, refusal)) << refusal;
  // The whole note is compared. The first segment with number 2 keeps it as its id, and the later
  // one, named by its nodes, gets S1.
  EXPECT_NE(std::find(notes.begin(), notes.end(),
                      "Numer odcinka 2 powtarza się: odcinek (W1_0 - W2_0) otrzymał w EPANET "
                      "identyfikator S1."),
            notes.end())
      << testing::PrintToString(notes);
  Document imported = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(imported, Join(lines), report));
  ASSERT_EQ(imported.counts.SegmentRowCount, 3);
  // S1 is not a number, so the import assigns one: 1 and 2 are taken, which leaves 3. The start
  // node checked next shows that this is still the segment that lost its number.
  EXPECT_EQ(imported.grid.Text(3, Grid::Number), "3");
  EXPECT_EQ(imported.grid.Text(3, Grid::StartNode), "W1_0");
  EXPECT_TRUE(Reported(report, "Wiersz ")) << testing::PrintToString(report);
}

}  // namespace
}  // namespace telva
