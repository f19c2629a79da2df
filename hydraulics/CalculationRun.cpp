#include "hydraulics/CalculationRun.h"

#include "hydraulics/Heads.h"
#include "hydraulics/LoopSolver.h"
#include "hydraulics/PassCycles.h"
#include "hydraulics/Resistances.h"
#include "hydraulics/WorkerPool.h"
#include "model/NumberText.h"
#include "model/Settings.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace telva {

namespace {

std::size_t At(int index) { return static_cast<std::size_t>(index); }

void StopReport(Document& doc, RunControls& controls, const char* label1,
                const std::string& label2) {
  doc.calc.Report1 = label1;
  doc.calc.Report2 = label2;
  ShowResultColumns(doc, false);
  controls.distributions = false;
  controls.pressureLines = false;
  controls.resultsPrint = false;
}

// A value that is not finite must never reach the table.
bool ResistancesFinite(CalcContext& calc) {
  const NetworkStructure& net = calc.net();
  for (const NetSegment& seg : net.segments) {
    if (seg.Row < 0 || seg.EndNode == kNone) continue;
    if (std::isfinite(seg.Resistance) && std::isfinite(seg.UnitLoss) &&
        std::isfinite(seg.Velocity) && std::isfinite(seg.Flow)) {
      continue;
    }
    calc.run.StopText =
        "Wartość nieokreślona przy liczeniu oporów w odcinku " + SegmentLabel(calc.doc, seg.Row);
    calc.run.StopFlag = true;
    return false;
  }
  return true;
}

// Counts what the run tells: a pass that shows something is no repeat of another.
class CountingDialogs : public Dialogs {
public:
  explicit CountingDialogs(Dialogs& shown) : m_shown(shown) {}
  void Information(const std::string& text) override {
    ++count;
    m_shown.Information(text);
  }
  void Error(const std::string& text) override {
    ++count;
    m_shown.Error(text);
  }
  bool AskYesNo(const std::string& text) override {
    ++count;
    return m_shown.AskYesNo(text);
  }
  Answer AskYesNoCancel(const std::string& text) override {
    ++count;
    return m_shown.AskYesNoCancel(text);
  }
  std::size_t count = 0;

private:
  Dialogs& m_shown;
};

// The flows of the loop segments after the last passes, and how much a pass changed them.
// A change of at most kRoundOffChange times the largest flow is round-off: the passes
// may go on moving the last bits of the flows without ever repeating them.
constexpr double kRoundOffChange = 1e-12;
// Flows that still settle make that change smaller pass by pass until it is none; flows at
// the limit of round-off go on changing as much. Passes of round-off changes that do not
// make the change smaller than the smallest of them so far, before the passes end.
constexpr int kRoundOffStalls = 2;

class PassFlows {
public:
  explicit PassFlows(const std::vector<int>& members) : m_members(members) {}

  // The flows before the first pass, or after a pass reached without computing it.
  void Start(const NetworkStructure& net) {
    Take(net, m_last);
    m_recorded = 0;
  }
  // After a pass: the flows it left, compared with those before it.
  void Record(const NetworkStructure& net) {
    std::swap(m_twoBefore, m_before);
    std::swap(m_before, m_last);
    Take(net, m_last);
    ++m_recorded;
    m_change = Compare(m_last, m_before, &m_changed);
  }
  // Whether the last pass changed the flows by round-off at most.
  bool RoundOff() const { return m_change <= kRoundOffChange * m_scale; }
  // The largest change of the last pass and the segment it was in.
  double Change() const { return m_change; }
  int ChangedSegment() const { return m_changed; }
  // Whether the last pass brought the flows back to those of two passes before it.
  bool BackTwoPasses() const {
    return m_recorded >= 2 && Compare(m_last, m_twoBefore, nullptr) <= kRoundOffChange * m_scale;
  }

private:
  void Take(const NetworkStructure& net, std::vector<double>& flows) {
    flows.resize(m_members.size());
    m_scale = 0.0;
    for (std::size_t c = 0; c < m_members.size(); ++c) {
      flows[c] = net.segments[At(m_members[c])].Flow;
      m_scale = std::max(m_scale, std::fabs(flows[c]));
    }
  }
  // The largest change; `where` gets the first segment whose change is the largest to within
  // round-off, so that the last bits of the flows do not decide between segments that change
  // alike (a network's mirror images).
  double Compare(const std::vector<double>& a, const std::vector<double>& b, int* where) const {
    double largest = 0.0;
    for (std::size_t c = 0; c < a.size(); ++c) {
      const double change = std::fabs(a[c] - b[c]);
      // A flow that is not finite never counts as settled.
      if (!(change <= largest)) {
        largest = std::isnan(change) ? std::numeric_limits<double>::infinity() : change;
        if (where != nullptr) *where = m_members[c];
      }
    }
    if (where != nullptr && std::isfinite(largest)) {
      const double alike = largest - kRoundOffChange * m_scale;
      for (std::size_t c = 0; c < a.size(); ++c) {
        if (std::fabs(a[c] - b[c]) >= alike) {
          *where = m_members[c];
          break;
        }
      }
    }
    return largest;
  }

  const std::vector<int>& m_members;
  std::vector<double> m_last;       // after the last pass
  std::vector<double> m_before;     // after the pass before it
  std::vector<double> m_twoBefore;  // and the one before that
  int m_recorded = 0;               // passes recorded since Start
  double m_scale = 0.0;             // the largest |flow| after the last pass
  double m_change = 0.0;
  int m_changed = -1;
};

// The report line of a run whose last pass still changed the flows beyond round-off.
std::string UnsettledText(const Document& doc, const PassFlows& flows, int passes) {
  const NetSegment& seg = doc.network.segments[At(flows.ChangedSegment())];
  std::string text = "Przepływy nie ustaliły się po " + IntText(passes) +
                     " przebiegach: największa zmiana " + FormatGeneral(flows.Change(), 3) + " " +
                     FlowUnitOf(doc.settings.FlowUnit).name;
  // A root segment has no row: its flow is what its source gives.
  if (seg.Row > 0)
    text += " w odcinku " + SegmentLabel(doc, seg.Row);
  else if (seg.EndNode != kNone)
    text += " w dopływie ze źródła " + doc.network.nodes[At(seg.EndNode)].Name;
  if (flows.BackTwoPasses())
    text += "; kolejne przebiegi dają na przemian dwa różne stany przepływów";
  return text;
}

}  // namespace

RunSummary RunCalculation(Document& doc, int variant, Dialogs& dialogs, RunControls& controls,
                          bool schematicAvailable, ReferenceSolve referenceSolve) {
  return RunCalculation(doc, variant, dialogs, controls,
                        RunOptions{schematicAvailable, referenceSolve, false, true, true});
}

RunSummary RunCalculation(Document& doc, int variant, Dialogs& dialogs, RunControls& controls,
                          const RunOptions& options) {
  const bool schematicAvailable = options.schematicAvailable;
  const int maxPasses = options.maxPasses;
  assert(maxPasses >= 3);
  RunSummary summary;
  RunState& run = summary.state;
  run.Variant = variant;
  run.referenceSolve = options.referenceSolve;
  run.referenceFactor = options.referenceFactor;
  doc.calc.Unsettled.clear();
  CountingDialogs counted(dialogs);
  // Threads for the friction factors of each pass, for the passes only.
  auto workers = std::make_unique<WorkerPool>(WorkerPool::DefaultWorkers());
  CalcContext calc{doc, run, counted, workers.get()};
  NetworkStructure& net = doc.network;

  // The solver and the walks live for the passes only: heads and results do without them.
  {
    // The loop system is built from the structure alone, while the first pass computes the
    // resistances (which read the structure and write none of what the system reads).
    std::unique_ptr<LoopSystem> built;
    std::future<std::unique_ptr<LoopSystem>> building;
    try {
      building = std::async(std::launch::async, [&net, nodes = options.nodeSystem] {
        return std::make_unique<LoopSystem>(net, nodes);
      });
    } catch (const std::system_error&) {
      built = std::make_unique<LoopSystem>(net, options.nodeSystem);
    }
    auto loopSystem = [&]() -> LoopSystem& {
      if (!built) built = building.get();
      return *built;
    };
    WarnMissingDiameters(calc);
    PassCycles cycles(options.alternationEnd);
    auto messages = [&] {
      return counted.count + doc.resultsReport.size() + doc.analysisReport.size();
    };
    std::vector<ResistanceWalk> walks;
    for (int root : net.roots)
      walks.push_back(PlanResistances(calc, net.segments[At(root)].EndNode));
    std::optional<PassFlows> flows;
    // Passes in a row that changed the flows by round-off only, the smallest change of them,
    // and how many of them did not make it smaller.
    bool roundOffRun = false;
    double smallestRoundOff = 0.0;
    int roundOffStalls = 0;
    bool resistancesOnly = false;
    do {
      run.Changed = false;
      ++run.PassNumber;
      for (ResistanceWalk& walk : walks) {
        if (!run.StopFlag) ComputeResistances(calc, walk);
        if (run.StopFlag) break;
      }
      // The walks stop at any value of theirs that is not finite, and keep a segment's results
      // only while its flow stays as it was: after the first pass the check finds nothing new.
      if (!run.StopFlag && run.PassNumber == 1) ResistancesFinite(calc);
      if (run.StopFlag) {
        StopReport(doc, controls, "Przerwano na etapie liczenia oporów hydraulicznych",
                   run.StopText);
        return summary;
      }
      LoopSystem& system = loopSystem();
      // Once the flows have stopped settling at round-off, one more pass computes the
      // resistances of the final flows, as a pass without corrections would.
      if (resistancesOnly) break;
      if (!flows) {
        flows.emplace(system.Members());
        flows->Start(net);
      }
      if (net.LoopCount() > 0) {
        SetLoopConstants(calc, system);
        SolveLoops(calc, system);
      }
      if (run.Changed && !run.StopFlag) {
        flows->Record(net);
        if (!flows->RoundOff()) {
          roundOffRun = false;
        } else if (!roundOffRun || flows->Change() < smallestRoundOff) {
          if (!roundOffRun) roundOffStalls = 0;
          roundOffRun = true;
          smallestRoundOff = flows->Change();
        } else {
          ++roundOffStalls;
        }
        if (options.roundOffEnd && roundOffRun && roundOffStalls >= kRoundOffStalls &&
            run.PassNumber < maxPasses) {
          resistancesOnly = true;
          summary.roundOffEnd = true;
          continue;
        }
      }
      // A cycle of passes goes on to the last pass: the one before it follows at once.
      if (options.skipCycles && run.Changed && !run.StopFlag && run.PassNumber >= 2 &&
          run.PassNumber < maxPasses - 1 &&
          cycles.Record(run.PassNumber, net, system, run.NewtonSteps, messages())) {
        summary.cyclePeriod = cycles.Period();
        summary.skippedPasses = maxPasses - 1 - run.PassNumber;
        run.NewtonSteps = cycles.JumpTo(maxPasses - 2, net, system);
        flows->Start(net);
        run.NewtonSteps = cycles.JumpTo(maxPasses - 1, net, system);
        flows->Record(net);
        roundOffRun = false;
        run.PassNumber = maxPasses - 1;
      }
    } while ((run.Changed || resistancesOnly) && !run.StopFlag && run.PassNumber != maxPasses);
    if (run.Changed && !run.StopFlag && !resistancesOnly && flows && !flows->RoundOff()) {
      doc.calc.Unsettled = UnsettledText(doc, *flows, maxPasses);
      doc.resultsReport.push_back(doc.calc.Unsettled);
    }
    workers.reset();
    calc.workers = nullptr;
    const LoopSystem& system = loopSystem();
    run.Factorisations = system.Factorisations();
    summary.nodeFactorisations = system.NodeFactorisations();
    summary.doubleSteps = system.DoubleSteps();
  }

  if (run.StopFlag) {
    StopReport(doc, controls, "Obliczenia nie zostały zakończone", run.StopText);
    return summary;
  }
  doc.calc.Report1 = "Koniec obliczeń";
  doc.calc.Report2 = kResultsInTableLabel;
  ComputeHeads(calc);
  ShowResultColumns(doc, true);
  WriteResults(calc);
  doc.flags.AnalysisStale = false;
  controls.pressureLines = true;
  controls.resultsPrint = true;
  if (schematicAvailable) controls.distributions = true;
  summary.finished = true;
  return summary;
}

RunControls CalculateVariant(Document& doc, int variant, const std::string& multiplierText,
                             Dialogs& dialogs, bool schematicAvailable) {
  RunControls controls;
  doc.resultsReport.clear();
  doc.calc.Report1.clear();
  doc.calc.Report2.clear();
  doc.CurrentVariant = variant;
  const RunSummary summary = RunCalculation(doc, variant, dialogs, controls, schematicAvailable);
  controls.showResultsReport = !doc.resultsReport.empty();
  if (variant == 1 && summary.finished) controls.variant2 = true;
  if (variant == 2) controls.variant3 = true;
  controls.multiplierLabel = variant;
  controls.multiplierText = "(" + multiplierText + ")";
  doc.VariantMultiplier[At(variant - 1)] = doc.settings.DemandMultiplier;
  return controls;
}

}  // namespace telva
