// The commands that change the tables of the main window row by row: insert, delete, clear,
// move, copy and fill, withdraw, reverse, "Dn=0", navigation, the launchers of the
// local-loss preview and the pump chart, and the deleting of "Moja trasa" nodes. Each
// command changes the document, asks and tells through Dialogs, and returns what the
// window must do with its controls.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/TextGrid.h"
#include "model/Validation.h"

#include <optional>
#include <string>

namespace telva {

// What the window does after a command. Rows and columns are grid coordinates.
struct CommandOutcome {
  bool tableChanged = false;  // rows or texts changed: the views follow the grid
  int currentRow = 0;         // the row to make current; 0 keeps it
  int currentCol = 0;         // the column to make current; 0 keeps it
  bool focusTable = false;    // the table takes the focus
  bool redrawRow = false;     // the current row is drawn again (withdrawn mark)
  bool routeChanged = false;  // "Moja trasa" changed: the list follows it
};

// One row of the network table as it was when copied: its texts and copies of its records.
// Empty until the first copy; never shares a record with the table.
struct RowClipboard {
  std::optional<TextGrid::Row> cells;
};

// The table the insert and delete commands act on on a page (pipe catalogue, sources,
// network table), or none.
std::optional<TableKind> PageTableKind(Page page);
TextGrid& TableOf(Document& doc, TableKind table);

// New empty row after the last; it becomes current in column 1. `roughness` is the text of
// the roughness edit, written into column 12 of a new network row.
CommandOutcome InsertRowAtEnd(Document& doc, TableKind table, const std::string& roughness);
// New empty row at `row`; the rows from there on move down with their records.
CommandOutcome InsertRowBetween(Document& doc, TableKind table, int row,
                                const std::string& roughness);
// Removes `row` (the sources and the network table ask first). The only row of a table is
// emptied instead, leaving a count of 0 and, for sources and segments, the new-row texts.
CommandOutcome DeleteRow(Document& doc, TableKind table, int row, const std::string& roughness,
                         Dialogs& dialogs);
// Empties the network table after the question; nothing without counted rows.
CommandOutcome ClearNetworkTable(Document& doc, const std::string& roughness, Dialogs& dialogs);
// A row dragged by its margin from `from` to `to`, with its records and its current-row
// mark; the row holding the mark becomes current.
CommandOutcome MoveTableRow(Document& doc, TableKind table, int from, int to);

// Copies `row` of the network table into the clipboard, replacing what it held.
void CopyGridRow(const Document& doc, int row, RowClipboard& clipboard);
// Fills `row` of the network table from the clipboard. Refused while the row has a segment
// number; a number repeated afterwards is reported.
CommandOutcome FillGridRow(Document& doc, int row, const RowClipboard& clipboard, Dialogs& dialogs);

// A fresh list of 21 kinds holding Param1, Param2 and Count of every kind with pieces in
// `from` (coefficients are computed again by the calculation).
TMOporList CopyLocalLossPieces(const TMOporList& from);

// Toggles the withdrawn mark of `row` of the network table; the row is redrawn.
CommandOutcome ToggleWithdrawn(Document& doc, int row);
// Reverses `row` of the network table (ReverseRow) and marks the table changed.
CommandOutcome ReverseCurrentRow(Document& doc, int row, Dialogs& dialogs);
// Reverses every counted segment whose last computed flow (column 15) is below 0; the flow
// cells stay, so a second run without a calculation reverses them back.
CommandOutcome ReverseNegativeRows(Document& doc, Dialogs& dialogs);
// "Dn=0": after the question every diameter that is not withdrawn and whose name does not
// begin with I or i becomes "0" with the same Vmax, written for the current criterion.
CommandOutcome ResetDiameters(Document& doc, Dialogs& dialogs);

// The four navigation buttons of the network table.
enum class GridJump { LastRow, FirstRow, FirstColumn, LastColumn };
CommandOutcome NavigateGrid(const Document& doc, GridJump jump, int row, int col);

// "Podgląd oporów miejscowych" and "Charakterystyka pompy": true when the row has a
// local-loss list, respectively a pump list, and the window is to be shown; otherwise the
// message naming the segment.
bool LocalLossPreviewAvailable(const Document& doc, int row, Dialogs& dialogs);
bool PumpChartAvailable(const Document& doc, int row, Dialogs& dialogs);

// "Kasuj ostatni węzeł" and "Kasuj całą trasę": true when the route changed.
bool DeleteLastRouteNode(Document& doc);
bool DeleteRoute(Document& doc);

}  // namespace telva
