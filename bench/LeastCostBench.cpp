// The least-cost design of the two-loop and Hanoi example networks: the cost reached, the
// designs calculated and the time, for the greedy start alone and for the whole search.
// The whole process on two cores: taskset -c 0,1 telva_least_cost_bench.
#include "files/CommandLine.h"
#include "files/PriceList.h"
#include "hydraulics/LeastCost.h"
#include "model/CalculationPage.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace telva {
namespace {

const std::string kExamples = TELVA_EXAMPLES;

struct Example {
  Document doc;
  std::vector<CandidatePipe> pipes;
};

Example Load(const std::string& name) {
  Example e{NewDocument(), {}};
  SilentDialogs quiet;
  OpenCommandLineFiles(e.doc, {kExamples + "/" + name + ".rur", kExamples + "/" + name + ".tlv"},
                       quiet);
  EnterCalculationPage(e.doc, quiet);
  PriceList list;
  std::string error;
  ReadPriceList(kExamples + "/" + name + ".cen", list, error);
  std::vector<std::pair<std::string, double>> prices;
  for (const PipePrice& p : list) prices.emplace_back(p.name, p.price);
  e.pipes = LeastCostCandidates(e.doc, prices);
  return e;
}

// range(0): 0 the greedy start alone, 1 the whole search.
void Search(benchmark::State& state, const char* name) {
  const Example e = Load(name);
  LeastCostOptions options;
  if (state.range(0) == 0) options.restarts = 0;
  LeastCostResult result;
  for (auto _ : state) result = SearchLeastCost(e.doc, e.pipes, options);
  state.counters["cost"] = result.cost;
  state.counters["greedy_cost"] = result.greedyCost;
  state.counters["calculations"] = static_cast<double>(result.calculations);
  state.counters["margin_m"] = result.margin;
}

void BM_LeastCostTwoLoop(benchmark::State& state) { Search(state, "dwa-oczka"); }
void BM_LeastCostHanoi(benchmark::State& state) { Search(state, "hanoi"); }

BENCHMARK(BM_LeastCostTwoLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LeastCostHanoi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace telva
