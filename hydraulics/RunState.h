// The state of one calculation run, shared by its stages: each stage that fails sets the
// stop flag and text, and the run reports them.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"

#include <string>
#include <vector>

namespace telva {

inline constexpr int kMaxPasses = 100;

// A dense solve of J·x = b (status 0 solved, 2 singular): the reference the tests and the
// benchmarks compare the sparse solve with.
using ReferenceSolve = int (*)(std::vector<std::vector<long double>> j, std::vector<long double> b,
                               std::vector<long double>& x);

struct RunState {
  bool StopFlag = false;
  std::string StopText;
  int PassNumber = 0;  // outer pass, 1..100
  int Variant = 1;     // the variant being calculated, 1..3
  // Until the first residual evaluation of the run has tested every loop for a zero total
  // resistance.
  bool FirstCall = true;
  bool Changed = false;    // the solver corrected a loop flow in this pass
  int NewtonSteps = 0;     // Newton iterations of the whole run
  int Factorisations = 0;  // of the loop matrix in the whole run
  // When set, every Newton step is solved by it instead of the sparse factorisation.
  ReferenceSolve referenceSolve = nullptr;
};

// What a calculation stage works on.
struct CalcContext {
  Document& doc;
  RunState& run;
  Dialogs& dialogs;

  NetworkStructure& net() { return doc.network; }
  const NetworkSettings& settings() const { return doc.settings; }
};

// Names a segment in calculation messages: number, " (", start node, " - ", end node, ")"
// as the texts of columns 1, 3 and 4 of its row.
std::string SegmentLabel(const Document& doc, int row);

// Factor [kg/s per unit] of a pump's own flow unit; 0 when the unit is not a flow unit.
double PumpFlowFactor(const TPompa& pump, double density);

}  // namespace telva
