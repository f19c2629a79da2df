/*
 * Checks the rows of the network, source and pipe catalogue tables and prepares the node records
 * attached to the network rows. ValidateRow sorts a row into empty, incomplete or a content check
 * chosen by table kind; ValidateTable runs it down a table, turns faults into messages and report
 * lines, and stores the row count and error flag in the document. ValidateCalculationTables does
 * this for the three tables in turn and looks for repeated segment numbers. BuildNodeObjects turns
 * cells into records, and RefreshNodeObjects runs it with the stored counts, so those counts must
 * match the grid by then.
 */
#include "model/Validation.h"

#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/Utf8.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace telva {

namespace {

// Blank means no text or nothing but spaces; a tab makes the cell filled. Looking at the first
// character settles a cell that begins with text without a search.
bool IsEmptyCell(const TextGrid& grid, int row, int col) {
  const std::string_view text = grid.TextView(row, col);
  return text.empty() || (text.front() == ' ' && text.find_first_not_of(' ') == text.npos);
}

bool IsReal(std::string_view text) {
  double value = 0.0;
  return StrToReal(text, value);
}

bool IsInt(std::string_view text, std::int32_t& value) {
  return StrToInt(TrimSpacesView(text), value);
}

bool IsInt(std::string_view text) {
  std::int32_t value = 0;
  return IsInt(text, value);
}

// Leading columns that decide whether a row is empty or incomplete.
int LeadingColumns(TableKind kind) {
  switch (kind) {
    case TableKind::Network: return 6;
    case TableKind::Sources: return 2;
    case TableKind::PipeCatalogue: return 3;
  }
  return 0;
}

const char* TablePhrase(TableKind kind) {
  switch (kind) {
    case TableKind::Network: return " w tabeli opisu sieci";
    case TableKind::Sources: return " w tabeli źródeł";
    case TableKind::PipeCatalogue: return " w katalogu rur";
  }
  return "";
}

// Overwrites whatever fault the row had, so when a check calls it several times the last call
// decides which column and fault are reported.
void Mark(RowCheck& check, int col, CellFault fault) {
  check.status = RowStatus::CellError;
  check.column = col;
  check.fault = fault;
}

// PipeDimensionFault of a pipe row whose two numbers convert.
std::string PipeRowFault(const TextGrid& grid, int row) {
  double outside = 0.0;
  double wall = 0.0;
  StrToReal(grid.TextView(row, RurGrid::OutsideDiameter), outside);
  StrToReal(grid.TextView(row, RurGrid::WallThickness), wall);
  return PipeDimensionFault(outside, wall);
}

// A later fault replaces an earlier one: with an overlong symbol and an unreadable wall, the wall
// is what gets reported. The dimension and price checks run only while the row is still valid, so
// they never hide a fault found before them.
RowCheck CheckPipeRow(const TextGrid& grid, int row, int maxName) {
  RowCheck check;
  if (Utf8Length(TrimSpacesView(grid.TextView(row, RurGrid::Dn))) >
      static_cast<std::size_t>(maxName)) {
    Mark(check, RurGrid::Dn, CellFault::NameTooLong);
  }
  for (int c : {RurGrid::OutsideDiameter, RurGrid::WallThickness}) {
    if (!IsReal(grid.TextView(row, c))) Mark(check, c, CellFault::NotNumber);
  }
  // The status test must come first: PipeRowFault ignores whether its conversions succeed, so its
  // answer means something only once both numbers are known to be readable.
  if (check.status == RowStatus::Valid && !PipeRowFault(grid, row).empty())
    Mark(check, RurGrid::WallThickness, CellFault::Impossible);
  // A price is optional; one that is given is a number of zł/m, never below 0.
  if (const std::string_view price = TrimSpacesView(grid.TextView(row, RurGrid::Price));
      !price.empty() && check.status == RowStatus::Valid) {
    double value = 0.0;
    if (!StrToReal(price, value)) {
      Mark(check, RurGrid::Price, CellFault::NotNumber);
    } else if (!(value >= 0.0)) {
      // Written as a negated comparison so that a NaN, which compares false with everything, is
      // refused together with negative prices. A price of 0 passes.
      Mark(check, RurGrid::Price, CellFault::Impossible);
    }
  }
  return check;
}

// All five cells are examined without an early return, so the last failing one is reported: the
// name first, then the two real numbers, then the integer coordinates. An overlong name is
// therefore reported only when every number can be read.
RowCheck CheckSourceRow(const TextGrid& grid, int row, int maxName) {
  RowCheck check;
  if (Utf8Length(TrimSpacesView(grid.TextView(row, ZrodlaGrid::Name))) >
      static_cast<std::size_t>(maxName)) {
    Mark(check, ZrodlaGrid::Name, CellFault::NameTooLong);
  }
  for (int c : {ZrodlaGrid::Surface, ZrodlaGrid::Terrain}) {
    if (!IsReal(grid.TextView(row, c))) Mark(check, c, CellFault::NotNumber);
  }
  for (int c : {ZrodlaGrid::X, ZrodlaGrid::Y}) {
    if (!IsInt(grid.TextView(row, c))) Mark(check, c, CellFault::NotNumber);
  }
  return check;
}

// Scans the columns in order: an overlong name marks its column and the scan goes on; the
// first number that fails marks its column and ends the scan.
RowCheck CheckNetworkRow(const TextGrid& grid, int row, int maxName) {
  RowCheck check;
  // Column 0 is left out, and so is everything from kInputColCount on. Columns without a case
  // below, such as the segment name, are accepted with any content.
  for (int c = 1; c < grid.ColCount() && c < Grid::kInputColCount; ++c) {
    const std::string_view text = grid.TextView(row, c);
    switch (c) {
      case Grid::Number: {
        std::int32_t number = 0;
        if (!IsInt(text, number)) {
          Mark(check, c, CellFault::NotNumber);
          return check;
        }
        // Kept apart from NotNumber because CellErrorMessage has a separate text for a readable
        // number outside the range; 0 is already outside it.
        if (number < 1 || number > kMaxSegmentNumber) {
          Mark(check, c, CellFault::NumberRange);
          return check;
        }
        break;
      }
      case Grid::X:
      case Grid::Y:
        if (!IsInt(text)) {
          Mark(check, c, CellFault::NotNumber);
          return check;
        }
        break;
      case Grid::Length:
      case Grid::SegmentDemand:
      case Grid::NodeDemand:
      case Grid::Terrain:
      case Grid::Roughness:
        if (!IsReal(text)) {
          Mark(check, c, CellFault::NotNumber);
          return check;
        }
        break;
      case Grid::StartNode:
      case Grid::EndNode:
        // A character takes at least one byte, so a text whose byte count is within the limit
        // cannot have too many characters. The characters are counted only for longer texts: 16
        // bytes pass a limit of 16 at once, while 17 bytes may still be 16 characters when one of
        // them is "ż".
        if (text.size() > static_cast<std::size_t>(maxName) &&
            Utf8Length(text) > static_cast<std::size_t>(maxName))
          Mark(check, c, CellFault::NameTooLong);
        break;
      default: break;
    }
  }
  return check;
}

// The row argument is the number to show to the user, which can differ from the grid row when
// empty rows precede it. The text argument ends the message: the cell's content, or a phrase
// giving the reason.
std::string CellErrorMessage(TableKind kind, const RowCheck& check, int row,
                             const std::string& text) {
  const std::string r = IntText(row);
  switch (kind) {
    case TableKind::Network:
      switch (check.column) {
        case Grid::Number:
          if (check.fault == CellFault::NumberRange) {
            return "Numer odcinka spoza zakresu od 1 do " + IntText(kMaxSegmentNumber) +
                   " w wierszu " + r + " Tabeli Opisu Sieci: " + text;
          }
          return "Błąd liczby całkowitej w wierszu " + r + " Tabeli Opisu Sieci: " + text;
        case Grid::X:
        case Grid::Y:
          return "Błąd liczby całkowitej w wierszu " + r + " Tabeli Opisu Sieci: " + text;
        case Grid::StartNode:
        case Grid::EndNode:
          return "Za długa nazwa węzła lub symbol średnicy nominalnej (tylko do " +
                 IntText(kMaxNameLength) + " znaków!) " + "w wierszu " + r +
                 " Tabeli Opisu Sieci: " + text;
        default: return "Błąd liczby w wierszu " + r + " Tabeli Opisu Sieci:" + text;
      }
    case TableKind::PipeCatalogue:
      // The price shares the Impossible fault with the dimensions, so its column has to be tested
      // before the general Impossible case, which would otherwise speak of pipe dimensions.
      if (check.column == RurGrid::Price && check.fault == CellFault::Impossible)
        return "Ujemna cena w wierszu " + r + " katalogu rur: " + text;
      if (check.fault == CellFault::Impossible)
        return "Niemożliwe wymiary rury w wierszu " + r + " katalogu rur: " + text;
      if (check.column == RurGrid::Dn) {
        return "Za długi symbol średnicy nominalnej (tylko do " + IntText(kMaxNameLength) +
               " znaków!) " + "w wierszu " + r + " w katalogu rur: " + text;
      }
      return "Błąd liczby w wierszu " + r + " katalogu rur: " + text;
    case TableKind::Sources:
      switch (check.column) {
        case ZrodlaGrid::Name:
          return "Za długa nazwa węzła (tylko do " + IntText(kMaxNameLength) +
                 " znaków) w wierszu: " + r + " w tabeli źródeł " + text;
        case ZrodlaGrid::Surface:
        case ZrodlaGrid::Terrain: return "Błąd liczby w wierszu " + r + " tabeli źródeł: " + text;
        default: return "Błąd liczby całkowitej w wierszu " + r + " tabeli źródeł: " + text;
      }
  }
  return {};
}

TextGrid& GridOf(Document& doc, TableKind kind) {
  switch (kind) {
    case TableKind::Network: return doc.grid;
    case TableKind::Sources: return doc.zrodlaGrid;
    // The catalogue leaves the switch for the final return, so every path yields a valid
    // reference.
    case TableKind::PipeCatalogue: break;
  }
  return doc.rurGrid;
}

// A valid source row passes its terrain and position to the start-node records of the
// network rows that start in it.
void PassSourceToStartNodes(Document& doc, int sourceRow) {
  const std::string name = CellName(doc.zrodlaGrid.Text(sourceRow, ZrodlaGrid::Name));
  const double terrain = CellReal(doc.zrodlaGrid.TextView(sourceRow, ZrodlaGrid::Terrain));
  const std::int32_t x = CellInt(doc.zrodlaGrid.TextView(sourceRow, ZrodlaGrid::X));
  const std::int32_t y = CellInt(doc.zrodlaGrid.TextView(sourceRow, ZrodlaGrid::Y));
  for (int r = 1; r < doc.grid.RowCount(); ++r) {
    TdaneNWP* start = doc.grid.Record<TdaneNWP>(r, Grid::StartNode);
    // Only existing start-node records are updated; a row without one is passed over, and
    // BuildNodeObjects creates it later. Several rows may start in the same node, so the loop does
    // not stop at the first match.
    if (start == nullptr || CellNameView(doc.grid.TextView(r, Grid::StartNode)) != name) continue;
    start->Terrain = terrain;
    start->X = x;
    start->Y = y;
  }
}

void StoreResult(Document& doc, TableKind kind, const TableValidation& result) {
  switch (kind) {
    case TableKind::Network:
      doc.counts.SegmentRowCount = result.rowCount;
      doc.errors.NetworkErrors = result.hasErrors;
      break;
    case TableKind::Sources:
      doc.counts.SourceCount = result.rowCount;
      doc.errors.SourceErrors = result.hasErrors;
      break;
    case TableKind::PipeCatalogue:
      doc.counts.PipeCount = result.rowCount;
      doc.errors.PipeErrors = result.hasErrors;
      break;
  }
}

}  // namespace

// The checks run in order and the first fault found is returned. Both negated comparisons also
// catch a NaN. A wall of 0 is accepted, but the bore must stay open: for an outside diameter of
// 110, a wall of 55 fails because 2 * 55 is not below 110, while 54 gives 108 and passes.
std::string PipeDimensionFault(double outside, double wall) {
  if (!(outside > 0.0)) return "średnica zewnętrzna musi być większa od zera";
  if (wall < 0.0) return "ujemna grubość ścianki";
  if (outside > kMaxPipeOutsideDiameter)
    return "średnica zewnętrzna większa niż " + FormatFixed(kMaxPipeOutsideDiameter, 15, 2) + " mm";
  if (wall > kMaxPipeWallThickness)
    return "grubość ścianki większa niż " + FormatFixed(kMaxPipeWallThickness, 15, 2) + " mm";
  if (!(2.0 * wall < outside))
    return "grubość ścianki nie mniejsza od połowy średnicy zewnętrznej (rura bez przekroju)";
  return {};
}

TableKind KindOfGrid(const TextGrid& grid) {
  if (grid.ColCount() >= 7) return TableKind::Network;
  if (grid.ColCount() == 6) return TableKind::Sources;
  return TableKind::PipeCatalogue;
}

RowCheck ValidateRow(const TextGrid& grid, int row, int maxName) {
  const TableKind kind = KindOfGrid(grid);
  const int n = LeadingColumns(kind);
  int empty = 0;
  bool counted = false;
  for (int c = 1; c <= n && c < grid.ColCount(); ++c) {
    if (!IsEmptyCell(grid, row, c)) continue;
    ++empty;
    // A blank segment name does not make a network row incomplete, yet it still counts towards an
    // empty one. A row with only that cell blank goes on to the content check; a row with only
    // that cell filled is incomplete.
    if (!(kind == TableKind::Network && c == Grid::SegmentName)) counted = true;
  }
  // Has to precede the incomplete test, because a wholly blank row has set counted as well.
  if (empty == n) return {RowStatus::Empty, 0, CellFault::None};
  if (counted) return {RowStatus::Incomplete, 0, CellFault::None};
  switch (kind) {
    case TableKind::Network: return CheckNetworkRow(grid, row, maxName);
    case TableKind::Sources: return CheckSourceRow(grid, row, maxName);
    case TableKind::PipeCatalogue: return CheckPipeRow(grid, row, maxName);
  }
  return {};
}

TableValidation ValidateTable(Document& doc, TableKind kind, Dialogs& dialogs) {
  TextGrid& grid = GridOf(doc, kind);
  TableValidation result;
  const int total = grid.RowCount();
  // One mark per grid row, the heading row 0 included. Rows are only marked during the scan, so r
  // stays a valid index into the grid until the loop ends, while messages use kept. With row 1
  // filled, row 2 empty and row 3 faulty, the message names row 2.
  std::vector<char> keep(static_cast<std::size_t>(total), 1);
  int kept = 1;  // the number a row has once the empty rows above it are gone
  bool emptyTable = false;
  for (int r = 1; r < total; ++r) {
    const RowCheck check = ValidateRow(grid, r, kMaxNameLength);
    if (check.status == RowStatus::Empty) {
      // Rows accepted so far plus this row and those below it. The sum is 1 only when nothing was
      // accepted and this is the last row. With three blank rows it is 3, 2, then 1: the first two
      // are marked, the third keeps its mark of 1 and the table is counted as having 0 rows.
      const int dataRowsNow = (kept - 1) + (total - r);
      if (dataRowsNow == 1) {
        emptyTable = true;
        break;
      }
      keep[static_cast<std::size_t>(r)] = 0;
      result.rowsRemoved = true;
      continue;
    }
    if (check.status == RowStatus::CellError) {
      const std::string text =
          check.fault == CellFault::Impossible ? PipeRowFault(grid, r) : grid.Text(r, check.column);
      dialogs.Information(CellErrorMessage(kind, check, kept, text));
      result.hasErrors = true;
    } else if (check.status == RowStatus::Incomplete) {
      doc.analysisReport.push_back("Wiersz " + IntText(kept) + TablePhrase(kind) +
                                   " nie został cały wypełniony.");
      result.hasErrors = true;
    }
    // The source is read by its grid row r, not by kept, since no row has been moved yet.
    if (kind == TableKind::Sources && !result.hasErrors) PassSourceToStartNodes(doc, r);
    ++kept;
  }
  if (result.rowsRemoved)
    grid.RemoveRowsIf(1, [&keep](int r) { return keep[static_cast<std::size_t>(r)] != 0; });
  result.rowCount = emptyTable ? 0 : grid.RowCount() - 1;
  StoreResult(doc, kind, result);
  return result;
}

namespace {

// The first two rows that are not withdrawn with the same segment number, by value ("07" is
// 7); false when every number is unique. A withdrawn row takes no part in the calculation and
// may keep the number of the row it stands in for. Rows whose number is no valid number were
// reported already.
bool FindRepeatedNumber(const TextGrid& grid, int rowCount, int& first, int& second) {
  // Numbers of the valid range by index, others (reported already) in a map.
  std::vector<int> rowOfNumber(static_cast<std::size_t>(kMaxSegmentNumber) + 1, 0);
  // Both containers hold the grid row where a number was first seen, with 0 for not seen; rows
  // start at 1, so 0 is free for that. Negative and too large numbers go to the map because they
  // cannot index the vector.
  std::unordered_map<std::int32_t, int> rowOf;
  for (int r = 1; r <= rowCount && r < grid.RowCount(); ++r) {
    std::int32_t number = 0;
    if (!IsInt(grid.TextView(r, Grid::Number), number) || SegmentIsWithdrawn(grid, r)) continue;
    int* seen = nullptr;
    if (number >= 0 && number <= kMaxSegmentNumber) {
      seen = &rowOfNumber[static_cast<std::size_t>(number)];
    } else {
      seen = &rowOf.try_emplace(number, 0).first->second;
    }
    // Returns the pair whose second row comes earliest. For the numbers "7", "3", "07" in rows 1
    // to 3, first is 1 and second is 3.
    if (*seen != 0) {
      first = *seen;
      second = r;
      return true;
    }
    *seen = r;
  }
  return false;
}

}  // namespace

// All three tables are validated even if the first has errors, so the user gets every message in
// one run. The lines about missing segments or sources go to the report only and do not make the
// result false.
bool ValidateCalculationTables(Document& doc, Dialogs& dialogs) {
  TableValidation network = ValidateTable(doc, TableKind::Network, dialogs);
  // Every message naming a segment needs its number to be unique; this also bounds the
  // table to kMaxSegmentNumber rows before the analysis.
  int first = 0;
  int second = 0;
  // Runs after ValidateTable so that the row numbers shown refer to the grid as that call left it.
  if (FindRepeatedNumber(doc.grid, network.rowCount, first, second)) {
    dialogs.Information("W wierszach " + IntText(first) + " , " + IntText(second) +
                        " powtarzają się numery odcinka.");
    network.hasErrors = true;
    // ValidateTable has already stored the network's flag, so an error found afterwards must be
    // written to the document as well as to the local result.
    doc.errors.NetworkErrors = true;
  }
  const TableValidation sources = ValidateTable(doc, TableKind::Sources, dialogs);
  const TableValidation pipes = ValidateTable(doc, TableKind::PipeCatalogue, dialogs);
  if (network.rowCount == 0)
    doc.analysisReport.push_back("Tabela Opisu Sieci nie zawiera żadnego odcinka.");
  if (sources.rowCount == 0 && network.rowCount > 0)
    doc.analysisReport.push_back("Brak opisu źródeł");
  return !network.hasErrors && !sources.hasErrors && !pipes.hasErrors;
}

// Both counts are used as given, without comparison with the grids, so they must be non-negative
// and those rows must exist. For rows A to B and B to C, the second row's start node B takes its
// demand, position and terrain from the first row, which ends in B.
void BuildNodeObjects(Document& doc, int sourceCount, int rowCount, bool withSources) {
  TextGrid& grid = doc.grid;
  // First row ending in each node and first source of each name.
  std::unordered_map<std::string, int> firstEnd;
  firstEnd.reserve(static_cast<std::size_t>(rowCount));
  // emplace leaves an existing key alone, so when several rows end in one node the lowest row
  // supplies its data. The same holds for repeated source names below.
  for (int e = 1; e <= rowCount; ++e)
    firstEnd.emplace(CellName(grid.TextView(e, Grid::EndNode)), e);
  std::unordered_map<std::string, int> firstSource;
  if (withSources) {
    for (int s = 1; s <= sourceCount; ++s)
      firstSource.emplace(CellName(doc.zrodlaGrid.TextView(s, ZrodlaGrid::Name)), s);
  }

  for (int r = 1; r <= rowCount; ++r) {
    const std::string start = CellName(grid.TextView(r, Grid::StartNode));
    TdaneNWP& node = grid.EnsureRecord<TdaneNWP>(r, Grid::StartNode);
    if (auto e = firstEnd.find(start); e != firstEnd.end()) {
      const int er = e->second;
      node.NodeDemand = CellReal(grid.TextView(er, Grid::NodeDemand));
      node.X = CellInt(grid.TextView(er, Grid::X));
      node.Y = CellInt(grid.TextView(er, Grid::Y));
      node.Terrain = CellReal(grid.TextView(er, Grid::Terrain));
      // The end-node record of a row further down may not be attached yet. The cells used instead
      // are the ones that record is built from at the end of this loop, so the result does not
      // depend on the order of the rows.
      if (const auto* exact = grid.Record<TdodatkoweDaneNWK>(er, Grid::EndNode)) {
        node.XExact = exact->XExact;
        node.YExact = exact->YExact;
      } else {
        node.XExact = CellReal(grid.TextView(er, Grid::X));
        node.YExact = CellReal(grid.TextView(er, Grid::Y));
      }
    } else if (withSources) {
      if (auto s = firstSource.find(start); s != firstSource.end()) {
        const TextGrid& src = doc.zrodlaGrid;
        // The source table supplies no demand, so a value left from an earlier build is cleared.
        node.NodeDemand = 0.0;
        node.X = CellInt(src.TextView(s->second, ZrodlaGrid::X));
        node.Y = CellInt(src.TextView(s->second, ZrodlaGrid::Y));
        node.Terrain = CellReal(src.TextView(s->second, ZrodlaGrid::Terrain));
        node.XExact = CellReal(src.TextView(s->second, ZrodlaGrid::X));
        node.YExact = CellReal(src.TextView(s->second, ZrodlaGrid::Y));
      } else {
        node = TdaneNWP{};
      }
    }
    // This record and the end-node record are created only where missing; existing ones stay
    // untouched, whatever the cells now hold.
    if (grid.Record<TkierunekOdcinka>(r, Grid::SegmentName) == nullptr) {
      grid.SetRecord(
          r, Grid::SegmentName,
          TkierunekOdcinka{1, start + "-" + TrimSpaces(grid.TextView(r, Grid::EndNode))});
    }
    if (grid.Record<TdodatkoweDaneNWK>(r, Grid::EndNode) == nullptr) {
      grid.SetRecord(r, Grid::EndNode,
                     TdodatkoweDaneNWK{CellReal(grid.TextView(r, Grid::X)),
                                       CellReal(grid.TextView(r, Grid::Y))});
    }
  }
}

// Depends on the counts ValidateTable stored last. The flag is cleared after the build, so if the
// build throws, the data remain marked as stale and the next call tries again.
void RefreshNodeObjects(Document& doc) {
  if (!doc.flags.NodeDataStale) return;
  BuildNodeObjects(doc, doc.counts.SourceCount, doc.counts.SegmentRowCount, false);
  doc.flags.NodeDataStale = false;
}

}  // namespace telva
