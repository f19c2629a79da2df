/*
 * Looks for the cheapest pipes that keep the pressure and velocity limits, by trying designs on
 * full network calculations. SearchLeastCost collects the rows to size; Search then proposes
 * designs, and Judge calculates them in parallel and caches the outcomes. Each Evaluator behind
 * Judge works on its own copy of the document, so the caller's one changes only when
 * ApplyLeastCostDesign writes a result into it. The search starts from the largest pipes, shrinks
 * them greedily, descends to a local optimum and restarts from random changes of the best design.
 * Designs hold indices into the candidates, which must be sorted by inside diameter, as
 * LeastCostCandidates returns them.
 */
#include "hydraulics/LeastCost.h"

#include "hydraulics/Diameters.h"
#include "hydraulics/Heads.h"
#include "hydraulics/LoopSolver.h"
#include "hydraulics/Resistances.h"
#include "hydraulics/WorkerPool.h"
#include "model/CellText.h"
#include "model/NumberText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <unordered_map>

namespace telva {

namespace {

using Design = std::vector<std::uint8_t>;  // candidate index of each sized row

// Xor followed by a multiplication makes the position of an index count, so {1, 2} and {2, 1}
// normally hash apart. Designs that share a hash are still told apart, because the map compares
// the whole vectors.
struct DesignHash {
  std::size_t operator()(const Design& d) const {
    std::size_t h = 1469598103934665603ull;
    for (std::uint8_t v : d) h = (h ^ v) * 1099511628211ull;
    return h;
  }
};

// What a calculation of a design tells.
struct Judgement {
  // While this is false the margin stays at minus infinity and the deficit is infinite, so an
  // unfinished design never looks better than a finished one.
  bool calculated = false;  // the calculation finished
  bool feasible = false;
  double margin = -std::numeric_limits<double>::infinity();  // smallest p − pmin [m]
  int criticalNode = kNone;                                  // node index of that margin
  double deficit = 0.0;   // Σ max(0, pmin − p) + Σ max(0, v − vmax) over the checks
  int fastestRow = -1;    // the row of the largest velocity beyond the limit
  double pressure = 0.0;  // above terrain at the critical node [m H2O]
  std::string stopText;   // why the calculation did not finish
};

// One copy of the analysed network and what its calculations keep from one to the next.
class Evaluator {
public:
  Evaluator(const Document& doc, const std::vector<int>& rows,
            const std::vector<std::string>& suffixes, const std::vector<CandidatePipe>& pipes,
            const LeastCostOptions& options)
      : m_doc(doc),
        m_pristine(doc.network),
        m_rows(rows),
        m_suffixes(suffixes),
        m_pipes(pipes),
        m_options(options) {
    // Built once from this copy's network and reused for each design that Judge calculates.
    m_system = std::make_unique<LoopSystem>(m_doc.network, true);
    // The nodes whose pressure counts: those with a node demand, and the end nodes of
    // segments with a spread demand.
    for (const NetSegment& seg : m_doc.network.segments) {
      if (seg.Row < 0 || seg.EndNode == kNone) continue;
      const NetNode& end = m_doc.network.nodes[static_cast<std::size_t>(seg.EndNode)];
      // A node is listed here once per segment that ends in it; the duplicates are removed below.
      if (end.NodeDemand > 0.0 || seg.SegmentDemand > 0.0) m_checked.push_back(seg.EndNode);
    }
    // Inverts the row-to-segment relation once, so that Judge can set the pipe of a row without
    // searching. A row may own several segments, and all of them get the same pipe.
    m_segments.resize(rows.size());
    for (std::size_t s = 0; s < m_doc.network.segments.size(); ++s) {
      const auto found = std::find(rows.begin(), rows.end(), m_doc.network.segments[s].Row);
      if (found != rows.end())
        m_segments[static_cast<std::size_t>(found - rows.begin())].push_back(s);
    }
    // Without the removal of duplicates a node where several segments end would add its shortfall
    // to the deficit more than once.
    std::sort(m_checked.begin(), m_checked.end());
    m_checked.erase(std::unique(m_checked.begin(), m_checked.end()), m_checked.end());
  }

  // Runs the whole calculation for one design: restore the network, set the pipes, repeat
  // resistances and loops until nothing changes, compute the heads, then measure them against the
  // limits. It changes this evaluator's document and system, so one evaluator must not serve two
  // threads at once.
  Judgement Judge(const Design& design) {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
      // The cell gets the name with the row's own suffix, while the segments below get the bare
      // name. Both must be set, after the restore for the segments, or cell and network would
      // describe different pipes.
      m_doc.grid.SetText(m_rows[i], Grid::Diameter, m_pipes[design[i]].name + m_suffixes[i]);
    }
    NetworkStructure& net = m_doc.network;
    // Flows, heads and pipe names left by the previous design are overwritten with the analysed
    // state, so that the outcome depends on the design alone and may be cached.
    net.segments = m_pristine.segments;
    net.nodes = m_pristine.nodes;
    net.loops = m_pristine.loops;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
      for (std::size_t s : m_segments[i]) net.segments[s].DnName = m_pipes[design[i]].name;
    }
    m_doc.analysisReport.clear();
    m_doc.resultsReport.clear();
    RunState run;
    run.Variant = 1;
    SilentDialogs quiet;
    CalcContext calc{m_doc, run, quiet, nullptr};
    std::vector<ResistanceWalk> walks;
    for (int root : net.roots)
      walks.push_back(PlanResistances(calc, net.segments[static_cast<std::size_t>(root)].EndNode));
    // The system outlives the call, so what it keeps from the previous design is dropped before
    // the new resistances come in. Otherwise a judgement could depend on which designs this
    // evaluator had calculated before.
    m_system->ForgetFactor();
    // A pass that sets Changed asks for another one; the flag is cleared first so that it speaks
    // for the current pass only. The loop also ends on a stop or at kMaxPasses.
    do {
      run.Changed = false;
      ++run.PassNumber;
      for (ResistanceWalk& walk : walks) {
        if (!run.StopFlag) ComputeResistances(calc, walk);
        if (run.StopFlag) break;
      }
      if (run.StopFlag) break;
      // A network without loops needs no balancing, so its pass consists of the resistance walks
      // alone.
      if (net.LoopCount() > 0) {
        SetLoopConstants(calc, *m_system);
        SolveLoops(calc, *m_system);
      }
    } while (run.Changed && !run.StopFlag && run.PassNumber != kMaxPasses);
    Judgement j;
    if (run.StopFlag) {
      j.stopText = run.StopText.empty() ? "Obliczenia nie zostały zakończone" : run.StopText;
      // An infinite shortfall ranks this design behind any that finished, and Repair and
      // LowerShortfall skip it by its calculated flag.
      j.deficit = std::numeric_limits<double>::infinity();
      return j;
    }
    // This test must come before the limits: a comparison with NaN is false, so a NaN velocity
    // would pass the check for an excess below.
    for (const NetSegment& seg : net.segments) {
      if (seg.Row < 0) continue;
      if (!std::isfinite(seg.Flow) || !std::isfinite(seg.Velocity)) {
        j.stopText = "Wartość nieokreślona w odcinku " + SegmentLabel(m_doc, seg.Row);
        j.deficit = std::numeric_limits<double>::infinity();
        return j;
      }
    }
    ComputeHeads(calc);
    j.calculated = true;
    // The smallest margin is sought from infinity down. With no node to check it stays infinite,
    // and the velocities alone decide.
    j.margin = std::numeric_limits<double>::infinity();
    for (int node : m_checked) {
      const NetNode& n = net.nodes[static_cast<std::size_t>(node)];
      // Head minus terrain is the pressure, and the margin is what it has above the required one:
      // 152 − 120 − 25 leaves 7 m, while a head of 143 gives −2 m.
      const double margin = n.SourceLevel - n.Terrain - m_options.minPressure;
      if (!std::isfinite(margin)) {
        j.deficit = std::numeric_limits<double>::infinity();
        j.margin = -std::numeric_limits<double>::infinity();
        j.criticalNode = node;
        break;
      }
      // Shortfalls add up over the nodes, while the margin keeps just the worst: margins of −2, 1
      // and −0.5 m give a deficit of 2.5 and a margin of −2. The sum lets a search see progress at
      // one node while another remains the worst.
      if (margin < 0.0) j.deficit += -margin;
      if (margin < j.margin) {
        j.margin = margin;
        j.criticalNode = node;
        j.pressure = n.SourceLevel - n.Terrain;
      }
    }
    bool velocityKept = true;
    if (m_options.maxVelocity) {
      double worst = 0.0;
      for (const NetSegment& seg : net.segments) {
        if (seg.Row < 0) continue;
        const double excess = std::abs(seg.Velocity) - *m_options.maxVelocity;
        if (excess > 0.0) {
          velocityKept = false;
          // Velocity excess is weighted by ten to share one scale with the pressures: 0.2 m/s too
          // much counts like 2 m of missing pressure.
          j.deficit += 10.0 * excess;
          if (excess > worst) {
            worst = excess;
            j.fastestRow = seg.Row;
          }
        }
      }
    }
    j.feasible = j.deficit == 0.0 && velocityKept && j.margin >= 0.0;
    return j;
  }

  const Document& doc() const { return m_doc; }

private:
  Document m_doc;
  // The network as analysed, never changed after construction; Judge restores from it.
  NetworkStructure m_pristine;
  // This and the next three members refer to the caller's objects, which must outlive the
  // evaluator and keep their order, since position i means the same row in the rows, the suffixes
  // and a design.
  const std::vector<int>& m_rows;
  const std::vector<std::string>& m_suffixes;
  const std::vector<CandidatePipe>& m_pipes;
  const LeastCostOptions& m_options;
  std::unique_ptr<LoopSystem> m_system;
  std::vector<int> m_checked;
  std::vector<std::vector<std::size_t>> m_segments;  // by sized row: its segments
};

// Zero means no extra threads, so the calling thread does the work alone.
std::size_t WorkersFor(const LeastCostOptions& options) {
  if (options.singleThread) return 0;
  return options.workers > 0 ? options.workers : WorkerPool::DefaultWorkers();
}

// The designs' judgements, each calculated once, the batches spread over the cores.
class Judge {
public:
  Judge(const Document& doc, const std::vector<int>& rows, const std::vector<std::string>& suffixes,
        const std::vector<CandidatePipe>& pipes, const LeastCostOptions& options)
      : m_pool(WorkersFor(options)) {
    // One evaluator for each worker and one more for the calling thread. Take expects a free one,
    // so no more chunks may run at once than there are evaluators.
    for (std::size_t i = 0; i < WorkersFor(options) + 1; ++i) {
      m_evaluators.push_back(std::make_unique<Evaluator>(doc, rows, suffixes, pipes, options));
      m_free.push_back(m_evaluators.back().get());
    }
  }

  // The judgements of the designs, in their order.
  std::vector<Judgement> Of(const std::vector<Design>& designs) {
    // The cache is read before the parallel part and written after it, both on the calling thread,
    // so it needs no lock.
    std::vector<Judgement> out(designs.size());
    std::vector<std::size_t> todo;
    for (std::size_t i = 0; i < designs.size(); ++i) {
      auto found = m_cache.find(designs[i]);
      if (found != m_cache.end()) {
        out[i] = found->second;
      } else {
        todo.push_back(i);
      }
    }
    // Chunks of one design spread calculations of unequal length evenly. Each chunk writes to its
    // own elements of the result, so the order of the answers does not depend on which thread
    // finishes first.
    m_pool.ForChunks(todo.size(), 1, [&](std::size_t begin, std::size_t end) {
      Evaluator* evaluator = Take();
      for (std::size_t k = begin; k < end; ++k) out[todo[k]] = evaluator->Judge(designs[todo[k]]);
      Give(evaluator);
    });
    for (std::size_t i : todo) m_cache.emplace(designs[i], out[i]);
    // Counts designs really calculated; answers from the cache add nothing.
    m_calculations += static_cast<long long>(todo.size());
    return out;
  }
  Judgement Of(const Design& design) { return Of(std::vector<Design>{design})[0]; }

  long long Calculations() const { return m_calculations; }
  const Document& doc() const { return m_evaluators.front()->doc(); }

private:
  Evaluator* Take() {
    std::lock_guard<std::mutex> lock(m_lock);
    Evaluator* e = m_free.back();
    m_free.pop_back();
    return e;
  }
  void Give(Evaluator* e) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_free.push_back(e);
  }

  WorkerPool m_pool;
  std::vector<std::unique_ptr<Evaluator>> m_evaluators;
  std::vector<Evaluator*> m_free;
  // Guards m_free, the one container here that the parallel chunks change.
  std::mutex m_lock;
  std::unordered_map<Design, Judgement, DesignHash> m_cache;
  long long m_calculations = 0;
};

}  // namespace

namespace {

std::string Metres(double value) { return FormatFixed(value, 15, 2); }

// Improves designs by trying changed copies in batches. A design and its judgement travel as a
// pair, d and j, and must be replaced together, because the next round measures its moves against
// j. Runs on one thread; the parallel work happens inside Judge.
class Search {
public:
  Search(Judge& judge, const std::vector<CandidatePipe>& pipes, std::vector<double> lengths,
         const LeastCostOptions& options, const std::atomic<bool>* stop)
      : m_judge(judge),
        m_pipes(pipes),
        m_lengths(std::move(lengths)),
        m_options(options),
        m_stop(stop),
        m_rng(options.seed),
        m_start(std::chrono::steady_clock::now()) {}

  // Price times length over the rows: 100 m at 40 and 50 m at 60 cost 4000 + 3000 = 7000. It needs
  // no network calculation, so it can filter moves before they are judged.
  double Cost(const Design& d) const {
    double cost = 0.0;
    for (std::size_t i = 0; i < d.size(); ++i) cost += m_pipes[d[i]].price * m_lengths[i];
    return cost;
  }

  // Once true it stays true, so that nested loops all unwind after the first stop. The time limit
  // is in seconds from the construction of the search, and zero or less means none.
  bool Stopped() {
    if (m_stopped) return true;
    if (m_stop != nullptr && m_stop->load()) m_stopped = true;
    if (m_options.timeLimit > 0.0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count() >=
            m_options.timeLimit) {
      m_stopped = true;
    }
    return m_stopped;
  }

  // From a design that keeps the limits: one pipe a step smaller at a time, the one that
  // saves most per metre of margin lost, while any keeps the limits.
  void Greedy(Design& d, Judgement& j) {
    while (!Stopped()) {
      std::vector<Design> moves;
      std::vector<double> savings;
      for (std::size_t i = 0; i < d.size(); ++i) {
        // Index 0 is the smallest candidate, so there is no step down from it.
        if (d[i] == 0) continue;
        Design m = d;
        --m[i];
        const double saving = (m_pipes[d[i]].price - m_pipes[m[i]].price) * m_lengths[i];
        // A smaller pipe that costs as much or more ends the steps for this row here; Descend can
        // still jump past it, since it tries each smaller candidate.
        if (saving <= 0.0) continue;
        moves.push_back(std::move(m));
        savings.push_back(saving);
      }
      const std::vector<Judgement> judged = m_judge.Of(moves);
      std::size_t best = moves.size();
      double bestScore = 0.0;
      for (std::size_t k = 0; k < moves.size(); ++k) {
        if (!judged[k].feasible) continue;
        // Saving 500 for 0.25 m of margin scores 2000. The floor of 0.001 m keeps the divisor
        // positive when a move costs no margin or even raises it; the same saving then scores
        // 500000.
        const double score = savings[k] / std::max(j.margin - judged[k].margin, 1e-3);
        if (best == moves.size() || score > bestScore) {
          best = k;
          bestScore = score;
        }
      }
      if (best == moves.size()) return;
      d = moves[best];
      j = judged[best];
    }
  }

  // A design that misses the limits enlarged, one pipe a step at a time, by the step that
  // makes up most of the shortfall per cost, until it keeps them. False when no step helps.
  bool Repair(Design& d, Judgement& j) {
    while (!j.feasible) {
      if (Stopped()) return false;
      std::vector<Design> moves;
      std::vector<double> costs;
      for (std::size_t i = 0; i < d.size(); ++i) {
        if (d[i] + 1u >= m_pipes.size()) continue;
        Design m = d;
        ++m[i];
        // A larger pipe may cost the same or less, so the cost is kept positive for the division
        // below.
        costs.push_back(std::max((m_pipes[m[i]].price - m_pipes[d[i]].price) * m_lengths[i], 1e-9));
        moves.push_back(std::move(m));
      }
      const std::vector<Judgement> judged = m_judge.Of(moves);
      // A step that makes the design keep the limits wins, the cheapest of them; else the
      // one that makes up most of the shortfall per cost.
      std::size_t best = moves.size();
      double bestScore = 0.0;
      bool bestFeasible = false;
      for (std::size_t k = 0; k < moves.size(); ++k) {
        if (!judged[k].calculated) continue;
        if (judged[k].feasible) {
          // The first feasible move replaces whatever was best before, even one with a high score;
          // from then on cost alone decides.
          if (!bestFeasible || costs[k] < costs[best]) best = k;
          bestFeasible = true;
          continue;
        }
        const double score = (j.deficit - judged[k].deficit) / costs[k];
        // Written as a negation so that NaN is rejected too, as when both deficits are infinite.
        // Each accepted step therefore either reaches the limits or lowers the deficit.
        if (bestFeasible || !(score > 0.0)) continue;
        if (best == moves.size() || score > bestScore) {
          best = k;
          bestScore = score;
        }
      }
      if (best == moves.size()) return false;
      d = moves[best];
      j = judged[best];
    }
    return true;
  }

  // Descent to a local optimum: the cheaper design of one pipe changed that saves most, else
  // of one pipe made one or two steps smaller and another one step larger.
  void Descend(Design& d, Judgement& j) {
    // Each accepted move is feasible and strictly cheaper, so the cost falls every round and the
    // descent ends. A feasible design stays feasible throughout.
    const std::size_t n = d.size();
    while (!Stopped()) {
      const double cost = Cost(d);
      std::vector<Design> moves;
      for (std::size_t i = 0; i < n; ++i) {
        for (std::uint8_t c = 0; c < d[i]; ++c) {
          if (m_pipes[c].price >= m_pipes[d[i]].price) continue;
          Design m = d;
          m[i] = c;
          moves.push_back(std::move(m));
        }
      }
      // After a gain the single changes are tried again from the new design; the far more numerous
      // exchanges wait until none of them helps.
      if (Take(moves, cost, d, j)) continue;
      // The exchanges, in an order of the seed's, a batch at a time: the best saving of the
      // first batch that has one.
      std::vector<std::size_t> order(n);
      for (std::size_t i = 0; i < n; ++i) order[i] = i;
      Shuffle(order);
      moves.clear();
      bool improved = false;
      for (std::size_t a = 0; a < n && !improved; ++a) {
        const std::size_t i = order[a];
        // The second condition keeps the index from falling below zero. An exchange may take one
        // pipe from index 5 to 3 while another goes from 2 to 3.
        for (std::uint8_t down = 1; down <= 2 && down <= d[i]; ++down) {
          for (std::size_t b = 0; b < n; ++b) {
            const std::size_t k = order[b];
            if (k == i || d[k] + 1u >= m_pipes.size()) continue;
            Design m = d;
            m[i] = static_cast<std::uint8_t>(d[i] - down);
            ++m[k];
            // Cost is checked first because it is cheap to compute, which spares a network
            // calculation for exchanges that save nothing.
            if (Cost(m) >= cost) continue;
            moves.push_back(std::move(m));
          }
        }
        // The size is tested after all exchanges of one pipe are added, so a batch may exceed
        // kBatch. The last pipe flushes whatever remains.
        if (moves.size() >= kBatch || a + 1 == n) {
          if (Stopped()) return;
          improved = Take(moves, cost, d, j);
          moves.clear();
        }
      }
      if (!improved) return;
    }
  }

  // In a looped network larger pipes need not raise every pressure: from a design that misses
  // the limits, the change of one pipe to any other that lowers the shortfall most, while one
  // does, until the design keeps them. False when no change helps any more.
  bool LowerShortfall(Design& d, Judgement& j) {
    while (!j.feasible && !Stopped()) {
      std::vector<Design> moves;
      for (std::size_t i = 0; i < d.size(); ++i) {
        for (std::size_t c = 0; c < m_pipes.size(); ++c) {
          if (c == d[i]) continue;
          Design m = d;
          m[i] = static_cast<std::uint8_t>(c);
          moves.push_back(std::move(m));
        }
      }
      const std::vector<Judgement> judged = m_judge.Of(moves);
      std::size_t best = moves.size();
      for (std::size_t k = 0; k < moves.size(); ++k) {
        if (!judged[k].calculated) continue;
        // Until a better move is found the bar is the present deficit, then that of the best move,
        // so ties keep the earlier one. The deficit falls strictly each round, which rules out
        // cycles.
        if (judged[k].deficit < (best == moves.size() ? j.deficit : judged[best].deficit)) best = k;
      }
      if (best == moves.size()) return false;
      d = moves[best];
      j = judged[best];
    }
    return j.feasible;
  }

  // Random changes of a few pipes of the design.
  void Kick(Design& d) {
    const std::size_t n = d.size();
    // One to four changes, fewer in a smaller network. The same pipe may be drawn twice, so
    // changes can add up or cancel.
    const std::size_t changes = 1 + Draw(std::min<std::size_t>(n, 4));
    for (std::size_t c = 0; c < changes; ++c) {
      const std::size_t i = Draw(n);
      const int step = static_cast<int>(Draw(2)) + 1;
      int v = d[i] + (Draw(2) == 0 ? -step : step);
      // Keeps the index among the candidates: index 1 made two steps smaller gives −1, which
      // becomes 0.
      v = std::clamp(v, 0, static_cast<int>(m_pipes.size()) - 1);
      d[i] = static_cast<std::uint8_t>(v);
    }
  }

  std::size_t Draw(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(m_rng() % n); }

private:
  static constexpr std::size_t kBatch = 48;

  void Shuffle(std::vector<std::size_t>& v) {
    // Swaps each place, from the last down, with a random one at or before it. One seed gives one
    // order, because the generator's sequence is fixed by the standard.
    for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[Draw(i)]);
  }

  // The cheapest of the moves that keeps the limits, when it is cheaper than `cost`.
  bool Take(const std::vector<Design>& moves, double cost, Design& d, Judgement& j) {
    if (moves.empty()) return false;
    const std::vector<Judgement> judged = m_judge.Of(moves);
    std::size_t best = moves.size();
    // Starting from the present cost rejects moves that merely equal it, which Descend relies on
    // to come to an end.
    double bestCost = cost;
    for (std::size_t k = 0; k < moves.size(); ++k) {
      if (!judged[k].feasible) continue;
      const double c = Cost(moves[k]);
      if (c < bestCost) {
        bestCost = c;
        best = k;
      }
    }
    if (best == moves.size()) return false;
    d = moves[best];
    j = judged[best];
    return true;
  }

  Judge& m_judge;
  const std::vector<CandidatePipe>& m_pipes;
  std::vector<double> m_lengths;
  const LeastCostOptions& m_options;
  const std::atomic<bool>* m_stop;
  // The one source of randomness, shared by Shuffle and Kick; an added or removed draw shifts all
  // later choices for the same seed.
  std::mt19937_64 m_rng;
  std::chrono::steady_clock::time_point m_start;
  bool m_stopped = false;
};

}  // namespace

// Matches the priced names with the catalogue and returns the usable pipes, smallest inside
// diameter first, the order on which the one-step moves of the search depend.
std::vector<CandidatePipe> LeastCostCandidates(
    const Document& doc, const std::vector<std::pair<std::string, double>>& prices,
    std::vector<std::string>* unknown) {
  const PipeCatalogue catalogue = ReadPipeCatalogue(doc);
  std::vector<CandidatePipe> out;
  std::set<std::string> seen;
  for (const auto& [name, price] : prices) {
    // Of a name priced twice the first price counts, and an unusable name is reported once.
    if (!seen.insert(name).second) continue;
    const CatalogueRow* found = nullptr;
    for (const CatalogueRow& row : catalogue.Rows()) {
      if (row.name == name) {
        found = &row;
        break;
      }
    }
    // The negated comparison also turns away a diameter that is NaN.
    if (found == nullptr || !found->numeric || !(found->insideDiameter > 0.0)) {
      if (unknown != nullptr) unknown->push_back(name);
      continue;
    }
    out.push_back({name, found->insideDiameter, price});
  }
  // Pipes of equal inside diameter keep the order in which their prices were given.
  std::stable_sort(out.begin(), out.end(), [](const CandidatePipe& a, const CandidatePipe& b) {
    return a.insideDiameter < b.insideDiameter;
  });
  return out;
}

LeastCostResult SearchLeastCost(const Document& doc, const std::vector<CandidatePipe>& candidates,
                                const LeastCostOptions& options,
                                const std::function<void(const LeastCostProgress&)>& progress,
                                const std::atomic<bool>* stop) {
  LeastCostResult result;
  if (candidates.empty()) {
    result.message = "Brak rur z ceną w katalogu rur: nie ma z czego dobierać średnic.";
    return result;
  }
  // A design stores each index in one byte, so the list has to stay within what that byte can
  // address.
  if (candidates.size() > 255) {
    result.message = "Za dużo rur z ceną w katalogu rur (najwyżej 255).";
    return result;
  }
  // The rows to size and the text each diameter cell keeps after its name.
  std::vector<std::string> suffixes;
  std::vector<double> lengths;
  std::set<int> rowsSeen;
  for (const NetSegment& seg : doc.network.segments) {
    // Segments of one row share its diameter cell, so the row is sized once, with the length of
    // the first segment met.
    if (seg.Row < 0 || !rowsSeen.insert(seg.Row).second) continue;
    const std::string text = doc.grid.Text(seg.Row, Grid::Diameter);
    std::string name;
    double vmax = 1.0;
    SilentDialogs quiet;
    ParseDiameter(text, name, vmax, quiet);
    // Unless all rows are asked for, a row is sized only when its diameter is given as "0".
    if (!options.allRows && name != "0") continue;
    std::string suffix;
    // The suffix runs from the slash to the end, with the spaces before it: "0 /1.5" leaves "
    // /1.5", which is put after whichever name is chosen. A cell without a slash leaves it empty.
    if (const std::size_t slash = text.find('/'); slash != std::string::npos) {
      std::size_t from = slash;
      while (from > 0 && text[from - 1] == ' ') --from;
      suffix = text.substr(from);
    }
    result.rows.push_back(seg.Row);
    suffixes.push_back(suffix);
    lengths.push_back(seg.Length);
  }
  if (result.rows.empty()) {
    result.message = options.allRows ? "Sieć nie ma odcinków: nie ma czego dobierać."
                                     : "Żaden odcinek nie ma średnicy \"0\": nie ma czego "
                                       "dobierać.";
    return result;
  }
  // The rows in table order: the designs and the cells follow it.
  {
    // Rows, suffixes and lengths are parallel lists, so one permutation is sorted and applied to
    // all three; sorting the rows alone would pair them with the wrong lengths and suffixes.
    std::vector<std::size_t> order(result.rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return result.rows[a] < result.rows[b]; });
    std::vector<int> rows;
    std::vector<std::string> sfx;
    std::vector<double> len;
    for (std::size_t i : order) {
      rows.push_back(result.rows[i]);
      sfx.push_back(suffixes[i]);
      len.push_back(lengths[i]);
    }
    result.rows = rows;
    suffixes = sfx;
    lengths = len;
  }

  // The evaluators keep references to the rows and suffixes, so the judge is made after the
  // reordering, and neither list may change from here on.
  Judge judge(doc, result.rows, suffixes, candidates, options);
  Search search(judge, candidates, lengths, options, stop);
  const auto nodeName = [&](int node) {
    return node == kNone ? std::string() : doc.network.nodes[static_cast<std::size_t>(node)].Name;
  };

  // The last candidate has the largest inside diameter, so this is the largest pipe in each row.
  Design best(result.rows.size(), static_cast<std::uint8_t>(candidates.size() - 1));
  Judgement bestJudgement = judge.Of(best);
  if (!bestJudgement.calculated) {
    result.calculations = judge.Calculations();
    result.message =
        "Obliczenia sieci z największymi rurami nie zostały zakończone: " + bestJudgement.stopText;
    return result;
  }
  // Kept apart because LowerShortfall overwrites the design and its judgement, while the messages
  // below speak of the largest pipes.
  const Judgement largest = bestJudgement;
  if (!bestJudgement.feasible &&
      (doc.network.LoopCount() == 0 || !search.LowerShortfall(best, bestJudgement))) {
    result.status = LeastCostStatus::Infeasible;
    result.calculations = judge.Calculations();
    result.criticalNode = nodeName(largest.criticalNode);
    result.margin = largest.margin;
    const std::string looped =
        doc.network.LoopCount() == 0
            ? ""
            : " Sieć ma oczka: żaden z doborów sprawdzonych przy zmniejszaniu niedoboru "
              "ciśnienia też go nie zapewnia.";
    // A margin of zero or more leaves velocity as the reason for failing, so in the other branch
    // maxVelocity is set and fastestRow names a row.
    if (largest.margin < 0.0) {
      result.message = "Żaden dobór średnic nie zapewnia ciśnienia " + Metres(options.minPressure) +
                       " m H2O w węźle " + result.criticalNode +
                       ": nawet przy największych rurach (" + candidates.back().name +
                       ") jest tam " + Metres(largest.pressure) + " m H2O." + looped;
    } else {
      result.message = "Żaden dobór średnic nie zapewnia prędkości do " +
                       FormatFixed(*options.maxVelocity, 15, 2) +
                       " m/s: nawet przy największych rurach jest ona większa w odcinku " +
                       SegmentLabel(doc, largest.fastestRow) + "." + looped;
    }
    return result;
  }
  LeastCostProgress shown;
  const auto report = [&](int restart) {
    shown.bestCost = search.Cost(best);
    shown.calculations = judge.Calculations();
    shown.restart = restart;
    if (progress) progress(shown);
  };
  search.Greedy(best, bestJudgement);
  result.greedyCost = search.Cost(best);
  report(0);
  if (options.restarts > 0) search.Descend(best, bestJudgement);
  report(0);
  double bestCost = search.Cost(best);
  int restart = 0;
  while (restart < options.restarts && !search.Stopped()) {
    ++restart;
    // Each restart kicks the best design so far, not the result of the previous restart, so a poor
    // one leaves no trace.
    Design d = best;
    search.Kick(d);
    Judgement j = judge.Of(d);
    // A kick may break the limits. If enlarging pipes cannot mend that, the restart is given up
    // but still counts towards the number allowed.
    if (!j.feasible && !search.Repair(d, j)) {
      report(restart);
      continue;
    }
    search.Descend(d, j);
    const double cost = search.Cost(d);
    if (j.feasible && cost < bestCost) {
      best = d;
      bestJudgement = j;
      bestCost = cost;
    }
    report(restart);
  }
  result.status = LeastCostStatus::Found;
  result.stopped = search.Stopped();
  result.restarts = restart;
  result.cost = bestCost;
  result.criticalNode = nodeName(bestJudgement.criticalNode);
  result.margin = bestJudgement.margin;
  result.calculations = judge.Calculations();
  // Names and finished cell texts follow result.rows, so entry i belongs to row i.
  for (std::size_t i = 0; i < best.size(); ++i) {
    result.names.push_back(candidates[best[i]].name);
    result.cells.push_back(candidates[best[i]].name + suffixes[i]);
  }
  return result;
}

void ApplyLeastCostDesign(Document& doc, const LeastCostResult& result) {
  for (std::size_t i = 0; i < result.rows.size() && i < result.cells.size(); ++i)
    doc.grid.SetText(result.rows[i], Grid::Diameter, result.cells[i]);
  if (!result.rows.empty()) {
    // The results in the document were calculated with the previous diameters and no longer
    // describe it.
    InvalidateResults(doc);
    doc.flags.DataModified = true;
  }
}

}  // namespace telva

namespace telva {

// Measures the results already stored in the network without calculating anew, by the same choice
// of nodes as the Evaluator. It names the node with the smallest margin and the segment furthest
// above the velocity limit.
LimitsCheck CheckLimits(const Document& doc, const LeastCostOptions& options) {
  LimitsCheck check;
  const NetworkStructure& net = doc.network;
  check.margin = std::numeric_limits<double>::infinity();
  bool anyNode = false;
  for (const NetSegment& seg : net.segments) {
    if (seg.Row < 0 || seg.EndNode == kNone) continue;
    const NetNode& end = net.nodes[static_cast<std::size_t>(seg.EndNode)];
    if (!(end.NodeDemand > 0.0 || seg.SegmentDemand > 0.0)) continue;
    const double margin = end.SourceLevel - end.Terrain - options.minPressure;
    anyNode = true;
    if (!(margin >= check.margin)) {
      check.margin = margin;
      check.node = end.Name;
    }
  }
  // Starting from zero means a velocity equal to the limit is accepted, and an empty fastSegment
  // says that no segment exceeds it.
  double worst = 0.0;
  if (options.maxVelocity) {
    for (const NetSegment& seg : net.segments) {
      if (seg.Row < 0) continue;
      const double excess = std::abs(seg.Velocity) - *options.maxVelocity;
      if (excess > worst) {
        worst = excess;
        check.fastSegment = SegmentLabel(doc, seg.Row);
      }
    }
  }
  check.kept = (!anyNode || check.margin >= 0.0) && check.fastSegment.empty();
  // With no node to check the margin would still be infinite; zero is returned instead, after kept
  // has been decided.
  if (!anyNode) check.margin = 0.0;
  return check;
}

}  // namespace telva
