// Validation of whole tables before they are used, saved or left, and the node records of
// the network table.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/TextGrid.h"

#include <string>

namespace telva {

enum class RowStatus { Valid = 0, CellError = 1, Incomplete = 2, Empty = 3 };

// Which kind of fault a CellError is.
enum class CellFault {
  None,
  NotNumber,    // not a real or an integer
  NameTooLong,  // longer than the name limit
  NumberRange,  // a segment number outside 1..kMaxSegmentNumber
  Impossible,   // pipe dimensions no pipe can have (PipeDimensionFault)
};

struct RowCheck {
  RowStatus status = RowStatus::Valid;
  int column = 0;  // the offending column of a CellError
  CellFault fault = CellFault::None;
};

enum class TableKind { PipeCatalogue, Sources, Network };

// The largest outside diameter and wall thickness [mm] the pipe catalogue file holds: its
// 10-character fields, of which the wall's first one is a separator.
inline constexpr double kMaxPipeOutsideDiameter = 9999999.99;
inline constexpr double kMaxPipeWallThickness = 999999.99;

// Why a pipe of outside diameter `outside` and wall thickness `wall` [mm] cannot exist or
// cannot be stored (a Polish phrase: no positive diameter, a negative wall, a wall leaving
// no bore, a number beyond the file's field); empty when it can.
std::string PipeDimensionFault(double outside, double wall);

// The table a grid is, told by its number of columns: 7 or more the network table, 6 the
// sources, anything else the pipe catalogue.
TableKind KindOfGrid(const TextGrid& grid);

// Checks one row of one table.
RowCheck ValidateRow(const TextGrid& grid, int row, int maxName = 16);

struct TableValidation {
  int rowCount = 0;
  bool hasErrors = false;
  bool rowsRemoved = false;  // empty rows were removed (the ellipsis button must hide)
};

// Validates a whole table of the document: reports cell errors by message, incomplete rows
// into the analysis report, removes empty rows with their records, and for the sources
// passes terrain and position to the start-node records of the network table. Stores the
// row count and the error flag of the table in the document.
TableValidation ValidateTable(Document& doc, TableKind table, Dialogs& dialogs);

// The validation run when the user turns to the calculation page: network table (with
// "W wierszach a , b powtarzają się numery odcinka." for the first repeated segment number,
// an error of the table), sources, pipe catalogue in this order, then a report line for a
// network table without segments, or "Brak opisu źródeł" for a network without sources.
// True when no table has errors.
bool ValidateCalculationTables(Document& doc, Dialogs& dialogs);

// Attaches the records of columns 2, 3 and 4 to rows 1..rowCount of the network table: the
// start-node data taken from the first row ending in that node (else, with withSources,
// from the source of that name, else zero), the direction record and the exact end-node
// position where missing.
void BuildNodeObjects(Document& doc, int sourceCount, int rowCount, bool withSources);

// BuildNodeObjects without sources over the counted rows when the node data are stale;
// clears the flag.
void RefreshNodeObjects(Document& doc);

}  // namespace telva
