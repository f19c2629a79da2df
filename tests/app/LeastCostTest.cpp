/*
 * Runs the least-cost choice of pipe diameters on the two-loop example network, first through
 * SearchLeastCost itself and then through the batch runner. TwoLoop builds an analysed document,
 * LeastCostCandidates matches pipes with prices, and the search returns rows and names that Keeps
 * types into a copy and calculates again. A design is therefore judged by the ordinary calculation
 * and not by the search's own word. The batch tests read the printed Polish text back from
 * temporary files.
 */
#include "app/BatchRun.h"
#include "files/CommandLine.h"
#include "files/PriceList.h"
#include "hydraulics/CalculationRun.h"
#include "hydraulics/LeastCost.h"
#include "model/CalculationPage.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace telva {
namespace {

const std::string kExamples = TELVA_EXAMPLES;

// The two-loop example network read and analysed, with the diameters of the rows given.
Document TwoLoop(const std::vector<std::pair<int, std::string>>& diameters = {}) {
  Document doc = NewDocument();
  SilentDialogs quiet;
  OpenCommandLineFiles(doc, {kExamples + "/dwa-oczka.rur", kExamples + "/dwa-oczka.tlv"}, quiet);
  // The diameters go in after the files are read and before the calculation page is entered, so
  // that the analysis made there sees them.
  for (const auto& [row, name] : diameters) doc.grid.SetText(row, Grid::Diameter, name);
  EnterCalculationPage(doc, quiet);
  return doc;
}

std::vector<std::pair<std::string, double>> Prices(const std::string& path) {
  PriceList list;
  std::string error;
  EXPECT_TRUE(ReadPriceList(path, list, error)) << error;
  std::vector<std::pair<std::string, double>> out;
  for (const PipePrice& p : list) out.emplace_back(p.name, p.price);
  return out;
}

// The ordinary calculation of the document with these diameters: whether it keeps 30 m.
bool Keeps(Document doc, const std::vector<int>& rows, const std::vector<std::string>& names) {
  // The document comes by value, so the diameters typed here stay in the copy and one const
  // document can serve many trials. names must be at least as long as rows, because one index
  // reads both.
  SilentDialogs quiet;
  for (std::size_t i = 0; i < rows.size(); ++i) doc.grid.SetText(rows[i], Grid::Diameter, names[i]);
  // The document arrives already analysed with other diameters, so its results are dropped after
  // the texts change and before the page is entered again.
  InvalidateResults(doc);
  EnterCalculationPage(doc, quiet);
  CalculateVariant(doc, 1, "1", quiet);
  // ResultsShown is tested first: without results the limits are not checked at all and the design
  // counts as not kept.
  return doc.flags.ResultsShown && CheckLimits(doc, LeastCostOptions{}).kept;
}

TEST(LeastCost, FindsTheOptimumThatExhaustiveSearchFinds) {
  // Five rows typed, three sized over seven pipes: 343 designs, all calculated here.
  const Document doc =
      TwoLoop({{1, "18"}, {2, "14"}, {3, "14"}, {4, "1"}, {5, "12"}, {6, "0"}, {7, "0"}, {8, "0"}});
  const std::vector<std::pair<std::string, double>> prices = {
      {"1", 2}, {"2", 5}, {"4", 11}, {"6", 16}, {"8", 23}, {"12", 50}, {"14", 60}};
  const std::vector<CandidatePipe> pipes = LeastCostCandidates(doc, prices);
  ASSERT_EQ(pipes.size(), 7u);
  double best = std::numeric_limits<double>::infinity();
  for (const CandidatePipe& a : pipes) {
    for (const CandidatePipe& b : pipes) {
      for (const CandidatePipe& c : pipes) {
        // 1000 stands for the length of each of the three rows, which makes the sum comparable
        // with found.cost: three pipes named 1 give 1000 * (2 + 2 + 2) = 6000.
        const double cost = 1000.0 * (a.price + b.price + c.price);
        // The cost is compared first, so the slow calculation runs only for a design cheaper than
        // the best so far; a skipped one could not lower best.
        if (cost < best && Keeps(doc, {6, 7, 8}, {a.name, b.name, c.name})) best = cost;
      }
    }
  }
  ASSERT_LT(best, std::numeric_limits<double>::infinity());
  const LeastCostResult found = SearchLeastCost(doc, pipes, LeastCostOptions{});
  ASSERT_EQ(found.status, LeastCostStatus::Found) << found.message;
  EXPECT_EQ(found.rows, (std::vector<int>{6, 7, 8}));
  // The two costs may be summed in a different order, hence the comparison within a few units in
  // the last place instead of exact equality.
  EXPECT_DOUBLE_EQ(found.cost, best);
  EXPECT_TRUE(Keeps(doc, found.rows, found.names));
}

TEST(LeastCost, TwoLoopReachesItsBestKnownCostAlikeOnOneAndOnSeveralThreads) {
  const Document doc = TwoLoop();
  const std::vector<CandidatePipe> pipes =
      LeastCostCandidates(doc, Prices(kExamples + "/dwa-oczka.cen"));
  LeastCostOptions options;
  options.seed = 7;
  options.restarts = 100;
  options.workers = 3;
  const LeastCostResult many = SearchLeastCost(doc, pipes, options);
  // Only this switch changes between the two runs. Seed and restarts stay, so a difference in
  // names or in the number of calculations can come only from the threading.
  options.singleThread = true;
  const LeastCostResult one = SearchLeastCost(doc, pipes, options);
  ASSERT_EQ(many.status, LeastCostStatus::Found);
  EXPECT_EQ(many.cost, 402000.0);
  EXPECT_EQ(many.names, one.names);
  EXPECT_EQ(many.calculations, one.calculations);
  EXPECT_TRUE(Keeps(doc, many.rows, many.names));
  // Cheaper than the greedy start, which keeps the pressure too.
  EXPECT_GT(many.greedyCost, many.cost);
}

TEST(LeastCost, LimitsNoDesignKeepsNameTheNodeAndChangeNothing) {
  const Document doc = TwoLoop();
  const std::vector<CandidatePipe> pipes =
      LeastCostCandidates(doc, Prices(kExamples + "/dwa-oczka.cen"));
  LeastCostOptions options;
  options.minPressure = 60.0;  // node 6 lies 45 m below the source's surface
  LeastCostResult r = SearchLeastCost(doc, pipes, options);
  EXPECT_EQ(r.status, LeastCostStatus::Infeasible);
  EXPECT_EQ(r.criticalNode, "6");
  // rfind with position 0 gives 0 only when the message starts with this text. The pressure that
  // follows is calculated, so it is left out of the comparison.
  EXPECT_EQ(r.message.rfind("Żaden dobór średnic nie zapewnia ciśnienia 60.00 m H2O w węźle 6: "
                            "nawet przy największych rurach (24) jest tam ",
                            0),
            0u)
      << r.message;
  // The reset brings the default pressure limit back; otherwise the 60 m would still fail and hide
  // the velocity limit tested next.
  options = {};
  options.maxVelocity = 0.1;
  r = SearchLeastCost(doc, pipes, options);
  EXPECT_EQ(r.status, LeastCostStatus::Infeasible);
  EXPECT_NE(r.message.find("w odcinku 1 (1 - 2)"), std::string::npos) << r.message;
  // No pipe with a price: nothing to choose from.
  r = SearchLeastCost(doc, LeastCostCandidates(doc, {{"99", 1.0}}), LeastCostOptions{});
  // Refused is kept apart from Infeasible: here there was no candidate to calculate, while above
  // the candidates were there and broke a limit.
  EXPECT_EQ(r.status, LeastCostStatus::Refused);
}

TEST(LeastCost, AStopKeepsTheBestDesignFound) {
  const Document doc = TwoLoop();
  const std::vector<CandidatePipe> pipes =
      LeastCostCandidates(doc, Prices(kExamples + "/dwa-oczka.cen"));
  std::atomic<bool> stop{false};
  std::vector<LeastCostProgress> seen;
  const LeastCostResult r = SearchLeastCost(
      doc, pipes, LeastCostOptions{},
      [&](const LeastCostProgress& p) {
        seen.push_back(p);
        // Raised inside the first progress call, which already carries the greedy cost. The search
        // then ends before a restart is complete, so restarts is 0, yet the status is Found
        // because a design exists by then.
        stop = true;
      },
      &stop);
  ASSERT_EQ(r.status, LeastCostStatus::Found);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.restarts, 0);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().bestCost, r.greedyCost);
  EXPECT_TRUE(Keeps(doc, r.rows, r.names));
}

std::string RunTool(const std::vector<std::string>& args, int& status) {
  std::FILE* out = std::tmpfile();
  // Results and errors share one temporary file, so a test can search a single text for both. The
  // file disappears when it is closed.
  status = RunBatch(args, out, out);
  // Going back to the start is also what makes it legal to read a stream that was just written.
  std::rewind(out);
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
  std::fclose(out);
  return text;
}

TEST(LeastCostBatch, WritesTheDesignCalculatesItAndTellsWhenNoneExists) {
  test::TempDir dir;
  const std::string saved = (dir / "dobor.tlv").string();
  int status = -1;
  std::string out = RunTool({kExamples + "/dwa-oczka.rur", kExamples + "/dwa-oczka.tlv",
                             "--least-cost", kExamples + "/dwa-oczka.cen", "--save", saved},
                            status);
  EXPECT_EQ(status, kExitFinished) << out;
  EXPECT_NE(out.find("Dobór ekonomiczny średnic: koszt rur dobieranych odcinków 402000.00 zł"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Koniec obliczeń"), std::string::npos);
  EXPECT_NE(out.find("Węzeł krytyczny: "), std::string::npos);
  // The saved network holds the design: calculated alone it keeps the pressure.
  out = RunTool({kExamples + "/dwa-oczka.rur", saved}, status);
  EXPECT_EQ(status, kExitFinished) << out;
  EXPECT_EQ(out.find("ujemne"), std::string::npos);

  const std::string none = (dir / "brak.tlv").string();
  out = RunTool({kExamples + "/dwa-oczka.rur", kExamples + "/dwa-oczka.tlv", "--least-cost",
                 kExamples + "/dwa-oczka.cen", "--min-pressure", "60", "--save", none},
                status);
  EXPECT_EQ(status, kExitStopped) << out;
  EXPECT_NE(out.find("w węźle 6"), std::string::npos) << out;
  EXPECT_NE(out.find("Średnice nie zostały zmienione."), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(none));

  BatchOptions o;
  std::string error;
  EXPECT_FALSE(ParseBatchOptions({"a.tlv", "--seed", "3"}, o, error));
  EXPECT_EQ(error, "Opcja --seed działa tylko z opcją --least-cost.");
  // Cleared so that nothing set by the refused parse above reaches the next one.
  o = {};
  EXPECT_FALSE(
      ParseBatchOptions({"a.tlv", "--least-cost", "c.cen", "--max-velocity", "0"}, o, error));
  EXPECT_EQ(error, "Opcja --max-velocity wymaga liczby nieujemnej większej od zera: 0");
}

std::string ReadAll(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
  std::fclose(file);
  return text;
}

TEST(LeastCostBatch, ProgressGoesToTheErrorStreamAndLeavesTheResultsAlone) {
  // Every progress line printed, and none.
  std::string outs[2];
  std::string errs[2];
  for (int i = 0; i < 2; ++i) {
    Document doc = TwoLoop();
    LeastCostBatchOptions options;
    options.prices = kExamples + "/dwa-oczka.cen";
    // An interval of 0 lets each progress report through, and 1e9 is longer than the run can last,
    // so the second error stream must stay empty.
    options.progressInterval = i == 0 ? 0.0 : 1e9;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(RunLeastCostBatch(doc, options, out, err), 0);
    outs[i] = ReadAll(out);
    errs[i] = ReadAll(err);
  }
  EXPECT_NE(
      errs[0].find("Dobór ekonomiczny średnic: najlepszy koszt 414000.00 zł, obliczeń sieci: "),
      std::string::npos)
      << errs[0];
  EXPECT_NE(errs[0].find("najlepszy koszt 402000.00 zł"), std::string::npos) << errs[0];
  EXPECT_EQ(errs[1], "");
  EXPECT_EQ(outs[0], outs[1]);
  EXPECT_EQ(outs[0].find("najlepszy koszt"), std::string::npos) << outs[0];
}

}  // namespace
}  // namespace telva
