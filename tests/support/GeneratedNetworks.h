// Networks generated for tests and benchmarks: a mesh of W×H nodes fed by one source at a
// corner, each mesh node with a dead-end branch, all demands on the segments.
#pragma once

#include "model/Document.h"
#include "model/NumberText.h"

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace telva::test {

struct MeshOptions {
  int width = 10;
  int height = 10;
  int branchLength = 0;      // segments of the dead-end branch at every mesh node
  double flipShare = 0.0;    // share of rows entered against the flow from the source
  bool shuffleRows = false;  // rows in random order instead of outwards from the source
  unsigned seed = 1;
  // A second source, 5 m higher, feeding the far corner; diameters left to selection from a
  // catalogue of PE pipes; a pump with a constant head on every n-th row (0: none).
  bool secondSource = false;
  bool selectDiameters = false;
  int pumpEvery = 0;
  // When positive: this many branch segments in all, spread evenly over the mesh nodes in
  // place of branchLength at each.
  int branchRows = 0;
  double segmentDemand = 0.5;  // of every segment but the source's
};

inline Document MeshNetwork(const MeshOptions& o) {
  std::mt19937 random(o.seed);
  auto name = [](int x, int y) { return "W" + IntText(x) + "_" + IntText(y); };
  struct Edge {
    std::string from, to;
    int x, y;  // position of the end node
  };
  // Every mesh edge from the node nearer the source to the farther one, each node's branch
  // after it; rows ordered outwards from the source.
  struct Keyed {
    int distance, order;
    Edge edge;
  };
  std::vector<Keyed> keyed;
  int order = 0;
  for (int y = 0; y < o.height; ++y) {
    for (int x = 0; x < o.width; ++x) {
      if (x + 1 < o.width)
        keyed.push_back({x + y, order++, {name(x, y), name(x + 1, y), (x + 1) * 100, y * 100}});
      if (y + 1 < o.height)
        keyed.push_back({x + y, order++, {name(x, y), name(x, y + 1), x * 100, (y + 1) * 100}});
      std::string previous = name(x, y);
      int branch = o.branchLength;
      if (o.branchRows > 0) {
        const long long nodes = static_cast<long long>(o.width) * o.height;
        const long long k = static_cast<long long>(y) * o.width + x;
        branch = static_cast<int>((k + 1) * o.branchRows / nodes - k * o.branchRows / nodes);
      }
      for (int b = 1; b <= branch; ++b) {
        const std::string next = name(x, y) + "_" + IntText(b);
        keyed.push_back({x + y, order++, {previous, next, x * 100 + b * 10, y * 100 + 30}});
        previous = next;
      }
    }
  }
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
  });
  std::vector<Edge> unique = {{"Z", name(0, 0), 0, 0}};
  for (const Keyed& k : keyed) unique.push_back(k.edge);
  if (o.shuffleRows) std::shuffle(unique.begin() + 1, unique.end(), random);

  Document doc = NewDocument();
  doc.zrodlaGrid.SetText(1, 1, "Z");
  doc.zrodlaGrid.SetText(1, 2, "160");
  doc.zrodlaGrid.SetText(1, 3, "100");
  doc.grid.SetRowCount(static_cast<int>(unique.size()) + 1);
  std::bernoulli_distribution flip(o.flipShare);
  std::vector<bool> flipped(unique.size() + 2, false);
  for (std::size_t i = 0; i < unique.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    Edge e = unique[i];
    if (i > 0 && flip(random)) {
      std::swap(e.from, e.to);
      flipped[i + 1] = true;
    }
    const std::string cells[] = {IntText(r),
                                 "",
                                 e.from,
                                 e.to,
                                 "110",
                                 "100",
                                 i == 0 ? "0.5" : FormatGeneral(o.segmentDemand, 8),
                                 "0",
                                 "100",
                                 IntText(e.x),
                                 IntText(e.y),
                                 "0.1",
                                 "0 szt",
                                 "-"};
    for (int c = 1; c <= 14; ++c) doc.grid.SetText(r, c, cells[c - 1]);
  }
  if (o.selectDiameters) {
    const char* pipes[][3] = {{"90", "90", "5.4"},    {"110", "110", "6.6"},
                              {"160", "160", "9.5"},  {"225", "225", "13.4"},
                              {"315", "315", "18.7"}, {"400", "400", "23.7"},
                              {"500", "500", "29.7"}, {"630", "630", "37.4"}};
    doc.rurGrid.SetRowCount(static_cast<int>(std::size(pipes)) + 1);
    for (std::size_t i = 0; i < std::size(pipes); ++i) {
      for (int c = 0; c < 3; ++c) doc.rurGrid.SetText(static_cast<int>(i) + 1, c + 1, pipes[i][c]);
    }
    for (int r = 1; r < doc.grid.RowCount(); ++r) doc.grid.SetText(r, 5, "0");
  }
  if (o.secondSource) {
    doc.zrodlaGrid.SetRowCount(3);
    const std::string source[] = {"Z2", "165", "100", IntText(o.width * 100),
                                  IntText(o.height * 100)};
    for (int c = 1; c <= 5; ++c) doc.zrodlaGrid.SetText(2, c, source[c - 1]);
    const int r = doc.grid.RowCount();
    doc.grid.SetRowCount(r + 1);
    const std::string far = name(o.width - 1, o.height - 1);
    const std::string cells[] = {IntText(r),
                                 "",
                                 "Z2",
                                 far,
                                 o.selectDiameters ? "0" : "110",
                                 "100",
                                 "0",
                                 "0",
                                 "100",
                                 IntText((o.width - 1) * 100),
                                 IntText((o.height - 1) * 100),
                                 "0.1",
                                 "0 szt",
                                 "-"};
    for (int c = 1; c <= 14; ++c) doc.grid.SetText(r, c, cells[c - 1]);
  }
  if (o.pumpEvery > 0) {
    for (int r = 3; r < doc.grid.RowCount(); r += o.pumpEvery) {
      // A pump pushes from its row's start: never on a row entered against the flow.
      while (r < doc.grid.RowCount() && flipped[static_cast<std::size_t>(r)]) ++r;
      if (r >= doc.grid.RowCount()) break;
      TPompa pump;
      pump.Name = "P" + IntText(r);
      pump.FlowUnit = 5;
      pump.Q[0] = 1.0;
      pump.H[0] = 2.0 + r % 5;
      pump.PointCount = 1;
      pump.CoefA = pump.H[0];
      doc.grid.SetRecord(r, 14, TPompaList{{pump}});
      doc.grid.SetText(r, 14, pump.Name);
    }
  }
  return doc;
}

}  // namespace telva::test
