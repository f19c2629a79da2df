// The least-cost design of a network: the cheapest set of catalogue pipes with a price for
// which every node with a demand keeps its minimum pressure (and every segment, when asked, a
// velocity limit). Every design is judged by the program's own calculation, run on a copy of
// the analysed network for each thread: the structure of the analysis and the loop system
// are kept, only the diameters, and with them the resistances, change.
//
// The search: from the largest pipes everywhere a greedy descent takes, one step at a time,
// the reduction that saves most per metre of pressure margin lost; then an iterated local
// search: descents over one-pipe changes and two-pipe exchanges (one pipe smaller, another
// larger), kicked from the best design by random changes of a few pipes (repaired by the
// enlargement that gains most margin per cost until the design keeps the pressure). The
// neighbours of a step are calculated together on the machine's cores and chosen from in a
// fixed order, so a seed gives the same designs on any number of cores.
#pragma once

#include "model/Document.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace telva {

// A candidate pipe: a catalogue name with its inside diameter [mm] and price [zł/m].
struct CandidatePipe {
  std::string name;
  double insideDiameter = 0.0;
  double price = 0.0;
};

// The candidates of the pipe catalogue: every name with a price whose first catalogue row has a
// positive inside diameter, ordered by that diameter (a name given twice counts once).
// `unknown` gets the priced names the catalogue lacks or gives no bore.
std::vector<CandidatePipe> LeastCostCandidates(
    const Document& doc, const std::vector<std::pair<std::string, double>>& prices,
    std::vector<std::string>* unknown = nullptr);

struct LeastCostOptions {
  double minPressure = 30.0;          // [m H2O] above terrain at every node with a demand
  std::optional<double> maxVelocity;  // [m/s] in every segment
  bool allRows = false;               // every row is sized, not only those of diameter "0"
  std::uint64_t seed = 1;
  double timeLimit = 0.0;   // [s] of the search; 0: none
  int restarts = 1500;      // kicks of the local search; 0: the greedy descent alone
  std::size_t workers = 0;  // threads besides the caller's; 0: WorkerPool::DefaultWorkers()
  bool singleThread = false;
};

struct LeastCostProgress {
  double bestCost = 0.0;  // of the best design keeping the limits, 0 before one is found
  long long calculations = 0;
  int restart = 0;  // kicks done
};

enum class LeastCostStatus {
  Found,       // a design keeps the limits (the best one found)
  Infeasible,  // not even the largest pipes keep them
  Refused,     // nothing to size, no candidate, or the calculation fails on the data
};

struct LeastCostResult {
  LeastCostStatus status = LeastCostStatus::Refused;
  std::string message;             // why it was refused or is infeasible
  std::vector<int> rows;           // the sized rows of the network table
  std::vector<std::string> names;  // the chosen name of each
  std::vector<std::string> cells;  // the diameter cell text to write into each
  double cost = 0.0;               // Σ price·length over the sized rows [zł]
  double greedyCost = 0.0;         // of the design the greedy descent ended with
  std::string criticalNode;        // the node of the smallest pressure margin
  double margin = 0.0;             // its pressure above the minimum [m H2O]
  long long calculations = 0;      // designs calculated
  bool stopped = false;            // the search was stopped (on request or by the time limit)
  int restarts = 0;
};

// The search on a document whose preliminary analysis has been made (doc.network built, no
// failure). `progress` is called on the caller's thread after each improvement and each
// kick; a set `stop` ends the search at the next step with the best design found. The
// document is not changed.
LeastCostResult SearchLeastCost(const Document& doc, const std::vector<CandidatePipe>& candidates,
                                const LeastCostOptions& options,
                                const std::function<void(const LeastCostProgress&)>& progress = {},
                                const std::atomic<bool>* stop = nullptr);

// The result's cells written into the network table's diameter column.
void ApplyLeastCostDesign(Document& doc, const LeastCostResult& result);

}  // namespace telva

namespace telva {

// The limits checked on the heads of the last finished calculation of `doc`.
struct LimitsCheck {
  bool kept = false;
  double margin = 0.0;      // smallest pressure above the minimum [m H2O]
  std::string node;         // where
  std::string fastSegment;  // SegmentLabel of the fastest segment beyond the velocity limit
};
LimitsCheck CheckLimits(const Document& doc, const LeastCostOptions& options);

}  // namespace telva
