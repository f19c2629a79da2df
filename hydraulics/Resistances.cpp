#include "hydraulics/Resistances.h"

#include "hydraulics/Diameters.h"
#include "hydraulics/Friction.h"
#include "hydraulics/LocalLosses.h"
#include "hydraulics/WorkerPool.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace telva {

namespace {

std::size_t At(int index) {
  assert(index >= 0);
  return static_cast<std::size_t>(index);
}

std::string FoldAsciiCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Alphabetical order without regard to (ASCII) case; names equal but for case keep a
// fixed order.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
  const std::string foldedA = FoldAsciiCase(a);
  const std::string foldedB = FoldAsciiCase(b);
  return foldedA != foldedB ? foldedA < foldedB : a < b;
}

void StopRun(RunState& run, std::string text) {
  run.StopText = std::move(text);
  run.StopFlag = true;
}

// What the friction factor of a segment at its InsideDiameter d depends on, with its mass
// flow G [kg/s].
struct FrictionArguments {
  double g = 0.0;
  double re = 0.0;
  double eps = 0.0;
};

FrictionArguments FrictionArgumentsOf(double flow, const PipeTerms& pipe,
                                      const NetworkSettings& settings) {
  const double g = std::fabs(flow) * settings.FlowFactor;
  // As ReynoldsNumber(g, d, μ).
  return {g, g * pipe.reynoldsFactor / pipe.reynoldsDivisor, pipe.eps};
}

// Unit loss, resistance and velocity of a segment at flow Q and mass flow G [kg/s], with its
// friction factor, local-loss sum Z, device coefficient and pump term P (SegmentHydraulics).
struct HydraulicsValues {
  double unitLoss = 0.0;
  double resistance = 0.0;
  double velocity = 0.0;
};
HydraulicsValues HydraulicsOf(const PipeTerms& pipe, double flow, double g, double lambda, double z,
                              double device, double pumpTerm) {
  const double k = pipe.k;
  HydraulicsValues values;
  values.unitLoss = 1000.0 * k * lambda * flow * flow;
  // The unit loss is a pressure gradient [m H2O / 1000 m]; the resistance is in metres of the
  // column the heads are calculated in (for water the same: pipe.column = 1).
  values.resistance = k * pipe.column * (lambda * pipe.length + z * pipe.insideDiameter / 1000.0) +
                      pumpTerm + device;
  // As FlowVelocity(g, d, ρ).
  values.velocity = g / pipe.massPerVelocity;
  return values;
}

bool Finite(const HydraulicsValues& values) {
  return std::isfinite(values.unitLoss) && std::isfinite(values.resistance) &&
         std::isfinite(values.velocity);
}

// The terms of PipeTerms the friction factor needs: d, the Reynolds factor and divisor, ε;
// at the segment's InsideDiameter or at another diameter d.
PipeTerms FrictionTermsAt(const NetSegment& seg, double d, const NetworkSettings& settings) {
  PipeTerms pipe;
  pipe.insideDiameter = d;
  pipe.reynoldsFactor = d / 1000.0;
  pipe.reynoldsDivisor = FlowArea(d) * settings.Viscosity;
  pipe.eps = seg.Roughness / d;
  return pipe;
}

PipeTerms FrictionTermsOf(const NetSegment& seg, const NetworkSettings& settings) {
  return FrictionTermsAt(seg, seg.InsideDiameter, settings);
}

// The walk below `node` in its order, each segment before the segments below it; the walk
// changes no links of the trees and no records of the grid. The cells are read apart from
// following the links, where many of them can be on their way at once.
std::vector<WalkStep> PlanWalk(CalcContext& calc, int node) {
  const NetworkStructure& net = calc.net();
  std::vector<WalkStep> steps;
  steps.reserve(net.segments.size());
  net.ForEachSegmentBelow(node, [&](int segment, int start) {
    WalkStep& step = steps.emplace_back();
    step.segment = segment;
    step.startNode = start;
  });
  TextGrid& grid = calc.doc.grid;
  for (WalkStep& step : steps) {
    step.localLosses =
        grid.Record<TMOporList>(net.segments[At(step.segment)].Row, Grid::LocalLosses);
  }
  return steps;
}

HydraulicsInputs InputsOf(const NetSegment& seg, double pumpTerm) {
  return {seg.Flow, seg.InsideDiameter, seg.Roughness, seg.Length, pumpTerm};
}

// From pass 3 on, a settled step (StepWatch) needs nothing but its flow.
bool Settled(const CalcContext& calc, const StepWatch& watch) {
  return watch.settled && calc.run.PassNumber > 2;
}

// A walk reaches its segments and the records of its steps out of order: it asks for those of
// a step a few ahead while it computes the current one.
constexpr std::size_t kReadAhead = 8;
void ReadAhead(const ResistanceWalk& walk, const std::vector<NetSegment>& segments, std::size_t i) {
  __builtin_prefetch(&segments[At(walk.watch[i].segment)].Flow);
  __builtin_prefetch(&walk.terms[i]);
  __builtin_prefetch(&walk.memos[i]);
}

// A segment without fittings computed before from these very inputs has its results.
bool KeepsResults(const WalkStep& step, const HydraulicsInputs& inputs) {
  return step.localLosses == nullptr && step.computed && inputs == step.computedFor;
}

// The diameters a selection will most likely try (SelectByVelocity, then SelectByUnitLoss one
// step up or down the catalogue), each given to `ask`.
template <typename Ask>
void AskSelectionDiameters(const PipeCatalogue& catalogue, const NetSegment& seg,
                           const NetworkSettings& settings, const Ask& ask) {
  const std::vector<std::size_t>& ladder = catalogue.Ladder();
  const std::vector<CatalogueRow>& rows = catalogue.Rows();
  if (ladder.empty()) return;
  // As ComputeSegment gives SelectByVelocity the mass flow.
  const std::size_t chosen = VelocityLadderStep(
      catalogue, std::fabs(seg.Flow) * settings.FlowFactor, settings.Density, seg.Vmax);
  ask(rows[ladder[chosen]].insideDiameter);
  if (!settings.SizingCriterion) return;
  if (chosen + 1 < ladder.size()) ask(rows[ladder[chosen + 1]].insideDiameter);
  if (chosen > 0) ask(rows[ladder[chosen - 1]].insideDiameter);
}

// Solves the friction factors of the walk's segments whose diameter it will read from their
// name, and of the diameters a selection will likely try, together (SolveFrictionFactors),
// into their memos, where the walk then finds them. A segment whose diameter or flow turns
// out otherwise evaluates its own: this changes nothing but the time.
void PrefetchFrictionFactors(CalcContext& calc, const PipeCatalogue& catalogue,
                             ResistanceWalk& walk) {
  const NetworkStructure& net = calc.net();
  const NetworkSettings& settings = calc.settings();
  std::vector<FrictionJob> jobs;
  std::vector<std::size_t> solving;
  auto ask = [&](std::size_t i, const FrictionArguments& a) {
    // Beyond the Reynolds limit, or undefined, the walk stops there.
    if (!(a.re <= kMaxReynolds) || walk.memos[i].Find(a.eps, a.re)) return;
    jobs.push_back({a.eps, a.re});
    solving.push_back(i);
  };
  for (std::size_t k = 0; k < walk.due.size(); ++k) {
    if (k + kReadAhead < walk.due.size()) ReadAhead(walk, net.segments, walk.due[k + kReadAhead]);
    const std::size_t i = walk.due[k];
    const StepWatch& watch = walk.watch[i];
    const bool settled = Settled(calc, watch);
    const NetSegment& seg = net.segments[At(watch.segment)];
    // Kept as it was (see ComputeSegment): its friction factor is not looked for.
    if (!settled) {
      const WalkStep& step = walk.steps[i];
      if (seg.DnName == "0") {
        AskSelectionDiameters(catalogue, seg, settings, [&](double d) {
          ask(i, FrictionArgumentsOf(seg.Flow, FrictionTermsAt(seg, d, settings), settings));
        });
        continue;
      }
      if (!(seg.InsideDiameter > 0.0)) continue;
      if (KeepsResults(step, InputsOf(seg, step.computedFor.pumpTerm))) continue;
    }
    ask(i, FrictionArgumentsOf(
               seg.Flow, settled ? walk.terms[i].pipe : FrictionTermsOf(seg, settings), settings));
  }
  SolveFrictionFactors(jobs, calc.workers);
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    if (jobs[j].solved) walk.memos[solving[j]].Store(jobs[j].eps, jobs[j].re, jobs[j].lambda);
  }
}

// Whether step i is settled now (StepWatch), and when it is, what its later computations take.
void Settle(ResistanceWalk& walk, std::size_t i, bool settled, const NetSegment& seg,
            const NetworkSettings& settings) {
  StepWatch& watch = walk.watch[i];
  watch.settled = settled;
  if (!settled) return;
  watch.flow = seg.Flow;
  walk.terms[i] = {PipeTermsOf(seg, settings), walk.steps[i].computedFor.pumpTerm};
}

// NodeInflow of a start node, found once a pass: the flows do not change while the
// resistances are computed, and a node of many outgoing segments would sum them for each.
double PassInflow(CalcContext& calc, int node) {
  RunState& run = calc.run;
  const std::size_t count = calc.net().nodes.size();
  if (run.inflowPass.size() < count) {
    run.inflowPass.resize(count, 0);
    run.inflow.resize(count, 0.0);
  }
  if (run.inflowPass[At(node)] != run.PassNumber) {
    run.inflow[At(node)] = NodeInflow(calc.net(), node, calc.settings().DemandMultiplier,
                                      calc.doc.MultiplyNodeDemands);
    run.inflowPass[At(node)] = run.PassNumber;
  }
  return run.inflow[At(node)];
}

// RingInflow of an end node, found once a pass for all the records of its ring: a node
// reached by many segments would sum its ring for each.
double PassRingInflow(CalcContext& calc, int node) {
  const NetworkStructure& net = calc.net();
  if (net.nodes[At(node)].CopyCount == 1) return 0.0;
  RunState& run = calc.run;
  const std::size_t count = net.nodes.size();
  if (run.ringInflowPass.size() < count) {
    run.ringInflowPass.resize(count, 0);
    run.ringInflow.resize(count, 0.0);
  }
  if (run.ringInflowPass[At(node)] != run.PassNumber) {
    const double sum = RingInflow(net, node);
    int r = node;
    do {
      run.ringInflow[At(r)] = sum;
      run.ringInflowPass[At(r)] = run.PassNumber;
      r = net.nodes[At(r)].NextCopy;
    } while (r != node);
  }
  return run.ringInflow[At(node)];
}

// Steps 1 to 8 of one segment of the walk; false when the run was stopped.
bool ComputeSegment(CalcContext& calc, const PipeCatalogue& catalogue, ResistanceWalk& walk,
                    std::size_t i) {
  StepWatch& watch = walk.watch[i];
  const int segment = watch.segment;
  const NetworkSettings& settings = calc.settings();
  NetSegment& seg = calc.net().segments[At(segment)];
  if (Settled(calc, watch)) {
    // Due, so its flow changed (ComputeResistances). Its pipe and pump are those of its last
    // computation; the rest of the steps below would come to the same.
    const SettledTerms& terms = walk.terms[i];
    SegmentHydraulics(
        calc, segment,
        {LazySegmentLabel(calc.doc, seg.Row), terms.pumpTerm, nullptr, &walk.memos[i]}, terms.pipe);
    watch.flow = seg.Flow;
    // The step's other inputs stay those of its last computation.
    WalkStep& step = walk.steps[i];
    step.computedFor.flow = seg.Flow;
    step.computed = watch.settled = !calc.run.StopFlag;
    return !calc.run.StopFlag;
  }
  WalkStep& step = walk.steps[i];
  const bool select = seg.DnName == "0";
  double allowed = 0.0;
  if (select) {
    const double g = std::fabs(seg.Flow) * settings.FlowFactor;
    allowed = AllowedUnitLoss(g);
    SelectByVelocity(catalogue, seg, g, settings.Density);
  } else if (step.quietLookup && step.lookedUpName == seg.DnName) {
    seg.InsideDiameter = step.lookedUpDiameter;
  } else {
    // A lookup without a message gives the same the next time: the catalogue does not
    // change during a run.
    seg.InsideDiameter =
        CatalogueInsideDiameter(catalogue, seg.DnName, calc.dialogs, &step.quietLookup);
    if (step.quietLookup) {
      step.lookedUpName = seg.DnName;
      step.lookedUpDiameter = seg.InsideDiameter;
    }
  }
  // A diameter read from a name may also be negative: no pipe either.
  if (!(seg.InsideDiameter > 0.0)) {
    StopRun(calc.run, kNoDiameterStopText);
    return false;
  }
  if (calc.run.PassNumber <= 2) {
    SetTeeRatiosFrom(calc.net(), segment, PassInflow(calc, step.startNode),
                     PassRingInflow(calc, seg.EndNode));
  }
  SegmentTerms terms{LazySegmentLabel(calc.doc, seg.Row), 0.0, step.localLosses, &walk.memos[i]};
  if (!CurrentPumpTerm(calc, segment, terms.label, terms.pumpTerm)) return false;
  if (select && settings.SizingCriterion) {
    SelectByUnitLoss(calc, catalogue, segment, terms, allowed);
    if (calc.run.StopFlag) return false;
  }
  // A segment without fittings whose flow, pipe and pump are those of its last computation
  // in this walk keeps its results: they would come out the same.
  const HydraulicsInputs inputs = InputsOf(seg, terms.pumpTerm);
  if (!select && KeepsResults(step, inputs)) {
    Settle(walk, i, step.quietLookup, seg, settings);
    return true;
  }
  SegmentHydraulics(calc, segment, terms);
  step.computed = !calc.run.StopFlag;
  step.computedFor = inputs;
  Settle(walk, i, step.computed && !select && step.quietLookup && step.localLosses == nullptr, seg,
         settings);
  return !calc.run.StopFlag;
}

// Due steps from which the settled ones are worth sharing out among the workers.
constexpr std::size_t kParallelSettledSteps = 4096;

// The computation of a settled step (ComputeSegment) without a message or a stop: false where
// it would show one or stop the run.
bool SettledHydraulics(const NetworkSettings& settings, const SettledTerms& terms, double flow,
                       FrictionMemo& memo, SettledOutcome& outcome) {
  const PipeTerms& pipe = terms.pipe;
  const auto [g, re, eps] = FrictionArgumentsOf(flow, pipe, settings);
  if (std::isnan(re) || !(pipe.insideDiameter > 0.0) || re > kMaxReynolds) return false;
  double lambda = 0.0;
  if (!FoundFrictionFactor(memo, eps, re, lambda)) return false;
  const HydraulicsValues values = HydraulicsOf(pipe, flow, g, lambda, 0.0, 0.0, terms.pumpTerm);
  if (!Finite(values)) return false;
  outcome.resistance = values.resistance;
  outcome.unitLoss = values.unitLoss;
  outcome.velocity = values.velocity;
  return true;
}

// Takes a settled step's outcome into its segment, as ComputeSegment would.
void TakeSettled(ResistanceWalk& walk, std::vector<NetSegment>& segments, std::size_t k) {
  const std::size_t i = walk.due[k];
  const SettledOutcome& outcome = walk.outcomes[k];
  StepWatch& watch = walk.watch[i];
  NetSegment& seg = segments[At(watch.segment)];
  seg.LocalLossSum = 0.0;
  seg.DeviceCoefficient = 0.0;
  seg.Resistance = outcome.resistance;
  seg.UnitLoss = outcome.unitLoss;
  seg.Velocity = outcome.velocity;
  watch.flow = seg.Flow;
  WalkStep& step = walk.steps[i];
  step.computedFor.flow = seg.Flow;
  step.computed = watch.settled = true;
}

// The due steps when all of them are settled and there are workers to share them, in place of
// PrefetchFrictionFactors and the walk's own computation: the workers solve the friction factors
// their memos lack (SolveFrictionFactors, a chunk of steps at a time) and compute each step
// apart; the steps before the first whose computation would show something or stop the run
// are taken into their segments, that step and those after it are computed by the walk itself
// (ComputeSegment), which ends at the stop. False when the steps are not for sharing out.
bool ComputeSettledSteps(CalcContext& calc, const PipeCatalogue& catalogue, ResistanceWalk& walk) {
  if (calc.workers == nullptr || walk.due.size() < kParallelSettledSteps) return false;
  for (std::size_t i : walk.due) {
    if (!Settled(calc, walk.watch[i])) return false;
  }
  std::vector<NetSegment>& segments = calc.net().segments;
  const NetworkSettings& settings = calc.settings();
  const std::size_t count = walk.due.size();
  walk.outcomes.resize(count);
  calc.workers->ForChunks(count, 512, [&](std::size_t begin, std::size_t end) {
    std::vector<FrictionJob> jobs;
    std::vector<std::size_t> asking;
    jobs.reserve(end - begin);
    asking.reserve(end - begin);
    for (std::size_t k = begin; k < end; ++k) {
      const std::size_t i = walk.due[k];
      const FrictionArguments a = FrictionArgumentsOf(segments[At(walk.watch[i].segment)].Flow,
                                                      walk.terms[i].pipe, settings);
      // Beyond the Reynolds limit, or undefined, the step stops the walk.
      if (!(a.re <= kMaxReynolds) || walk.memos[i].Find(a.eps, a.re)) continue;
      jobs.push_back({a.eps, a.re});
      asking.push_back(i);
    }
    SolveFrictionFactors(jobs);
    for (std::size_t j = 0; j < jobs.size(); ++j) {
      if (jobs[j].solved) walk.memos[asking[j]].Store(jobs[j].eps, jobs[j].re, jobs[j].lambda);
    }
    for (std::size_t k = begin; k < end; ++k) {
      const std::size_t i = walk.due[k];
      SettledOutcome& outcome = walk.outcomes[k];
      outcome.found =
          SettledHydraulics(settings, walk.terms[i], segments[At(walk.watch[i].segment)].Flow,
                            walk.memos[i], outcome);
    }
  });
  std::size_t first = 0;
  while (first < count && walk.outcomes[first].found) ++first;
  calc.workers->ForChunks(first, 1024, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) TakeSettled(walk, segments, k);
  });
  for (std::size_t k = first; k < count; ++k) {
    if (walk.outcomes[k].found) {
      TakeSettled(walk, segments, k);
    } else if (!ComputeSegment(calc, catalogue, walk, walk.due[k])) {
      return true;
    }
  }
  return true;
}

}  // namespace

void WarnMissingDiameters(CalcContext& calc) {
  const PipeCatalogue catalogue = ReadPipeCatalogue(calc.doc);
  if (catalogue.Empty()) {
    calc.dialogs.Information(
        "Ostrzeżenie!\nZ powodu braku katalogu rur\nwszystkie średnice nominalne będą "
        "traktowane jak wewnętrzne.");
    return;
  }
  const NetworkStructure& net = calc.net();
  std::set<std::string> seen;
  std::vector<std::string> missing;
  for (int root : net.roots) {
    net.ForEachSegmentBelow(net.segments[At(root)].EndNode, [&](int segment, int) {
      const std::string& name = net.segments[At(segment)].DnName;
      if (name != "0" && !catalogue.Contains(name) && seen.insert(name).second)
        missing.push_back(name);
      return true;
    });
  }
  if (missing.empty()) return;
  std::sort(missing.begin(), missing.end(), LessIgnoringCase);
  std::string text = "Ostrzeżenie!\nNastępujących średnic nominalnych nie ma w katalogu rur: \n";
  for (const std::string& name : missing) text += name + ", ";
  text += "\ntoteż będą potraktowane jako średnice wewnętrzne.";
  calc.dialogs.Information(text);
}

ResistanceWalk PlanResistances(CalcContext& calc, int node) {
  ResistanceWalk walk;
  walk.steps = PlanWalk(calc, node);
  walk.watch.resize(walk.steps.size());
  walk.terms.resize(walk.steps.size());
  walk.memos.resize(walk.steps.size());
  for (std::size_t i = 0; i < walk.steps.size(); ++i) walk.watch[i].segment = walk.steps[i].segment;
  return walk;
}

void ComputeResistances(CalcContext& calc, int node) {
  if (calc.run.StopFlag) return;
  ResistanceWalk walk = PlanResistances(calc, node);
  ComputeResistances(calc, walk);
}

void ComputeResistances(CalcContext& calc, ResistanceWalk& walk) {
  if (calc.run.StopFlag) return;
  // Settled steps whose flow stayed as it was are passed over.
  const std::vector<NetSegment>& segments = calc.net().segments;
  walk.due.clear();
  const std::size_t count = walk.watch.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kReadAhead < count)
      __builtin_prefetch(&segments[At(walk.watch[i + kReadAhead].segment)].Flow);
    const StepWatch& watch = walk.watch[i];
    if (!Settled(calc, watch) || segments[At(watch.segment)].Flow != watch.flow)
      walk.due.push_back(i);
  }
  const PipeCatalogue catalogue = ReadPipeCatalogue(calc.doc);
  if (ComputeSettledSteps(calc, catalogue, walk)) return;
  PrefetchFrictionFactors(calc, catalogue, walk);
  // The walk ends at the first stop.
  for (std::size_t k = 0; k < walk.due.size(); ++k) {
    if (k + kReadAhead < walk.due.size()) ReadAhead(walk, segments, walk.due[k + kReadAhead]);
    if (!ComputeSegment(calc, catalogue, walk, walk.due[k])) return;
  }
}

bool CurrentPumpTerm(CalcContext& calc, int segment, const LazySegmentLabel& label, double& term) {
  NetworkStructure& net = calc.net();
  NetSegment& seg = net.segments[At(segment)];
  assert(calc.run.Variant >= 1 && calc.run.Variant <= kVariantCount);
  seg.Pump = seg.PumpVariant[At(calc.run.Variant - 1)];
  term = 0.0;
  if (seg.Pump == kNone) return true;
  const NetworkSettings& settings = calc.settings();
  const TPompa& pump = net.pumps[At(seg.Pump)];
  const double pumpFactor = PumpFlowFactor(pump, settings.Density);
  if (!(pumpFactor > 0.0)) {
    StopRun(calc.run, "Nieprawidłowa jednostka strumienia pompy w odcinku " + label.Text());
    return false;
  }
  const double ratio = settings.FlowFactor / pumpFactor;
  term = settings.Density / ColumnDensity(settings) * pump.CoefB * ratio * ratio;
  return true;
}

double NodeInflow(const NetworkStructure& net, int node, double multiplier,
                  bool multiplyNodeDemands) {
  const NetNode& n = net.nodes[At(node)];
  double inflow = 0.0;
  int record = node;
  for (int i = 0; i < n.CopyCount; ++i) {
    const NetNode& r = net.nodes[At(record)];
    const int incoming = r.IsLeaf ? r.FirstChild : net.IncomingSegment(record);
    double in = r.Inflow;
    if (incoming != kNone && net.segments[At(incoming)].IsRoot()) {
      // A root's flow can be the first sum while loops changed what leaves its node.
      double delivered = r.NodeDemand * (multiplyNodeDemands ? multiplier : 1.0);
      net.ForEachChild(record, [&](int s) {
        const NetSegment& out = net.segments[At(s)];
        delivered += out.Flow;
        delivered += out.SegmentDemand * 0.5 * multiplier;
      });
      if (!(std::fabs(delivered - in) <= 1e-9 * std::max(1.0, std::fabs(in)))) in = delivered;
    }
    // With one record, as it always was: its incoming segment's inflow, however signed.
    inflow += n.CopyCount == 1 ? in : std::max(in, 0.0);
    record = r.NextCopy;
  }
  // Outgoing segments that run backwards bring their flow in too.
  record = node;
  for (int i = 0; i < n.CopyCount; ++i) {
    net.ForEachChild(record, [&](int s) {
      const double q = net.segments[At(s)].Flow;
      if (q < 0.0) inflow -= q;
    });
    record = net.nodes[At(record)].NextCopy;
  }
  return inflow;
}

void SetTeeRatios(NetworkStructure& net, int startNode, int segment, double multiplier,
                  bool multiplyNodeDemands) {
  const int end = net.segments[At(segment)].EndNode;
  SetTeeRatiosFrom(net, segment, NodeInflow(net, startNode, multiplier, multiplyNodeDemands),
                   net.nodes[At(end)].CopyCount == 1 ? 0.0 : RingInflow(net, end));
}

void SetTeeRatiosFrom(NetworkStructure& net, int segment, double inflow, double endInflow) {
  NetSegment& seg = net.segments[At(segment)];
  const double q = seg.Flow;
  seg.TeeRatioStart = inflow > 0.0 && q > 0.0 && inflow >= q ? q / inflow : -1.0;
  if (net.nodes[At(seg.EndNode)].CopyCount == 1) {
    seg.TeeRatioEnd = 1.0;
    return;
  }
  seg.TeeRatioEnd = endInflow > 0.0 && q > 0.0 && endInflow >= q ? q / endInflow : -1.0;
}

double RingInflow(const NetworkStructure& net, int record) {
  const int count = net.nodes[At(record)].CopyCount;
  int smallest = record;
  int r = record;
  for (int i = 0; i < count; ++i) {
    smallest = std::min(smallest, r);
    r = net.nodes[At(r)].NextCopy;
  }
  assert(r == record);
  double sum = 0.0;
  r = smallest;
  for (int i = 0; i < count; ++i) {
    sum += net.nodes[At(r)].Inflow;
    r = net.nodes[At(r)].NextCopy;
  }
  return sum;
}

PipeTerms PipeTermsOf(const NetSegment& seg, const NetworkSettings& settings) {
  PipeTerms pipe = FrictionTermsOf(seg, settings);
  const double d = seg.InsideDiameter;
  const double area = FlowArea(d);
  pipe.k = settings.FlowFactor * settings.FlowFactor /
           (0.002 * d * area * area * settings.Density * kPascalPerMetreWater);
  pipe.length = seg.Length + seg.Length * settings.LossLengthPercent / 100.0;
  pipe.column = 1000.0 / ColumnDensity(settings);
  pipe.massPerVelocity = settings.Density * area;
  return pipe;
}

void SegmentHydraulics(CalcContext& calc, int segment, const SegmentTerms& terms) {
  SegmentHydraulics(calc, segment, terms,
                    PipeTermsOf(calc.net().segments[At(segment)], calc.settings()));
}

void SegmentHydraulics(CalcContext& calc, int segment, const SegmentTerms& terms,
                       const PipeTerms& pipe) {
  Document& doc = calc.doc;
  const NetworkSettings& settings = calc.settings();
  NetSegment& seg = calc.net().segments[At(segment)];
  const double d = pipe.insideDiameter;
  const double rho = settings.Density;
  const auto [g, re, eps] = FrictionArgumentsOf(seg.Flow, pipe, settings);
  if (std::isnan(re) || !(d > 0.0)) {
    StopRun(calc.run, "Błąd numeryczny przy liczeniu oporu w odcinku " + terms.label.Text());
    return;
  }
  if (re > kMaxReynolds) {
    doc.analysisReport.push_back("Za duża liczba Reynoldsa w odcinku " + terms.label.Text());
    calc.run.StopFlag = true;
    return;
  }
  const double lambda = terms.memo != nullptr
                            ? MemoFrictionFactor(*terms.memo, eps, re, calc.run, terms.label)
                            : SegmentFrictionFactor(calc, segment, eps, re, terms.label);

  double z = 0.0;
  double device = 0.0;
  if (TMOporList* losses = terms.localLosses) {
    const LocalLossInput input{terms.label,
                               d,
                               eps,
                               re,
                               lambda,
                               seg.TeeRatioStart,
                               seg.TeeRatioEnd,
                               calc.run.PassNumber == 1,
                               settings.FlowFactor,
                               rho,
                               ColumnDensity(settings)};
    LocalLossOutput output{calc.dialogs, doc.resultsReport, &calc.run.writtenLines};
    for (std::size_t i = 0; i < losses->Items.size(); ++i) {
      TMOpor& record = losses->Items[i];
      LocalLossCoefficient(record, input, output);
      if (i == static_cast<std::size_t>(kDeviceLossKey)) {
        device = record.Zeta;
      } else {
        z += record.Count * record.Zeta;
      }
    }
  }

  const HydraulicsValues values =
      HydraulicsOf(pipe, seg.Flow, g, lambda, z, device, terms.pumpTerm);
  if (!Finite(values) || !std::isfinite(z) || !std::isfinite(device)) {
    StopRun(calc.run, "Błąd numeryczny przy liczeniu oporu w odcinku " + terms.label.Text());
    return;
  }
  seg.LocalLossSum = z;
  seg.DeviceCoefficient = device;
  seg.Resistance = values.resistance;
  seg.UnitLoss = values.unitLoss;
  seg.Velocity = values.velocity;
}

}  // namespace telva
