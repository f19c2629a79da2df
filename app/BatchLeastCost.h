// The least-cost design of telva-calc --least-cost.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace telva {

struct LeastCostBatchOptions {
  std::string prices;  // the price list file (.cen)
  double minPressure = 30.0;
  std::optional<double> maxVelocity;
  std::uint64_t seed = 1;
  double timeLimit = 0.0;
  bool allRows = false;
  // [s] between the progress lines of the search on `err`.
  double progressInterval = 1.0;
};

// Reads the price list, searches the design on the analysed document and, when one keeps the
// limits, writes it into the network table (analysis stale: the caller analyses and calculates
// it). Prints the report lines on `out`, the errors and, while it searches, progress lines
// (the best cost so far, the calculations made) on `err`. Returns 0 with a design, 1 when
// none keeps the limits, 2 when the price list cannot be read or nothing can be sized.
int RunLeastCostBatch(Document& doc, const LeastCostBatchOptions& options, std::FILE* out,
                      std::FILE* err);

// After the ordinary calculation of the design: the critical node and margin it gives; 0 when
// the limits are kept, else 1 with the line that says where they are not.
int CheckLeastCostBatch(const Document& doc, const LeastCostBatchOptions& options, std::FILE* out);

}  // namespace telva
