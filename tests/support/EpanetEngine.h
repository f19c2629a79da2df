// EPANET itself as the judge of our exchange files: tests/epanet/solve.mjs solves an .inp at
// time 0 with EPANET 2.3 under Node.js and prints its links and nodes as JSON, read here.
#pragma once

#include <string>
#include <vector>

namespace telva::test {

struct EpanetNode {
  std::string id, type;                             // "Junction", "Reservoir", "Tank"
  double head = 0.0, pressure = 0.0, demand = 0.0;  // the file's units
};

struct EpanetLink {
  std::string id, type, from, to;  // "Pipe", "CVPipe", "Pump", ...
  double flow = 0.0, velocity = 0.0, headloss = 0.0, status = 0.0;
};

struct EpanetSolution {
  bool solved = false;
  std::string error;  // why not: EPANET's error, or a missing Node.js or engine
  std::vector<std::string> warnings;
  std::vector<EpanetNode> nodes;
  std::vector<EpanetLink> links;
  const EpanetNode* Node(const std::string& id) const;
  const EpanetLink* Link(const std::string& id) const;
};

// Solves the file at `path` (a missing engine is an unsolved file, never a skipped test).
EpanetSolution SolveWithEpanet(const std::string& path);

}  // namespace telva::test
