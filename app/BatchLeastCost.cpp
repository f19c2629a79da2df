/*
 * Runs the pipe sizing search for the batch tool and words its outcome as report lines.
 * RunLeastCostBatch turns the price list into candidate pipes, searches, and writes the design
 * into the document only once the refused and infeasible exits are behind it. CheckLeastCostBatch
 * then judges the document after it has been analysed and calculated again. Both take their limits
 * through SearchOptions, so the check holds the design to the same limits as the search.
 */
#include "app/BatchLeastCost.h"

#include "files/PriceList.h"
#include "hydraulics/LeastCost.h"
#include "model/NumberText.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace telva {

namespace {

void Line(std::FILE* out, const std::string& text) {
  std::fputs(text.c_str(), out);
  std::fputc('\n', out);
}

std::string Fixed(double value) { return FormatFixed(value, 15, 2); }

LeastCostOptions SearchOptions(const LeastCostBatchOptions& o) {
  LeastCostOptions s;
  s.minPressure = o.minPressure;
  s.maxVelocity = o.maxVelocity;
  s.seed = o.seed;
  s.timeLimit = o.timeLimit;
  s.allRows = o.allRows;
  return s;
}

}  // namespace

int RunLeastCostBatch(Document& doc, const LeastCostBatchOptions& options, std::FILE* out,
                      std::FILE* err) {
  PriceList prices;
  std::string error;
  if (!ReadPriceList(options.prices, prices, error)) {
    Line(err, error);
    return 2;
  }
  std::vector<std::pair<std::string, double>> priced;
  for (const PipePrice& p : prices) priced.emplace_back(p.name, p.price);
  std::vector<std::string> unknown;
  // Priced names that cannot be used come back in `unknown`; they are reported and the search goes
  // on with the rest.
  const std::vector<CandidatePipe> candidates = LeastCostCandidates(doc, priced, &unknown);
  for (const std::string& name : unknown)
    Line(out, "Średnica " + name +
                  " z cennika pominięta: katalog rur jej nie ma lub nie podaje "
                  "jej wymiarów.");
  // Progress goes to `err`, so that `out` holds the results alone.
  using Clock = std::chrono::steady_clock;
  const std::chrono::duration<double> interval(options.progressInterval);
  Clock::time_point last = Clock::now();
  const LeastCostOptions search = SearchOptions(options);
  // `last` starts at the present time, so the first line waits a full interval too. With an
  // interval of 1 s, calls at 0.4, 1.1, 1.5 and 2.2 s print at 1.1 and 2.2.
  const auto progress = [&](const LeastCostProgress& p) {
    const Clock::time_point now = Clock::now();
    if (now - last < interval) return;
    last = now;
    Line(err, "Dobór ekonomiczny średnic: najlepszy koszt " + Fixed(p.bestCost) +
                  " zł, obliczeń sieci: " + IntText(p.calculations) +
                  ", wznowień: " + IntText(p.restart) + " z " + IntText(search.restarts) + ".");
    std::fflush(err);
  };
  const LeastCostResult result = SearchLeastCost(doc, candidates, search, progress);
  if (result.status == LeastCostStatus::Refused) {
    Line(err, result.message);
    return 2;
  }
  // Unlike a refusal, this is an answer to the question asked, so it goes to `out`. Returning here
  // skips ApplyLeastCostDesign.
  if (result.status == LeastCostStatus::Infeasible) {
    Line(out, result.message);
    Line(out, "Średnice nie zostały zmienione.");
    return 1;
  }
  Line(out, "Dobór ekonomiczny średnic: koszt rur dobieranych odcinków " + Fixed(result.cost) +
                " zł (dobór zachłanny " + Fixed(result.greedyCost) + " zł).");
  Line(out, "Liczba obliczeń sieci: " + IntText(result.calculations) +
                ", wznowień: " + IntText(result.restarts) + ".");
  if (result.stopped) {
    Line(out, "Poszukiwanie przerwano po czasie " + Fixed(options.timeLimit) +
                  " s: podany dobór jest najlepszym znalezionym do tej chwili.");
  }
  // `rows` and `names` run in parallel: names[i] is the pipe chosen for table row rows[i].
  for (std::size_t i = 0; i < result.rows.size(); ++i) {
    Line(out, "Odcinek " + doc.grid.Text(result.rows[i], 1) + ": " + result.names[i]);
  }
  ApplyLeastCostDesign(doc, result);
  return 0;
}

int CheckLeastCostBatch(const Document& doc, const LeastCostBatchOptions& options, std::FILE* out) {
  const LimitsCheck check = CheckLimits(doc, SearchOptions(options));
  if (!check.kept) {
    // A fast segment is reported ahead of a low pressure. Dereferencing maxVelocity relies on
    // fastSegment being filled only when that limit was given.
    if (!check.fastSegment.empty()) {
      Line(out, "Obliczenia doboru nie dotrzymują prędkości " + Fixed(*options.maxVelocity) +
                    " m/s w odcinku " + check.fastSegment + ".");
    } else {
      // The margin is negative here, so the sign is turned: -2.5 is reported as 2.5 m missing.
      Line(out, "Obliczenia doboru nie dotrzymują ciśnienia " + Fixed(options.minPressure) +
                    " m H2O w węźle " + check.node + " (brakuje " + Fixed(-check.margin) + " m).");
    }
    return 1;
  }
  Line(out, "Węzeł krytyczny: " + check.node + ", zapas ciśnienia " + Fixed(check.margin) +
                " m H2O ponad " + Fixed(options.minPressure) + " m H2O.");
  return 0;
}

}  // namespace telva
