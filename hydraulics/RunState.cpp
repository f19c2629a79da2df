/*
 * Formats a segment's name from its grid row, such as "7 (A - B)", and checks a pump's unit
 * against 1..kFlowUnitCount before FlowFactorOf gets it.
 */
#include "hydraulics/RunState.h"

namespace telva {

std::string SegmentLabel(const Document& doc, int row) {
  const TextGrid& grid = doc.grid;
  return grid.Text(row, Grid::Number) + " (" + grid.Text(row, Grid::StartNode) + " - " +
         grid.Text(row, Grid::EndNode) + ")";
}

double PumpFlowFactor(const TPompa& pump, double density) {
  if (pump.FlowUnit < 1 || pump.FlowUnit > kFlowUnitCount) return 0.0;
  return FlowFactorOf(pump.FlowUnit, density);
}

}  // namespace telva
