// Heads of the nodes after a finished run, and the results written into the network table.
#pragma once

#include "hydraulics/RunState.h"

#include <string>
#include <vector>

namespace telva {

// Propagates the pressure-line elevations from the sources down every tree, keeps them per
// variant, and updates the run-wide extremes and the schematic's flow classes (from the
// largest |flow| of the calculated segments). A part of the network that no source feeds (the
// tree of a provisional root) has no heads: its nodes keep theirs and count for no extreme.
void ComputeHeads(CalcContext& calc);

// Writes the result columns 15..21, the local-loss, pump and selected-diameter cells of
// every calculated segment, with the lines on negative pressures, pump load and selected
// diameters that ended beyond their limit. The segments of a part without a source get empty
// result columns, and one line says how many they are.
void WriteResults(CalcContext& calc);

// By segment index: whether the segment lies in the tree of a provisional root, a part of
// the network that no source feeds (its results are left empty).
std::vector<bool> SourcelessSegments(const NetworkStructure& net);

// The line of a selected diameter that ended beyond its limit by more than 10 %, or empty:
// by unit loss when the selection went by it, 0.8·UnitLoss (what the selection keeps below the
// limit) against AllowedUnitLoss of the final flow; by velocity, Velocity against Vmax.
std::string SelectionExceededLine(const Document& doc, const NetSegment& seg);

// What a segment's flow means for its pump and its own loss.
struct SegmentHeadTerms {
  bool hasPump = false;
  double pumpFlow = 0.0;  // the flow in the pump's own unit
  // (a − b·q²)·ρ/ρc [m of the column] at that flow, ρc = ColumnDensity: the characteristic's
  // head of the pumped liquid, for water in m H2O.
  double pumpHead = 0.0;
  // Q²·(r − ρ/ρc·k²·b), k the network's over the pump's flow factor: the loss of the pipe
  // itself, the pump's quadratic term taken out of its resistance [m of the column].
  double delta = 0.0;
};

SegmentHeadTerms HeadTermsOf(const NetworkStructure& net, const NetSegment& seg,
                             const NetworkSettings& settings);

// Text of a flow in column 15: 0 decimals from 10000 on, 1 from 1000 on, else 2.
std::string FlowResultText(double flow);

}  // namespace telva
