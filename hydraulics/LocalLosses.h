// Loss coefficients of the fittings of a segment, referred to the velocity in the segment.
#pragma once

#include "model/Dialogs.h"
#include "model/Records.h"

#include <string>
#include <vector>

namespace telva {

// What the coefficient of a fitting depends on.
struct LocalLossInput {
  std::string label;  // SegmentLabel of the segment
  double d = 0.0;     // inside diameter [mm]
  double eps = 0.0;   // relative roughness k/d
  double re = 0.0;    // Reynolds number
  double lambda = 0.0;
  double teeRatioStart = -1.0;
  double teeRatioEnd = -1.0;
  bool firstPass = false;  // dialogs about wrong diameters are shown in the first pass only
  double flowFactor = 0.0;  // the network's flow unit into kg/s
  double density = 1000.0;  // [kg/m3]
};

// Where the messages of a coefficient go: dialogs, and lines for the results report.
struct LocalLossOutput {
  Dialogs& dialogs;
  std::vector<std::string>& resultsReport;  // ListBoxWyni
};

// Stores ζ of the record in its Zeta (0 with Count 0); for the device (kind 21) its
// resistance coefficient, so that its loss is ΔP·(Q/Qn)².
void LocalLossCoefficient(TMOpor& record, const LocalLossInput& input, LocalLossOutput& output);

}  // namespace telva
