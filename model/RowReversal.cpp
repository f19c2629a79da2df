/*
 * Turns a row of the network table around in place: the node texts are exchanged, then the
 * end-node columns are refilled for the node that now ends the row. ReverseRow looks for those
 * data in a fixed order: the records on the two node cells, the ring in doc.displaced, then
 * TakeEndNodeData. Before the texts are exchanged, the data of the leaving end node go into the
 * ring if no source or other row bears its name. EndNodeNames answers that question from counts,
 * which stay right only if Moved is told of each reversal.
 */
#include "model/RowReversal.h"

#include "model/CellRules.h"
#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/Utf8.h"

#include <string_view>

namespace telva {

namespace {

constexpr std::size_t kCapacity = kDisplacedEndNodeCapacity;

int FindDisplaced(const DisplacedEndNodes& ring, const std::string& name) {
  for (std::size_t i = 0; i < ring.entries.size(); ++i) {
    if (ring.entries[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// A slot below the current size is overwritten, otherwise the entry is appended. With a capacity
// of 100, filling slot 99 sets nextSlot to 0, so the next entry replaces entry 0.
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
  // Erasing shifts the later entries down, and nextSlot must follow: with 5 entries and nextSlot
  // 5, forgetting entry 2 leaves 4 entries and nextSlot 4, so the next one is still appended.
  if (ring.nextSlot > index) --ring.nextSlot;
}

// CellName(text) == name, without making the cell's name.
bool NamedAs(std::string_view text, const std::string& name) { return CellNameView(text) == name; }

// True when a source or another row gives the node's end-node data back.
bool DataRecoverable(const Document& doc, int row, const std::string& node) {
  const TextGrid& sources = doc.zrodlaGrid;
  for (int s = 1; s < sources.RowCount(); ++s) {
    if (NamedAs(sources.TextView(s, ZrodlaGrid::Name), node)) return true;
  }
  const TextGrid& grid = doc.grid;
  for (int r = 1; r < grid.RowCount(); ++r) {
    if (r != row && NamedAs(grid.TextView(r, Grid::EndNode), node)) return true;
  }
  return false;
}

bool Recoverable(const Document& doc, int row, const std::string& node, EndNodeNames* names) {
  return names != nullptr ? names->Recoverable(doc, row, node) : DataRecoverable(doc, row, node);
}

}  // namespace

bool EndNodeNames::Recoverable(const Document& doc, int row, const std::string& name) {
  const TextGrid& grid = doc.grid;
  if (!m_read) {
    const TextGrid& sources = doc.zrodlaGrid;
    for (int s = 1; s < sources.RowCount(); ++s)
      m_sources.emplace(CellNameView(sources.TextView(s, ZrodlaGrid::Name)));
    for (int r = 1; r < grid.RowCount(); ++r)
      ++m_rows[std::string(CellNameView(grid.TextView(r, Grid::EndNode)))];
    m_read = true;
  }
  if (m_sources.contains(name)) return true;
  const auto found = m_rows.find(name);
  const int rows = found == m_rows.end() ? 0 : found->second;
  // The row cannot vouch for its own node: if two rows end in the name and `row` is one of them, 2
  // - 1 = 1 means recoverable; if it is the sole one, 1 - 1 = 0 does not.
  const bool rowItself =
      row >= 1 && row < grid.RowCount() && NamedAs(grid.TextView(row, Grid::EndNode), name);
  return rows - (rowItself ? 1 : 0) > 0;
}

void EndNodeNames::Moved(const std::string& from, const std::string& to) {
  // Before the first read there are no counts to correct; that read will find the names already
  // exchanged.
  if (!m_read) return;
  --m_rows[from];
  ++m_rows[to];
}

void ReverseRow(Document& doc, int row, Dialogs& dialogs) {
  ReverseRow(doc, row, dialogs, nullptr);
}

void ReverseRow(Document& doc, int row, Dialogs& dialogs, EndNodeNames* names) {
  TextGrid& grid = doc.grid;
  const std::string start = CellName(grid.Text(row, Grid::StartNode));
  const std::string end = CellName(grid.Text(row, Grid::EndNode));
  const DisplacedEndNode endData{end, grid.Text(row, Grid::NodeDemand),
                                 grid.Text(row, Grid::Terrain), grid.Text(row, Grid::X),
                                 grid.Text(row, Grid::Y)};
  // Copied by value, because the record on this cell is overwritten below before its old
  // coordinates are used.
  TdodatkoweDaneNWK endExact;
  if (const auto* exact = grid.Record<TdodatkoweDaneNWK>(row, Grid::EndNode)) endExact = *exact;

  // Must come before the exchange, while the row still ends in `end`. A name already in the ring
  // keeps its first entry.
  if (FindDisplaced(doc.displaced, end) < 0 && !Recoverable(doc, row, end, names))
    Remember(doc.displaced, endData);

  const std::string startText = grid.Text(row, Grid::StartNode);
  const std::string endText = grid.Text(row, Grid::EndNode);
  const std::string originalKey = start + "-" + TrimSpaces(endText);
  grid.SetText(row, Grid::EndNode, startText);
  grid.SetText(row, Grid::StartNode, endText);
  if (names != nullptr) names->Moved(end, start);
  for (int c = Grid::NodeDemand; c <= Grid::Y; ++c) grid.SetText(row, c, "");

  // The key keeps the node order from before the first reversal; a second reversal just brings the
  // sign back from -1 to 1.
  if (auto* direction = grid.Record<TkierunekOdcinka>(row, Grid::SegmentName)) {
    direction->Sign = -direction->Sign;
  } else {
    grid.SetRecord(row, Grid::SegmentName, TkierunekOdcinka{-1, originalKey});
  }

  TdaneNWP* startData = grid.Record<TdaneNWP>(row, Grid::StartNode);
  TdodatkoweDaneNWK* exact = grid.Record<TdodatkoweDaneNWK>(row, Grid::EndNode);
  // Here the start cell's record still holds the data of the former start node. It is read into
  // the texts and `exact` first, and only then overwritten with the former end node's data.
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
    // `data` refers into the ring, so the entry may be erased only after its texts are copied out.
    Forget(doc.displaced, found);
    return;
  }
  TakeEndNodeData(doc, row);
  // The row now ends in `start` itself, so it is again left out of the search.
  if (!Recoverable(doc, row, start, names)) {
    dialogs.Information("dla węzła " + start + " trzeba podać komplet danych");
  }
}

void ClearDisplacedEndNodes(Document& doc) { doc.displaced = DisplacedEndNodes{}; }

}  // namespace telva
