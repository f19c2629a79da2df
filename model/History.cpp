#include "model/History.h"

#include "model/Document.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace telva {

namespace {

using Row = TextGrid::StoredRow;

// The tables a step may change, with the page that shows each and the first column compared
// (column 0 of a table with a margin only marks the current row).
struct TableInfo {
  TextGrid Document::*grid;
  Page page;
  int firstCol;
};
constexpr std::array<TableInfo, 4> kTables = {{
    {&Document::grid, Page::NetworkTable, 1},
    {&Document::zrodlaGrid, Page::DataI, 1},
    {&Document::rurGrid, Page::PipeCatalogue, 1},
    {&Document::pompgrid, Page::PumpCatalogue, 0},
}};

// Rows `before` at `atBefore` of the table as it was became rows `after` at `atAfter`.
struct Splice {
  int atBefore = 0;
  int atAfter = 0;
  std::vector<Row> before;
  std::vector<Row> after;
};

struct GridChange {
  int table = 0;
  int rowsBefore = 0, rowsAfter = 0;
  int colsBefore = 0, colsAfter = 0;  // columns shown
  std::vector<Splice> splices;        // in increasing positions, apart

  bool InPlace() const {
    return std::all_of(splices.begin(), splices.end(),
                       [](const Splice& s) { return s.before.size() == s.after.size(); });
  }
};

template <typename T>
using Pair = std::optional<std::pair<T, T>>;  // before, after

// The small parts of the document, each when it changed.
struct PartChanges {
  Pair<NetworkSettings> settings;
  Pair<std::vector<PumpItem>> pumps;
  Pair<int> pumpUnit;
  Pair<std::vector<RouteItem>> route;
  Pair<bool> MultiplyNodeDemands;
  // Kept by the program, never a step of their own.
  Pair<TableCounts> counts;
  Pair<StateFlags> flags;
  Pair<ValidationFlags> errors;
  Pair<DisplacedEndNodes> displaced;
};

// Calls f(documentPart, baselinePart, change, isData) for every small part.
template <typename Doc, typename Base, typename Changes, typename F>
void ForEachPart(Doc& doc, Base& base, Changes& c, F f) {
  f(doc.settings, base.settings, c.settings, true);
  f(doc.pumps, base.pumps, c.pumps, true);
  f(doc.pumpUnit, base.pumpUnit, c.pumpUnit, true);
  f(doc.route, base.route, c.route, true);
  f(doc.MultiplyNodeDemands, base.MultiplyNodeDemands, c.MultiplyNodeDemands, true);
  f(doc.counts, base.counts, c.counts, false);
  f(doc.flags, base.flags, c.flags, false);
  f(doc.errors, base.errors, c.errors, false);
  f(doc.displaced, base.displaced, c.displaced, false);
}

// One set of differences between two states of the document.
struct Change {
  std::vector<GridChange> grids;
  PartChanges parts;

  bool Empty() const {
    bool any = !grids.empty();
    const PartChanges& p = parts;
    ForEachPart(p, p, p, [&any](const auto&, const auto&, const auto& c, bool) {
      if (c) any = true;
    });
    return !any;
  }
  // Whether it changes what the user edits: rows of a table (unless `rows` is false) or a
  // data part.
  bool ChangesData(bool rows = true) const {
    for (const GridChange& g : grids)
      if (rows && !g.splices.empty()) return true;
    bool data = false;
    const PartChanges& p = parts;
    ForEachPart(p, p, p, [&data](const auto&, const auto&, const auto& c, bool isData) {
      if (c && isData) data = true;
    });
    return data;
  }
};

// --- Bytes -----------------------------------------------------------------------------

std::size_t RowsBytes(const std::vector<Row>& rows) {
  std::size_t bytes = rows.capacity() * sizeof(Row);
  for (const Row& row : rows) bytes += TextGrid::RowHeapBytes(row);
  return bytes;
}

template <typename T>
std::size_t PartBytes(const T&) {
  return sizeof(T);
}
std::size_t PartBytes(const NetworkSettings& s) {
  return sizeof(s) + s.CombinedText.capacity() + s.ObjectText.capacity() + s.CalcText.capacity();
}
std::size_t PartBytes(const std::vector<PumpItem>& pumps) {
  std::size_t bytes = pumps.capacity() * sizeof(PumpItem);
  for (const PumpItem& p : pumps) bytes += p.name.capacity() + p.pump.Name.capacity();
  return bytes;
}
std::size_t PartBytes(const std::vector<RouteItem>& route) {
  std::size_t bytes = route.capacity() * sizeof(RouteItem);
  for (const RouteItem& r : route) bytes += r.node.capacity();
  return bytes;
}
std::size_t PartBytes(const DisplacedEndNodes& d) {
  std::size_t bytes = d.entries.capacity() * sizeof(DisplacedEndNode);
  for (const DisplacedEndNode& e : d.entries)
    bytes += e.name.capacity() + e.demand.capacity() + e.terrain.capacity() + e.x.capacity() +
             e.y.capacity();
  return bytes;
}

std::size_t ChangeBytes(const Change& change) {
  std::size_t bytes = sizeof(Change) + change.grids.capacity() * sizeof(GridChange);
  for (const GridChange& g : change.grids) {
    bytes += g.splices.capacity() * sizeof(Splice);
    for (const Splice& s : g.splices) bytes += RowsBytes(s.before) + RowsBytes(s.after);
  }
  const PartChanges& p = change.parts;
  ForEachPart(p, p, p, [&bytes](const auto&, const auto&, const auto& c, bool) {
    if (c) bytes += PartBytes(c->first) + PartBytes(c->second);
  });
  return bytes;
}

// --- Finding the rows that changed ------------------------------------------------------

// Changes of fewer rows than this are taken as they come; more are matched by their texts
// first, so that a row moved or removed far from another change stays one row.
constexpr int kSmallChange = 64;

class RowDiff {
public:
  RowDiff(const TextGrid& before, const TextGrid& after, int firstCol, std::vector<Splice>& out)
      : m_before(before), m_after(after), m_firstCol(firstCol), m_out(out) {}

  void Run() { Range(0, m_before.RowCount(), 0, m_after.RowCount(), 0); }

private:
  bool Same(int b, int a) const {
    return TextGrid::SameRow(m_before.StoredRowAt(b), m_after.StoredRowAt(a), m_firstCol);
  }

  void Emit(int b0, int b1, int a0, int a1) {
    if (b0 == b1 && a0 == a1) return;
    Splice s;
    s.atBefore = b0;
    s.atAfter = a0;
    for (int r = b0; r < b1; ++r) s.before.push_back(m_before.StoredRowAt(r));
    for (int r = a0; r < a1; ++r) s.after.push_back(m_after.StoredRowAt(r));
    m_out.push_back(std::move(s));
  }

  // The runs of rows that differ pair by pair, as offsets from b0 and a0; their rows' count.
  int PairRuns(int b0, int b1, int a0, std::vector<std::pair<int, int>>& runs) const {
    int changed = 0;
    for (int k = 0; k < b1 - b0;) {
      if (Same(b0 + k, a0 + k)) {
        ++k;
        continue;
      }
      int end = k + 1;
      while (end < b1 - b0 && !Same(b0 + end, a0 + end)) ++end;
      changed += end - k;
      runs.emplace_back(k, end);
      k = end;
    }
    return changed;
  }

  void EmitRuns(int b0, int a0, const std::vector<std::pair<int, int>>& runs) {
    for (const auto& [k, end] : runs) Emit(b0 + k, b0 + end, a0 + k, a0 + end);
  }

  void Range(int b0, int b1, int a0, int a1, int depth) {
    while (b0 < b1 && a0 < a1 && Same(b0, a0)) ++b0, ++a0;
    while (b0 < b1 && a0 < a1 && Same(b1 - 1, a1 - 1)) --b1, --a1;
    if (b0 == b1 || a0 == a1) {
      Emit(b0, b1, a0, a1);
      return;
    }
    if (b1 - b0 == a1 - a0) {
      std::vector<std::pair<int, int>> runs;
      const int changed = PairRuns(b0, b1, a0, runs);
      if (changed <= kSmallChange || depth > 0) {
        EmitRuns(b0, a0, runs);
        return;
      }
      // Many rows differ in place: perhaps rows moved. Matched rows are kept only when they
      // leave fewer rows to keep than the pairs do.
      std::vector<Splice> matched;
      std::swap(matched, m_out);
      // Without a match the range would be kept whole: more than the pairs.
      const bool found = Matched(b0, b1, a0, a1, depth, false);
      std::swap(matched, m_out);
      std::size_t kept = 0;
      for (const Splice& s : matched) kept += s.before.size() + s.after.size();
      if (found && kept < 2 * static_cast<std::size_t>(changed)) {
        for (Splice& s : matched) m_out.push_back(std::move(s));
      } else {
        EmitRuns(b0, a0, runs);
      }
      return;
    }
    if ((b1 - b0) + (a1 - a0) <= kSmallChange || depth > 2) {
      Emit(b0, b1, a0, a1);
      return;
    }
    Matched(b0, b1, a0, a1, depth, true);
  }

  // Rows found once on each side with the same texts are matched, the longest run of matches
  // in order is kept, and the rows between them are compared again. Without a match the
  // range is one change (kept when `keepUnmatched`); false then.
  bool Matched(int b0, int b1, int a0, int a1, int depth, bool keepUnmatched) {
    struct Seen {
      int count = 0;
      int row = 0;
    };
    std::unordered_map<std::uint64_t, std::pair<Seen, Seen>> rows;
    rows.reserve(static_cast<std::size_t>((b1 - b0) + (a1 - a0)));
    for (int r = b0; r < b1; ++r) {
      Seen& s = rows[TextGrid::RowHash(m_before.StoredRowAt(r), m_firstCol)].first;
      ++s.count;
      s.row = r;
    }
    for (int r = a0; r < a1; ++r) {
      Seen& s = rows[TextGrid::RowHash(m_after.StoredRowAt(r), m_firstCol)].second;
      ++s.count;
      s.row = r;
    }
    // Matches in the order of the rows after, each with its row before.
    std::vector<std::pair<int, int>> matches;  // (after, before)
    for (const auto& [hash, seen] : rows) {
      if (seen.first.count == 1 && seen.second.count == 1 && Same(seen.first.row, seen.second.row))
        matches.emplace_back(seen.second.row, seen.first.row);
    }
    std::sort(matches.begin(), matches.end());
    // The longest run of matches whose rows before increase too.
    std::vector<int> tails;  // index into matches of the last match of a run of length k+1
    std::vector<int> previous(matches.size(), -1);
    for (int i = 0; i < static_cast<int>(matches.size()); ++i) {
      const int before = matches[static_cast<std::size_t>(i)].second;
      const auto at = std::lower_bound(tails.begin(), tails.end(), before, [&](int t, int value) {
        return matches[static_cast<std::size_t>(t)].second < value;
      });
      if (at != tails.begin()) previous[static_cast<std::size_t>(i)] = *(at - 1);
      if (at == tails.end()) {
        tails.push_back(i);
      } else {
        *at = i;
      }
    }
    std::vector<std::pair<int, int>> kept;
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0;
         i = previous[static_cast<std::size_t>(i)])
      kept.push_back(matches[static_cast<std::size_t>(i)]);
    std::reverse(kept.begin(), kept.end());
    if (kept.empty()) {
      if (keepUnmatched) Emit(b0, b1, a0, a1);
      return false;
    }
    int b = b0, a = a0;
    for (const auto& [after, before] : kept) {
      Range(b, before, a, after, depth + 1);
      b = before + 1;
      a = after + 1;
    }
    Range(b, b1, a, a1, depth + 1);
    return true;
  }

  const TextGrid& m_before;
  const TextGrid& m_after;
  int m_firstCol;
  std::vector<Splice>& m_out;
};

Change Compare(const Document& base, const Document& doc) {
  Change change;
  for (int t = 0; t < static_cast<int>(kTables.size()); ++t) {
    const TableInfo& info = kTables[static_cast<std::size_t>(t)];
    const TextGrid& before = base.*info.grid;
    const TextGrid& after = doc.*info.grid;
    GridChange g;
    g.table = t;
    g.rowsBefore = before.RowCount();
    g.rowsAfter = after.RowCount();
    g.colsBefore = before.ColCount();
    g.colsAfter = after.ColCount();
    RowDiff(before, after, info.firstCol, g.splices).Run();
    if (!g.splices.empty() || g.colsBefore != g.colsAfter) change.grids.push_back(std::move(g));
  }
  ForEachPart(doc, base, change.parts, [](const auto& now, const auto& was, auto& c, bool) {
    if (!(now == was)) c.emplace(was, now);
  });
  return change;
}

// --- Applying differences -----------------------------------------------------------------

// The table as it was (backwards) or as it became (forwards).
void ApplyGrid(TextGrid& grid, const GridChange& g, bool forwards) {
  for (auto s = g.splices.rbegin(); s != g.splices.rend(); ++s) {
    const std::vector<Row>& from = forwards ? s->before : s->after;
    const std::vector<Row>& to = forwards ? s->after : s->before;
    grid.ReplaceRows(forwards ? s->atBefore : s->atAfter, static_cast<int>(from.size()), to);
  }
  grid.SetColCount(forwards ? g.colsAfter : g.colsBefore);
}

void ApplyParts(Document& doc, const Change& change, bool forwards) {
  const PartChanges& p = change.parts;
  ForEachPart(doc, p, p, [forwards](auto& part, const auto&, const auto& c, bool) {
    if (c) part = forwards ? c->second : c->first;
  });
}

void Apply(Document& doc, const Change& change, bool forwards) {
  for (const GridChange& g : change.grids)
    ApplyGrid(doc.*kTables[static_cast<std::size_t>(g.table)].grid, g, forwards);
  ApplyParts(doc, change, forwards);
}

// Whether the tables have the rows the changes expect, applied in order (forwards) or in
// reverse order (backwards).
bool Applicable(const Document& doc, const std::vector<Change>& changes, bool forwards) {
  std::array<int, kTables.size()> rows{};
  for (std::size_t t = 0; t < kTables.size(); ++t) rows[t] = (doc.*kTables[t].grid).RowCount();
  const auto check = [&](const Change& change) {
    for (const GridChange& g : change.grids) {
      int& count = rows[static_cast<std::size_t>(g.table)];
      if (count != (forwards ? g.rowsBefore : g.rowsAfter)) return false;
      count = forwards ? g.rowsAfter : g.rowsBefore;
    }
    return true;
  };
  if (forwards) return std::all_of(changes.begin(), changes.end(), check);
  return std::all_of(changes.rbegin(), changes.rend(), check);
}

// The first column in which two rows differ, from `firstCol`.
int FirstDifference(const Row& a, const Row& b, int firstCol) {
  const std::size_t cols = std::max(a.texts.HeldCols(), b.texts.HeldCols());
  for (std::size_t c = static_cast<std::size_t>(firstCol); c < cols; ++c) {
    const std::string_view x = c < a.texts.HeldCols() ? a.texts.View(c) : std::string_view();
    const std::string_view y = c < b.texts.HeldCols() ? b.texts.View(c) : std::string_view();
    if (x != y) return static_cast<int>(c);
  }
  // Only a record differs: the lowest column whose record is not the same.
  const std::uint64_t differ = a.recordColumns ^ b.recordColumns;
  if (differ != 0) return std::countr_zero(differ);
  std::uint64_t columns = a.recordColumns;
  const CellRecordNode* m = a.records.get();
  for (const CellRecordNode* n = b.records.get(); m != nullptr && n != nullptr;
       m = m->next.get(), n = n->next.get(), columns &= columns - 1) {
    if (!(m->record == n->record)) return std::countr_zero(columns);
  }
  return firstCol;
}

// Where a step shows: its first table change, else its first data part.
StepPlace PlaceOf(const std::vector<Change>& changes, bool forwards) {
  StepPlace place;
  for (const Change& change : changes) {
    for (const TableInfo& info : kTables) {
      for (const GridChange& g : change.grids) {
        if (kTables[static_cast<std::size_t>(g.table)].grid != info.grid || g.splices.empty())
          continue;
        const Splice& s = g.splices.front();
        const int rows = forwards ? g.rowsAfter : g.rowsBefore;
        place.page = info.page;
        place.row = std::clamp(forwards ? s.atAfter : s.atBefore, 1, std::max(1, rows - 1));
        place.col = !s.before.empty() && !s.after.empty()
                        ? FirstDifference(s.before.front(), s.after.front(), info.firstCol)
                        : info.firstCol;
        place.col = std::max(place.col, info.firstCol);
        return place;
      }
    }
    const PartChanges& p = change.parts;
    if (p.route)
      place.page = Page::Route;
    else if (p.pumps || p.pumpUnit)
      place.page = Page::PumpCatalogue;
    else if (p.settings)
      place.page = Page::DataI;
    else if (p.MultiplyNodeDemands)
      place.page = Page::Calculation;
    if (place.page) return place;
  }
  return place;
}

// --- The results held -------------------------------------------------------------------

// A mark of what the drawings and printouts of results read beside the tables: the
// structure of the last analysis with its flows and heads, and the calculation's report.
class ResultsMark {
public:
  explicit ResultsMark(const Document& doc) {
    const NetworkStructure& net = doc.network;
    Add(static_cast<std::uint64_t>(net.segments.size()));
    Add(static_cast<std::uint64_t>(net.nodes.size()));
    Add(static_cast<std::uint64_t>(net.loops.size()));
    Add(static_cast<std::uint64_t>(net.pumps.size()));
    // What a calculation or a summation writes; the rest changes only with a new analysis,
    // which leaves the analysis fresh and is seen by that.
    for (const NetSegment& s : net.segments) {
      Add(s.Flow);
      Add(s.Velocity);
      Add(s.InsideDiameter);
    }
    for (const NetNode& n : net.nodes) {
      for (double v : n.HeadVariant) Add(v);
    }
    Add(static_cast<std::uint64_t>(doc.resultsReport.size()));
    for (const std::string& line : doc.resultsReport) Add(line);
    const CalculationResults& calc = doc.calc;
    Add(calc.Report1);
    Add(calc.Report2);
    Add(calc.Unsettled);
    for (double v : {calc.LowestHead, calc.HighestHead, calc.LargestFlow}) Add(v);
    Add(doc.CurrentVariant);
    for (double v : doc.VariantMultiplier) Add(v);
  }
  std::uint64_t Value() const { return m_hash; }

private:
  void Add(std::uint64_t v) {
    // 64-bit FNV-1a over whole words, then mixed so that nearby values spread.
    m_hash = (m_hash ^ v) * 0x100000001b3ULL;
    m_hash ^= m_hash >> 29;
  }
  void Add(int v) { Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
  void Add(double v) { Add(std::bit_cast<std::uint64_t>(v)); }
  void Add(const std::string& text) {
    Add(static_cast<std::uint64_t>(text.size()));
    Add(static_cast<std::uint64_t>(std::hash<std::string>{}(text)));
  }

  std::uint64_t m_hash = 0xcbf29ce484222325ULL;
};

// The flags that say whether a part of the document differs from its file.
constexpr std::array<bool StateFlags::*, 4> kSavedFlags = {
    &StateFlags::DataModified, &StateFlags::PipeCatalogueModified,
    &StateFlags::PumpCatalogueModified, &StateFlags::PriceListModified};

struct Step {
  std::vector<Change> changes;  // applied in order, undone in reverse order
  std::uint64_t analysis = 0;   // the analysis generation when it was recorded
  std::array<std::uint64_t, kSavedFlags.size()> saves{};  // the save counts then
  std::size_t bytes = 0;
};

}  // namespace

struct History::State {
  Document baseline;  // the document as the last commit left it (data parts only)
  std::vector<Step> done;
  std::vector<Step> undone;  // the next to redo last
  std::size_t bytes = 0;     // of done and undone
  long long dropped = 0;     // steps dropped from the bottom for the budget
  std::uint64_t analysis = 0;
  std::uint64_t results = 0;  // the mark of the results held when last compared
  // Per saved flag: how many times the part was saved or read, and the depth at which the
  // document was last equal to its file (-1: none).
  std::array<std::uint64_t, kSavedFlags.size()> saves{};
  std::array<long long, kSavedFlags.size()> savedAt{};

  long long Depth() const { return dropped + static_cast<long long>(done.size()); }

  void Adopt(const Change& change) { Apply(baseline, change, true); }

  void DropRedo() {
    for (const Step& s : undone) bytes -= s.bytes;
    undone.clear();
    for (long long& at : savedAt)
      if (at > Depth()) at = -1;
  }

  // After the flags changed at the current depth: a part that became equal to its file was
  // saved or read here; one that became different is no longer equal here.
  void NoteFlags(const Change& change) {
    if (!change.parts.flags) return;
    const auto& [was, now] = *change.parts.flags;
    for (std::size_t k = 0; k < kSavedFlags.size(); ++k) {
      if (was.*kSavedFlags[k] && !(now.*kSavedFlags[k])) {
        ++saves[k];
        savedAt[k] = Depth();
      } else if (!(was.*kSavedFlags[k]) && now.*kSavedFlags[k] && savedAt[k] == Depth()) {
        savedAt[k] = -1;
      }
    }
    if ((was.AnalysisStale && !now.AnalysisStale) || (!was.ResultsShown && now.ResultsShown))
      ++analysis;
  }

  // Results held that changed (a calculation, flows summed again, a report cleared) belong
  // to the tables as they are now: no step recorded before comes back with them shown.
  void NoteResults(const Document& doc) {
    const std::uint64_t mark = ResultsMark(doc).Value();
    if (mark == results) return;
    results = mark;
    ++analysis;
  }

  void KeepBudget() {
    while (done.size() > 1 && bytes > kStepBudget) {
      bytes -= done.front().bytes;
      done.erase(done.begin());
      ++dropped;
    }
  }

  // The flags after a step was undone or redone (`recorded` as they were then).
  void SettleFlags(Document& doc, const Step& step) {
    if (step.analysis != analysis) {
      doc.flags.AnalysisStale = true;
      doc.flags.ResultsShown = false;
    }
    for (std::size_t k = 0; k < kSavedFlags.size(); ++k) {
      bool& flag = doc.flags.*kSavedFlags[k];
      if (savedAt[k] == Depth()) {
        flag = false;
      } else if (step.saves[k] != saves[k]) {
        flag = true;  // saved since: the file may hold another state
      }
    }
    ShowResultColumns(doc, doc.flags.ResultsShown);
    baseline.flags = doc.flags;
    baseline.grid.SetColCount(doc.grid.ColCount());
  }
};

History::History() = default;
History::~History() = default;
History::History(const History&) {}
History& History::operator=(const History& other) {
  if (this != &other) m_state.reset();
  return *this;
}
History::History(History&&) noexcept = default;
History& History::operator=(History&&) noexcept = default;

void History::Reset(const Document& doc) {
  m_state = std::make_unique<State>();
  State& s = *m_state;
  for (const TableInfo& info : kTables) s.baseline.*info.grid = doc.*info.grid;
  ForEachPart(s.baseline, doc, s.baseline,
              [](auto& part, const auto& from, auto&, bool) { part = from; });
  for (std::size_t k = 0; k < kSavedFlags.size(); ++k)
    s.savedAt[k] = doc.flags.*kSavedFlags[k] ? -1 : 0;
  s.results = ResultsMark(doc).Value();
}

bool History::Started() const { return m_state != nullptr; }

bool History::Commit(const Document& doc) {
  if (!m_state) return false;
  State& s = *m_state;
  Change change = Compare(s.baseline, doc);
  if (change.Empty()) {
    s.NoteResults(doc);
    return false;
  }
  if (!change.ChangesData()) {
    Absorb(doc);
    return false;
  }
  s.DropRedo();
  Step step;
  step.analysis = s.analysis;
  step.saves = s.saves;
  s.Adopt(change);
  step.changes.push_back(std::move(change));
  step.bytes = ChangeBytes(step.changes.back());
  s.bytes += step.bytes;
  s.done.push_back(std::move(step));
  s.NoteFlags(s.done.back().changes.back());
  // After the step: results changed with its data are not those of the tables before it.
  s.NoteResults(doc);
  s.KeepBudget();
  return true;
}

void History::Absorb(const Document& doc) {
  if (!m_state) return;
  State& s = *m_state;
  s.NoteResults(doc);
  Change change = Compare(s.baseline, doc);
  if (change.Empty()) return;
  // The steps to redo stay while every row keeps its place and no data changed: they put
  // back whole rows by their places.
  const bool rowsStay = std::all_of(change.grids.begin(), change.grids.end(),
                                    [](const GridChange& g) { return g.InPlace(); });
  if (!rowsStay || change.ChangesData(false)) s.DropRedo();
  // Rows changed in place need not be kept: undoing a step puts back whole rows, and the
  // positions of the rows stay. They move into the recorded state; anything else is copied
  // there and joins the last step.
  for (GridChange& g : change.grids) {
    TextGrid& grid = s.baseline.*kTables[static_cast<std::size_t>(g.table)].grid;
    if (!g.InPlace()) {
      ApplyGrid(grid, g, true);
      continue;
    }
    for (Splice& splice : g.splices) {
      const int count = static_cast<int>(splice.after.size());
      grid.ReplaceRows(splice.atBefore, count, std::move(splice.after));
    }
    grid.SetColCount(g.colsAfter);
    g.splices.clear();
  }
  ApplyParts(s.baseline, change, true);
  s.NoteFlags(change);
  std::erase_if(change.grids,
                [](const GridChange& g) { return g.InPlace() && g.colsBefore == g.colsAfter; });
  if (s.done.empty() || change.Empty()) return;
  Step& last = s.done.back();
  const std::size_t bytes = ChangeBytes(change);
  last.changes.push_back(std::move(change));
  last.bytes += bytes;
  s.bytes += bytes;
  s.KeepBudget();
}

bool History::CanUndo() const { return m_state && !m_state->done.empty(); }
bool History::CanRedo() const { return m_state && !m_state->undone.empty(); }

std::optional<StepPlace> History::Undo(Document& doc) {
  Commit(doc);
  if (!CanUndo()) return std::nullopt;
  State& s = *m_state;
  Step& step = s.done.back();
  if (!Applicable(doc, step.changes, false)) {
    // The tables no longer have the rows the step recorded: nothing is undone, and the
    // history starts again here rather than put rows in the wrong places.
    Reset(doc);
    return std::nullopt;
  }
  for (auto c = step.changes.rbegin(); c != step.changes.rend(); ++c) {
    Apply(doc, *c, false);
    Apply(s.baseline, *c, false);
  }
  const StepPlace place = PlaceOf(step.changes, false);
  Step moved = std::move(step);
  s.done.pop_back();
  s.SettleFlags(doc, moved);
  s.undone.push_back(std::move(moved));
  return place;
}

std::optional<StepPlace> History::Redo(Document& doc) {
  // A change made since the undo would be overwritten: committing it drops the redo.
  Commit(doc);
  if (!CanRedo()) return std::nullopt;
  State& s = *m_state;
  Step& step = s.undone.back();
  if (!Applicable(doc, step.changes, true)) {
    Reset(doc);
    return std::nullopt;
  }
  for (const Change& c : step.changes) {
    Apply(doc, c, true);
    Apply(s.baseline, c, true);
  }
  const StepPlace place = PlaceOf(step.changes, true);
  Step moved = std::move(step);
  s.undone.pop_back();
  s.done.push_back(std::move(moved));
  s.SettleFlags(doc, s.done.back());
  return place;
}

std::size_t History::StepBytes() const { return m_state ? m_state->bytes : 0; }

std::size_t History::BaselineBytes() const {
  if (!m_state) return 0;
  std::size_t bytes = 0;
  for (const TableInfo& info : kTables) {
    const TextGrid& grid = m_state->baseline.*info.grid;
    bytes += static_cast<std::size_t>(grid.RowCount()) * sizeof(Row);
    for (int r = 0; r < grid.RowCount(); ++r) bytes += TextGrid::RowHeapBytes(grid.StoredRowAt(r));
  }
  const Document& b = m_state->baseline;
  return bytes + PartBytes(b.settings) + PartBytes(b.pumps) + PartBytes(b.route) +
         PartBytes(b.displaced);
}

int History::UndoCount() const { return m_state ? static_cast<int>(m_state->done.size()) : 0; }
int History::RedoCount() const { return m_state ? static_cast<int>(m_state->undone.size()) : 0; }

}  // namespace telva
