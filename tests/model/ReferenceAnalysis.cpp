// The analysis as it was before the generation learnt to go on after turning a row: every
// reversal restarts the generation from the first row. Kept for the tests only, as the
// measure the faster analysis is compared with.
//
// Copied from the model as it stood; only the namespace differs.
#include "tests/model/ReferenceAnalysis.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>
#include <vector>
#include "model/CellRules.h"
#include "model/CellText.h"
#include "model/NumberText.h"

namespace telva::reference {
// ReverseRow edits the table and not the generated structure, so each of its callers sets
// RestartNeeded to have the structure built again.
void ReverseRow(Document& doc, int row, Dialogs& dialogs);
// PreliminaryAnalysis runs the steps in the order given here, with SumAllFlows calling SumFlows
// root by root. CompleteLoops follows once a pass has ended without a reversal.
void GenerateNetwork(Document& doc, Dialogs& dialogs);
void AssignTreeIndices(NetworkStructure& net);
void CheckProvisionalTrees(Document& doc, Dialogs& dialogs);
void ComputeDistances(Document& doc);
void SumFlows(Document& doc, int node, Dialogs& dialogs);
void SumAllFlows(Document& doc, Dialogs& dialogs);
void CompleteLoops(Document& doc, int variant);
}  // namespace telva::reference

namespace telva::reference {

namespace {

// A pump record whose list of variants is empty counts as no pump, and such a row may be turned.
bool RowHasPump(const Document& doc, int row) {
  const TPompaList* pumps = doc.grid.Record<TPompaList>(row, Grid::Pump);
  return pumps != nullptr && !pumps->Variants.empty();
}

// A segment with a pump is never turned: the analysis stops and names it.
void RefusePumpTurn(Document& doc, int row) {
  const TextGrid& grid = doc.grid;
  // PreliminaryAnalysis recognises this refusal by the opening words of the last report entry.
  // Changing those words, or adding an entry after this one, would keep the half-built structure
  // alive.
  doc.analysisReport.push_back(
      "Odcinek z pompą " + TrimSpaces(grid.Text(row, Grid::Number)) + " (" +
      CellName(grid.Text(row, Grid::StartNode)) + " - " + CellName(grid.Text(row, Grid::EndNode)) +
      ") musiałby zmienić kierunek, a pompa tłoczy tylko w swoją stronę: popraw kierunek pompy "
      "lub połączenia sieci.");
  doc.analysis.AnalysisFailed = true;
}

constexpr std::size_t kCapacity = kDisplacedEndNodeCapacity;

// The comparison is exact, so the caller passes a name that has been through CellName. The result
// is a position in `entries`, valid until the next Forget.
int FindDisplaced(const DisplacedEndNodes& ring, const std::string& name) {
  for (std::size_t i = 0; i < ring.entries.size(); ++i) {
    if (ring.entries[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Entries are appended until kCapacity is reached; after that nextSlot starts again at 0 and the
// entry standing there is overwritten.
void Remember(DisplacedEndNodes& ring, DisplacedEndNode entry) {
  const std::size_t slot = static_cast<std::size_t>(ring.nextSlot);
  if (slot < ring.entries.size()) {
    ring.entries[slot] = std::move(entry);
  } else {
    ring.entries.push_back(std::move(entry));
  }
  ring.nextSlot = static_cast<int>((slot + 1) % kCapacity);
}

void Forget(DisplacedEndNodes& ring, int index) {
  ring.entries.erase(ring.entries.begin() + index);
  // Entries behind the erased one move down, so nextSlot follows them: with nextSlot 4 and entry 1
  // erased it becomes 3 and still points at the same place.
  if (ring.nextSlot > index) --ring.nextSlot;
}

// True when a source or another row gives the node's end-node data back.
bool DataRecoverable(const Document& doc, int row, const std::string& node) {
  const TextGrid& sources = doc.zrodlaGrid;
  for (int s = 1; s < sources.RowCount(); ++s) {
    if (CellName(sources.Text(s, ZrodlaGrid::Name)) == node) return true;
  }
  const TextGrid& grid = doc.grid;
  for (int r = 1; r < grid.RowCount(); ++r) {
    // The row itself does not count, because its end-node cells are the ones being replaced.
    // Withdrawn rows do count.
    if (r != row && CellName(grid.Text(r, Grid::EndNode)) == node) return true;
  }
  return false;
}

}  // namespace

// Swaps the two node names and then finds data for the new end node: first from the records of the
// row itself, then from the displaced data, and last from whatever TakeEndNodeData can fill in. If
// no source and no other row knows the node, the user is asked for its data.
void ReverseRow(Document& doc, int row, Dialogs& dialogs) {
  TextGrid& grid = doc.grid;
  const std::string start = CellName(grid.Text(row, Grid::StartNode));
  const std::string end = CellName(grid.Text(row, Grid::EndNode));
  // The old end's cells are read here because they are emptied before their values are needed
  // again.
  const DisplacedEndNode endData{end, grid.Text(row, Grid::NodeDemand),
                                 grid.Text(row, Grid::Terrain), grid.Text(row, Grid::X),
                                 grid.Text(row, Grid::Y)};
  // Held by value: the row's own record is overwritten further down before these coordinates go
  // into the start record.
  TdodatkoweDaneNWK endExact;
  if (const auto* exact = grid.Record<TdodatkoweDaneNWK>(row, Grid::EndNode)) endExact = *exact;

  // The row is about to lose this data. It is put aside when nothing else holds it, and the search
  // first keeps a name from being entered twice.
  if (FindDisplaced(doc.displaced, end) < 0 && !DataRecoverable(doc, row, end))
    Remember(doc.displaced, endData);

  // The cell texts are swapped as typed, spaces included; the cleaned names serve for lookups.
  const std::string startText = grid.Text(row, Grid::StartNode);
  const std::string endText = grid.Text(row, Grid::EndNode);
  // A row from W1 to W2 gets the key "W1-W2", taken before the swap.
  const std::string originalKey = start + "-" + TrimSpaces(endText);
  grid.SetText(row, Grid::EndNode, startText);
  grid.SetText(row, Grid::StartNode, endText);
  // Emptying demand, terrain, X and Y keeps the old end's values from passing for those of the new
  // end when no data is found.
  for (int c = Grid::NodeDemand; c <= Grid::Y; ++c) grid.SetText(row, c, "");

  // A row without this record has not been turned yet and gets -1 with its key. A second turn
  // flips the sign back to 1 and leaves the key alone.
  if (auto* direction = grid.Record<TkierunekOdcinka>(row, Grid::SegmentName)) {
    direction->Sign = -direction->Sign;
  } else {
    grid.SetRecord(row, Grid::SegmentName, TkierunekOdcinka{-1, originalKey});
  }

  TdaneNWP* startData = grid.Record<TdaneNWP>(row, Grid::StartNode);
  TdodatkoweDaneNWK* exact = grid.Record<TdodatkoweDaneNWK>(row, Grid::EndNode);
  // With both records present the row can swap by itself: the start's values go into the cells and
  // the old end's into the start record, ready for the next turn. With just one of them the values
  // have to come from elsewhere.
  if (startData != nullptr && exact != nullptr) {
    grid.SetText(row, Grid::NodeDemand, ShortestText(startData->NodeDemand));
    grid.SetText(row, Grid::Terrain, ShortestText(startData->Terrain));
    grid.SetText(row, Grid::X, IntText(startData->X));
    grid.SetText(row, Grid::Y, IntText(startData->Y));
    *exact = TdodatkoweDaneNWK{startData->XExact, startData->YExact};
    *startData = TdaneNWP{CellInt(endData.x), CellInt(endData.y),        endExact.XExact,
                          endExact.YExact,    CellReal(endData.terrain), CellReal(endData.demand)};
    return;
  }

  if (const int found = FindDisplaced(doc.displaced, start); found >= 0) {
    const DisplacedEndNode& data = doc.displaced.entries[static_cast<std::size_t>(found)];
    grid.SetText(row, Grid::NodeDemand, data.demand);
    grid.SetText(row, Grid::Terrain, data.terrain);
    grid.SetText(row, Grid::X, data.x);
    grid.SetText(row, Grid::Y, data.y);
    // `data` refers into the list, so the entry is removed after its last use. The row holds the
    // values again, which makes the entry superfluous.
    Forget(doc.displaced, found);
    return;
  }
  TakeEndNodeData(doc, row);
  // `start` is the new end node by now. This row is left out of the check, so its own cells cannot
  // answer for themselves.
  if (!DataRecoverable(doc, row, start)) {
    dialogs.Information("dla węzła " + start + " trzeba podać komplet danych");
  }
}

}  // namespace telva::reference

namespace telva::reference {

namespace {

// Converts an index for the vectors; kNone has to be ruled out before the call.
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
  // A result with both indices at kNone means that the name was not found.
  int node = kNone;
  int segment = kNone;
  bool atRoot = false;
};

// The state of one generation pass.
class Generator {
public:
  // The generator keeps references, so the document and the dialogs have to outlive it.
  Generator(Document& doc, Dialogs& dialogs) : m_doc(doc), m_net(doc.network), m_dialogs(dialogs) {}

  void Run();

private:
  int AddNode(NetNode node);
  void AddRoot(const std::string& name, double level, double terrain, std::int32_t x,
               std::int32_t y, std::int32_t number);
  // Inserts row `row` as segment `seg` from `start` to `end`; false when generation stops.
  bool InsertRow(int row, NetSegment seg, const std::string& start, const std::string& end,
                 const EndNodeData& data);
  // The first record named `name` in the order of the roots, each root's node and then
  // its tree depth first.
  Found FindOrdered(const std::string& name) const;
  Found FindNode(const std::string& name) const;
  // Position of a record in the order of FindOrdered, as a key compared lexicographically.
  std::vector<int> OrderKey(int node) const;
  Found FoundAt(int node) const;
  int RecordWithChildren(int node) const;
  bool OnPathToRoot(int segment, const std::string& name) const;
  void CloseLoop(int opposite, int closing, int node);
  int RootOf(int node) const;

  Document& m_doc;
  NetworkStructure& m_net;
  Dialogs& m_dialogs;
  // Node records by name, in the order they were made: the first and last record and how
  // many there are, the others linked through m_nextSameName.
  struct NameRecords {
    int first;
    int last;
    int count;
  };
  std::unordered_map<std::string, NameRecords> m_byName;
  std::vector<int> m_nextSameName;
  // Root segment of each root node still in the root list, by node.
  std::vector<int> m_rootOfNode;
  // End node of the row inserted just before, when it made no loop.
  int m_previousEnd = kNone;
};

// Both side vectors grow with the node list, one entry per node, so that a node's index fits all
// three. Nodes added past this method would break the name lookup.
int Generator::AddNode(NetNode node) {
  // Copied first, since the node is moved away on the next line.
  const std::string name = node.Name;
  const int index = m_net.AddNode(std::move(node));
  m_nextSameName.push_back(kNone);
  m_rootOfNode.push_back(kNone);
  // For a known name the entry stays and the new record is linked behind the last. Records 4 and 9
  // of one name give first 4, last 9, count 2 and a link from 4 to 9.
  const auto [it, added] = m_byName.try_emplace(name, NameRecords{index, index, 1});
  if (!added) {
    m_nextSameName[At(it->second.last)] = index;
    it->second.last = index;
    ++it->second.count;
  }
  return index;
}

void Generator::AddRoot(const std::string& name, double level, double terrain, std::int32_t x,
                        std::int32_t y, std::int32_t number) {
  // A root is a segment without a table row whose end node is the root node. The number passed in
  // tells a source from a provisional root, which stands for a start node no earlier row has led
  // to.
  NetSegment root;
  root.Number = number;
  root.Next = kNone;
  const int seg = m_net.AddSegment(root);
  NetNode node;
  node.Name = name;
  node.SourceLevel = level;
  node.StaticHead = level;
  node.Terrain = terrain;
  node.X = x;
  node.Y = y;
  // As long as a node is a leaf, FirstChild holds the segment it is reached by; Summation::Close
  // reads it that way.
  node.FirstChild = seg;
  const int n = AddNode(std::move(node));
  m_net.segments[At(seg)].EndNode = n;
  m_net.roots.push_back(seg);
  m_rootOfNode[At(n)] = seg;
}

// Gives kNone for an ordinary node and also for a provisional root that has been taken out of the
// root list.
int Generator::RootOf(int node) const { return m_rootOfNode[At(node)]; }

Found Generator::FindOrdered(const std::string& name) const {
  std::vector<int> pending;  // next siblings still to visit, innermost last
  for (int root : m_net.roots) {
    const int rootNode = m_net.segments[At(root)].EndNode;
    if (m_net.nodes[At(rootNode)].Name == name) return {rootNode, root, true};
    pending.clear();
    // A leaf's FirstChild is its incoming segment, so following it without this test would lead
    // back up instead of down.
    int cur = m_net.nodes[At(rootNode)].IsLeaf ? kNone : m_net.nodes[At(rootNode)].FirstChild;
    while (cur != kNone || !pending.empty()) {
      if (cur == kNone) {
        cur = pending.back();
        pending.pop_back();
        continue;
      }
      const NetSegment& seg = m_net.segments[At(cur)];
      // The Next of a last sibling leads up to the parent segment, so it must not be taken for
      // another sibling.
      const int sibling = seg.IsLast ? kNone : seg.Next;
      // InsertRow links the new segment before it searches for its end node, so the walk can meet
      // a segment that has none yet.
      if (seg.EndNode != kNone) {
        const NetNode& node = m_net.nodes[At(seg.EndNode)];
        if (node.Name == name) return {seg.EndNode, cur, false};
        if (!node.IsLeaf) {
          // The sibling may be kNone; popping it later just makes the walk go one level further
          // up.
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

// The key is collected from the node upwards and then reversed, so the root's position comes
// first. The second of three children of root 1 has the key {1, -1}, and its single child {1, -1,
// 0}. A node's key is the beginning of its descendants' keys, so it sorts before them, as in the
// walk.
std::vector<int> Generator::OrderKey(int node) const {
  std::vector<int> key;
  for (int n = node;;) {
    const int root = RootOf(n);
    if (root != kNone) {
      key.push_back(static_cast<int>(std::find(m_net.roots.begin(), m_net.roots.end(), root) -
                                     m_net.roots.begin()));
      break;
    }
    // Earlier siblings are further from the last one.
    int s = m_net.IncomingSegment(n);
    int fromLast = 0;
    while (!m_net.segments[At(s)].IsLast) {
      s = m_net.segments[At(s)].Next;
      ++fromLast;
    }
    key.push_back(-fromLast);
    // The loop has stopped at the last sibling, whose Next is the parent segment; that segment's
    // end node is the next node up.
    n = m_net.segments[At(m_net.segments[At(s)].Next)].EndNode;
  }
  std::reverse(key.begin(), key.end());
  return key;
}

Found Generator::FoundAt(int node) const {
  const int root = RootOf(node);
  if (root != kNone) return {node, root, true};
  return {node, m_net.IncomingSegment(node), false};
}

// The walk's answer, cheaply where it can be: a name held by one record is found there; of
// two records, the one whose path from the roots comes first; only names held by more
// records are walked for.
Found Generator::FindNode(const std::string& name) const {
  const auto it = m_byName.find(name);
  if (it == m_byName.end()) return {};
  if (it->second.count > 2) return FindOrdered(name);
  int best = it->second.first;
  // The second record replaces the first when its key is smaller, that is, when the full walk
  // would meet it earlier.
  if (it->second.count == 2) {
    const int other = m_nextSameName[At(best)];
    if (OrderKey(other) < OrderKey(best)) best = other;
  }
  const Found found = FoundAt(best);
  // In builds with assertions, structures of up to 300 nodes check the shortcut against the full
  // walk, which would cost too much on each lookup in larger ones.
  assert(m_net.nodes.size() > 300 || FindOrdered(name).node == found.node);
  return found;
}

// Follows the ring of records of one node. If none of them has outgoing segments, the record
// passed in comes back. A lone record has to link to itself for the loop to end.
int Generator::RecordWithChildren(int node) const {
  int r = node;
  do {
    if (!m_net.nodes[At(r)].IsLeaf) return r;
    r = m_net.nodes[At(r)].NextCopy;
  } while (r != node);
  return node;
}

bool Generator::OnPathToRoot(int segment, const std::string& name) const {
  // A path cannot have more segments than the structure holds, so the step limit ends the walk
  // even if the links ran in a circle.
  const std::size_t limit = m_net.segments.size();
  std::size_t steps = 0;
  // The search starts at the parent, because the segment itself has no end node when InsertRow
  // asks. Names are compared rather than indices, so any record of the node counts.
  for (int s = m_net.FindParent(segment); s != kNone && steps <= limit;
       s = m_net.FindParent(s), ++steps) {
    const int end = m_net.segments[At(s)].EndNode;
    if (end != kNone && m_net.nodes[At(end)].Name == name) return true;
  }
  return false;
}

// `opposite` already leads to the node and `closing` is the new second way in. The loop starts
// with just these two, signed -1 and 1, and CompleteLoops later extends both sides upwards.
void Generator::CloseLoop(int opposite, int closing, int node) {
  NetSegment& e = m_net.segments[At(opposite)];
  const bool sourceRoot = e.Number == kSourceRootNumber;
  // A source root serves as the opposite side of one loop; Marked remembers that. A further
  // segment closing on the same root gets its copy of the node but no loop.
  if (!(sourceRoot && e.Marked)) {
    if (sourceRoot) e.Marked = true;
    NetLoop loop;
    loop.Opposite = opposite;
    loop.Closing = closing;
    loop.Elements = {{opposite, -1}, {closing, 1}};
    m_net.loops.push_back(std::move(loop));
  }
  const NetNode& original = m_net.nodes[At(node)];
  // The new segment ends in a record of its own, so the tree stays a tree. It carries the node's
  // data, and AddCopy joins it to the ring that Summation shares the demand over.
  NetNode copy;
  copy.Name = original.Name;
  copy.NodeDemand = original.NodeDemand;
  copy.Terrain = original.Terrain;
  copy.X = original.X;
  copy.Y = original.Y;
  copy.SourceLevel = original.SourceLevel;
  copy.FirstChild = closing;
  const int c = AddNode(std::move(copy));
  m_net.AddCopy(node, c);
  m_net.segments[At(closing)].EndNode = c;
}

// Hangs the segment under its start node and then decides by the end node: a new name becomes a
// leaf, a provisional root passes its tree to the segment, a source or a node already reached
// closes a loop, and a segment leading back into its own root is turned.
bool Generator::InsertRow(int row, NetSegment seg, const std::string& start, const std::string& end,
                          const EndNodeData& data) {
  // The start node: the end of the row inserted just before, else wherever it is, else a
  // provisional root.
  int a = m_previousEnd;
  if (a == kNone || m_net.nodes[At(a)].Name != start) {
    const auto it = m_byName.find(start);
    if (it == m_byName.end()) {
      // The provisional root has zeros for data until a later row ends in this node and supplies
      // them.
      AddRoot(start, 0.0, 0.0, 0, 0, kProvisionalRootNumber);
      a = m_net.segments[At(m_net.roots.back())].EndNode;
    } else {
      // The records of one ring: the one with outgoing segments is taken whichever record
      // the walk would meet first.
      const int withChildren = RecordWithChildren(it->second.first);
      // This holds when all records of the name belong to one ring. Separate rings of the same
      // name have to be told apart by the order of the walk.
      const bool oneRing = m_net.nodes[At(it->second.first)].CopyCount == it->second.count;
      a = oneRing && !m_net.nodes[At(withChildren)].IsLeaf ? withChildren : FindNode(start).node;
    }
  }
  // New outgoing segments join the record that already has some, which keeps them in one list of
  // siblings.
  a = RecordWithChildren(a);
  // The structure changes before the end node has been examined. When the method returns false it
  // is left half linked, and PreliminaryAnalysis discards it.
  const int s = m_net.AddSegment(std::move(seg));
  m_net.AddChild(a, s);

  // The end node.
  m_previousEnd = kNone;
  const Found b = FindNode(end);
  if (b.node != kNone && b.atRoot) {
    NetNode& node = m_net.nodes[At(b.node)];
    node.Terrain = data.terrain;
    node.NodeDemand = data.demand;
    node.X = data.x;
    node.Y = data.y;
    // The root lies above the new segment, so the water would run in a circle. With the rows A-B
    // and B-A, A is the root, the second row leads back to it and is turned into A-B, which then
    // closes an ordinary loop in the next pass.
    if (OnPathToRoot(s, end)) {
      if (RowHasPump(m_doc, row)) {
        RefusePumpTurn(m_doc, row);
        return false;
      }
      m_doc.analysisReport.push_back("Podczas generowania sieci zmieniam kierunek w odcinku " +
                                     TrimSpaces(m_doc.grid.Text(row, Grid::Number)));
      ReverseRow(m_doc, row, m_dialogs);
      m_doc.analysis.RestartNeeded = true;
      return false;
    }
    NetSegment& root = m_net.segments[At(b.segment)];
    if (root.Number == kProvisionalRootNumber) {
      // The provisional root's tree hangs from this segment now.
      std::erase(m_net.roots, b.segment);
      m_rootOfNode[At(b.node)] = kNone;
      // The dropped root no longer leads anywhere; its node is reached through the new segment
      // from here on.
      root.EndNode = kNone;
    } else {
      // A flow of 0 counts as summed, so SumAllFlows does not start from this source. Its node is
      // summed when the walk arrives there through the closing segment.
      root.Flow = 0.0;
      CloseLoop(b.segment, s, b.node);
      return true;
    }
  } else if (b.node != kNone) {
    CloseLoop(b.segment, s, b.node);
    return true;
  }

  int endNode = b.node;
  if (endNode == kNone) {
    NetNode node;
    node.Name = end;
    node.Terrain = data.terrain;
    node.NodeDemand = data.demand;
    node.X = data.x;
    node.Y = data.y;
    node.FirstChild = s;
    endNode = AddNode(std::move(node));
  } else {
    NetNode& node = m_net.nodes[At(endNode)];
    if (node.IsLeaf) {
      node.FirstChild = s;
    } else {
      // The last child's Next still leads up to the dropped root. It is pointed at the new
      // segment, or every walk upwards from this tree would miss the rows above it.
      int last = node.FirstChild;
      while (!m_net.segments[At(last)].IsLast) last = m_net.segments[At(last)].Next;
      m_net.segments[At(last)].Next = s;
    }
  }
  m_net.segments[At(s)].EndNode = endNode;
  m_previousEnd = endNode;
  return true;
}

void Generator::Run() {
  m_net = NetworkStructure{};
  // Every row makes at most two node records and two segments.
  const std::size_t capacity =
      static_cast<std::size_t>(m_doc.counts.SourceCount + 2 * m_doc.counts.SegmentRowCount + 1);
  m_net.nodes.reserve(capacity);
  m_net.segments.reserve(capacity);
  m_nextSameName.reserve(capacity);
  m_rootOfNode.reserve(capacity);
  m_byName.reserve(capacity);
  m_doc.analysis.AnalysisFailed = false;
  const TextGrid& sources = m_doc.zrodlaGrid;
  // The count may exceed the rows present; row 0 is not a source.
  const int sourceCount = std::min(m_doc.counts.SourceCount, sources.RowCount() - 1);
  for (int r = 1; r <= sourceCount; ++r) {
    // Sources become roots before the first row is read, so a row that starts or ends at one finds
    // it instead of making a provisional root.
    AddRoot(CellName(sources.Text(r, ZrodlaGrid::Name)),
            CellReal(sources.Text(r, ZrodlaGrid::Surface)),
            CellReal(sources.Text(r, ZrodlaGrid::Terrain)), CellInt(sources.Text(r, ZrodlaGrid::X)),
            CellInt(sources.Text(r, ZrodlaGrid::Y)), kSourceRootNumber);
  }

  TextGrid& grid = m_doc.grid;
  const int rowCount = std::min(m_doc.counts.SegmentRowCount, grid.RowCount() - 1);
  for (int r = 1; r <= rowCount; ++r) {
    if (SegmentIsWithdrawn(grid, r)) continue;
    const std::string start = CellName(grid.Text(r, Grid::StartNode));
    const std::string end = CellName(grid.Text(r, Grid::EndNode));
    if (start == end) {
      // Withdrawing the row in the table itself makes later passes skip it, so it is reported once
      // and not after each restart.
      grid.EnsureRecord<TWycof>(r, Grid::Number).Withdrawn = true;
      m_doc.flags.DataModified = true;
      m_doc.analysisReport.push_back("Wycofuję odcinek " + TrimSpaces(grid.Text(r, Grid::Number)) +
                                     " z powodu błędu");
      continue;
    }
    NetSegment seg;
    seg.Row = r;
    seg.Number = CellInt(grid.Text(r, Grid::Number));
    CellDiameter(grid.Text(r, Grid::Diameter), seg.DnName, seg.Vmax);
    seg.Length = CellReal(grid.Text(r, Grid::Length));
    seg.SegmentDemand = CellReal(grid.Text(r, Grid::SegmentDemand));
    seg.Roughness = CellReal(grid.Text(r, Grid::Roughness));
    if (const TPompaList* pumps = grid.Record<TPompaList>(r, Grid::Pump);
        pumps != nullptr && !pumps->Variants.empty()) {
      const int first = static_cast<int>(m_net.pumps.size());
      // The row's variants are appended to one list for the whole network. With two of them
      // starting at index 5, variant 1 uses 5 and each later variant uses 6, the last one present.
      m_net.pumps.insert(m_net.pumps.end(), pumps->Variants.begin(), pumps->Variants.end());
      const int present = static_cast<int>(pumps->Variants.size());
      for (int k = 0; k < kVariantCount; ++k)
        seg.PumpVariant[At(k)] = first + std::min(k, present - 1);
    }
    // The pump of variant 1 applies until CompleteLoops sets the one for the variant asked for.
    seg.Pump = seg.PumpVariant[0];
    EndNodeData data;
    data.terrain = CellReal(grid.Text(r, Grid::Terrain));
    data.demand = CellReal(grid.Text(r, Grid::NodeDemand));
    data.x = CellInt(grid.Text(r, Grid::X));
    data.y = CellInt(grid.Text(r, Grid::Y));
    // On false the rows left over are not read: either a row was turned and a new pass follows, or
    // the analysis has failed.
    if (!InsertRow(r, std::move(seg), start, end, data)) return;
  }
}

}  // namespace

// The result is left in doc.network; the caller has to look at AnalysisFailed and RestartNeeded
// before using it.
void GenerateNetwork(Document& doc, Dialogs& dialogs) {
  Generator generator(doc, dialogs);
  generator.Run();
}

// Numbers the trees from 1 in the order of the roots and gives each node record the number of its
// tree. CheckProvisionalTrees compares these numbers to see whether two records of one node lie in
// different trees.
void AssignTreeIndices(NetworkStructure& net) {
  for (std::size_t i = 0; i < net.roots.size(); ++i) {
    const std::int32_t index = static_cast<std::int32_t>(i) + 1;
    const int rootNode = net.segments[At(net.roots[i])].EndNode;
    net.nodes[At(rootNode)].TreeIndex = index;
    net.ForEachSegmentBelow(rootNode, [&net, index](int s, int) {
      net.nodes[At(net.segments[At(s)].EndNode)].TreeIndex = index;
      // Returning true lets the walk go on; false would end it.
      return true;
    });
  }
}

void CheckProvisionalTrees(Document& doc, Dialogs& dialogs) {
  NetworkStructure& net = doc.network;
  const std::vector<int> roots = net.roots;
  for (int root : roots) {
    // One turned path makes the structure out of date, so the other trees wait for the next pass.
    // This also covers a restart already asked for during generation.
    if (doc.analysis.RestartNeeded) return;
    if (net.segments[At(root)].Number != kProvisionalRootNumber) continue;
    const int rootNode = net.segments[At(root)].EndNode;
    // `joined` is a connection whose way up has no pump. `firstJoined` keeps the first connection
    // of any kind, for the case that all ways up are blocked.
    int joined = kNone, firstJoined = kNone;
    auto pumpOnWayUp = [&](int s) {
      for (; s != kNone && !net.segments[At(s)].IsRoot(); s = net.FindParent(s)) {
        if (RowHasPump(doc, net.segments[At(s)].Row)) return true;
      }
      return false;
    };
    net.ForEachSegmentBelow(rootNode, [&](int s, int) {
      const int d = net.segments[At(s)].EndNode;
      // A node with a single record belongs to one tree and cannot connect two.
      if (net.nodes[At(d)].CopyCount <= 1) return true;
      for (int r = net.nodes[At(d)].NextCopy; r != d; r = net.nodes[At(r)].NextCopy) {
        if (net.nodes[At(r)].TreeIndex != net.nodes[At(d)].TreeIndex) {
          if (firstJoined == kNone) firstJoined = s;
          // A pump on this way rules the connection out, so the search goes on for another.
          if (pumpOnWayUp(s)) return true;
          joined = s;
          return false;
        }
      }
      return true;
    });
    // Falling back on a blocked connection makes the loop below find the pump and name it in the
    // refusal.
    if (joined == kNone) joined = firstJoined;
    // A tree without any connection is reported, but the analysis goes on with it.
    if (joined == kNone) {
      doc.analysisReport.push_back("Brak połączenia sieci z węzłem " +
                                   net.nodes[At(rootNode)].Name);
      continue;
    }
    // The tree is fed through that loop: turn the path from it up to the provisional root.
    for (int s = joined; s != kNone && !net.segments[At(s)].IsRoot(); s = net.FindParent(s)) {
      // The whole path is checked before the first row is turned, so a refusal leaves the table as
      // it was.
      if (RowHasPump(doc, net.segments[At(s)].Row)) {
        RefusePumpTurn(doc, net.segments[At(s)].Row);
        return;
      }
    }
    // With P - A - B below the provisional root P and B also fed from another tree, A - B and P -
    // A are turned, so the water runs from B through A to P. The walk up stays valid meanwhile
    // because the structure still shows the old directions.
    for (int s = joined; s != kNone && !net.segments[At(s)].IsRoot(); s = net.FindParent(s)) {
      const NetSegment& seg = net.segments[At(s)];
      doc.analysisReport.push_back("Zmieniam kierunek w odcinku: " + IntText(seg.Number));
      ReverseRow(doc, seg.Row, dialogs);
    }
    doc.analysis.RestartNeeded = true;
  }
}

// Carries distance and static head from each root downwards and gathers the largest distance and
// the terrain range on the way. A node must be finished before its children, since they add to its
// values.
void ComputeDistances(Document& doc) {
  NetworkStructure& net = doc.network;
  AnalysisState& a = doc.analysis;
  a.MaxDistance = 0.0;
  bool first = true;
  auto widen = [&a, &first](const NetNode& node) {
    if (first) {
      // The first node sets both limits; starting from 0 would give a wrong minimum when all the
      // terrain lies above 0.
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
      // Lengths of 100 and 50 one after the other give distances of 100 and 150. Each record of a
      // node reached twice keeps the distance along its own path.
      child.Distance = parent.Distance + seg.Length;
      // A pump raises the static head of everything below it by its first H value. Right after
      // generation this is the pump of variant 1.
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
  Summation(Document& doc, Dialogs& dialogs)
      : m_doc(doc), m_net(doc.network), m_dialogs(dialogs), m_m(doc.settings.DemandMultiplier) {}

  void Run(int node);

private:
  struct Frame {
    int node;
    int record;   // the record of the ring whose outgoing segments are being summed
    int segment;  // the outgoing segment being summed, or none
    // Starts as the node's own demand and grows by what each outgoing segment takes.
    double q;
    bool awaiting;  // the segment's end node is being summed above this frame
  };

  Frame Open(int node) const;
  void NextSegment(Frame& f) const;
  void Close(const Frame& f);
  // Either flag ends the summation; the flows reached so far are then incomplete.
  bool Stopped() const { return m_doc.analysis.AnalysisFailed || m_doc.analysis.RestartNeeded; }

  Document& m_doc;
  NetworkStructure& m_net;
  Dialogs& m_dialogs;
  const double m_m;
  int m_reentered = kNone;  // the segment that reached a node being summed
  // A segment with a pump on the circle just found, to be named if the circle cannot be broken.
  int m_cyclePump = kNone;
};

Summation::Frame Summation::Open(int node) const {
  const NetNode& n = m_net.nodes[At(node)];
  // The demand is taken from this one record. Its copies repeat the same value, and adding theirs
  // would count it several times.
  Frame f{node, node, n.IsLeaf ? kNone : n.FirstChild,
          n.NodeDemand * (m_doc.MultiplyNodeDemands ? m_m : 1.0), false};
  // Outgoing segments of the other records of the ring follow those of the node itself.
  while (f.segment == kNone) {
    f.record = m_net.nodes[At(f.record)].NextCopy;
    // Back at the first record: the whole ring has no outgoing segments, and the node can be
    // closed at once.
    if (f.record == node) break;
    const NetNode& r = m_net.nodes[At(f.record)];
    f.segment = r.IsLeaf ? kNone : r.FirstChild;
  }
  return f;
}

void Summation::NextSegment(Frame& f) const {
  const NetSegment& seg = m_net.segments[At(f.segment)];
  f.segment = seg.IsLast ? kNone : seg.Next;
  // When one record's segments run out, the next record of the ring that has any takes over.
  // Coming round to the node the frame was opened for leaves kNone, which tells Run to close it.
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
  // A node reached several ways that draws nothing gets a tiny demand, so its segments do not come
  // out with a share of exactly 0.
  if (k > 1 && std::fabs(q) < 1e-9) q = 1e-9;
  const double share = q / k;
  int record = f.node;
  for (int i = 0; i < k; ++i) {
    // With q 6 and two records each share is 3. A segment with its own demand of 2 and a
    // multiplier of 1 then gets a flow of 3 + 1 = 4.
    NetNode& r = m_net.nodes[At(record)];
    // A record that leads on shares through the segment it is reached by, as a leaf does.
    const int incoming = r.IsLeaf ? r.FirstChild : m_net.IncomingSegment(record);
    if (incoming == kNone) {
      // The share of such a record is left out of the flows and mentioned in the report instead of
      // stopping the analysis.
      m_doc.analysisReport.push_back("Brak odcinka dopływowego do węzła " + r.Name +
                                     ": część jego rozbioru pominięta.");
      record = r.NextCopy;
      continue;
    }
    NetSegment& seg = m_net.segments[At(incoming)];
    // Half of the segment's own demand is counted at its lower end here; Run adds the other half
    // at its upper end, so the node above receives the whole.
    seg.Flow = share + seg.SegmentDemand * 0.5 * m_m;
    // The real value replaces the marks used while summing, for every record of the ring that has
    // an incoming segment.
    r.Inflow = seg.Flow;
    record = r.NextCopy;
  }
}

void Summation::Run(int start) {
  std::vector<Frame> stack;
  stack.push_back(Open(start));
  while (!stack.empty()) {
    Frame& f = stack.back();
    // All that flows on from the node is in q, so its incoming segments can get their flow.
    if (f.segment == kNone) {
      Close(f);
      stack.pop_back();
      continue;
    }
    NetSegment& p = m_net.segments[At(f.segment)];
    // A segment whose flow is known, for example through another record of its end node, is simply
    // added and not followed again.
    if (!f.awaiting && p.Flow == kNotSummed) {
      NetNode& d = m_net.nodes[At(p.EndNode)];
      if (d.Inflow == kNotSummed || d.Inflow == kBeingSummed) {
        // The first visit marks the node as open. Meeting it again in that state means that the
        // walk has come round to a node still on the stack.
        if (d.Inflow == kNotSummed) {
          d.Inflow = kBeingSummed;
        } else {
          d.Inflow = kReachedAgain;
          m_reentered = kNone;
          m_cyclePump = kNone;
          // Looks down the stack as far as the node reached again, so just the circle is searched.
          // The segment nearest the top without a pump is chosen for turning.
          for (std::size_t i = stack.size(); i-- > 0;) {
            const int s = stack[i].segment;
            if (s != kNone && RowHasPump(m_doc, m_net.segments[At(s)].Row)) {
              if (m_cyclePump == kNone) m_cyclePump = s;
            } else if (s != kNone && m_reentered == kNone) {
              m_reentered = s;
            }
            if (stack[i].node == p.EndNode) break;
          }
          // Each segment on the circle has a pump, so none can be turned to break it.
          if (m_reentered == kNone) {
            RefusePumpTurn(m_doc, m_net.segments[At(m_cyclePump)].Row);
            return;
          }
        }
        // Set before the push, which may move the frames and leave `f` invalid; the loop then
        // starts over with the new top frame.
        f.awaiting = true;
        const int endNode = p.EndNode;
        stack.push_back(Open(endNode));
        continue;
      }
      if (d.Inflow == kReachedAgain) {
        const int row = m_reentered == kNone ? 0 : m_net.segments[At(m_reentered)].Row;
        // Turning the row that the last summation turned would only switch it back, and the passes
        // would alternate. It is left as it is, and the analysis fails if the circle holds a pump.
        if (row != m_doc.analysis.SumReversedRow) {
          m_doc.analysisReport.push_back("Podczas sumowania zmieniam kierunek w odcinku " +
                                         IntText(m_net.segments[At(m_reentered)].Number));
          ReverseRow(m_doc, row, m_dialogs);
          m_doc.analysis.SumReversedRow = row;
          // The table has changed, so the flows summed so far belong to a network that no longer
          // exists.
          m_doc.analysis.RestartNeeded = true;
          return;
        }
        if (m_cyclePump != kNone) {
          RefusePumpTurn(m_doc, m_net.segments[At(m_cyclePump)].Row);
          return;
        }
      } else {
        // The end node has its sum, yet this segment received no share of it, so the records and
        // segments do not fit together.
        m_doc.analysisReport.push_back("Podczas sumowania strumieni nastąpiło zapętlenie.");
        m_doc.analysis.AnalysisFailed = true;
        return;
      }
    }
    if (Stopped()) return;
    f.awaiting = false;
    // A segment left unsummed by a circulation already turned once adds no flow.
    if (p.Flow != kNotSummed) f.q += p.Flow;
    // The upper half of the segment's demand, drawn from the node this frame stands for.
    f.q += p.SegmentDemand * 0.5 * m_m;
    NextSegment(f);
  }
}

}  // namespace

void SumFlows(Document& doc, int node, Dialogs& dialogs) {
  // Marks and flows are kept in the network, so a new object for each root still sees what earlier
  // ones summed.
  Summation summation(doc, dialogs);
  summation.Run(node);
}

void SumAllFlows(Document& doc, Dialogs& dialogs) {
  NetworkStructure& net = doc.network;
  for (int root : net.roots) {
    // A source reached by another segment has its flow set to 0 during generation and is not
    // started from.
    if (net.segments[At(root)].Flow != kNotSummed) continue;
    SumFlows(doc, net.segments[At(root)].EndNode, dialogs);
    if (doc.analysis.AnalysisFailed || doc.analysis.RestartNeeded) return;
  }
  double total = 0.0;
  // Added up after all roots are done, because summing a later root can still give an earlier one
  // its share.
  for (int root : net.roots) total += net.segments[At(root)].Flow;
  doc.analysis.TotalDemand = total;
}

void ResetFlows(NetworkStructure& net) {
  // Both values have to go back together: Flow decides whether a segment is followed, and Inflow
  // tells the state of the node it leads to.
  for (NetSegment& seg : net.segments) seg.Flow = kNotSummed;
  for (NetNode& node : net.nodes) node.Inflow = kNotSummed;
}

// Gives every loop its full list of members: both ways up are followed from the closing point
// until they meet or reach their roots. The head term is then set for the chosen variant, which is
// counted from 1.
void CompleteLoops(Document& doc, int variant) {
  NetworkStructure& net = doc.network;
  // Relative density: 1000 gives a factor of 1.
  const double rho = doc.settings.Density / 1000.0;
  const int limit = doc.counts.SegmentRowCount;
  const std::size_t v = At(variant - 1);
  // Loop id + 1 of the +1 side each segment was last put on.
  std::vector<int> onPlusSide(net.segments.size(), 0);
  std::vector<NetLoopElement> plus;
  std::vector<NetLoopElement> minus;  // built upwards, reversed at the end
  for (std::size_t li = 0; li < net.loops.size(); ++li) {
    NetLoop& loop = net.loops[li];
    const int stamp = static_cast<int>(li) + 1;
    plus.assign(1, {loop.Closing, 1});
    onPlusSide[At(loop.Closing)] = stamp;
    int steps = 0;
    int top = loop.Closing;
    for (int s = net.FindParent(loop.Closing); s != kNone; s = net.FindParent(s)) {
      // No path can be longer than the number of table rows, so more steps mean that the links
      // upwards run in a circle.
      if (++steps > limit) {
        doc.analysisReport.push_back("Nie poprawne kierunki strumieni.");
        doc.analysis.AnalysisFailed = true;
        return;
      }
      plus.push_back({s, 1});
      onPlusSide[At(s)] = stamp;
      top = s;
    }
    // `top` is the root this side hangs from, so its node's source level is the level at the head
    // of the path.
    const double plusLevel = net.nodes[At(net.segments[At(top)].EndNode)].SourceLevel;
    loop.LevelDifference = plusLevel;

    minus.assign(1, {loop.Opposite, -1});
    steps = 0;
    for (int s = loop.Opposite;;) {
      // The stamp tells at once whether a segment lies on the other side of this same loop; stamps
      // of earlier loops have other numbers and need no clearing.
      if (onPlusSide[At(s)] == stamp) {
        // The two paths meet: neither this segment nor anything above it is a member.
        std::size_t cut = 0;
        while (plus[cut].Segment != s) ++cut;
        // With the closing segment c under p2, p1 and a root, and the sides meeting at p1, c and
        // p2 remain. Both sides then start from one node, so the level difference is 0.
        plus.resize(cut);
        // The opposite segment is itself on the way up from the closing one, so there is no second
        // side.
        if (s == loop.Opposite) minus.clear();
        loop.LevelDifference = 0.0;
        break;
      }
      if (net.segments[At(s)].IsRoot()) {
        // The sides end at different roots. A source at 150 on the opposite side and one at 140 on
        // the closing side give a difference of 10.
        loop.LevelDifference = net.nodes[At(net.segments[At(s)].EndNode)].SourceLevel - plusLevel;
        break;
      }
      if (s != loop.Opposite) minus.push_back({s, -1});
      s = net.FindParent(s);
      // Running out of segments before any root is reached means a broken path and is treated like
      // a circle.
      if (s == kNone || ++steps > limit) {
        doc.analysisReport.push_back("Nie poprawne kierunki strumieni");
        doc.analysis.AnalysisFailed = true;
        return;
      }
    }
    // The opposite side runs from the top down and the closing side from the bottom up, so the
    // list goes round the loop in one direction.
    loop.Elements.assign(minus.rbegin(), minus.rend());
    loop.Elements.insert(loop.Elements.end(), plus.begin(), plus.end());

    loop.HeadTerm = loop.LevelDifference;
    for (const NetLoopElement& e : loop.Elements) {
      NetSegment& seg = net.segments[At(e.Segment)];
      // The pump of the chosen variant has to be set before the head term reads it.
      seg.Pump = seg.PumpVariant[v];
      // A pump on the +1 side lowers the term and one on the -1 side raises it. With a difference
      // of 10, relative density 1 and CoefA 40 on the +1 side it becomes -30.
      if (seg.Pump != kNone) loop.HeadTerm -= e.Sign * rho * net.pumps[At(seg.Pump)].CoefA;
    }
  }
}

}  // namespace telva::reference

namespace telva::reference {

namespace {

void FillCountHeadings(AnalysisState& a, const Document& doc) {
  a.GridOsie[0] = {"Liczba", "Liczba", "Liczba", "Liczba", "Suma"};
  a.GridOsie[1] = {"źródeł", "odcinków", "węzłów", "oczek", "rozbiorów"};
  // Nodes, loops and demand show 0 until an analysis has succeeded; a failed one leaves them so.
  a.GridOsie[2] = {IntText(doc.counts.SourceCount), IntText(doc.counts.SegmentRowCount), " 0", " 0",
                   " 0"};
}

}  // namespace

// Generates the network again and again until no row has to be turned, then completes the loops
// and fills in the counts. The returned controls tell which commands make sense with the outcome.
AnalysisControls PreliminaryAnalysis(Document& doc, Dialogs& dialogs, bool schematicUnavailable) {
  AnalysisControls controls;
  AnalysisState& a = doc.analysis;
  FillCountHeadings(a, doc);

  const bool formalErrors = doc.errors.SourceErrors || doc.errors.NetworkErrors;
  if (formalErrors) doc.analysisReport.push_back("Były błędy formalne.");
  // Sets the failure state afresh on every call: formal errors, no sources or no segments rule the
  // analysis out.
  a.AnalysisFailed = formalErrors || doc.counts.SourceCount == 0 || doc.counts.SegmentRowCount == 0;
  controls.draftPrint = doc.counts.SourceCount > 0 || doc.counts.SegmentRowCount > 0;

  // Results of changed tables are useless, so the structure goes; an empty one is what starts the
  // generation below.
  if (doc.flags.AnalysisStale) doc.network = NetworkStructure{};
  if (doc.flags.AnalysisStale || a.AnalysisFailed) {
    controls.distributions = false;
    controls.resultsPrint = false;
    controls.pressureLines = false;
    controls.variant2 = false;
    controls.variant3 = false;
    controls.multiplierLabels = false;
    if (a.AnalysisFailed) {
      controls.schematic = false;
      controls.calculate = false;
    } else {
      controls.calculate = true;
      controls.schematic = !schematicUnavailable;
    }
  }

  // A structure that is still valid is kept, so a repeated call, for instance for another variant,
  // just completes the loops again.
  if (!a.AnalysisFailed && doc.network.Empty()) {
    const int maxPasses = MaxGenerationPasses(doc);
    int pass = 0;
    // Reset before the first pass and not in the loop, since it has to tell one pass which row the
    // previous summation turned.
    a.SumReversedRow = 0;
    do {
      // Reversals in one pass can undo those of another, so the number of passes is limited and
      // exceeding it is a failure.
      if (++pass > maxPasses) {
        doc.analysisReport.push_back("Kierunki strumieni nie ustaliły się po " +
                                     IntText(maxPasses) + " próbach generowania sieci.");
        a.AnalysisFailed = true;
        doc.network = NetworkStructure{};
        break;
      }
      a.RestartNeeded = false;
      GenerateNetwork(doc, dialogs);
      // After an unfinished pass the trees are incomplete and numbering them would be pointless.
      if (!a.AnalysisFailed && !a.RestartNeeded) AssignTreeIndices(doc.network);
      if (!a.AnalysisFailed) CheckProvisionalTrees(doc, dialogs);
      if (!a.AnalysisFailed && !a.RestartNeeded) {
        // Distances and flows are computed once no provisional tree has asked for a turn; the
        // summation may still ask for one itself.
        ComputeDistances(doc);
        SumAllFlows(doc, dialogs);
      }
      if (a.RestartNeeded) {
        // Turned rows are a change to the user's table, so the document counts as modified.
        doc.flags.DataModified = true;
        doc.network = NetworkStructure{};
      }
    } while (a.RestartNeeded && !a.AnalysisFailed);
    a.Passes = pass;
    // A refused pump turn stops in the middle of a pass. Dropping the structure makes the next
    // call start generating from nothing.
    if (a.AnalysisFailed && !doc.analysisReport.empty() &&
        doc.analysisReport.back().rfind("Odcinek z pompą ", 0) == 0)
      doc.network = NetworkStructure{};
  }

  if (!a.AnalysisFailed) CompleteLoops(doc, doc.CurrentVariant);
  // Asked again because CompleteLoops can fail as well.
  if (!a.AnalysisFailed) {
    NetworkStructure& net = doc.network;
    // CloseLoop adds one copy of a node with each loop it records, so 12 records with 3 loops are
    // 9 nodes.
    net.NodeCount = static_cast<std::int32_t>(net.nodes.size()) - net.LoopCount();
    UpdateFlowFactor(doc.settings);
    a.GridOsie[2][2] = IntText(net.NodeCount);
    a.GridOsie[2][3] = IntText(net.LoopCount());
    a.GridOsie[2][4] =
        FormatGeneral(a.TotalDemand, 8) + " [" + FlowUnitOf(doc.settings.FlowUnit).name + "]";
  }
  // Replaces the value set above, since the passes or the loops may have failed in the meantime.
  controls.calculate = !a.AnalysisFailed;
  if (a.AnalysisFailed) {
    controls.distributions = false;
    controls.pressureLines = false;
    controls.resultsPrint = false;
  }
  return controls;
}

}  // namespace telva::reference
