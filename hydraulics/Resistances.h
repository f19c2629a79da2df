// Segment resistances for the current flows, with diameter selection in the first pass.
// A segment's loss [m of the column, ColumnDensity: m H2O for water] is Resistance·Q·|Q| for
// its flow Q in the network's flow unit.
#pragma once

#include "hydraulics/RunState.h"

#include <string>
#include <vector>

namespace telva {

inline constexpr const char* kNoDiameterStopText =
    "Brak katalogu rur, lub błąd w katalogu rur, lub nie poprawna średnica nominalna";
// Reynolds numbers above this stop the run.
inline constexpr double kMaxReynolds = 1e8;
// 1 m H2O in Pa.
inline constexpr double kPascalPerMetreWater = 9806.65;

// Once per run before the first pass: warns about nominal diameters missing from the pipe
// catalogue (or about a missing catalogue).
void WarnMissingDiameters(CalcContext& calc);

// Computes every segment leaving the node and, depth first, everything below it: diameter
// (selected when the cell asks for it), tee ratios in passes 1 and 2, friction factor,
// local losses, pump term, velocity, unit loss and resistance. Stops at the first failure
// (StopFlag and StopText set). The friction factors of the segments whose diameter is known
// beforehand are solved together before the walk (SolveFrictionFactors), into the walk's
// memos. A run plans its walks once (PlanResistances) and keeps them.
void ComputeResistances(CalcContext& calc, int node);

// A segment of the walk, in its order: the segment, the node it leaves, the local-loss
// records of its row, the last catalogue lookup of its name when it showed no message, and
// the inputs of its last computation.
// What a segment's hydraulics depend on besides the settings and its fittings.
struct HydraulicsInputs {
  double flow = 0.0;
  double insideDiameter = 0.0;
  double roughness = 0.0;
  double length = 0.0;
  double pumpTerm = 0.0;
  bool operator==(const HydraulicsInputs&) const = default;
};
// What a segment's hydraulics take from its pipe (InsideDiameter d, roughness, length) and
// the settings: the same for every flow through that pipe. Each is computed as the formulas of
// SegmentHydraulics compute it, so that results come out the same bit for bit.
struct PipeTerms {
  double insideDiameter = 0.0;
  double reynoldsFactor = 0.0;   // d/1000
  double reynoldsDivisor = 0.0;  // A·μ
  double eps = 0.0;              // roughness/d
  double k = 0.0;                // FlowFactor²/(0.002·d·A²·ρ·9806.65)
  double length = 0.0;           // L + L·LossLengthPercent/100
  double massPerVelocity = 0.0;  // ρ·A
  double column = 1.0;           // 1000/ColumnDensity: m H2O into metres of the column
};
PipeTerms PipeTermsOf(const NetSegment& seg, const NetworkSettings& settings);

struct WalkStep {
  int segment = kNone;
  int startNode = kNone;
  TMOporList* localLosses = nullptr;
  bool quietLookup = false;
  std::string lookedUpName;
  double lookedUpDiameter = 0.0;
  // The inputs of the segment's last computation in this walk, when it succeeded.
  bool computed = false;
  HydraulicsInputs computedFor;
};
// What tells whether a step must be computed at all, kept apart from the steps so that a pass
// reads little to find out. Settled: the last computation read the diameter from the name
// without a message and the segment has no fittings; from pass 3 on (no tee ratios) its flow
// is all that can change.
struct StepWatch {
  int segment = kNone;
  bool settled = false;
  double flow = 0.0;  // of the last computation, when settled
};
// All the rest a settled step's computation takes, side by side in the walk's order (72 bytes,
// unpadded: no alignment brings them into one cache line).
struct SettledTerms {
  PipeTerms pipe;
  double pumpTerm = 0.0;
};
// What a settled step's computation gives, found by the workers before it is taken into the
// segment in the walk's order.
struct SettledOutcome {
  double resistance = 0.0;
  double unitLoss = 0.0;
  double velocity = 0.0;
  bool found = false;  // false: the step's own computation stops the run (or shows why)
};
// The walk below a node, planned once for a whole run: the trees and the grid's records do
// not change while it lasts, nor do the segments' names (but by selection), lengths,
// roughness and pumps; between passes the loop solver changes their flows.
// Its friction memos are the steps' own, in the walk's order, apart from the run's.
struct ResistanceWalk {
  std::vector<WalkStep> steps;
  std::vector<StepWatch> watch;          // by step
  std::vector<SettledTerms> terms;       // by step, of the settled ones
  std::vector<FrictionMemo> memos;       // by step
  std::vector<std::size_t> due;          // the steps to compute in the current pass
  std::vector<SettledOutcome> outcomes;  // by due step, where all of them are settled
};
ResistanceWalk PlanResistances(CalcContext& calc, int node);
// ComputeResistances along a planned walk.
void ComputeResistances(CalcContext& calc, ResistanceWalk& walk);

// What a segment's hydraulics need beside the segment itself.
struct SegmentTerms {
  LazySegmentLabel label;  // of its row
  double pumpTerm = 0.0;   // P: the quadratic term of its pump in the variant, or 0
  // The records of its row's local-loss cell (ζ is stored in them), or null without any.
  TMOporList* localLosses = nullptr;
  // The friction memo to use; null: the run's memo of the segment.
  FrictionMemo* memo = nullptr;
};

// Sets the segment's Pump to its pump of the variant being calculated and gives its term
// P = (ρ/ρc)·b·(FlowFactor/PumpFlowFactor)², ρc = ColumnDensity (0 without a pump). A pump whose
// unit is no flow unit stops the run ("Nieprawidłowa jednostka strumienia pompy w odcinku <label>")
// and gives false.
bool CurrentPumpTerm(CalcContext& calc, int segment, const LazySegmentLabel& label, double& term);

// Tee flow ratios of a segment leaving `startNode`: TeeRatioStart = Q/Qin of all that flows
// into the start node now (NodeInflow), TeeRatioEnd = 1 when one segment ends at the end node,
// else Q over the inflows of all records of the end node; −1 where the flows do not make a
// ratio in 0..1. The demand multiplier is the one the flows were summed with.
void SetTeeRatios(NetworkStructure& net, int startNode, int segment, double multiplier = 1.0,
                  bool multiplyNodeDemands = true);

// What flows into a node at the current flows: the inflows of the segments that end in its
// records (those that flow into it), the flows of its outgoing segments that run backwards,
// and where a record is a root's, what the root's node delivers into its outgoing segments now:
// its demand and their flows plus half their demands, summed as the first summation sums them.
// A root's own flow is kept where it agrees with that to 1e-9 (a root that no loop leaves
// behind), so that the ratio stays the one it always was.
double NodeInflow(const NetworkStructure& net, int node, double multiplier,
                  bool multiplyNodeDemands);
// SetTeeRatios with the start node's NodeInflow given, and the sum of the inflows of the end
// node's records (RingInflow; any value where one segment ends there).
void SetTeeRatiosFrom(NetworkStructure& net, int segment, double inflow, double endInflow);
// The sum of the Inflow of every record of a node's ring, from its smallest record on (the
// same sum whichever record is asked for).
double RingInflow(const NetworkStructure& net, int record);

// Hydraulics of a segment at its InsideDiameter d [mm] and Flow Q: Re, λ (through the
// terms' memo, or the segment's in the run: SegmentFrictionFactor), the local-loss sum Z and the
// device coefficient, and
//   K = FlowFactor²/(0.002·d·A²·ρ·9806.65),  UnitLoss = 1000·K·λ·Q² [m H2O / 1000 m],
//   Resistance = K·c·(λ·(L + L·LossLengthPercent/100) + Z·d/1000) + P + DeviceCoefficient,
// c = 1000/ColumnDensity turning m H2O into metres of the column (1 for water),
// with Velocity. Re above 1·10⁸ adds "Za duża liczba Reynoldsa w odcinku <label>" to the
// analysis report and stops the run; a value that comes out infinite or undefined stops
// it too ("Błąd numeryczny przy liczeniu oporu w odcinku <label>"); in both cases the
// segment keeps its previous results.
void SegmentHydraulics(CalcContext& calc, int segment, const SegmentTerms& terms);
// The same with the terms of the segment's pipe known.
void SegmentHydraulics(CalcContext& calc, int segment, const SegmentTerms& terms,
                       const PipeTerms& pipe);

}  // namespace telva
