// Checks that a network structure is consistent: threading, copy rings, loops, counts.
#pragma once

#include "model/NetworkStructure.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace telva::test {

inline void ExpectConsistent(const NetworkStructure& net) {
  // Threading: every outgoing segment finds its node again as its parent's end node.
  std::set<int> reached;
  for (int root : net.roots) {
    std::vector<int> nodes = {net.segments[static_cast<std::size_t>(root)].EndNode};
    reached.insert(root);
    while (!nodes.empty()) {
      const int n = nodes.back();
      nodes.pop_back();
      net.ForEachChild(n, [&](int s) {
        const NetSegment& seg = net.segments[static_cast<std::size_t>(s)];
        EXPECT_TRUE(reached.insert(s).second) << "segment " << seg.Number << " reached twice";
        const int parent = net.FindParent(s);
        ASSERT_NE(parent, kNone);
        EXPECT_EQ(net.segments[static_cast<std::size_t>(parent)].EndNode, n)
            << "segment " << seg.Number;
        ASSERT_NE(seg.EndNode, kNone) << "segment " << seg.Number;
        nodes.push_back(seg.EndNode);
      });
    }
  }
  for (std::size_t s = 0; s < net.segments.size(); ++s) {
    if (net.segments[s].Row >= 0) {
      EXPECT_TRUE(reached.count(static_cast<int>(s))) << "segment " << net.segments[s].Number;
    }
  }

  // Copy rings: closed, of the length every record says, of one name.
  std::set<std::string> names;
  for (std::size_t n = 0; n < net.nodes.size(); ++n) {
    const NetNode& node = net.nodes[n];
    names.insert(node.Name);
    int length = 0;
    int r = static_cast<int>(n);
    do {
      const NetNode& record = net.nodes[static_cast<std::size_t>(r)];
      EXPECT_EQ(record.CopyCount, node.CopyCount) << node.Name;
      EXPECT_EQ(record.Name, node.Name);
      r = record.NextCopy;
      ASSERT_LE(++length, node.CopyCount) << "ring of " << node.Name << " not closed";
    } while (r != static_cast<int>(n));
    EXPECT_EQ(length, node.CopyCount) << node.Name;
  }
  EXPECT_EQ(net.NodeCount, static_cast<int>(names.size()));

  // Loops: at every node as much enters as leaves, except at the ends of a path that links
  // two sources (a root segment starts at the ground).
  std::set<std::string> sources;
  for (int root : net.roots) {
    if (net.segments[static_cast<std::size_t>(root)].Number == kSourceRootNumber) {
      sources.insert(
          net.nodes[static_cast<std::size_t>(net.segments[static_cast<std::size_t>(root)].EndNode)]
              .Name);
    }
  }
  for (std::size_t li = 0; li < net.loops.size(); ++li) {
    const NetLoop& loop = net.loops[li];
    std::map<std::string, int> balance;
    for (const NetLoopElement& e : loop.Elements) {
      const NetSegment& seg = net.segments[static_cast<std::size_t>(e.Segment)];
      const std::string end = net.nodes[static_cast<std::size_t>(seg.EndNode)].Name;
      std::string start = "@ziemia";
      if (!seg.IsRoot()) {
        start = net
                    .nodes[static_cast<std::size_t>(
                        net.segments[static_cast<std::size_t>(net.FindParent(e.Segment))].EndNode)]
                    .Name;
      }
      balance[start] += e.Sign;
      balance[end] -= e.Sign;
    }
    int open = 0;
    for (const auto& [name, b] : balance) {
      if (b == 0) continue;
      ++open;
      EXPECT_TRUE(std::abs(b) == 1 && (sources.count(name) || name == "@ziemia"))
          << "loop " << li << " open at " << name;
    }
    EXPECT_TRUE(open == 0 || open == 2) << "loop " << li;
    EXPECT_FALSE(loop.Elements.empty()) << "loop " << li;
  }
}

}  // namespace telva::test
