// The rules run while the tables are edited: each column's check while typing, the state
// an edit leaves, and the consistency rules run when a cell of the network table is left.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/Validation.h"

#include <string>

namespace telva {

enum class CellRule { None, Real, Int, Name, Diameter };

// The rule by which a typed cell is checked.
CellRule ColumnRule(TableKind table, int col);

// Checks a text by a rule, only to report it (the parsed value is discarded).
void CheckCellText(CellRule rule, const std::string& text, Dialogs& dialogs);

// A cell typed by the user: stores the text as typed, reports it by its column's rule and
// sets the state flags of an edit of that table.
void EditCell(Document& doc, TableKind table, int row, int col, std::string text, Dialogs& dialogs);

// Sets the state flags that an edit of the table's cell leaves.
void MarkCellEdited(Document& doc, TableKind table, int col);

// The first other row whose segment number (compared as a name) equals that of `row`, or 0.
int DuplicateNumberRow(const Document& doc, int row);
// Column 1 left: a repeated number is reported and the move refused (false).
bool CheckDuplicateNumber(const Document& doc, int row, Dialogs& dialogs);
// Column 4 left: the row takes its end node's data from a source of that name, then from
// the first other row ending in the same node.
void TakeEndNodeData(Document& doc, int row);
// Columns 8..11 left: the value goes to every row ending in the same node, and terrain and
// position to the source of that name.
void PropagateEndNodeData(Document& doc, int row, int col);

// The selection leaves cell (row, col) of the network table for row `newRow`: runs the
// rule of the column, then moves the current-row mark "*" of the margin. Returns false
// when the move is refused (the cursor stays in the cell).
bool LeaveGridCell(Document& doc, int row, int col, int newRow, Dialogs& dialogs);

// The selection leaves cell (row, col) of the sources table for row `newRow`: after the name
// (column 1) the source takes its node's data from the network table (terrain, fixed with 2
// decimals, and position of a start-node record; columns 9..11 of a row ending there; later
// rows win), then the current-row mark "*" of the margin moves.
void LeaveSourceCell(Document& doc, int row, int col, int newRow);
// The current-row mark of the pipe catalogue moves from `row` to `newRow`.
void LeavePipeCell(Document& doc, int row, int newRow);

}  // namespace telva
