// The exchange with EPANET judged by EPANET itself (tests/epanet): EPANET's example networks
// imported and calculated, compared with EPANET's own solution at time 0; our networks
// exported and solved by EPANET, compared with our calculation.
#include "files/EpanetInp.h"

#include "files/Catalogues.h"
#include "files/NetworkFile.h"
#include "hydraulics/CalculationRun.h"
#include "model/CalculationPage.h"
#include "model/CellText.h"
#include "model/NumberText.h"
#include "tests/support/CalculateShown.h"
#include "tests/support/EpanetEngine.h"
#include "tests/support/ExampleNetwork.h"
#include "tests/support/GeneratedNetworks.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace telva {
namespace {

using test::CalculateShown;
using test::EpanetSolution;
using test::ExampleNetwork;
using test::ScriptedDialogs;

const std::string kData = TELVA_TEST_DATA;

// Kinematic viscosity of EPANET's relative viscosity 1: 1.1e-5 ft²/s [m²/s].
constexpr double kEpanetViscosity = 1.1e-5 * 0.3048 * 0.3048;

// Sizes of EPANET's units in m³/s and m.
struct Units {
  double flow = 1.0;
  double length = 1.0;
};

Units UnitsOf(const std::string& name) {
  if (name == "GPM") return {3.785411784e-3 / 60.0, 0.3048};
  if (name == "LPS") return {1e-3, 1.0};
  if (name == "CMH") return {1.0 / 3600.0, 1.0};
  if (name == "LPM") return {1e-3 / 60.0, 1.0};
  if (name == "CMS") return {1.0, 1.0};
  ADD_FAILURE() << "units " << name;
  return {};
}

struct Agreement {
  double flow = 0.0;  // largest relative difference of a compared pipe's flow
  double head = 0.0;  // largest difference of a junction's head [m]
  int pipes = 0;
  int junctions = 0;
};

// Compares the calculated `doc` with EPANET's solution: links by segment number (`idOf`
// gives the EPANET link id of a segment number), junctions by name. Flows within 2 % on pipes
// that carry at least 1 % of the largest flow with Re >= 4000; heads within 0.3 m.
Agreement Compare(const Document& doc, const EpanetSolution& epanet, const Units& units,
                  const std::string& what, const std::map<int, std::string>& idOf = {}) {
  Agreement a;
  double largest = 0.0;
  for (const test::EpanetLink& l : epanet.links) largest = std::max(largest, std::fabs(l.flow));
  const NetworkStructure& net = doc.network;
  std::map<std::string, double> headOf;
  for (const NetNode& n : net.nodes) headOf[n.Name] = n.SourceLevel;
  for (const NetSegment& seg : net.segments) {
    if (seg.IsRoot()) continue;
    auto id = idOf.find(seg.Number);
    const test::EpanetLink* link = epanet.Link(id == idOf.end() ? IntText(seg.Number) : id->second);
    if (link == nullptr) {
      ADD_FAILURE() << what << ": segment " << seg.Number << " is not a link of EPANET";
      continue;
    }
    if (link->type != "Pipe" && link->type != "CVPipe") continue;
    const double q = link->flow * units.flow;  // [m³/s]
    const double v = link->velocity * units.length;
    const double d = seg.InsideDiameter / 1000.0;
    if (std::fabs(link->flow) < 0.01 * largest || std::fabs(v) * d / kEpanetViscosity < 4000.0)
      continue;
    const double ours = seg.Flow * doc.settings.FlowFactor / doc.settings.Density;
    // Our segment may run against EPANET's link: its end node is then EPANET's start node.
    const std::string& end = net.nodes[static_cast<std::size_t>(seg.EndNode)].Name;
    const double sign = end == link->from ? -1.0 : 1.0;
    const double difference = std::fabs(sign * ours - q) / std::fabs(q);
    a.flow = std::max(a.flow, difference);
    ++a.pipes;
    EXPECT_LE(difference, 0.02) << what << ": pipe " << link->id << " ours " << sign * ours
                                << " EPANET " << q << " m3/s";
  }
  for (const test::EpanetNode& n : epanet.nodes) {
    if (n.type != "Junction") continue;
    auto ours = headOf.find(n.id);
    if (ours == headOf.end()) continue;  // a junction that joined a pump to its pipe
    const double difference = std::fabs(ours->second - n.head * units.length);
    a.head = std::max(a.head, difference);
    ++a.junctions;
    EXPECT_LE(difference, 0.3) << what << ": junction " << n.id << " ours " << ours->second
                               << " EPANET " << n.head * units.length << " m";
  }
  std::cout << what << ": " << a.pipes << " pipes, flows within " << a.flow * 100.0 << " %; "
            << a.junctions << " junctions, heads within " << a.head << " m\n";
  return a;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class EpanetExampleNetwork : public testing::TestWithParam<const char*> {};

// Import → calculate → compare with EPANET's solution of the same file; then export the
// imported network, which EPANET must solve to the same results.
TEST_P(EpanetExampleNetwork, AgreesWithEpanetAtTimeZero) {
  const std::string path = kData + "/epanet/" + GetParam() + ".inp";
  const EpanetSolution epanet = test::SolveWithEpanet(path);
  ASSERT_TRUE(epanet.solved) << epanet.error;
  Document doc = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(doc, ReadText(path), report)) << testing::PrintToString(report);
  // A demand the calculation takes is never reported as lost.
  for (const std::string& line : report) EXPECT_EQ(line.find("rozbiór węzła"), std::string::npos);
  CalculateShown(doc);
  const Agreement a = Compare(doc, epanet, UnitsOf("GPM"), GetParam());
  EXPECT_GT(a.pipes, 0);
  EXPECT_GT(a.junctions, 0);

  test::TempDir dir;
  const std::string exported = (dir / "siec.inp").string();
  std::vector<std::string> notes;
  std::string error;
  ASSERT_TRUE(WriteEpanetInp(doc, exported, notes, error)) << error;
  std::filesystem::copy_file(exported, "/tmp/exp-" + std::string(GetParam()) + ".inp",
                             std::filesystem::copy_options::overwrite_existing);
  const EpanetSolution again = test::SolveWithEpanet(exported);
  ASSERT_TRUE(again.solved) << again.error;
  Compare(doc, again, UnitsOf("LPS"), std::string(GetParam()) + " exported");
}

INSTANTIATE_TEST_SUITE_P(Examples, EpanetExampleNetwork, testing::Values("Net1", "Net2", "Net3"),
                         [](const auto& param) { return std::string(param.param); });

// A pump that drives a circulation (D to A in the loop A-C-B-D) cannot keep its direction in
// trees fed from the sources: the analysis stops and names it, and the row stays as it was.
TEST(EpanetPumpDirection, CirculationThroughAPumpStopsTheAnalysisNamingThePump) {
  const char* text =
      "[RESERVOIRS]\n"
      "S 100\n"
      "[JUNCTIONS]\n"
      "A 50 0\n"
      "B 50 10\n"
      "C 50 20\n"
      "D 50 5\n"
      "[PIPES]\n"
      "1 S A 500 250 0.1\n"
      "2 A C 400 200 0.1\n"
      "3 C B 400 150 0.1\n"
      "4 B D 50 200 0.1\n"
      "[PUMPS]\n"
      "5 D A HEAD K\n"
      "[CURVES]\n"
      "K 30 8\n"
      "[OPTIONS]\n"
      "Units LPS\n"
      "Headloss D-W\n"
      "[END]\n";
  Document doc = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(doc, text, report));
  ScriptedDialogs dialogs;
  EnterCalculationPage(doc, dialogs);
  EXPECT_TRUE(doc.analysis.AnalysisFailed);
  EXPECT_NE(std::find(doc.analysisReport.begin(), doc.analysisReport.end(),
                      "Odcinek z pompą 5 (D - A) musiałby zmienić kierunek, a pompa tłoczy tylko "
                      "w swoją stronę: popraw kierunek pompy lub połączenia sieci."),
            doc.analysisReport.end())
      << testing::PrintToString(doc.analysisReport);
  for (int r = 1; r < doc.grid.RowCount(); ++r) {
    if (doc.grid.Record<TPompaList>(r, Grid::Pump) == nullptr) continue;
    EXPECT_EQ(doc.grid.Text(r, Grid::StartNode), "D");
    EXPECT_EQ(doc.grid.Text(r, Grid::EndNode), "A");
  }
}

// --- Our networks written for EPANET -----------------------------------------------------

// The calculated network exported and solved by EPANET: the same flows and heads.
void ExpectEpanetAgrees(Document doc, const std::string& what) {
  CalculateShown(doc);
  test::TempDir dir;
  const std::string path = (dir / "siec.inp").string();
  std::vector<std::string> notes;
  std::string error;
  ASSERT_TRUE(WriteEpanetInp(doc, path, notes, error)) << error;
  const EpanetSolution epanet = test::SolveWithEpanet(path);
  ASSERT_TRUE(epanet.solved) << epanet.error;
  const Units units = doc.settings.FlowUnit == 5   ? UnitsOf("CMH")
                      : doc.settings.FlowUnit == 7 ? UnitsOf("CMS")
                      : doc.settings.FlowUnit == 8 ? UnitsOf("LPM")
                                                   : UnitsOf("LPS");
  const Agreement a = Compare(doc, epanet, units, what);
  EXPECT_GT(a.pipes, 0) << what;
}

TEST(EpanetExportCheck, ExampleAndGeneratedNetworksSolveTheSameInEpanet) {
  ExpectEpanetAgrees(ExampleNetwork(), "siec-przykladowa");
  test::MeshOptions o;
  o.width = 7;
  o.height = 6;
  o.branchLength = 2;
  o.flipShare = 0.3;
  o.secondSource = true;
  o.selectDiameters = true;
  o.pumpEvery = 9;
  o.seed = 7;
  // Demands large enough for turbulent flow: between Re 2000 and 4000 EPANET interpolates
  // its friction factor, which no roughness matches.
  Document pumps = test::MeshNetwork(o);
  pumps.settings.DemandMultiplier = 8.0;
  ExpectEpanetAgrees(std::move(pumps), "mesh 7x6, two sources, pumps");
  o = test::MeshOptions{};
  o.width = 12;
  o.height = 9;
  o.branchLength = 1;
  o.shuffleRows = true;
  o.seed = 3;
  ExpectEpanetAgrees(test::MeshNetwork(o), "mesh 12x9, rows shuffled");
}

// What EPANET refuses is never written: the length 0 and roughness 0 of a pump's own segment,
// a branch a withdrawn segment cut off from every source.
TEST(EpanetExportCheck, WhatEpanetRefusesIsNeverWritten) {
  const char* text =
      "[RESERVOIRS]\nR 100\n[JUNCTIONS]\nA 50 0\nB 50 5\nC 40 10\nD 40 2\n"
      "[PIPES]\n1 R A 300 200 0.1\n2 B C 400 150 0.1\n3 A C 500 100 0.1\n"
      "4 C D 100 100 0.1\n[PUMPS]\n5 A B HEAD K\n[CURVES]\nK 20 10\n"
      "[OPTIONS]\nUnits LPS\nHeadloss D-W\n";
  Document doc = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(doc, text, report)) << testing::PrintToString(report);
  int pumpRow = 0, branchRow = 0;
  for (int r = 1; r < doc.grid.RowCount(); ++r) {
    if (doc.grid.Record<TPompaList>(r, Grid::Pump) != nullptr) pumpRow = r;
    if (doc.grid.Text(r, Grid::Number) == "4") branchRow = r;
  }
  ASSERT_GT(pumpRow, 0);
  ASSERT_EQ(CellReal(doc.grid.Text(pumpRow, Grid::Length)), 0.0);
  CalculateShown(doc);
  doc.grid.SetRecord(branchRow, Grid::Number, TWycof{true});
  test::TempDir dir;
  const std::string path = (dir / "siec.inp").string();
  std::vector<std::string> notes;
  std::string error;
  ASSERT_TRUE(WriteEpanetInp(doc, path, notes, error)) << error;
  const EpanetSolution epanet = test::SolveWithEpanet(path);
  ASSERT_TRUE(epanet.solved) << epanet.error << ReadText(path);
  EXPECT_TRUE(epanet.warnings.empty()) << testing::PrintToString(epanet.warnings);
  EXPECT_EQ(epanet.Node("D"), nullptr);
  for (const std::string start : {"Odcinek 5 ma chropowatość 0: w EPANET zapisano 1e-06 mm",
                                  "Odcinek 5 ma długość 0: w EPANET zapisano 0.001 m"}) {
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(),
                            [&](const std::string& n) { return n.rfind(start, 0) == 0; }))
        << start << testing::PrintToString(notes);
  }
}

// A row from a node to itself, which the calculation withdraws, is no EPANET link either: it
// is left out of an export made before the calculation, and named.
TEST(EpanetExportCheck, RowFromANodeToItselfIsLeftOut) {
  test::MeshOptions o;
  o.width = 3;
  o.height = 2;
  Document doc = test::MeshNetwork(o);
  doc.grid.SetText(3, Grid::EndNode, doc.grid.Text(3, Grid::StartNode));
  const std::string number = doc.grid.Text(3, Grid::Number);
  test::TempDir dir;
  const std::string path = (dir / "siec.inp").string();
  std::vector<std::string> notes;
  std::string error;
  ASSERT_TRUE(WriteEpanetInp(doc, path, notes, error)) << error;
  const EpanetSolution epanet = test::SolveWithEpanet(path);
  ASSERT_TRUE(epanet.solved) << epanet.error << ReadText(path);
  EXPECT_EQ(epanet.Link(number), nullptr);
  EXPECT_EQ(epanet.links.size(), static_cast<std::size_t>(doc.grid.RowCount() - 2));
  EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [&](const std::string& n) {
    return n.rfind("Odcinek " + number + " (", 0) == 0 &&
           n.find("zaczyna się i kończy w tym samym węźle") != std::string::npos;
  })) << testing::PrintToString(notes);
}

// EPANET reads a line in pieces of 1023 bytes: a long segment name or title is cut, noted,
// and no piece of it is read as a line of its own.
TEST(EpanetExportCheck, LongNamesAreCutToALineOfEpanet) {
  test::MeshOptions o;
  o.width = 3;
  o.height = 2;
  Document doc = test::MeshNetwork(o);
  std::string name = "ul. Długa";
  while (name.size() < 1500) name += " 7 8 9 ą";
  doc.grid.SetText(2, Grid::SegmentName, name);
  doc.settings.ObjectText = "Osiedle" + name;
  test::TempDir dir;
  const std::string path = (dir / "siec.inp").string();
  std::vector<std::string> notes;
  std::string error;
  ASSERT_TRUE(WriteEpanetInp(doc, path, notes, error)) << error;
  const EpanetSolution epanet = test::SolveWithEpanet(path);
  ASSERT_TRUE(epanet.solved) << epanet.error;
  EXPECT_EQ(epanet.links.size(), static_cast<std::size_t>(doc.grid.RowCount() - 1));
  const std::string number = doc.grid.Text(2, Grid::Number);
  for (const std::string& note :
       {"Opis odcinka " + number +
            " nie mieści się w wierszu pliku EPANET: zapisano jego początek.",
        std::string("Wiersz tytułu sieci nie mieści się w wierszu pliku EPANET: zapisano jego "
                    "początek.")})
    EXPECT_NE(std::find(notes.begin(), notes.end(), note), notes.end()) << note;
  Document again = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetFile(again, path, report)) << testing::PrintToString(report);
  const std::string cut = again.grid.Text(2, Grid::SegmentName);
  EXPECT_GT(cut.size(), 900u);
  EXPECT_EQ(name.rfind(cut, 0), 0u);
}

// --- Files EPANET refuses: refused whole, every bad line named ---------------------------

struct RefusedFile {
  const char* name;
  const char* text;
  std::vector<std::string> lines;  // what the report names
};

void PrintTo(const RefusedFile& file, std::ostream* out) { *out << file.name; }

class EpanetRefusedFile : public testing::TestWithParam<RefusedFile> {};

TEST_P(EpanetRefusedFile, IsRefusedAsEpanetRefusesIt) {
  const RefusedFile& c = GetParam();
  test::TempDir dir;
  const std::string path = (dir / "zly.inp").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << c.text;
  }
  EXPECT_FALSE(test::SolveWithEpanet(path).solved);
  Document doc = NewDocument();
  std::vector<std::string> report;
  EXPECT_FALSE(ImportEpanetText(doc, c.text, report));
  ASSERT_EQ(report.size(), c.lines.size() + 1) << testing::PrintToString(report);
  for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(report[i], c.lines[i]);
  EXPECT_EQ(report.back(), "Błędne wiersze (" + std::to_string(c.lines.size()) +
                               "): EPANET również nie przyjmuje tego pliku, sieć nie została "
                               "wczytana.");
  EXPECT_EQ(doc.grid.RowCount(), NewDocument().grid.RowCount());
}

#define TELVA_BASE "[RESERVOIRS]\nR 100\n[JUNCTIONS]\nA 50 1\nB 40 2\n[PIPES]\n1 R A 100 100 0.1\n"

INSTANTIATE_TEST_SUITE_P(
    Files, EpanetRefusedFile,
    testing::Values(
        RefusedFile{"BadValuesAndUndefinedNodes",
                    TELVA_BASE "2 A B 0 100 0.1\n3 B Z 10 100 0.1\n[JUNCTIONS]\nC ninety 1\n",
                    {"Wiersz 8: błędny wiersz sekcji [PIPES]: 2 A B 0 100 0.1",
                     "Wiersz 9: odcinek 3 łączy węzeł Z, którego nie opisano.",
                     "Wiersz 11: błędny wiersz sekcji [JUNCTIONS]: C ninety 1"}},
        RefusedFile{"RepeatedJunctionAndUnknownDemand",
                    TELVA_BASE "2 A B 10 100 0.1\n[JUNCTIONS]\nA 1 1\n[DEMANDS]\nQ 1\n",
                    {"Wiersz 10: węzeł A został już opisany (sekcja [JUNCTIONS]).",
                     "Wiersz 12: rozbiory z sekcji [DEMANDS] węzła Q, który nie jest węzłem z "
                     "sekcji [JUNCTIONS]."}},
        RefusedFile{"UnknownSectionStatusAndPattern",
                    TELVA_BASE "2 A B 10 100 0.1\n[STATUS]\n9 Closed\n[BOGUS]\nx\n"
                               "[JUNCTIONS]\nC 1 1 PX\n[PIPES]\n3 B C 10 100 0.1\n",
                    {"Wiersz 10: stan odcinka 9, którego nie ma.",
                     "Wiersz 11: nieznana sekcja [BOGUS].", "Wiersz 14: brak wzorca PX."}},
        RefusedFile{"ValveOfARepeatedIdAndToAnUndefinedNode",
                    TELVA_BASE "2 A B 10 100 0.1\n[VALVES]\n2 A B 100 PRV 30\n3 B Z 100 TCV 1\n",
                    {"Wiersz 10: odcinek 2 został już opisany.",
                     "Wiersz 11: odcinek 3 łączy węzeł Z, którego nie opisano."}}),
    [](const auto& param) { return std::string(param.param.name); });

struct SmallNetwork {
  const char* name;
  const char* text;
  std::map<int, std::string> idOf;  // segment number -> EPANET link, where not the same
  const char* units = "LPS";
};

void PrintTo(const SmallNetwork& network, std::ostream* out) { *out << network.name; }

class EpanetSmallNetwork : public testing::TestWithParam<SmallNetwork> {};

TEST_P(EpanetSmallNetwork, AgreesWithEpanetAtTimeZero) {
  test::TempDir dir;
  const std::string path = (dir / "siec.inp").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << GetParam().text;
  }
  const EpanetSolution epanet = test::SolveWithEpanet(path);
  ASSERT_TRUE(epanet.solved) << epanet.error;
  Document doc = NewDocument();
  std::vector<std::string> report;
  ASSERT_TRUE(ImportEpanetText(doc, GetParam().text, report)) << testing::PrintToString(report);
  CalculateShown(doc);
  const Agreement a =
      Compare(doc, epanet, UnitsOf(GetParam().units), GetParam().name, GetParam().idOf);
  EXPECT_GT(a.pipes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, EpanetSmallNetwork,
    testing::Values(
        // H-W roughness matched at every pipe's own flow (0.17 to 1.8 m/s)
        SmallNetwork{"HazenWilliamsAtLowAndHighVelocity",
                     "[RESERVOIRS]\n"
                     "R 100\n"
                     "[JUNCTIONS]\n"
                     "A 50 0\n"
                     "B 40 40\n"
                     "C 45 3\n"
                     "[PIPES]\n"
                     "1 R A 800 200 100\n"
                     "2 A B 500 150 130\n"
                     "3 A C 400 300 90\n"
                     "4 C B 600 100 120\n"
                     "[OPTIONS]\n"
                     "Units LPS\n"
                     "Headloss H-W\n"
                     "[END]\n",
                     {}},
        // C-M roughness the same way
        SmallNetwork{"ChezyManning",
                     "[RESERVOIRS]\n"
                     "R 100\n"
                     "[JUNCTIONS]\n"
                     "A 50 0\n"
                     "B 40 40\n"
                     "C 45 3\n"
                     "[PIPES]\n"
                     "1 R A 800 200 0.011\n"
                     "2 A B 500 150 0.012\n"
                     "3 A C 400 300 0.014\n"
                     "4 C B 600 100 0.010\n"
                     "[OPTIONS]\n"
                     "Units LPS\n"
                     "Headloss C-M\n"
                     "[END]\n",
                     {}},
        // a booster from B to A on a second way from the source keeps its direction
        SmallNetwork{"BoosterPumpKeepsItsDirection",
                     "[RESERVOIRS]\n"
                     "S 100\n"
                     "[JUNCTIONS]\n"
                     "A 50 0\n"
                     "B 50 5\n"
                     "C 40 30\n"
                     "[PIPES]\n"
                     "1 S A 900 150 0.1\n"
                     "2 S B 300 200 0.1\n"
                     "3 A C 400 200 0.1\n"
                     "[PUMPS]\n"
                     "4 B A HEAD K\n"
                     "[CURVES]\n"
                     "K 20 6\n"
                     "[OPTIONS]\n"
                     "Units LPS\n"
                     "Headloss D-W\n"
                     "[END]\n",
                     {}},
        // pipe 6 closed, pump 7 at speed 0.9, pump 8 stopped by its pattern at the pattern start
        SmallNetwork{"StatusesAtTimeZero",
                     "[RESERVOIRS]\n"
                     "R 50\n"
                     "[JUNCTIONS]\n"
                     "A 40 0\n"
                     "B 40 0\n"
                     "J 60 30\n"
                     "K 55 10\n"
                     "[PIPES]\n"
                     "1 R A 100 300 0.1\n"
                     "2 B J 400 200 0.1\n"
                     "3 J K 300 150 0.1\n"
                     "4 A K 500 100 0.1\n"
                     "5 R B 100 300 0.1\n"
                     "6 A J 200 150 0.1 0 Open\n"
                     "[PUMPS]\n"
                     "7 A B HEAD K1\n"
                     "8 A B HEAD K1 PATTERN PZ\n"
                     "[CURVES]\n"
                     "K1 40 40\n"
                     "[PATTERNS]\n"
                     "PZ 1 0 1\n"
                     "[STATUS]\n"
                     "6 Closed\n"
                     "7 0.9\n"
                     "[TIMES]\n"
                     "Pattern Timestep 1:00\n"
                     "Pattern Start 1:00\n"
                     "[OPTIONS]\n"
                     "Units LPS\n"
                     "Headloss D-W\n"
                     "[END]\n",
                     {}},
        // demand and reservoir head patterns at the pattern start
        SmallNetwork{"PatternStartAndReservoirPattern",
                     "[RESERVOIRS]\n"
                     "R 80 RP\n"
                     "[JUNCTIONS]\n"
                     "A 20 10 P1\n"
                     "B 25 10\n"
                     "[PIPES]\n"
                     "1 R A 1000 200 0.2\n"
                     "2 A B 800 150 0.2\n"
                     "[PATTERNS]\n"
                     "P1 1.0 1.5 2.0 0.5\n"
                     "RP 1.0 1.0 0.9\n"
                     "1 0.7 0.8 1.3\n"
                     "[TIMES]\n"
                     "Pattern Timestep 2:00\n"
                     "Pattern Start 4:00\n"
                     "[OPTIONS]\n"
                     "Units LPS\n"
                     "Headloss D-W\n"
                     "[END]\n",
                     {}},
        // a pattern start given as a clock time, which EPANET reads too: 2 PM is hour 14
        SmallNetwork{"PatternStartAsAClockTime",
                     "[RESERVOIRS]\n"
                     "R 80\n"
                     "[JUNCTIONS]\n"
                     "A 20 10 P1\n"
                     "B 25 10\n"
                     "[PIPES]\n"
                     "1 R A 1000 200 0.2\n"
                     "2 A B 800 150 0.2\n"
                     "[PATTERNS]\n"
                     "P1 1 1 1 1 1 1 1 2.5\n"
                     "[TIMES]\n"
                     "Pattern Timestep 2 Hou\n"
                     "Pattern Start 2:00 PM\n"
                     "[OPTIONS]\n"
                     "Units LPS\n"
                     "Headloss D-W\n"
                     "[END]\n",
                     {}},
        // AB and ab, P7 and p7 are four objects; Viscosity 1.0e-6 is in m2/s
        SmallNetwork{"CaseTwinsAndAbsoluteViscosity",
                     "[RESERVOIRS]\n"
                     "R 100\n"
                     "[JUNCTIONS]\n"
                     "AB 20 10\n"
                     "ab 25 20\n"
                     "[PIPES]\n"
                     "P7 R AB 500 200 0.1\n"
                     "p7 AB ab 500 150 0.1\n"
                     "[COORDINATES]\n"
                     "AB 10 10\n"
                     "ab 20 20\n"
                     "[OPTIONS]\n"
                     "Units LPS\n"
                     "Headloss D-W\n"
                     "Viscosity 1.0e-6\n"
                     "[END]\n",
                     {{1, "P7"}, {2, "p7"}}},
        // EPANET's power curve and its straight lines between points
        SmallNetwork{"ThreePointAndMultiPointCurves",
                     "[RESERVOIRS]\n"
                     "R 10\n"
                     "[JUNCTIONS]\n"
                     "A 10 0\n"
                     "B 30 0\n"
                     "C 40 30\n"
                     "E 10 0\n"
                     "F 30 0\n"
                     "[PIPES]\n"
                     "1 A B 300 200 0.1\n"
                     "2 B C 500 200 0.1\n"
                     "3 E F 300 200 0.1\n"
                     "4 F C 500 200 0.1\n"
                     "[PUMPS]\n"
                     "5 R A HEAD K3\n"
                     "6 R E HEAD K5\n"
                     "[CURVES]\n"
                     "K3 0 60\n"
                     "K3 20 50\n"
                     "K3 40 20\n"
                     "K5 0 55\n"
                     "K5 10 52\n"
                     "K5 20 45\n"
                     "K5 30 33\n"
                     "K5 40 15\n"
                     "[OPTIONS]\n"
                     "Units LPS\n"
                     "Headloss D-W\n"
                     "[END]\n",
                     {}},
        // a status in place of the minor loss (pipe 4), fields EPANET passes over (B, 2), a
        // setting of a pipe, which EPANET passes over too, and a status word as EPANET reads it
        SmallNetwork{"StatusAsSeventhFieldAndFieldsPassedOver",
                     "[RESERVOIRS]\n"
                     "R 100\n"
                     "[JUNCTIONS]\n"
                     "A 50 0\n"
                     "B 40 40 P1 reszta wiersza\n"
                     "C 45 3\n"
                     "[PIPES]\n"
                     "1 R A 800 200 0.1\n"
                     "2 A B 500 150 0.1 0 Open dalsze pola\n"
                     "3 A C 400 300 0.1 Open\n"
                     "4 C B 600 100 0.1 closed\n"
                     "5 C B 900 100 0.1 CV\n"
                     "[PATTERNS]\n"
                     "P1 1\n"
                     "[STATUS]\n"
                     "3 0.5\n"
                     "2 Opened\n"
                     "[OPTIONS]\n"
                     "Units LPS\n"
                     "Headloss D-W\n"
                     "[END]\n",
                     {}},
        // a speed pattern gives the speed at time 0 in place of SPEED (7) and of a closed
        // status (8); a keyword without its value, which EPANET passes over
        SmallNetwork{"SpeedPatternInPlaceOfSpeedAndStatus",
                     "[RESERVOIRS]\n"
                     "R 50\n"
                     "[JUNCTIONS]\n"
                     "A 40 0\n"
                     "B 40 0\n"
                     "J 60 30\n"
                     "K 55 10\n"
                     "[PIPES]\n"
                     "1 R A 100 300 0.1\n"
                     "2 B J 400 200 0.1\n"
                     "3 J K 300 150 0.1\n"
                     "4 A K 500 100 0.1\n"
                     "[PUMPS]\n"
                     "7 A B Head K1 SPEED 1.2 PATTERN PS Speed\n"
                     "8 A B HEAD K1 PATTERN PS\n"
                     "[CURVES]\n"
                     "K1 40 40\n"
                     "[PATTERNS]\n"
                     "PS 0.9 1.2\n"
                     "[STATUS]\n"
                     "8 Closed\n"
                     "[OPTIONS]\n"
                     "Units LPS\n"
                     "Headloss D-W\n"
                     "[END]\n",
                     {}},
        // an opened pump runs at its full speed, whatever its SPEED: by its status (7) and by a
        // control (8)
        SmallNetwork{"OpenedPumpRunsAtFullSpeed",
                     "[RESERVOIRS]\n"
                     "R 50\n"
                     "[JUNCTIONS]\n"
                     "A 40 0\n"
                     "B 40 0\n"
                     "J 60 30\n"
                     "K 55 10\n"
                     "[PIPES]\n"
                     "1 R A 100 300 0.1\n"
                     "2 B J 400 200 0.1\n"
                     "3 J K 300 150 0.1\n"
                     "4 A K 500 100 0.1\n"
                     "[PUMPS]\n"
                     "7 A B HEAD K1 SPEED 0.8\n"
                     "8 A B HEAD K1 SPEED 0\n"
                     "[CURVES]\n"
                     "K1 40 40\n"
                     "[STATUS]\n"
                     "7 Open\n"
                     "[CONTROLS]\n"
                     "LINK 8 OPEN AT TIME 0\n"
                     "[OPTIONS]\n"
                     "Units LPS\n"
                     "Headloss D-W\n"
                     "[END]\n",
                     {}},
        // controls on a tank at exactly its initial level act, as in EPANET; a setting of 0
        // keeps a pipe closed; fields after a control, which EPANET passes over
        SmallNetwork{"TankControlsAtTheInitialLevel",
                     "[RESERVOIRS]\n"
                     "R 100\n"
                     "[TANKS]\n"
                     "T 60.3 4.7 0 10 20 0\n"
                     "[JUNCTIONS]\n"
                     "A 50 0\n"
                     "B 40 20\n"
                     "C 45 5\n"
                     "[PIPES]\n"
                     "1 R A 800 200 0.1\n"
                     "2 A B 500 150 0.1\n"
                     "3 T B 400 150 0.1\n"
                     "4 A C 300 100 0.1\n"
                     "5 C B 300 100 0.1\n"
                     "6 C B 300 100 0.1\n"
                     "[STATUS]\n"
                     "5 Closed\n"
                     "6 Closed\n"
                     "[CONTROLS]\n"
                     "LINK 3 CLOSED IF NODE T BELOW 4.7 dalej\n"
                     "LINK 5 Opened IF NODE T ABOVE 4.7\n"
                     "LINK 6 0 AT TIME 0 HOURS dalej\n"
                     "[OPTIONS]\n"
                     "Units LPS\n"
                     "Headloss D-W\n"
                     "[END]\n",
                     {}},
        // a reservoir in [TANKS] and a tank in [RESERVOIRS]: EPANET tells them by their fields
        SmallNetwork{"ReservoirAndTankToldByTheirFields",
                     "[TANKS]\n"
                     "T 100\n"
                     "[RESERVOIRS]\n"
                     "S 70 30 0 40 20 0\n"
                     "[JUNCTIONS]\n"
                     "A 50 0\n"
                     "B 40 30\n"
                     "[PIPES]\n"
                     "1 T A 800 200 0.1\n"
                     "2 A B 500 150 0.1\n"
                     "3 S B 400 150 0.1\n"
                     "[OPTIONS]\n"
                     "Units LPS\n"
                     "Headloss D-W\n"
                     "[END]\n",
                     {}},
        // no units named: EPANET's default, US units with flows in GPM; options as EPANET reads
        // them, by the start of their value and without the fields after it
        SmallNetwork{"NoUnitsAndOptionsAsEpanetReadsThem",
                     "[RESERVOIRS]\n"
                     "R 330\n"
                     "[JUNCTIONS]\n"
                     "A 160 0\n"
                     "B 130 600\n"
                     "C 150 50\n"
                     "[PIPES]\n"
                     "1 R A 2600 8 0.33\n"
                     "2 A B 1600 6 0.33\n"
                     "3 A C 1300 12 0.33\n"
                     "4 C B 2000 4 0.33\n"
                     "[OPTIONS]\n"
                     "Viscosity 1.2e-5\n"
                     "Headloss d-w dalej\n"
                     "Specific Gravity 1.0 woda\n"
                     "[END]\n",
                     {},
                     "GPM"},
        // text before the first section heading, which EPANET passes over
        SmallNetwork{"TextBeforeTheFirstSection",
                     "Siec osiedla, eksport z programu obcego\n"
                     "wersja 2\n"
                     "[RESERVOIRS]\n"
                     "R 100\n"
                     "[JUNCTIONS]\n"
                     "A 50 10\n"
                     "[PIPES]\n"
                     "1 R A 800 100 0.1\n"
                     "[OPTIONS]\n"
                     "Units LPS\n"
                     "Headloss D-W\n"
                     "[END]\n",
                     {}},
        // a valve is not taken over, nor its status, control and tag, which EPANET reads
        SmallNetwork{"ValveWithItsStatusControlAndTag",
                     "[RESERVOIRS]\n"
                     "R 100\n"
                     "[JUNCTIONS]\n"
                     "A 50 0\n"
                     "B 40 20\n"
                     "C 45 5\n"
                     "D 45 0\n"
                     "[PIPES]\n"
                     "1 R A 800 200 0.1\n"
                     "2 A B 500 150 0.1\n"
                     "3 A C 400 100 0.1\n"
                     "[VALVES]\n"
                     "9 C D 100 PRV 30\n"
                     "[STATUS]\n"
                     "9 Open\n"
                     "[CONTROLS]\n"
                     "LINK 9 CLOSED AT TIME 2\n"
                     "[TAGS]\n"
                     "LINK 9 DN100\n"
                     "[OPTIONS]\n"
                     "Units LPS\n"
                     "Headloss D-W\n"
                     "[END]\n",
                     {}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace telva
