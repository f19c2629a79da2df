// A network of two loops and eight pipes, in the designs random searches go through.
#pragma once

#include "model/Document.h"

#include "tests/model/ModelFixtures.h"

#include <array>
#include <string>
#include <vector>

namespace telva::test {

// One pipe of the two-loop network: nominal diameter, length [m], demand at its end node
// [m3/h], roughness [mm].
struct Pipe {
  const char* dn;
  const char* length;
  const char* demand;
  const char* roughness;
};

// Two loops of eight pipes fed from Z: A-B-C-D and D-C-E-F sharing D-C, found among random
// designs of this shape.
inline Document TwoLoops(const std::array<Pipe, 8>& pipes) {
  static constexpr std::array<std::array<const char*, 2>, 8> kEnds = {{{"Z", "A"},
                                                                       {"A", "B"},
                                                                       {"B", "C"},
                                                                       {"A", "D"},
                                                                       {"D", "C"},
                                                                       {"C", "E"},
                                                                       {"D", "F"},
                                                                       {"F", "E"}}};
  Document doc = NewDocument();
  SetRows(doc.rurGrid, {{"32", "32", "2.0"},
                        {"40", "40", "2.4"},
                        {"50", "50", "3.0"},
                        {"63", "63", "3.8"},
                        {"90", "90", "5.4"},
                        {"110", "110", "6.6"},
                        {"160", "160", "9.5"}});
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < pipes.size(); ++i) {
    std::vector<std::string> row =
        NetRow(std::to_string(i + 1), kEnds[i][0], kEnds[i][1], pipes[i].length, pipes[i].demand,
               "100", std::to_string(i * 10), std::to_string((i % 3) * 10));
    row[Grid::Diameter - 1] = pipes[i].dn;
    row[Grid::Roughness - 1] = pipes[i].roughness;
    rows.push_back(std::move(row));
  }
  SetRows(doc.grid, rows);
  return doc;
}

// Its passes flip between two states for ever.
inline Document AlternatingTwoLoops() {
  return TwoLoops({{{"90", "193", "0", "0.004"},
                    {"90", "14", "0.134", "1.581"},
                    {"110", "7", "0.297", "0.067"},
                    {"50", "12", "0.917", "0.007"},
                    {"160", "243", "0.018", "0.005"},
                    {"90", "330", "0.062", "1.155"},
                    {"160", "11", "0.643", "0.335"},
                    {"32", "8", "0.039", "0.017"}}});
}

}  // namespace telva::test
