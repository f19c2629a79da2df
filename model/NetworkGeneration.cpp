#include "model/NetworkGeneration.h"

#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/RowReversal.h"
#include "model/Utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace telva {

namespace {

std::size_t At(int index) { return static_cast<std::size_t>(index); }

// The data a row gives its end node.
struct EndNodeData {
  double terrain = 0.0;
  double demand = 0.0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Where a name was found: the node record, the segment ending in it, and whether it is the
// node of a root of the root list.
struct Found {
  int node = kNone;
  int segment = kNone;
  bool atRoot = false;
};

// A row of the network table as the generation reads it; node names by number.
struct ParsedRow {
  bool withdrawn = false;
  bool hasPumps = false;
  int start = kNone;
  int end = kNone;
  std::int32_t number = 0;
  std::string dnName;
  double vmax = 1.0;
  double length = 0.0;
  double demand = 0.0;
  double roughness = 0.0;
  EndNodeData data;
};

struct ParsedSource {
  int name = kNone;
  double level = 0.0;
  double terrain = 0.0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// The tables as the passes of one analysis read them: parsed once, and a row again after it
// was turned. Names are numbered in the order they are first met.
class ParsedTables {
public:
  explicit ParsedTables(const Document& doc);

  void Reparse(const Document& doc, int row);
  const std::string& Name(int id) const { return m_names[At(id)]; }
  int NameCount() const { return static_cast<int>(m_names.size()); }
  int RowCount() const { return static_cast<int>(rows.size()) - 1; }

  std::vector<ParsedSource> sources;
  std::vector<ParsedRow> rows;  // by table row; row 0 unused
  int withdrawals = 0;          // rows withdrawn by the passes

private:
  // The number of the name a cell holds (CellName of its text).
  int Intern(std::string_view text);
  static std::uint64_t Hash(std::string_view name);
  // Room in the table of names for `count` names at most half full.
  void MakeRoom(std::size_t count);

  // Names by number, their hashes, and the numbers by hash in a table of open addressing
  // (kNone where free), whose size is a power of two.
  std::vector<std::string> m_names;
  std::vector<std::uint64_t> m_hashes;
  std::vector<int> m_slots;
};

ParsedTables::ParsedTables(const Document& doc) {
  const TextGrid& src = doc.zrodlaGrid;
  const int sourceCount = std::min(doc.counts.SourceCount, src.RowCount() - 1);
  const TextGrid& grid = doc.grid;
  const int rowCount = std::min(doc.counts.SegmentRowCount, grid.RowCount() - 1);
  MakeRoom(At(std::max(0, sourceCount) + 2 * std::max(0, rowCount)));
  for (int r = 1; r <= sourceCount; ++r) {
    ParsedSource s;
    s.name = Intern(src.TextView(r, ZrodlaGrid::Name));
    s.level = CellReal(src.TextView(r, ZrodlaGrid::Surface));
    s.terrain = CellReal(src.TextView(r, ZrodlaGrid::Terrain));
    s.x = CellInt(src.TextView(r, ZrodlaGrid::X));
    s.y = CellInt(src.TextView(r, ZrodlaGrid::Y));
    sources.push_back(s);
  }
  rows.resize(At(std::max(0, rowCount) + 1));
  for (int r = 1; r <= rowCount; ++r) Reparse(doc, r);
}

void ParsedTables::Reparse(const Document& doc, int r) {
  const TextGrid& grid = doc.grid;
  ParsedRow& row = rows[At(r)];
  row = ParsedRow{};
  row.withdrawn = SegmentIsWithdrawn(grid, r);
  if (row.withdrawn) return;
  row.start = Intern(grid.TextView(r, Grid::StartNode));
  row.end = Intern(grid.TextView(r, Grid::EndNode));
  row.number = CellInt(grid.TextView(r, Grid::Number));
  CellDiameter(grid.TextView(r, Grid::Diameter), row.dnName, row.vmax);
  row.length = CellReal(grid.TextView(r, Grid::Length));
  row.demand = CellReal(grid.TextView(r, Grid::SegmentDemand));
  row.roughness = CellReal(grid.TextView(r, Grid::Roughness));
  const TPompaList* pumps = grid.Record<TPompaList>(r, Grid::Pump);
  row.hasPumps = pumps != nullptr && !pumps->Variants.empty();
  row.data.terrain = CellReal(grid.TextView(r, Grid::Terrain));
  row.data.demand = CellReal(grid.TextView(r, Grid::NodeDemand));
  row.data.x = CellInt(grid.TextView(r, Grid::X));
  row.data.y = CellInt(grid.TextView(r, Grid::Y));
}

int ParsedTables::Intern(std::string_view text) {
  const std::string_view name = CellNameView(text);
  const std::uint64_t hash = Hash(name);
  const std::size_t mask = m_slots.size() - 1;
  std::size_t slot = hash & mask;
  for (; m_slots[slot] != kNone; slot = (slot + 1) & mask) {
    const int id = m_slots[slot];
    if (m_hashes[At(id)] == hash && m_names[At(id)] == name) return id;
  }
  const int id = static_cast<int>(m_names.size());
  m_slots[slot] = id;
  m_names.emplace_back(name);
  m_hashes.push_back(hash);
  MakeRoom(m_names.size());
  return id;
}

std::uint64_t ParsedTables::Hash(std::string_view name) {
  // FNV-1a: names are short, and a few multiplications spread them well enough.
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

void ParsedTables::MakeRoom(std::size_t count) {
  if (2 * count < m_slots.size()) return;
  const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, 2 * count + 1));
  m_slots.assign(size, kNone);
  for (std::size_t id = 0; id < m_names.size(); ++id) {
    std::size_t slot = m_hashes[id] & (size - 1);
    while (m_slots[slot] != kNone) slot = (slot + 1) & (size - 1);
    m_slots[slot] = static_cast<int>(id);
  }
}

// Empties the structure; its storage is kept for the next pass.
void ClearStructure(NetworkStructure& net) {
  net.segments.clear();
  net.nodes.clear();
  net.loops.clear();
  net.pumps.clear();
  net.roots.clear();
  net.NodeCount = 0;
}

bool HasPump(const NetSegment& seg) { return seg.PumpVariant[0] != kNone; }

constexpr std::string_view kPumpTurnRefused = "Odcinek z pompą ";

// A segment with a pump is never turned: the pump would then push against its own direction.
// Where the structure needs it turned, the analysis stops and names it.
void RefusePumpTurn(Document& doc, int row) {
  const TextGrid& grid = doc.grid;
  doc.analysisReport.push_back(
      std::string(kPumpTurnRefused) + TrimSpaces(grid.Text(row, Grid::Number)) + " (" +
      CellName(grid.Text(row, Grid::StartNode)) + " - " + CellName(grid.Text(row, Grid::EndNode)) +
      ") musiałby zmienić kierunek, a pompa tłoczy tylko w swoją stronę: popraw kierunek pompy "
      "lub połączenia sieci.");
  doc.analysis.AnalysisFailed = true;
}

// The state of one generation pass. A row found to point against its tree is turned; then
// the pass either stops (RestartNeeded set) or, when `turned` allows it, takes the turned row
// again where it stands: the rows before it build the same structure in every pass, so this
// is the pass a restart would make. For the same reason a pass after rows were turned
// elsewhere starts from the first of them: every change the rows make to records made before
// is logged, so the structure goes back to where that row was taken.
class Generator {
public:
  // Called after a row was turned and before it is taken again; false ends the generation.
  using TurnedRow = std::function<bool(int row)>;

  Generator(Document& doc, Dialogs& dialogs, ParsedTables& tables, TurnedRow turned = {},
            EndNodeNames* names = nullptr)
      : m_doc(doc),
        m_net(doc.network),
        m_dialogs(dialogs),
        m_tables(tables),
        m_turned(std::move(turned)),
        m_names(names) {}

  void Run();
  // The pass again from row `first` on (the rows before it unchanged since the last pass),
  // as Run would make it from the first row.
  void RunFrom(int first);
  // AssignTreeIndices for the structure of the pass, from the trees the rows were hung in.
  void AssignTreeIndices();

private:
  void RunRows(int first);
  void Finish();
  enum class Insertion { Done, Turned, Restart, Failed };

  // Writes a field of a record that may have been made before the current row, logged so
  // that the structure can go back to the state before any row of the pass.
  // A write that changes no bit is left out of the log.
  template <typename T>
  [[gnu::always_inline]] void Set(T& field, T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (m_logging && std::memcmp(&field, &value, sizeof(T)) != 0) {
      if constexpr (sizeof(T) == 1) {
        // Bytes through unsigned char, which may stand for any type.
        m_log1.Add(reinterpret_cast<unsigned char*>(&field), static_cast<unsigned char>(field));
      } else {
        LogOf<T>().Add(&field, field);
      }
    }
    field = value;
  }
  // Set for a field whose value is known to be `old` and to differ from `value`: the field
  // is written without being read, which spares waiting for a record far off in memory.
  template <typename T>
  [[gnu::always_inline]] void Replace(T& field, T old, T value) {
    assert(std::memcmp(&field, &old, sizeof(T)) == 0 && std::memcmp(&old, &value, sizeof(T)) != 0);
    if (m_logging) {
      if constexpr (sizeof(T) == 1) {
        m_log1.Add(reinterpret_cast<unsigned char*>(&field), static_cast<unsigned char>(old));
      } else {
        LogOf<T>().Add(&field, old);
      }
    }
    field = value;
  }
  // What the structure held before row r was taken, by row.
  struct Mark {
    std::uint32_t log1 = 0, log4 = 0, log8 = 0;
    std::uint32_t nodes = 0, segments = 0, loops = 0, pumps = 0, roots = 0;
    int previousEnd = kNone;
    bool taken = false;
  };
  // Takes the structure back to the state before row `row` was taken; false (nothing
  // changed) when it cannot, as for a row the pass did not reach.
  bool RollBack(int row);
  // The vectors the log points into have not moved since the pass began.
  bool LogValid() const;
  // NetworkStructure::AddChild and LinkCopy, logged.
  void AddChild(int node, int segment);
  void LinkCopy(int node, int copy);

  // A new node record of the name at the end of the structure, its index in `index`.
  NetNode& AddNode(int name, int& index);
  void AddRoot(int name, double level, double terrain, std::int32_t x, std::int32_t y,
               std::int32_t number);
  // Inserts row `row` as segment `seg` from `start` to `end`.
  Insertion InsertRow(int row, const ParsedRow& data,
                      const std::array<int, kVariantCount>& pumpVariant);
#ifndef NDEBUG
  // The first record named `name` in the order of the roots, each root's node and then
  // its tree depth first.
  Found FindOrdered(int name) const;
#endif
  Found FindNode(int name) const;
  // Whether record x comes before record y in the order of FindOrdered: an ancestor before
  // what lies below it, earlier siblings' trees before later ones, and trees in the order
  // of their roots (root segments are made in the order of the root list).
  bool Before(int x, int y) const;
  Found FoundAt(int node) const;
  // The root segment, still in the root list, of the tree that holds the node.
  int TreeOf(int node);
  int RecordWithChildren(int node) const;
  bool OnPathToRoot(int segment, int name) const;
  void CloseLoop(int opposite, int closing, int node);
  int RootOf(int node) const { return m_records[At(node)].rootOfNode; }
  // Notes a new record reached through segment s from record a.
  void Hang(int node, int a, int s) {
    m_records[At(node)].treeOf = m_records[At(a)].treeOf;
    m_records[At(node)].parentOf = a;
    m_records[At(node)].incoming = s;
  }

  Document& m_doc;
  NetworkStructure& m_net;
  Dialogs& m_dialogs;
  ParsedTables& m_tables;
  TurnedRow m_turned;
  EndNodeNames* m_names;
  // Node records by name, in the order they were made: the first and last record and how
  // many there are, the others linked through Record::nextSameName. With them, the first of
  // the records in the order of FindOrdered among those up to `orderedUpTo`, while that
  // order is the one of `epoch`. The order of two records changes only where a tree is hung
  // elsewhere (m_orderEpoch then counts on): records made since are compared with the one
  // found before, as the whole list would be.
  struct NameRecords {
    int first = kNone;
    int last = kNone;
    int count = 0;
    mutable int firstInOrder = kNone;
    mutable int orderedUpTo = kNone;
    mutable unsigned epoch = 0;
  };
  std::vector<NameRecords> m_byName;
  unsigned m_orderEpoch = 1;
  // What the pass knows of each node record besides the structure, together as a row uses it.
  struct Record {
    int nameOf = kNone;
    int previousSameName = kNone;
    int nextSameName = kNone;
    // Its last outgoing segment, where it has some.
    int lastChild = kNone;
    // The first record of its ring of copies, and by that record the size of the ring,
    // written into CopyCount once the rows are in (counting in every record as each copy is
    // made would cost the square of a node's copies), and the one record of the ring with
    // outgoing segments (a segment is always attached to that record once there is one).
    int ringOf = kNone;
    std::int32_t ringSize = 1;
    int ringChildren = kNone;
    // The root segment of a root node still in the root list.
    int rootOfNode = kNone;
    // Its tree, as a root segment to follow through m_joinedTo: a provisional root taken out
    // of the list leads to the tree its own tree was hung in.
    int treeOf = kNone;
    // The record it hangs from (none for a root node) and its incoming segment.
    int parentOf = kNone;
    int incoming = kNone;
    // Before's mark of the records above x, and the segment the way down to x leaves each.
    mutable unsigned mark = 0;
    mutable int wayDown = kNone;
  };
  std::vector<Record> m_records;
  // Root segments in the order they were made; those taken out of the root list are
  // marked in m_rootRemoved, by segment, and the list is written at the end of the pass.
  std::vector<int> m_roots;
  std::vector<char> m_rootRemoved;
  std::vector<int> m_joinedTo;  // by root segment
  // End node of the row inserted just before, when it made no loop.
  int m_previousEnd = kNone;
  mutable unsigned m_markNumber = 0;
  // The old value of every logged write in order, the state before each row of the pass,
  // and where the logged vectors stood when the pass began. The writes of each size have a
  // log of their own: a field is always written with one type, so each log taken back in its
  // own order restores every field.
  template <typename T>
  struct Write {
    T* at;
    T old;
  };
  template <typename T>
  struct Log {
    // The first `size` writes are the log; the rest is room for more.
    std::vector<Write<T>> writes;
    std::size_t size = 0;
    [[gnu::always_inline]] void Add(T* at, T old) {
      if (size == writes.size()) writes.resize(std::max<std::size_t>(4096, 2 * size));
      writes[size++] = {at, old};
    }
    void TakeBackTo(std::size_t mark) {
      for (; size > mark; --size) *writes[size - 1].at = writes[size - 1].old;
    }
  };
  Log<unsigned char> m_log1;
  Log<int> m_log4;
  Log<double> m_log8;
  template <typename T>
  auto& LogOf() {
    if constexpr (std::is_same_v<T, double>) {
      return m_log8;
    } else {
      static_assert(std::is_same_v<T, int>);
      return m_log4;
    }
  }
  // Whether the pass logs: from the first pass that would go back (most networks need none).
  bool m_logging = false;
  bool m_logWanted = false;
  std::vector<Mark> m_rowMarks;
  std::vector<std::int32_t> m_rootIndex;  // by root segment: its position among the roots
  // The element lists of loops taken back, for the loops made again.
  std::vector<std::vector<NetLoopElement>> m_spareElements;
  std::vector<std::pair<const void*, std::size_t>> m_logged;
  std::vector<std::pair<const void*, std::size_t>> LoggedVectors() const;
};

NetNode& Generator::AddNode(int name, int& index) {
  index = static_cast<int>(m_net.nodes.size());
  NetNode& node = m_net.nodes.emplace_back();
  node.Name = m_tables.Name(name);
  node.NextCopy = index;
  Record& record = m_records.emplace_back();
  record.nameOf = name;
  record.ringOf = index;
  // Not logged: only new records change the lists of a name, and RollBack takes them out.
  NameRecords& records = m_byName[At(name)];
  record.previousSameName = records.last;
  if (records.count == 0)
    records.first = index;
  else
    m_records[At(records.last)].nextSameName = index;
  records.last = index;
  ++records.count;
  return node;
}

void Generator::AddRoot(int name, double level, double terrain, std::int32_t x, std::int32_t y,
                        std::int32_t number) {
  NetSegment root;
  root.Number = number;
  root.Next = kNone;
  const int seg = m_net.AddSegment(root);
  int n = kNone;
  NetNode& node = AddNode(name, n);
  node.SourceLevel = level;
  node.StaticHead = level;
  node.Terrain = terrain;
  node.X = x;
  node.Y = y;
  node.FirstChild = seg;
  m_net.segments[At(seg)].EndNode = n;
  m_roots.push_back(seg);
  m_records[At(n)].rootOfNode = seg;
  m_records[At(n)].treeOf = seg;
  m_records[At(n)].incoming = seg;
  m_joinedTo[At(seg)] = seg;
}

#ifndef NDEBUG
Found Generator::FindOrdered(int name) const {
  std::vector<int> pending;  // next siblings still to visit, innermost last
  for (int root : m_roots) {
    if (m_rootRemoved[At(root)]) continue;
    const int rootNode = m_net.segments[At(root)].EndNode;
    if (m_records[At(rootNode)].nameOf == name) return {rootNode, root, true};
    pending.clear();
    int cur = m_net.nodes[At(rootNode)].IsLeaf ? kNone : m_net.nodes[At(rootNode)].FirstChild;
    while (cur != kNone || !pending.empty()) {
      if (cur == kNone) {
        cur = pending.back();
        pending.pop_back();
        continue;
      }
      const NetSegment& seg = m_net.segments[At(cur)];
      const int sibling = seg.IsLast ? kNone : seg.Next;
      if (seg.EndNode != kNone) {
        if (m_records[At(seg.EndNode)].nameOf == name) return {seg.EndNode, cur, false};
        const NetNode& node = m_net.nodes[At(seg.EndNode)];
        if (!node.IsLeaf) {
          pending.push_back(sibling);
          cur = node.FirstChild;
          continue;
        }
      }
      cur = sibling;
    }
  }
  return {};
}
#endif

bool Generator::Before(int x, int y) const {
  // The ways up from x and from y, a step of each in turn, each record marked with the side
  // that reached it and the segment that side's way down leaves it by, until one side steps
  // on a record of the other (the lowest record above both) or both reach their roots.
  if (x == y) return true;
  if (m_markNumber >= std::numeric_limits<unsigned>::max() - 2) {
    for (const Record& r : m_records) r.mark = 0u;
    m_markNumber = 0;
  }
  m_markNumber += 2;
  const unsigned sideX = m_markNumber;
  const unsigned sideY = m_markNumber + 1;
  struct Way {
    int at;
    bool done;
  };
  Way wx{x, false};
  Way wy{y, false};
  m_records[At(x)].mark = sideX;
  m_records[At(x)].wayDown = kNone;
  m_records[At(y)].mark = sideY;
  m_records[At(y)].wayDown = kNone;
  int meet = kNone, downToX = kNone, downToY = kNone;
  // One step of a side; true when it met the other.
  auto step = [this, &meet](Way& w, unsigned side, unsigned other, int& downToThis,
                            int& downToOther) {
    const Record& at = m_records[At(w.at)];
    if (at.parentOf == kNone) {
      w.done = true;
      return false;
    }
    const int down = at.incoming;
    w.at = at.parentOf;
    const Record& up = m_records[At(w.at)];
    if (up.mark == other) {
      meet = w.at;
      downToThis = down;
      downToOther = up.wayDown;
      return true;
    }
    up.mark = side;
    up.wayDown = down;
    return false;
  };
  for (;;) {
    if (!wx.done && step(wx, sideX, sideY, downToX, downToY)) break;
    if (!wy.done && step(wy, sideY, sideX, downToY, downToX)) break;
    if (wx.done && wy.done) return RootOf(wx.at) < RootOf(wy.at);  // two trees
  }
  if (downToX == kNone) return true;  // x lies above y
  if (downToY == kNone) return false;
  for (int c = m_net.nodes[At(meet)].FirstChild;; c = m_net.segments[At(c)].Next) {
    if (c == downToX) return true;
    if (c == downToY) return false;
  }
}

int Generator::TreeOf(int node) {
  int root = m_records[At(node)].treeOf;
  while (m_joinedTo[At(root)] != root) {
    Set(m_joinedTo[At(root)], m_joinedTo[At(m_joinedTo[At(root)])]);
    root = m_joinedTo[At(root)];
  }
  if (m_records[At(node)].treeOf != root) Set(m_records[At(node)].treeOf, root);
  return root;
}

Found Generator::FoundAt(int node) const {
  const int root = RootOf(node);
  if (root != kNone) return {node, root, true};
  assert(m_records[At(node)].incoming == m_net.IncomingSegment(node));
  return {node, m_records[At(node)].incoming, false};
}

// The walk's answer without the walk: a name held by one record is found there; of more
// records, the one whose path from the roots comes first.
Found Generator::FindNode(int name) const {
  const NameRecords& records = m_byName[At(name)];
  if (records.count == 0) return {};
  int r = kNone;
  if (records.epoch == m_orderEpoch) {
    r = m_records[At(records.orderedUpTo)].nextSameName;
  } else {
    records.firstInOrder = records.first;
    r = m_records[At(records.first)].nextSameName;
  }
  for (; r != kNone; r = m_records[At(r)].nextSameName) {
    if (Before(r, records.firstInOrder)) records.firstInOrder = r;
  }
  records.orderedUpTo = records.last;
  records.epoch = m_orderEpoch;
  const int best = records.firstInOrder;
  const Found found = FoundAt(best);
  assert(m_net.nodes.size() > 400 || FindOrdered(name).node == found.node);
  return found;
}

int Generator::RecordWithChildren(int node) const {
  const int withChildren = m_records[At(m_records[At(node)].ringOf)].ringChildren;
#ifndef NDEBUG
  int r = node;
  do {
    if (!m_net.nodes[At(r)].IsLeaf) break;
    r = m_net.nodes[At(r)].NextCopy;
  } while (r != node);
  assert(r == (withChildren == kNone ? node : withChildren));
#endif
  return withChildren == kNone ? node : withChildren;
}

bool Generator::OnPathToRoot(int segment, int name) const {
  const std::size_t limit = m_net.segments.size();
  std::size_t steps = 0;
  for (int s = m_net.FindParent(segment); s != kNone && steps <= limit;
       s = m_net.FindParent(s), ++steps) {
    const int end = m_net.segments[At(s)].EndNode;
    if (end != kNone && m_records[At(end)].nameOf == name) return true;
  }
  return false;
}

void Generator::CloseLoop(int opposite, int closing, int node) {
  NetSegment& e = m_net.segments[At(opposite)];
  const bool sourceRoot = e.Number == kSourceRootNumber;
  if (!(sourceRoot && e.Marked)) {
    if (sourceRoot) Set(e.Marked, true);
    NetLoop& loop = m_net.loops.emplace_back();
    loop.Opposite = opposite;
    loop.Closing = closing;
    if (!m_spareElements.empty()) {
      loop.Elements = std::move(m_spareElements.back());
      m_spareElements.pop_back();
      loop.Elements.clear();
    }
    loop.Elements.push_back({opposite, -1});
    loop.Elements.push_back({closing, 1});
  }
  int c = kNone;
  AddNode(m_records[At(node)].nameOf, c);
  // Both by index once the copy is made: making it may move the records.
  NetNode& copy = m_net.nodes[At(c)];
  const NetNode& original = m_net.nodes[At(node)];
  copy.NodeDemand = original.NodeDemand;
  copy.Terrain = original.Terrain;
  copy.X = original.X;
  copy.Y = original.Y;
  copy.SourceLevel = original.SourceLevel;
  copy.FirstChild = closing;
  LinkCopy(node, c);
  m_records[At(c)].ringOf = m_records[At(node)].ringOf;
  Set(m_records[At(m_records[At(c)].ringOf)].ringSize,
      m_records[At(m_records[At(c)].ringOf)].ringSize + 1);
  m_net.segments[At(closing)].EndNode = c;
}

void Generator::AddChild(int node, int segment) {
  NetSegment& added = m_net.segments[At(segment)];
  Record& record = m_records[At(node)];
  // The node is the record of its ring with outgoing segments, if the ring has one: a leaf
  // when it has none, without reading the node.
  Record& ring = m_records[At(record.ringOf)];
  assert((ring.ringChildren == kNone) == m_net.nodes[At(node)].IsLeaf);
  // The segment leads on to the node's incoming segment, as its last outgoing one did, and
  // as a leaf's FirstChild does.
  added.Next = record.incoming;
  added.IsLast = true;
  if (ring.ringChildren == kNone) {
    NetNode& n = m_net.nodes[At(node)];
    Replace(n.FirstChild, record.incoming, segment);
    Replace(n.IsLeaf, true, false);
    Set(ring.ringChildren, node);
  } else {
    assert(record.lastChild == m_net.LastChild(node));
    NetSegment& last = m_net.segments[At(record.lastChild)];
    Replace(last.IsLast, true, false);
    Replace(last.Next, record.incoming, segment);
  }
  Set(record.lastChild, segment);
}

void Generator::LinkCopy(int node, int copy) {
  NetNode& n = m_net.nodes[At(node)];
  m_net.nodes[At(copy)].NextCopy = n.NextCopy;
  Set(n.NextCopy, copy);
}

Generator::Insertion Generator::InsertRow(int row, const ParsedRow& parsed,
                                          const std::array<int, kVariantCount>& pumpVariant) {
  const int start = parsed.start;
  const int end = parsed.end;
  const EndNodeData& data = parsed.data;
  // The start node: the end of the row inserted just before, else wherever it is, else a
  // provisional root.
  int a = m_previousEnd;
  if (a == kNone || m_records[At(a)].nameOf != start) {
    const NameRecords& records = m_byName[At(start)];
    if (records.count == 0) {
      AddRoot(start, 0.0, 0.0, 0, 0, kProvisionalRootNumber);
      a = m_net.segments[At(m_roots.back())].EndNode;
    } else {
      // The records of one ring: the one with outgoing segments is taken whichever record
      // the walk would meet first. (A name's first record begins a ring.)
      const Record& ring = m_records[At(records.first)];
      assert(ring.ringOf == records.first);
      const bool oneRing = ring.ringSize == records.count;
      a = oneRing && ring.ringChildren != kNone ? ring.ringChildren : FindNode(start).node;
    }
  }
  a = RecordWithChildren(a);
  const int s = static_cast<int>(m_net.segments.size());
  NetSegment& seg = m_net.segments.emplace_back();
  seg.Row = row;
  seg.Number = parsed.number;
  seg.DnName = parsed.dnName;
  seg.Vmax = parsed.vmax;
  seg.Length = parsed.length;
  seg.SegmentDemand = parsed.demand;
  seg.Roughness = parsed.roughness;
  seg.PumpVariant = pumpVariant;
  seg.Pump = pumpVariant[0];
  AddChild(a, s);

  // The end node.
  m_previousEnd = kNone;
  const Found b = FindNode(end);
  if (b.node != kNone && b.atRoot) {
    NetNode& node = m_net.nodes[At(b.node)];
    Set(node.Terrain, data.terrain);
    Set(node.NodeDemand, data.demand);
    Set(node.X, data.x);
    Set(node.Y, data.y);
    // A root node of the only record of its name lies on the path when it is the root of
    // the start node's tree.
    const bool onPath =
        m_byName[At(end)].count == 1 ? TreeOf(a) == b.segment : OnPathToRoot(s, end);
    assert(onPath == OnPathToRoot(s, end));
    if (onPath) {
      if (parsed.hasPumps) {
        RefusePumpTurn(m_doc, row);
        return Insertion::Failed;
      }
      m_doc.analysisReport.push_back("Podczas generowania sieci zmieniam kierunek w odcinku " +
                                     TrimSpaces(m_doc.grid.Text(row, Grid::Number)));
      ReverseRow(m_doc, row, m_dialogs, m_names);
      return m_turned ? Insertion::Turned : Insertion::Restart;
    }
    NetSegment& root = m_net.segments[At(b.segment)];
    if (root.Number == kProvisionalRootNumber) {
      // The provisional root's tree hangs from this segment now.
      Set(m_rootRemoved[At(b.segment)], char{1});
      ++m_orderEpoch;
      Set(m_joinedTo[At(b.segment)], TreeOf(a));
      Set(m_records[At(b.node)].parentOf, a);
      Set(m_records[At(b.node)].incoming, s);
      Set(m_records[At(b.node)].rootOfNode, kNone);
      Set(root.EndNode, kNone);
    } else {
      Set(root.Flow, 0.0);
      CloseLoop(b.segment, s, b.node);
      Hang(m_net.segments[At(s)].EndNode, a, s);
      return Insertion::Done;
    }
  } else if (b.node != kNone) {
    CloseLoop(b.segment, s, b.node);
    Hang(m_net.segments[At(s)].EndNode, a, s);
    return Insertion::Done;
  }

  int endNode = b.node;
  if (endNode == kNone) {
    NetNode& node = AddNode(end, endNode);
    node.Terrain = data.terrain;
    node.NodeDemand = data.demand;
    node.X = data.x;
    node.Y = data.y;
    node.FirstChild = s;
    Hang(endNode, a, s);
  } else {
    NetNode& node = m_net.nodes[At(endNode)];
    if (node.IsLeaf) {
      Set(node.FirstChild, s);
    } else {
      assert(m_records[At(endNode)].lastChild == m_net.LastChild(endNode));
      Set(m_net.segments[At(m_records[At(endNode)].lastChild)].Next, s);
    }
  }
  m_net.segments[At(s)].EndNode = endNode;
  m_previousEnd = endNode;
  return Insertion::Done;
}

void Generator::Run() {
  RunRows(1);
  Finish();
}

void Generator::RunFrom(int first) {
  if (!RollBack(first)) {
    Run();
    return;
  }
  // What the checks, distances and summation of the last pass wrote goes back to what the
  // generation leaves: every record is written again below, or by those steps.
  for (std::size_t n = 0; n < m_net.nodes.size(); ++n) {
    NetNode& node = m_net.nodes[n];
    node.TreeIndex = 0;
    node.Distance = 0.0;
    node.StaticHead = n < m_tables.sources.size() ? node.SourceLevel : 0.0;
    node.Inflow = kNotSummed;
  }
  for (NetSegment& seg : m_net.segments) {
    // A source reached from elsewhere delivers nothing until summed (it is marked then).
    seg.Flow = seg.Number == kSourceRootNumber && seg.Marked ? 0.0 : kNotSummed;
  }
  m_net.roots.clear();
  m_doc.analysis.AnalysisFailed = false;
  RunRows(first);
  Finish();
}

void Generator::Finish() {
  for (std::size_t r = 0; r < m_net.nodes.size(); ++r)
    m_net.nodes[r].CopyCount = m_records[At(m_records[r].ringOf)].ringSize;
  if (m_doc.analysis.AnalysisFailed) return;  // too many passes: no structure
  m_net.roots.clear();
  for (int root : m_roots) {
    if (!m_rootRemoved[At(root)]) m_net.roots.push_back(root);
  }
}

void Generator::AssignTreeIndices() {
  // By root segment made in the pass: the position of the tree it was hung in at last.
  m_rootIndex.resize(m_net.segments.size());
  for (std::size_t i = 0; i < m_net.roots.size(); ++i)
    m_rootIndex[At(m_net.roots[i])] = static_cast<std::int32_t>(i) + 1;
  for (int root : m_roots) {
    int top = root;
    while (m_joinedTo[At(top)] != top) top = m_joinedTo[At(top)];
    m_rootIndex[At(root)] = m_rootIndex[At(top)];
  }
  for (std::size_t n = 0; n < m_net.nodes.size(); ++n)
    m_net.nodes[n].TreeIndex = m_rootIndex[At(m_records[n].treeOf)];
}

std::vector<std::pair<const void*, std::size_t>> Generator::LoggedVectors() const {
  return {
      {m_net.nodes.data(), m_net.nodes.capacity()},
      {m_net.segments.data(), m_net.segments.capacity()},
      {m_byName.data(), m_byName.capacity()},
      {m_records.data(), m_records.capacity()},
      {m_rootRemoved.data(), m_rootRemoved.capacity()},
      {m_joinedTo.data(), m_joinedTo.capacity()},
  };
}

bool Generator::LogValid() const {
  return m_logging && !m_logged.empty() && m_logged == LoggedVectors();
}

bool Generator::RollBack(int row) {
  if (row < 1 || At(row) >= m_rowMarks.size() || !m_rowMarks[At(row)].taken) return false;
  m_logWanted = true;
  if (m_byName.size() != At(m_tables.NameCount()) || !LogValid()) return false;
  const Mark mark = m_rowMarks[At(row)];
  m_log1.TakeBackTo(mark.log1);
  m_log4.TakeBackTo(mark.log4);
  m_log8.TakeBackTo(mark.log8);
  for (std::size_t r = At(row); r < m_rowMarks.size(); ++r) m_rowMarks[r].taken = false;
  m_net.nodes.resize(mark.nodes);
  m_net.segments.resize(mark.segments);
  for (std::size_t l = mark.loops; l < m_net.loops.size(); ++l)
    m_spareElements.push_back(std::move(m_net.loops[l].Elements));
  m_net.loops.resize(mark.loops);
  m_net.pumps.resize(mark.pumps);
  m_roots.resize(mark.roots);
  for (std::size_t r = m_records.size(); r-- > mark.nodes;) {
    NameRecords& records = m_byName[At(m_records[r].nameOf)];
    const int previous = m_records[r].previousSameName;
    if (previous == kNone) {
      records.first = kNone;
    } else {
      m_records[At(previous)].nextSameName = kNone;
    }
    records.last = previous;
    --records.count;
  }
  m_records.resize(mark.nodes);
  m_previousEnd = mark.previousEnd;
  ++m_orderEpoch;  // the first records found before may be gone
  return true;
}

void Generator::RunRows(int first) {
  const int rowCount = m_tables.RowCount();
  if (first <= 1) {
    ClearStructure(m_net);
    m_roots.clear();
    m_previousEnd = kNone;
    // Every row makes at most two node records and two segments.
    const std::size_t capacity = m_tables.sources.size() + 2 * At(rowCount) + 1;
    m_net.nodes.reserve(capacity);
    m_net.segments.reserve(capacity);
    m_records.reserve(capacity);
    m_byName.assign(At(m_tables.NameCount()), NameRecords{});
    ++m_orderEpoch;
    m_rootRemoved.assign(capacity, 0);
    m_joinedTo.assign(capacity, kNone);
    m_records.clear();
    m_log1.size = 0;
    m_log4.size = 0;
    m_log8.size = 0;
    m_logging = m_logWanted;
    m_rowMarks.assign(At(rowCount) + 1, Mark{});
    m_logged = LoggedVectors();
    m_doc.analysis.AnalysisFailed = false;
    for (const ParsedSource& source : m_tables.sources)
      AddRoot(source.name, source.level, source.terrain, source.x, source.y, kSourceRootNumber);
    first = 1;
  }

  TextGrid& grid = m_doc.grid;
  for (int r = first; r <= rowCount; ++r) {
    auto count = [](std::size_t n) { return static_cast<std::uint32_t>(n); };
    m_rowMarks[At(r)] = {count(m_log1.size),
                         count(m_log4.size),
                         count(m_log8.size),
                         count(m_net.nodes.size()),
                         count(m_net.segments.size()),
                         count(m_net.loops.size()),
                         count(m_net.pumps.size()),
                         count(m_roots.size()),
                         m_previousEnd,
                         true};
    ParsedRow& row = m_tables.rows[At(r)];
    if (row.withdrawn) continue;
    if (row.start == row.end) {
      grid.EnsureRecord<TWycof>(r, Grid::Number).Withdrawn = true;
      row.withdrawn = true;
      ++m_tables.withdrawals;
      m_doc.flags.DataModified = true;
      m_doc.analysisReport.push_back("Wycofuję odcinek " + TrimSpaces(grid.Text(r, Grid::Number)) +
                                     " z powodu błędu");
      continue;
    }
    std::array<int, kVariantCount> pumpVariant{kNone, kNone, kNone};
    if (row.hasPumps) {
      const TPompaList* pumps = grid.Record<TPompaList>(r, Grid::Pump);
      const int firstPump = static_cast<int>(m_net.pumps.size());
      m_net.pumps.insert(m_net.pumps.end(), pumps->Variants.begin(), pumps->Variants.end());
      const int present = static_cast<int>(pumps->Variants.size());
      for (int k = 0; k < kVariantCount; ++k)
        pumpVariant[At(k)] = firstPump + std::min(k, present - 1);
    }
    switch (InsertRow(r, row, pumpVariant)) {
      case Insertion::Done: break;
      case Insertion::Failed: return;
      case Insertion::Restart:
        m_tables.Reparse(m_doc, r);
        m_doc.analysis.RestartNeeded = true;
        return;
      case Insertion::Turned:
        // The structure as it was before the row, which the rows before it make in every
        // pass; then the turned row again.
        if (!RollBack(r)) {
          m_tables.Reparse(m_doc, r);
          m_doc.analysis.RestartNeeded = true;
          return;
        }
        m_tables.Reparse(m_doc, r);
        if (!m_turned(r)) return;
        --r;
        break;
    }
  }
}

// Where the analysis notes the rows it turned, so that the next pass reads them again, and
// the end-node names its reversals keep up to date.
struct TurnedRows {
  std::vector<int> rows;
  EndNodeNames names;
};

void Turn(Document& doc, int row, Dialogs& dialogs, TurnedRows* turned) {
  ReverseRow(doc, row, dialogs, turned != nullptr ? &turned->names : nullptr);
  if (turned != nullptr) turned->rows.push_back(row);
}

void CheckTrees(Document& doc, Dialogs& dialogs, TurnedRows* turned);
void SumAll(Document& doc, Dialogs& dialogs, TurnedRows* turned);

}  // namespace

void GenerateNetwork(Document& doc, Dialogs& dialogs) {
  ParsedTables tables(doc);
  Generator generator(doc, dialogs, tables);
  generator.Run();
}

Generation GenerateUntilSettled(Document& doc, Dialogs& dialogs, int maxPasses) {
  AnalysisState& a = doc.analysis;
  ParsedTables tables(doc);
  Generation outcome;
  int& pass = outcome.passes;
  // The start of a pass; false when there were too many.
  auto nextPass = [&]() {
    if (++pass > maxPasses) {
      doc.analysisReport.push_back("Kierunki strumieni nie ustaliły się po " + IntText(maxPasses) +
                                   " próbach generowania sieci.");
      a.AnalysisFailed = true;
      doc.network = NetworkStructure{};
      return false;
    }
    a.RestartNeeded = false;
    return true;
  };
  // A row turned while generating ends a pass as a restart would.
  auto turnedWhileGenerating = [&](int) {
    a.RestartNeeded = true;
    doc.flags.DataModified = true;
    return nextPass();
  };
  TurnedRows turned;
  Generator generator(doc, dialogs, tables, turnedWhileGenerating, &turned.names);
  bool more = nextPass();
  int from = 0;  // the first row that changed since the last pass
  while (more) {
    if (from == 0)
      generator.Run();
    else
      generator.RunFrom(from);
    if (a.AnalysisFailed) break;
    if (!a.RestartNeeded) generator.AssignTreeIndices();
    CheckTrees(doc, dialogs, &turned);
    if (!a.AnalysisFailed && !a.RestartNeeded) {
      ComputeDistances(doc);
      SumAll(doc, dialogs, &turned);
    }
    if (!a.RestartNeeded) break;
    doc.flags.DataModified = true;
    if (a.AnalysisFailed) {
      ClearStructure(doc.network);
      break;
    }
    // A restart while generating has turned no row here: the pass is made from the first.
    from = 1;
    if (!turned.rows.empty()) from = *std::min_element(turned.rows.begin(), turned.rows.end());
    for (int row : turned.rows) tables.Reparse(doc, row);
    turned.rows.clear();
    more = nextPass();
  }
  // A refused turn of a pump leaves no structure, as a generation that never settles.
  if (a.AnalysisFailed && !doc.analysisReport.empty() &&
      doc.analysisReport.back().rfind(kPumpTurnRefused, 0) == 0)
    doc.network = NetworkStructure{};
  outcome.tableChanged = pass > 1 || tables.withdrawals > 0;
  return outcome;
}

void AssignTreeIndices(NetworkStructure& net) {
  for (std::size_t i = 0; i < net.roots.size(); ++i) {
    const std::int32_t index = static_cast<std::int32_t>(i) + 1;
    const int rootNode = net.segments[At(net.roots[i])].EndNode;
    net.nodes[At(rootNode)].TreeIndex = index;
    net.ForEachSegmentBelow(rootNode, [&net, index](int s, int) {
      net.nodes[At(net.segments[At(s)].EndNode)].TreeIndex = index;
      return true;
    });
  }
}

void CheckProvisionalTrees(Document& doc, Dialogs& dialogs) { CheckTrees(doc, dialogs, nullptr); }

namespace {

void CheckTrees(Document& doc, Dialogs& dialogs, TurnedRows* turned) {
  NetworkStructure& net = doc.network;
  const std::vector<int> roots = net.roots;
  for (int root : roots) {
    if (doc.analysis.RestartNeeded) return;
    if (net.segments[At(root)].Number != kProvisionalRootNumber) continue;
    const int rootNode = net.segments[At(root)].EndNode;
    // The first segment joined to another tree whose way up to the provisional root has no
    // pump (a segment with a pump is never turned), else the first joined one.
    int joined = kNone, firstJoined = kNone;
    auto pumpOnWayUp = [&net](int s) {
      for (; s != kNone && !net.segments[At(s)].IsRoot(); s = net.FindParent(s)) {
        if (HasPump(net.segments[At(s)])) return true;
      }
      return false;
    };
    net.ForEachSegmentBelow(rootNode, [&](int s, int) {
      const int d = net.segments[At(s)].EndNode;
      if (net.nodes[At(d)].CopyCount <= 1) return true;
      for (int r = net.nodes[At(d)].NextCopy; r != d; r = net.nodes[At(r)].NextCopy) {
        if (net.nodes[At(r)].TreeIndex != net.nodes[At(d)].TreeIndex) {
          if (firstJoined == kNone) firstJoined = s;
          if (pumpOnWayUp(s)) return true;
          joined = s;
          return false;
        }
      }
      return true;
    });
    if (joined == kNone) joined = firstJoined;
    if (joined == kNone) {
      doc.analysisReport.push_back("Brak połączenia sieci z węzłem " +
                                   net.nodes[At(rootNode)].Name);
      continue;
    }
    // The tree is fed through that loop: turn the path from it up to the provisional root,
    // which a segment with a pump cannot be.
    for (int s = joined; s != kNone && !net.segments[At(s)].IsRoot(); s = net.FindParent(s)) {
      if (HasPump(net.segments[At(s)])) {
        RefusePumpTurn(doc, net.segments[At(s)].Row);
        return;
      }
    }
    for (int s = joined; s != kNone && !net.segments[At(s)].IsRoot(); s = net.FindParent(s)) {
      const NetSegment& seg = net.segments[At(s)];
      doc.analysisReport.push_back("Zmieniam kierunek w odcinku: " + IntText(seg.Number));
      Turn(doc, seg.Row, dialogs, turned);
    }
    doc.analysis.RestartNeeded = true;
  }
}

}  // namespace

void ComputeDistances(Document& doc) {
  NetworkStructure& net = doc.network;
  AnalysisState& a = doc.analysis;
  a.MaxDistance = 0.0;
  bool first = true;
  auto widen = [&a, &first](const NetNode& node) {
    if (first) {
      a.TerrainMin = a.TerrainMax = node.Terrain;
      first = false;
    }
    a.TerrainMin = std::min(a.TerrainMin, node.Terrain);
    a.TerrainMax = std::max(a.TerrainMax, node.Terrain);
    a.MaxDistance = std::max(a.MaxDistance, node.Distance);
  };
  for (int root : net.roots) {
    const int rootNode = net.segments[At(root)].EndNode;
    widen(net.nodes[At(rootNode)]);
    net.ForEachSegmentBelow(rootNode, [&net, &widen](int s, int parentNode) {
      const NetSegment& seg = net.segments[At(s)];
      const NetNode& parent = net.nodes[At(parentNode)];
      NetNode& child = net.nodes[At(seg.EndNode)];
      child.Distance = parent.Distance + seg.Length;
      child.StaticHead =
          parent.StaticHead + (seg.Pump == kNone ? 0.0 : net.pumps[At(seg.Pump)].H[0]);
      widen(child);
      return true;
    });
  }
}

namespace {

// The summation of demands, depth first without recursion (networks are deep).
class Summation {
public:
  Summation(Document& doc, Dialogs& dialogs, TurnedRows* turned)
      : m_doc(doc),
        m_net(doc.network),
        m_dialogs(dialogs),
        m_turned(turned),
        m_m(doc.settings.DemandMultiplier) {}

  void Run(int node);

private:
  struct Frame {
    int node;
    int record;   // the record of the ring whose outgoing segments are being summed
    int segment;  // the outgoing segment being summed, or none
    double q;
    bool awaiting;  // the segment's end node is being summed above this frame
  };

  Frame Open(int node) const;
  void NextSegment(Frame& f) const;
  void Close(const Frame& f);
  bool Stopped() const { return m_doc.analysis.AnalysisFailed || m_doc.analysis.RestartNeeded; }

  Document& m_doc;
  NetworkStructure& m_net;
  Dialogs& m_dialogs;
  TurnedRows* m_turned;
  const double m_m;
  int m_reentered = kNone;  // the segment that reached a node being summed
  int m_cyclePump = kNone;  // a segment with a pump in that circulation
};

Summation::Frame Summation::Open(int node) const {
  const NetNode& n = m_net.nodes[At(node)];
  Frame f{node, node, n.IsLeaf ? kNone : n.FirstChild,
          n.NodeDemand * (m_doc.MultiplyNodeDemands ? m_m : 1.0), false};
  // Outgoing segments of the other records of the ring follow those of the node itself.
  while (f.segment == kNone) {
    f.record = m_net.nodes[At(f.record)].NextCopy;
    if (f.record == node) break;
    const NetNode& r = m_net.nodes[At(f.record)];
    f.segment = r.IsLeaf ? kNone : r.FirstChild;
  }
  return f;
}

void Summation::NextSegment(Frame& f) const {
  const NetSegment& seg = m_net.segments[At(f.segment)];
  f.segment = seg.IsLast ? kNone : seg.Next;
  while (f.segment == kNone) {
    f.record = m_net.nodes[At(f.record)].NextCopy;
    if (f.record == f.node) break;
    const NetNode& r = m_net.nodes[At(f.record)];
    f.segment = r.IsLeaf ? kNone : r.FirstChild;
  }
}

// The node's demand and what flows on from it go to its incoming segments, shared equally
// among the records of the node.
void Summation::Close(const Frame& f) {
  NetNode& n = m_net.nodes[At(f.node)];
  const int k = n.CopyCount;
  double q = f.q;
  if (k > 1 && std::fabs(q) < 1e-9) q = 1e-9;
  const double share = q / k;
  int record = f.node;
  for (int i = 0; i < k; ++i) {
    NetNode& r = m_net.nodes[At(record)];
    // A record that leads on shares through the segment it is reached by, as a leaf does.
    const int incoming = r.IsLeaf ? r.FirstChild : m_net.IncomingSegment(record);
    if (incoming == kNone) {
      m_doc.analysisReport.push_back("Brak odcinka dopływowego do węzła " + r.Name +
                                     ": część jego rozbioru pominięta.");
      record = r.NextCopy;
      continue;
    }
    NetSegment& seg = m_net.segments[At(incoming)];
    seg.Flow = share + seg.SegmentDemand * 0.5 * m_m;
    r.Inflow = seg.Flow;
    record = r.NextCopy;
  }
}

void Summation::Run(int start) {
  std::vector<Frame> stack;
  stack.push_back(Open(start));
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.segment == kNone) {
      Close(f);
      stack.pop_back();
      continue;
    }
    NetSegment& p = m_net.segments[At(f.segment)];
    if (!f.awaiting && p.Flow == kNotSummed) {
      NetNode& d = m_net.nodes[At(p.EndNode)];
      if (d.Inflow == kNotSummed || d.Inflow == kBeingSummed) {
        if (d.Inflow == kNotSummed) {
          d.Inflow = kBeingSummed;
        } else {
          d.Inflow = kReachedAgain;
          // The circulation runs through the segments summed from d up to here: the one
          // nearest to here without a pump is turned (a pump pushes one way only).
          m_reentered = kNone;
          m_cyclePump = kNone;
          for (std::size_t i = stack.size(); i-- > 0;) {
            const int s = stack[i].segment;
            if (s != kNone && HasPump(m_net.segments[At(s)])) {
              if (m_cyclePump == kNone) m_cyclePump = s;
            } else if (s != kNone && m_reentered == kNone) {
              m_reentered = s;
            }
            if (stack[i].node == p.EndNode) break;
          }
          if (m_reentered == kNone) {
            RefusePumpTurn(m_doc, m_net.segments[At(m_cyclePump)].Row);
            return;
          }
        }
        f.awaiting = true;
        const int endNode = p.EndNode;
        stack.push_back(Open(endNode));
        continue;
      }
      if (d.Inflow == kReachedAgain) {
        const int row = m_reentered == kNone ? 0 : m_net.segments[At(m_reentered)].Row;
        if (row != m_doc.analysis.SumReversedRow) {
          m_doc.analysisReport.push_back("Podczas sumowania zmieniam kierunek w odcinku " +
                                         IntText(m_net.segments[At(m_reentered)].Number));
          Turn(m_doc, row, m_dialogs, m_turned);
          m_doc.analysis.SumReversedRow = row;
          m_doc.analysis.RestartNeeded = true;
          return;
        }
        // Turned once already and back again: the pump drives a circulation that no
        // direction of the other segments avoids.
        if (m_cyclePump != kNone) {
          RefusePumpTurn(m_doc, m_net.segments[At(m_cyclePump)].Row);
          return;
        }
      } else {
        m_doc.analysisReport.push_back("Podczas sumowania strumieni nastąpiło zapętlenie.");
        m_doc.analysis.AnalysisFailed = true;
        return;
      }
    }
    if (Stopped()) return;
    f.awaiting = false;
    // A segment left unsummed by a circulation already turned once adds no flow.
    if (p.Flow != kNotSummed) f.q += p.Flow;
    f.q += p.SegmentDemand * 0.5 * m_m;
    NextSegment(f);
  }
}

void SumAll(Document& doc, Dialogs& dialogs, TurnedRows* turned) {
  NetworkStructure& net = doc.network;
  for (int root : net.roots) {
    if (net.segments[At(root)].Flow != kNotSummed) continue;
    Summation summation(doc, dialogs, turned);
    summation.Run(net.segments[At(root)].EndNode);
    if (doc.analysis.AnalysisFailed || doc.analysis.RestartNeeded) return;
  }
  double total = 0.0;
  for (int root : net.roots) total += net.segments[At(root)].Flow;
  doc.analysis.TotalDemand = total;
}

}  // namespace

void SumFlows(Document& doc, int node, Dialogs& dialogs) {
  Summation summation(doc, dialogs, nullptr);
  summation.Run(node);
}

void SumAllFlows(Document& doc, Dialogs& dialogs) { SumAll(doc, dialogs, nullptr); }

void ResetFlows(NetworkStructure& net) {
  for (NetSegment& seg : net.segments) seg.Flow = kNotSummed;
  for (NetNode& node : net.nodes) node.Inflow = kNotSummed;
}

namespace {

// The members of a loop found from both ends at once: the way up from the closing segment and
// the way up from the opposite one, a step of each in turn, until one steps on a segment the
// other went through (the lowest segment on both ways) or both reach their roots. The same
// members and level difference as walking the closing side up to its root first; false,
// with nothing written, where a way does not end in a root within `limit` steps.
class LoopWalk {
public:
  explicit LoopWalk(const NetworkStructure& net)
      : m_net(net), m_plusMark(net.segments.size(), 0), m_minusMark(net.segments.size(), 0) {}

  bool Walk(NetLoop& loop, int limit, int stamp);

private:
  const NetworkStructure& m_net;
  // The walks of all loops pass the same segments.
  std::optional<ParentTable> m_parents;
  std::vector<int> m_plusMark;  // stamp of the loop whose closing side went through
  std::vector<int> m_minusMark;
  std::vector<int> m_plusAt;  // position on that side
  std::vector<int> m_minusAt;
  std::vector<int> m_plus;
  std::vector<int> m_minus;
};

bool LoopWalk::Walk(NetLoop& loop, int limit, int stamp) {
  if (m_plusAt.empty()) {
    m_plusAt.resize(m_net.segments.size());
    m_minusAt.resize(m_net.segments.size());
    m_parents.emplace(m_net);
  }
  m_plus.assign(1, loop.Closing);
  m_minus.assign(1, loop.Opposite);
  m_plusMark[At(loop.Closing)] = stamp;
  m_plusAt[At(loop.Closing)] = 0;
  int meet = kNone;
  if (m_plusMark[At(loop.Opposite)] == stamp) {
    meet = loop.Opposite;
  } else {
    m_minusMark[At(loop.Opposite)] = stamp;
    m_minusAt[At(loop.Opposite)] = 0;
  }
  int plusTop = loop.Closing;
  int minusTop = loop.Opposite;
  bool plusDone = m_net.segments[At(plusTop)].IsRoot();
  bool minusDone = m_net.segments[At(minusTop)].IsRoot();
  int steps = 0;
  while (meet == kNone && !(plusDone && minusDone)) {
    if (++steps > limit) return false;
    if (!plusDone) {
      const int s = (*m_parents)(plusTop);
      if (s == kNone) return false;
      if (m_minusMark[At(s)] == stamp) {
        meet = s;
        break;
      }
      m_plusMark[At(s)] = stamp;
      m_plusAt[At(s)] = static_cast<int>(m_plus.size());
      m_plus.push_back(s);
      plusTop = s;
      plusDone = m_net.segments[At(s)].IsRoot();
    }
    if (!minusDone) {
      const int s = (*m_parents)(minusTop);
      if (s == kNone) return false;
      if (m_plusMark[At(s)] == stamp) {
        meet = s;
        break;
      }
      m_minusMark[At(s)] = stamp;
      m_minusAt[At(s)] = static_cast<int>(m_minus.size());
      m_minus.push_back(s);
      minusTop = s;
      minusDone = m_net.segments[At(s)].IsRoot();
    }
  }
  if (meet != kNone) {
    // Neither the segment both ways go through nor anything above it is a member.
    if (m_plusMark[At(meet)] == stamp) m_plus.resize(At(m_plusAt[At(meet)]));
    if (m_minusMark[At(meet)] == stamp) m_minus.resize(At(m_minusAt[At(meet)]));
    loop.LevelDifference = 0.0;
  } else {
    // Two roots: the closing side includes its root, the opposite side only when the
    // opposite segment is one.
    if (minusTop != loop.Opposite) m_minus.pop_back();
    loop.LevelDifference = m_net.nodes[At(m_net.segments[At(minusTop)].EndNode)].SourceLevel -
                           m_net.nodes[At(m_net.segments[At(plusTop)].EndNode)].SourceLevel;
  }
  loop.Elements.clear();
  loop.Elements.reserve(m_minus.size() + m_plus.size());
  for (auto it = m_minus.rbegin(); it != m_minus.rend(); ++it) loop.Elements.push_back({*it, -1});
  for (int seg : m_plus) loop.Elements.push_back({seg, 1});
  return true;
}

}  // namespace

void CompleteLoops(Document& doc, int variant) {
  NetworkStructure& net = doc.network;
  const double rho = doc.settings.Density / ColumnDensity(doc.settings);
  const int limit = doc.counts.SegmentRowCount;
  const std::size_t v = At(variant - 1);
  // Loop id + 1 of the +1 side each segment was last put on.
  // Made when a loop first needs the element walk.
  std::vector<int> onPlusSide;
  std::vector<NetLoopElement> plus;
  std::vector<NetLoopElement> minus;  // built upwards, reversed at the end
  LoopWalk walk(net);
  for (std::size_t li = 0; li < net.loops.size(); ++li) {
    NetLoop& loop = net.loops[li];
    const int stamp = static_cast<int>(li) + 1;
    if (!walk.Walk(loop, limit, stamp)) {
      if (onPlusSide.empty()) onPlusSide.assign(net.segments.size(), 0);
      // The closing side up to its root first, where a way does not end in a root: the
      // report tells which.
      plus.assign(1, {loop.Closing, 1});
      onPlusSide[At(loop.Closing)] = stamp;
      int steps = 0;
      int top = loop.Closing;
      for (int s = net.FindParent(loop.Closing); s != kNone; s = net.FindParent(s)) {
        if (++steps > limit) {
          doc.analysisReport.push_back("Nie poprawne kierunki strumieni.");
          doc.analysis.AnalysisFailed = true;
          return;
        }
        plus.push_back({s, 1});
        onPlusSide[At(s)] = stamp;
        top = s;
      }
      const double plusLevel = net.nodes[At(net.segments[At(top)].EndNode)].SourceLevel;
      loop.LevelDifference = plusLevel;

      minus.assign(1, {loop.Opposite, -1});
      steps = 0;
      for (int s = loop.Opposite;;) {
        if (onPlusSide[At(s)] == stamp) {
          // The two paths meet: neither this segment nor anything above it is a member.
          std::size_t cut = 0;
          while (plus[cut].Segment != s) ++cut;
          plus.resize(cut);
          if (s == loop.Opposite) minus.clear();
          loop.LevelDifference = 0.0;
          break;
        }
        if (net.segments[At(s)].IsRoot()) {
          loop.LevelDifference = net.nodes[At(net.segments[At(s)].EndNode)].SourceLevel - plusLevel;
          break;
        }
        if (s != loop.Opposite) minus.push_back({s, -1});
        s = net.FindParent(s);
        if (s == kNone || ++steps > limit) {
          doc.analysisReport.push_back("Nie poprawne kierunki strumieni");
          doc.analysis.AnalysisFailed = true;
          return;
        }
      }
      loop.Elements.assign(minus.rbegin(), minus.rend());
      loop.Elements.insert(loop.Elements.end(), plus.begin(), plus.end());
    }

    loop.HeadTerm = loop.LevelDifference;
    for (const NetLoopElement& e : loop.Elements) {
      NetSegment& seg = net.segments[At(e.Segment)];
      seg.Pump = seg.PumpVariant[v];
      if (seg.Pump != kNone) loop.HeadTerm -= e.Sign * rho * net.pumps[At(seg.Pump)].CoefA;
    }
  }
}

}  // namespace telva
