#include "hydraulics/CalculationRun.h"

#include "hydraulics/Heads.h"
#include "hydraulics/LoopSolver.h"
#include "hydraulics/PassCycles.h"
#include "hydraulics/Resistances.h"
#include "hydraulics/WorkerPool.h"

#include <cmath>
#include <future>
#include <memory>
#include <system_error>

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

}  // namespace

RunSummary RunCalculation(Document& doc, int variant, Dialogs& dialogs, RunControls& controls,
                          bool schematicAvailable, ReferenceSolve referenceSolve) {
  return RunCalculation(doc, variant, dialogs, controls,
                        RunOptions{schematicAvailable, referenceSolve, false, true, true});
}

RunSummary RunCalculation(Document& doc, int variant, Dialogs& dialogs, RunControls& controls,
                          const RunOptions& options) {
  const bool schematicAvailable = options.schematicAvailable;
  RunSummary summary;
  RunState& run = summary.state;
  run.Variant = variant;
  run.referenceSolve = options.referenceSolve;
  run.referenceFactor = options.referenceFactor;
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
    PassCycles cycles;
    auto messages = [&] {
      return counted.count + doc.resultsReport.size() + doc.analysisReport.size();
    };
    std::vector<ResistanceWalk> walks;
    for (int root : net.roots)
      walks.push_back(PlanResistances(calc, net.segments[At(root)].EndNode));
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
      if (net.LoopCount() > 0) {
        SetLoopConstants(calc, system);
        SolveLoops(calc, system);
      }
      // A cycle of passes goes on to the last pass: the one before it follows at once.
      if (options.skipCycles && run.Changed && !run.StopFlag && run.PassNumber >= 2 &&
          run.PassNumber < kMaxPasses - 1 &&
          cycles.Record(run.PassNumber, net, system, run.NewtonSteps, messages())) {
        summary.cyclePeriod = cycles.Period();
        summary.skippedPasses = kMaxPasses - 1 - run.PassNumber;
        run.NewtonSteps = cycles.JumpTo(kMaxPasses - 1, net, system);
        run.PassNumber = kMaxPasses - 1;
      }
    } while (run.Changed && !run.StopFlag && run.PassNumber != kMaxPasses);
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
