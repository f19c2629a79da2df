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
      for (int b = 1; b <= o.branchLength; ++b) {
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
  for (std::size_t i = 0; i < unique.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    Edge e = unique[i];
    if (i > 0 && flip(random)) std::swap(e.from, e.to);
    const std::string cells[] = {IntText(r),   "",    e.from,  e.to,  "110",
                                 "100",        "0.5", "0",     "100", IntText(e.x),
                                 IntText(e.y), "0.1", "0 szt", "-"};
    for (int c = 1; c <= 14; ++c) doc.grid.SetText(r, c, cells[c - 1]);
  }
  return doc;
}

}  // namespace telva::test
