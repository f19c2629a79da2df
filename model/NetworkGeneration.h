// Building the network structure from the tables: trees from the sources, node copies and
// loops, the first flows summed from the demands, and the loop elements for a variant.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"

namespace telva {

// Builds doc.network from the counted rows of the tables. May withdraw rows whose ends are
// equal, and reverse one row that points against its tree (then RestartNeeded is set and
// the structure is incomplete).
void GenerateNetwork(Document& doc, Dialogs& dialogs);

// Generates until a pass turns no row, checking the provisional trees, the distances and the
// flows after each, at most `maxPasses` passes (then the analysis fails with its report
// line and no structure). A row turned while generating is
// taken again where it stands, which is the pass a restart would make.
struct Generation {
  int passes = 0;
  bool tableChanged = false;  // rows were turned or withdrawn
};
Generation GenerateUntilSettled(Document& doc, Dialogs& dialogs, int maxPasses);

// Gives every node record the 1-based position of its tree among the roots.
void AssignTreeIndices(NetworkStructure& net);

// Checks the trees of provisional roots: a tree joined to another tree through a loop is
// reversed up to its provisional root (RestartNeeded); a tree joined to none is reported.
void CheckProvisionalTrees(Document& doc, Dialogs& dialogs);

// Distances and static heads from the sources, the greatest distance and the terrain range.
void ComputeDistances(Document& doc);

// Sums the demands downstream of node record `node` into the flows of the segments.
void SumFlows(Document& doc, int node, Dialogs& dialogs);
// Sums from every root whose flow is not summed yet; TotalDemand := Σ root flows.
void SumAllFlows(Document& doc, Dialogs& dialogs);
// Sets every Flow and Inflow of the structure back to "not summed".
void ResetFlows(NetworkStructure& net);

// Fills the loop elements and head terms with the pumps of `variant` (1..3).
void CompleteLoops(Document& doc, int variant);

}  // namespace telva
