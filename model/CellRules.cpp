/*
 * Keeps the copies of one node's data in step across the tables and raises the flags that an edit
 * calls for. EditCell acts on the typed cell alone: flags, text, then a check that can only
 * report. Other rows are touched when the selection moves on, through LeaveGridCell and
 * LeaveSourceCell. Terrain and position stand as text in each network row ending at a node and
 * again in the source of that name, so these rules copy cells both ways, matching rows by
 * CellName. Node data are copied through Replace, whose result decides whether flags are raised.
 */
#include "model/CellRules.h"

#include "model/CellText.h"
#include "model/NumberText.h"

#include <cstdint>

namespace telva {

namespace {

// Sets a cell's text; true when it changed.
bool Replace(TextGrid& grid, int row, int col, const std::string& text) {
  // The comparison is of texts, not numbers: "1.0" over "1" counts as a change.
  if (grid.Text(row, col) == text) return false;
  grid.SetText(row, col, text);
  return true;
}

}  // namespace

// A column that is not listed gets None, for which CheckCellText does nothing, so its text is
// stored without a message.
CellRule ColumnRule(TableKind table, int col) {
  switch (table) {
    case TableKind::Network:
      switch (col) {
        case Grid::Number:
        case Grid::X:
        case Grid::Y: return CellRule::Int;
        case Grid::StartNode:
        case Grid::EndNode: return CellRule::Name;
        case Grid::Diameter: return CellRule::Diameter;
        case Grid::Length:
        case Grid::SegmentDemand:
        case Grid::NodeDemand:
        case Grid::Terrain:
        case Grid::Roughness: return CellRule::Real;
        default: return CellRule::None;
      }
    case TableKind::Sources:
      switch (col) {
        case ZrodlaGrid::Name: return CellRule::Name;
        case ZrodlaGrid::Surface:
        case ZrodlaGrid::Terrain: return CellRule::Real;
        case ZrodlaGrid::X:
        case ZrodlaGrid::Y: return CellRule::Int;
        default: return CellRule::None;
      }
    case TableKind::PipeCatalogue:
      switch (col) {
        case RurGrid::Dn: return CellRule::Name;
        case RurGrid::OutsideDiameter:
        case RurGrid::WallThickness:
        case RurGrid::Price: return CellRule::Real;
        default: return CellRule::None;
      }
  }
  return CellRule::None;
}

// The results of the parsers are dropped on purpose; their message through `dialogs` is the one
// effect, and the caller is not told whether the text converted.
void CheckCellText(CellRule rule, const std::string& text, Dialogs& dialogs) {
  double real = 0.0;
  std::int32_t integer = 0;
  std::string name;
  switch (rule) {
    case CellRule::None: break;
    case CellRule::Real: ParseReal(text, real, dialogs); break;
    case CellRule::Int: ParseInt(text, integer, dialogs); break;
    case CellRule::Name: ParseName(text, name, dialogs); break;
    case CellRule::Diameter: ParseDiameter(text, name, real, dialogs); break;
  }
}

void MarkCellEdited(Document& doc, TableKind table, int col) {
  switch (table) {
    case TableKind::Network:
      doc.flags.DataModified = true;
      // The range test relies on NodeDemand, Terrain, X and Y being neighbours in the column order
      // (8 to 11). An edit in column 9 makes the node records stale, while one in column 7, the
      // segment demand, only marks the data modified.
      if (col == Grid::StartNode || col == Grid::EndNode ||
          (col >= Grid::NodeDemand && col <= Grid::Y)) {
        doc.flags.NodeDataStale = true;
      }
      break;
    case TableKind::Sources: doc.flags.DataModified = true; break;
    case TableKind::PipeCatalogue:
      // Prices have a flag of their own, so a changed price alone does not mark the rest of the
      // catalogue as modified.
      if (col == RurGrid::Price) {
        doc.flags.PriceListModified = true;
      } else {
        doc.flags.PipeCatalogueModified = true;
      }
      break;
  }
  // Runs for all three tables, so even a new price invalidates the results.
  InvalidateResults(doc);
}

void EditCell(Document& doc, TableKind table, int row, int col, std::string text,
              Dialogs& dialogs) {
  TextGrid& grid = table == TableKind::Network   ? doc.grid
                   : table == TableKind::Sources ? doc.zrodlaGrid
                                                 : doc.rurGrid;
  // The flags first: an edit of the network table hides the result columns.
  MarkCellEdited(doc, table, col);
  // The text is stored before it is checked and stays when the check reports it, so code that
  // reads the cell later must cope with text that does not convert.
  grid.SetText(row, col, text);
  CheckCellText(ColumnRule(table, col), text, dialogs);
}

int DuplicateNumberRow(const Document& doc, int row) {
  const TextGrid& grid = doc.grid;
  // Rows without a number are not duplicates of each other. 0 can mean "none" because the search
  // starts at row 1.
  if (TrimSpaces(grid.Text(row, Grid::Number)).empty()) return 0;
  // As names, "7" and "07" differ, while two numbers that agree in their first 16 characters are
  // equal.
  const std::string number = CellName(grid.Text(row, Grid::Number));
  for (int q = 1; q < grid.RowCount(); ++q) {
    if (q != row && CellName(grid.Text(q, Grid::Number)) == number) return q;
  }
  return 0;
}

bool CheckDuplicateNumber(const Document& doc, int row, Dialogs& dialogs) {
  const int other = DuplicateNumberRow(doc, row);
  if (other == 0) return true;
  dialogs.Information("W wierszach " + IntText(other) + " , " + IntText(row) +
                      " powtarzają się numery odcinka.");
  return false;
}

void TakeEndNodeData(Document& doc, int row) {
  TextGrid& grid = doc.grid;
  const std::string end = CellName(grid.Text(row, Grid::EndNode));
  // Without this, a row with a blank end node would match the other blank ones and take their
  // data.
  if (end.empty()) return;
  const TextGrid& sources = doc.zrodlaGrid;
  bool changed = false;
  for (int s = 1; s < sources.RowCount(); ++s) {
    // There is no break here, so the last source of that name wins, and the row loop below then
    // overrides it. With terrain "120" in the source and "118" in another row ending there, the
    // cell ends as "118".
    if (CellName(sources.Text(s, ZrodlaGrid::Name)) != end) continue;
    // `|=` still calls Replace once `changed` is true; a short-circuit `||` would skip the
    // remaining copies.
    changed |= Replace(grid, row, Grid::Terrain, sources.Text(s, ZrodlaGrid::Terrain));
    changed |= Replace(grid, row, Grid::X, sources.Text(s, ZrodlaGrid::X));
    changed |= Replace(grid, row, Grid::Y, sources.Text(s, ZrodlaGrid::Y));
    changed |= Replace(grid, row, Grid::NodeDemand, "0");
  }
  for (int q = 1; q < grid.RowCount(); ++q) {
    if (q == row || CellName(grid.Text(q, Grid::EndNode)) != end) continue;
    for (int c : {Grid::Terrain, Grid::NodeDemand, Grid::X, Grid::Y})
      changed |= Replace(grid, row, c, grid.Text(q, c));
    break;
  }
  // Terrain stands for whichever of the four cells changed: any of them has to make the node
  // records stale.
  if (changed) MarkCellEdited(doc, TableKind::Network, Grid::Terrain);
}

void PropagateEndNodeData(Document& doc, int row, int col) {
  TextGrid& grid = doc.grid;
  const std::string end = CellName(grid.Text(row, Grid::EndNode));
  // A row without an end node shares its data with nothing, not even an unnamed source row.
  if (end.empty()) return;
  const std::string value = grid.Text(row, col);
  bool rowsChanged = false;
  for (int q = 1; q < grid.RowCount(); ++q) {
    // The loop also meets `row` itself, where the text is already equal and Replace reports no
    // change.
    if (CellName(grid.Text(q, Grid::EndNode)) == end) rowsChanged |= Replace(grid, q, col, value);
  }
  TextGrid& sources = doc.zrodlaGrid;
  bool sourcesChanged = false;
  for (int s = 1; s < sources.RowCount(); ++s) {
    if (CellName(sources.Text(s, ZrodlaGrid::Name)) != end) continue;
    // All three source cells are refreshed whichever column was left, so a source that had drifted
    // from the row is brought back into line too.
    sourcesChanged |= Replace(sources, s, ZrodlaGrid::Terrain, grid.Text(row, Grid::Terrain));
    sourcesChanged |= Replace(sources, s, ZrodlaGrid::X, grid.Text(row, Grid::X));
    sourcesChanged |= Replace(sources, s, ZrodlaGrid::Y, grid.Text(row, Grid::Y));
  }
  if (rowsChanged) MarkCellEdited(doc, TableKind::Network, col);
  if (sourcesChanged) MarkCellEdited(doc, TableKind::Sources, ZrodlaGrid::Terrain);
}

bool LeaveGridCell(Document& doc, int row, int col, int newRow, Dialogs& dialogs) {
  switch (col) {
    case Grid::Number:
      // Refusing here, before the margin is touched, leaves the "*" on the row where the cursor
      // stays.
      if (!CheckDuplicateNumber(doc, row, dialogs)) return false;
      break;
    case Grid::EndNode: TakeEndNodeData(doc, row); break;
    case Grid::NodeDemand:
    case Grid::Terrain:
    case Grid::X:
    case Grid::Y: PropagateEndNodeData(doc, row, col); break;
    case Grid::NumberRepeated:
      // While results are shown, leaving this cell rewrites it from the Number column, so anything
      // typed over it is lost.
      if (doc.flags.ResultsShown)
        doc.grid.SetText(row, Grid::NumberRepeated, doc.grid.Text(row, Grid::Number));
      break;
    default: break;
  }
  // Clearing comes before setting, so a move within one row (`newRow` equal to `row`) still ends
  // with the mark in place.
  doc.grid.SetText(row, Grid::Margin, "");
  doc.grid.SetText(newRow, Grid::Margin, "*");
  return true;
}

void LeaveSourceCell(Document& doc, int row, int col, int newRow) {
  TextGrid& sources = doc.zrodlaGrid;
  const std::string name = CellName(sources.Text(row, ZrodlaGrid::Name));
  if (col == ZrodlaGrid::Name && !name.empty()) {
    const TextGrid& grid = doc.grid;
    bool changed = false;
    for (int r = 1; r < grid.RowCount(); ++r) {
      // The row's own terrain and position cells describe its end node, so the start node's values
      // must come from the record. The cell's text has to name the node as well, and a row without
      // a record is passed over.
      const TdaneNWP* start = grid.Record<TdaneNWP>(r, Grid::StartNode);
      if (start != nullptr && CellName(grid.Text(r, Grid::StartNode)) == name) {
        changed |= Replace(sources, row, ZrodlaGrid::Terrain, FormatFixed(start->Terrain, 15, 2));
        changed |= Replace(sources, row, ZrodlaGrid::X, IntText(start->X));
        changed |= Replace(sources, row, ZrodlaGrid::Y, IntText(start->Y));
      }
      if (CellName(grid.Text(r, Grid::EndNode)) == name) {
        changed |= Replace(sources, row, ZrodlaGrid::Terrain, grid.Text(r, Grid::Terrain));
        changed |= Replace(sources, row, ZrodlaGrid::X, grid.Text(r, Grid::X));
        changed |= Replace(sources, row, ZrodlaGrid::Y, grid.Text(r, Grid::Y));
      }
    }
    if (changed) MarkCellEdited(doc, TableKind::Sources, ZrodlaGrid::Terrain);
  }
  sources.SetText(row, ZrodlaGrid::Margin, "");
  sources.SetText(newRow, ZrodlaGrid::Margin, "*");
}

// No data rule runs here. The old mark is cleared first, so staying in the same row keeps it.
void LeavePipeCell(Document& doc, int row, int newRow) {
  doc.rurGrid.SetText(row, RurGrid::Margin, "");
  doc.rurGrid.SetText(newRow, RurGrid::Margin, "*");
}

}  // namespace telva
