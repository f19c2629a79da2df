// The large generated networks the batch timings are taken on: meshes with branches and two
// sources, plain meshes with one or two sources, the benchmark mesh and grids of one source
// from 1936 to 4830 loops; diameters selected from a catalogue of PE pipes.
#pragma once

#include "model/CalculationPage.h"
#include "model/Validation.h"
#include "tests/support/GeneratedNetworks.h"

#include <array>

namespace telva::bench {

struct LargeNetworkCase {
  const char* name;
  test::MeshOptions mesh;
  // Analysed once before it is written, so that the rows entered against the flow are turned
  // in the file and reading it needs no second generation.
  bool turned = false;
};

// Row and loop counts: 8000/1999, 9999/1999, 1986/962, 1046/500, 8012/1937, 7938/3906, and
// 9999/1999 with the rows in random order, a tenth entered against the flow and turned
// (loops without a segment of their own); grids of 3961/1936, 9800/4830 and 44701/22201; the
// same 9999 rows in random order as entered, a tenth against the flow, for the analysis to turn.
inline constexpr std::array<LargeNetworkCase, 11> kLargeNetworks = {{
    {"branched8000", {38, 55, 0, 0.0, false, 11, true, true, 0, 3911}},
    {"branched9999", {38, 55, 0, 0.0, false, 11, true, true, 0, 5910}},
    {"mesh1986", {32, 32, 0, 0.0, false, 11, true, true, 0, 0}},
    {"mesh1046", {26, 21, 0, 0.0, false, 11, false, true, 0, 0}},
    {"bench45", {45, 45, 2, 0.0, false, 11, true, true, 0, 0}},
    {"grid7938", {64, 63, 0, 0.0, false, 11, false, true, 0, 0}},
    {"flipped9999", {38, 55, 0, 0.1, true, 11, true, true, 0, 5910}, true},
    {"grid3961", {45, 45, 0, 0.0, false, 11, false, true, 0, 0}},
    {"grid9800", {70, 71, 0, 0.0, false, 11, false, true, 0, 0}},
    {"grid44701", {150, 150, 0, 0.0, false, 11, false, true, 0, 0, 0.02}},
    {"shuffled9999", {38, 55, 0, 0.1, true, 11, true, true, 0, 5910}},
}};

// The case's network as it is written: its tables validated, turned where asked.
inline Document LargeNetwork(const LargeNetworkCase& c) {
  Document doc = test::MeshNetwork(c.mesh);
  SilentDialogs dialogs;
  if (c.turned) EnterCalculationPage(doc, dialogs);
  BuildNodeObjects(doc, 1, doc.grid.RowCount() - 1, true);
  ValidateTable(doc, TableKind::Sources, dialogs);
  ValidateTable(doc, TableKind::Network, dialogs);
  return doc;
}

}  // namespace telva::bench
