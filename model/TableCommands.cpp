/*
 * Carries out the table commands on the Document: inserting, deleting, moving, copying and
 * reversing rows, resetting diameters, moving the cursor and shortening the route. Commands that
 * change a table return a CommandOutcome telling the caller what to redraw and where the cursor
 * goes; a refused question gives a default outcome. Three things have to stay in step: the grid's
 * rows, the row counter in doc.counts and the "*" in the margin of the current row. Row 1 is never
 * removed, so a counter of 0 stands for a table with one unfilled data row.
 */
#include "model/TableCommands.h"

#include "model/CellRules.h"
#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/RowReversal.h"
#include "model/Tables.h"

#include <algorithm>
#include <cassert>

namespace telva {
namespace {

constexpr const char* kDeleteRowQuestion = "Czy skasować wskazany wiersz?";
constexpr const char* kClearTableQuestion =
    "Czy na pewno chcesz wyzerować całą Tabelę Opisu Sieci?";
constexpr const char* kResetDiametersQuestion =
    "Czy wyzerować średnice nominalne we wszystkich odcinkach dla ponownego doboru?";
constexpr const char* kFillNeedsEmptyRow =
    "W celu wprowadzenia danych ze schowka do nowego wiersza trzeba najpierw utworzyć pusty "
    "wiersz.\rW celu wprowadzenia danych ze schowka do istniejącego wiersza wystarczy "
    "wykasować numer odcinka w tym wierszu.";
// Spaces between "0" and the Vmax of a unit-loss diameter cell written by "Dn=0".
constexpr int kResetVmaxPadding = 27;

// Returns a reference, so callers write the counter through it. Network leaves the switch and is
// served by the last return.
int& CountOf(Document& doc, TableKind table) {
  switch (table) {
    case TableKind::PipeCatalogue: return doc.counts.PipeCount;
    case TableKind::Sources: return doc.counts.SourceCount;
    case TableKind::Network: break;
  }
  return doc.counts.SegmentRowCount;
}

// The network table was changed by a command: analysis stale, results hidden, data changed.
void MarkGridChanged(Document& doc) {
  doc.flags.DataModified = true;
  InvalidateResults(doc);
}

// Texts of a new network row; column 14 tells whether the row already carries pumps.
void FillNewSegmentRow(Document& doc, int row, const std::string& roughness) {
  TextGrid& grid = doc.grid;
  FillNewGridRow(grid, row, doc.settings);
  grid.SetText(row, Grid::Roughness, roughness);
  grid.SetText(row, Grid::Pump, grid.Record<TPompaList>(row, Grid::Pump) != nullptr ? "jest" : "-");
}

// `roughness` matters for the network table alone; a new catalogue row gets no texts.
void FillNewRow(Document& doc, TableKind table, int row, const std::string& roughness) {
  switch (table) {
    case TableKind::PipeCatalogue: break;
    case TableKind::Sources: FillNewZrodlaRow(doc.zrodlaGrid, row); break;
    case TableKind::Network: FillNewSegmentRow(doc, row, roughness); break;
  }
}

// Removes the current row; returns the row that is current afterwards.
int RemoveCurrentRow(Document& doc, TableKind table, int row) {
  TextGrid& grid = TableOf(doc, table);
  int& count = CountOf(doc, table);
  // With just the heading and one data row left, that row is emptied instead of removed, and the
  // counter drops to 0 although RowCount stays at 2.
  if (grid.RowCount() <= 2) {
    grid.ClearRow(1);
    grid.SetText(1, Grid::Margin, "*");
    count = 0;
    return 1;
  }
  // Has to be known before the removal changes RowCount. With data rows 1..4, deleting row 4 makes
  // row 3 current; deleting row 2 leaves 2 current, which is the former row 3.
  const bool wasLast = row == grid.RowCount() - 1;
  grid.RemoveRow(row);
  const int current = wasLast ? row - 1 : row;
  grid.SetText(current, Grid::Margin, "*");
  count = grid.RowCount() - 1;
  return current;
}

// Gives for example "7 (A - B)" for segment 7 from A to B.
std::string SegmentText(const Document& doc, int row) {
  const TextGrid& grid = doc.grid;
  return grid.Text(row, Grid::Number) + " (" + grid.Text(row, Grid::StartNode) + " - " +
         grid.Text(row, Grid::EndNode) + ")";
}

bool BeginsWithI(const std::string& name) {
  return !name.empty() && (name.front() == 'I' || name.front() == 'i');
}

}  // namespace

// Starts from a fresh standard list and carries over the parameters and count of each piece in
// use, placed by its kind. Pieces with a count of 0 or less, or of a kind without an index, are
// dropped; if a kind occurs twice, the later piece wins.
TMOporList CopyLocalLossPieces(const TMOporList& from) {
  TMOporList list = NewLocalLossList();
  for (const TMOpor& item : from.Items) {
    if (item.Count <= 0) continue;
    const int index = LocalLossIndexOfKind(item.Kind);
    if (index < 0) continue;
    TMOpor& to = list.Items[static_cast<std::size_t>(index)];
    to.Param1 = item.Param1;
    to.Param2 = item.Param2;
    to.Count = item.Count;
  }
  return list;
}

// A page without an editable table gives nullopt, so callers must test the result before using it.
std::optional<TableKind> PageTableKind(Page page) {
  switch (page) {
    case Page::PipeCatalogue: return TableKind::PipeCatalogue;
    case Page::DataI: return TableKind::Sources;
    case Page::NetworkTable: return TableKind::Network;
    default: return std::nullopt;
  }
}

TextGrid& TableOf(Document& doc, TableKind table) {
  switch (table) {
    case TableKind::PipeCatalogue: return doc.rurGrid;
    case TableKind::Sources: return doc.zrodlaGrid;
    case TableKind::Network: break;
  }
  return doc.grid;
}

CommandOutcome InsertRowAtEnd(Document& doc, TableKind table, const std::string& roughness) {
  TextGrid& grid = TableOf(doc, table);
  // The old RowCount is both the index of the new row and the new number of data rows: a heading
  // and 3 rows give RowCount 4, so row 4 is added and the counter becomes 4. With an unfilled row
  // 1 and counter 0 the counter goes to 2, as row 1 then counts too.
  const int row = grid.RowCount();
  grid.InsertRow(row);
  CountOf(doc, table) = row;
  FillNewRow(doc, table, row, roughness);
  return {.tableChanged = true, .currentRow = row, .currentCol = 1, .focusTable = true};
}

CommandOutcome InsertRowBetween(Document& doc, TableKind table, int row,
                                const std::string& roughness) {
  TextGrid& grid = TableOf(doc, table);
  assert(row >= 1 && row < grid.RowCount());
  // The marker is taken off first, since the insertion pushes this row to row + 1 and the new row
  // takes over its index and the "*".
  grid.SetText(row, Grid::Margin, "");
  grid.InsertRow(row);
  CountOf(doc, table) = grid.RowCount() - 1;
  grid.SetText(row, Grid::Margin, "*");
  FillNewRow(doc, table, row, roughness);
  return {.tableChanged = true, .currentRow = row, .currentCol = 1, .focusTable = true};
}

CommandOutcome DeleteRow(Document& doc, TableKind table, int row, const std::string& roughness,
                         Dialogs& dialogs) {
  // No question is asked here for the pipe catalogue.
  if (table != TableKind::PipeCatalogue && !dialogs.AskYesNo(kDeleteRowQuestion)) return {};
  const int current = RemoveCurrentRow(doc, table, row);
  CommandOutcome outcome{
      .tableChanged = true, .currentRow = current, .currentCol = 0, .focusTable = true};
  switch (table) {
    case TableKind::PipeCatalogue:
      if (doc.counts.PipeCount > 0) {
        doc.flags.PipeCatalogueModified = true;
        InvalidateResults(doc);
      }
      break;
    case TableKind::Sources:
      doc.flags.DataModified = true;
      InvalidateResults(doc);
      // The remaining row gets the texts of a new source, yet the counter stays 0.
      if (doc.counts.SourceCount == 0) FillNewZrodlaRow(doc.zrodlaGrid, 1);
      break;
    case TableKind::Network:
      MarkGridChanged(doc);
      // The last segment was emptied, not removed, so it is refilled as a new row and the cursor
      // goes to its first input column instead of column 0.
      if (doc.counts.SegmentRowCount == 0) {
        FillNewSegmentRow(doc, 1, roughness);
        outcome.currentRow = 1;
        outcome.currentCol = 1;
      }
      break;
  }
  return outcome;
}

CommandOutcome ClearNetworkTable(Document& doc, const std::string& roughness, Dialogs& dialogs) {
  // The question is asked only when there is a counted row to clear.
  if (doc.counts.SegmentRowCount < 1 || !dialogs.AskYesNo(kClearTableQuestion)) return {};
  TextGrid& grid = doc.grid;
  // Cuts the table to the heading and row 1; that row is then emptied and given the texts of a new
  // one.
  grid.SetRowCount(2);
  grid.ClearRow(1);
  FillNewGridRow(grid, 1, doc.settings);
  grid.SetText(1, Grid::Roughness, roughness);
  grid.SetText(1, Grid::Margin, "*");
  InvalidateResults(doc);
  doc.counts.SegmentRowCount = 0;
  return {.tableChanged = true, .currentRow = 1, .currentCol = 1, .focusTable = true};
}

CommandOutcome MoveTableRow(Document& doc, TableKind table, int from, int to) {
  TextGrid& grid = TableOf(doc, table);
  assert(from >= 1 && from < grid.RowCount() && to >= 1 && to < grid.RowCount());
  if (from == to) return {};
  grid.MoveRow(from, to);
  if (table == TableKind::Network) MarkGridChanged(doc);
  CommandOutcome outcome{.tableChanged = true};
  // The marked row may have shifted although it was not the one moved: if row 3 is current and row
  // 1 goes to 5, the marker ends up in row 2. So it is searched for rather than computed.
  for (int r = 1; r < grid.RowCount(); ++r) {
    if (grid.Text(r, Grid::Margin) == "*") {
      outcome.currentRow = r;
      break;
    }
  }
  return outcome;
}

// Takes the row whole, because its cells carry records such as local losses and pumps besides
// their text.
void CopyGridRow(const Document& doc, int row, RowClipboard& clipboard) {
  clipboard.cells = doc.grid.RowAt(row);
}

CommandOutcome FillGridRow(Document& doc, int row, const RowClipboard& clipboard,
                           Dialogs& dialogs) {
  if (!clipboard.cells) return {};
  TextGrid& grid = doc.grid;
  // An empty segment number is the sign that a row may be overwritten; anything in that cell
  // blocks the command.
  if (!grid.Text(row, Grid::Number).empty()) {
    dialogs.Information(kFillNeedsEmptyRow);
    return {};
  }
  // Works on a copy, so the clipboard keeps its contents for another fill.
  TextGrid::Row cells = *clipboard.cells;
  for (Cell& cell : cells) {
    if (const auto* losses = cell.record.Get<TMOporList>()) {
      // The new list is complete before the assignment replaces the record that `losses` points
      // into.
      cell.record = CopyLocalLossPieces(*losses);
    }
  }
  grid.SetRow(row, std::move(cells));
  MarkGridChanged(doc);
  // A repeated number is reported but not refused. Copying segment 7 from row 2 into row 5 brings
  // the number along, so the message names rows 2 and 5.
  if (const int other = DuplicateNumberRow(doc, row); other != 0) {
    dialogs.Information("W wierszach " + IntText(other) + " , " + IntText(row) +
                        " powtarzają się numery odcinka!");
  }
  return {.tableChanged = true};
}

CommandOutcome ToggleWithdrawn(Document& doc, int row) {
  // A row without a mark gets its record here, so the command works on a segment that was never
  // withdrawn.
  TWycof& mark = doc.grid.EnsureRecord<TWycof>(row, Grid::Number);
  mark.Withdrawn = !mark.Withdrawn;
  MarkGridChanged(doc);
  return {.tableChanged = true, .redrawRow = true};
}

CommandOutcome ReverseCurrentRow(Document& doc, int row, Dialogs& dialogs) {
  ReverseRow(doc, row, dialogs);
  // ReverseRow sets no flags itself, so each caller has to do it.
  MarkGridChanged(doc);
  return {.tableChanged = true};
}

CommandOutcome ReverseNegativeRows(Document& doc, Dialogs& dialogs) {
  CommandOutcome outcome;
  // The counter limits the loop too, so the unfilled row of an empty table is passed over.
  const int last = std::min(doc.counts.SegmentRowCount, doc.grid.RowCount() - 1);
  for (int r = 1; r <= last; ++r) {
    const std::string flow = TrimSpaces(doc.grid.Text(r, Grid::Flow));
    double value = 0.0;
    // Empty or unreadable flows are skipped, and the negated comparison also leaves out zero and a
    // value that is no number.
    if (flow.empty() || !StrToReal(flow, value) || !(value < 0.0)) continue;
    ReverseRow(doc, r, dialogs);
    // Runs inside the loop, so the flow texts of the later rows must outlast InvalidateResults.
    MarkGridChanged(doc);
    outcome.tableChanged = true;
  }
  return outcome;
}

CommandOutcome ResetDiameters(Document& doc, Dialogs& dialogs) {
  if (!dialogs.AskYesNo(kResetDiametersQuestion)) return {};
  MarkGridChanged(doc);
  TextGrid& grid = doc.grid;
  const bool byUnitLoss = doc.settings.SizingCriterion;
  const int last = std::min(doc.counts.SegmentRowCount, grid.RowCount() - 1);
  for (int r = 1; r <= last; ++r) {
    // Withdrawn segments keep their diameter, as do those whose diameter name begins with "I" or
    // "i".
    if (SegmentIsWithdrawn(grid, r)) continue;
    std::string name;
    double vmax = 1.0;
    CellDiameter(grid.Text(r, Grid::Diameter), name, vmax);
    if (BeginsWithI(name)) continue;
    // The name becomes "0" while the Vmax read from the old cell is written back, so the limit for
    // the new selection is kept.
    grid.SetText(r, Grid::Diameter, DiameterCellText("0", vmax, byUnitLoss, kResetVmaxPadding));
  }
  return {.tableChanged = true};
}

CommandOutcome NavigateGrid(const Document& doc, GridJump jump, int row, int col) {
  CommandOutcome outcome{.currentRow = row, .currentCol = col, .focusTable = true};
  switch (jump) {
    case GridJump::LastRow: outcome.currentRow = doc.grid.RowCount() - 1; break;
    case GridJump::FirstRow: outcome.currentRow = 1; break;
    case GridJump::FirstColumn: outcome.currentCol = 1; break;
    case GridJump::LastColumn:
      // The result columns can be reached only while results are shown; otherwise the jump stops
      // at the last input column. Both constants are counts, hence the - 1.
      outcome.currentCol =
          doc.flags.ResultsShown ? Grid::kFullColCount - 1 : Grid::kInputColCount - 1;
      break;
  }
  return outcome;
}

bool LocalLossPreviewAvailable(const Document& doc, int row, Dialogs& dialogs) {
  // The presence of the record decides, not whether any piece in it has a count above 0.
  if (doc.grid.Record<TMOporList>(row, Grid::LocalLosses) != nullptr) return true;
  dialogs.Information("Nie zadeklarowano oporów miejscowych w odcinku " + SegmentText(doc, row));
  return false;
}

bool PumpChartAvailable(const Document& doc, int row, Dialogs& dialogs) {
  if (doc.grid.Record<TPompaList>(row, Grid::Pump) != nullptr) return true;
  dialogs.Information("Nie ma pompy w odcinku " + SegmentText(doc, row));
  return false;
}

// Taking nodes off the end alone keeps the remaining neighbours joined by their segments. An empty
// route returns false and leaves DataModified as it was.
bool DeleteLastRouteNode(Document& doc) {
  if (doc.route.empty()) return false;
  doc.route.pop_back();
  doc.flags.DataModified = true;
  return true;
}

bool DeleteRoute(Document& doc) {
  if (doc.route.empty()) return false;
  doc.route.clear();
  // The data file has changed, but the results are not invalidated.
  doc.flags.DataModified = true;
  return true;
}

}  // namespace telva
