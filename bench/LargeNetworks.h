// The large generated networks the batch timings are taken on: meshes with branches and two
// sources, plain meshes with one or two sources, the benchmark mesh and a grid of nearly
// 4000 loops; diameters selected from a catalogue of PE pipes.
#pragma once

#include "tests/support/GeneratedNetworks.h"

#include <array>

namespace telva::bench {

struct LargeNetworkCase {
  const char* name;
  test::MeshOptions mesh;
};

// Row and loop counts: 8000/1999, 9999/1999, 1986/962, 1046/500, 8012/1937, 7938/3906, and
// 9999/1999 with the rows in random order (loops without a segment of their own).
inline constexpr std::array<LargeNetworkCase, 7> kLargeNetworks = {{
    {"branched8000", {38, 55, 0, 0.0, false, 11, true, true, 0, 3911}},
    {"branched9999", {38, 55, 0, 0.0, false, 11, true, true, 0, 5910}},
    {"mesh1986", {32, 32, 0, 0.0, false, 11, true, true, 0, 0}},
    {"mesh1046", {26, 21, 0, 0.0, false, 11, false, true, 0, 0}},
    {"bench45", {45, 45, 2, 0.0, false, 11, true, true, 0, 0}},
    {"grid7938", {64, 63, 0, 0.0, false, 11, false, true, 0, 0}},
    {"shuffled9999", {38, 55, 0, 0.0, true, 11, true, true, 0, 5910}},
}};

}  // namespace telva::bench
