/*
 * Fills, edits and searches the network table of a Document and reports problems through Dialogs.
 * The length and demand tools read all they need before they write, then mark the input as changed
 * so that older results are dropped. A group edit runs in stages: the selection text becomes
 * items, each counted row is matched against them, the changes are applied once per match, and the
 * table is validated at the end. The demand and group tools trust counts.SegmentRowCount, so the
 * table must have been validated or read from a file before they are called.
 */
#include "model/EditingTools.h"

#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/TableCommands.h"
#include "model/Tables.h"
#include "model/Validation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace telva {
namespace {

constexpr const char* kOverflowMessage =
    "Nadmiar w operacji arytmetycznej: różnice współrzędnych X, Y węzłów są zbyt duże, "
    "długość odcinka nie została obliczona.";

// Data of a node for the length: position on the plan [m] and terrain [m].
struct NodePlace {
  // 64 bits, so that the difference of two 32-bit coordinates cannot overflow.
  std::int64_t x = 0;
  std::int64_t y = 0;
  double terrain = 0.0;
};

// Looks first for a row ending at the node, then for a source of that name; the first match wins
// and row 0, the heading, is skipped. `name` is compared as given with the CellName form of each
// cell, so the caller must pass it in that form. Gives nullopt when neither table has the node.
std::optional<NodePlace> FindNodePlace(const Document& doc, const std::string& name) {
  const TextGrid& grid = doc.grid;
  for (int r = 1; r < grid.RowCount(); ++r) {
    if (CellName(grid.Text(r, Grid::EndNode)) != name) continue;
    return NodePlace{CellInt(grid.Text(r, Grid::X)), CellInt(grid.Text(r, Grid::Y)),
                     CellReal(grid.Text(r, Grid::Terrain))};
  }
  const TextGrid& sources = doc.zrodlaGrid;
  for (int r = 1; r < sources.RowCount(); ++r) {
    if (CellName(sources.Text(r, ZrodlaGrid::Name)) != name) continue;
    return NodePlace{CellInt(sources.Text(r, ZrodlaGrid::X)),
                     CellInt(sources.Text(r, ZrodlaGrid::Y)),
                     CellReal(sources.Text(r, ZrodlaGrid::Terrain))};
  }
  return std::nullopt;
}

// DataModified records that the file is out of date, InvalidateResults that the analysis is. An
// edit of the input needs both.
void MarkGridChanged(Document& doc) {
  doc.flags.DataModified = true;
  InvalidateResults(doc);
}

// Spaces inside a number go too: "1 2" becomes "12".
std::string WithoutSpaces(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

// Leaves `value` untouched on failure.
bool ParseBound(const std::string& text, int& value) {
  std::int32_t v = 0;
  // Bounds are plain integers: no blanks (already removed), no empty text.
  if (text.empty() || !StrToInt(text, v)) return false;
  value = v;
  return true;
}

// How many times the items select a row whose column 1 text is `number`.
int SelectionCount(const std::vector<SelectionItem>& items, const std::string& number) {
  std::int32_t asInt = 0;
  // A range selects a row only if its number is written just as IntText writes it: 5-12 takes "7"
  // but not "07" or "7a". Such numbers can still be chosen by a single item, which is compared as
  // text.
  const bool canonical = StrToInt(number, asInt) && IntText(asInt) == number;
  int count = 0;
  // Overlapping items add up: for "3, 1-5" the row numbered 3 counts twice, the row numbered 4
  // once.
  for (const SelectionItem& item : items) {
    if (!item.range) {
      if (number == item.text) ++count;
    } else if (canonical && asInt >= std::min(item.first, item.last) &&
               asInt <= std::max(item.first, item.last)) {
      ++count;  // every k of the range is a different number: at most one equals the row's
    }
  }
  return count;
}

// Makes one round of the requested changes on one row; ApplyGroupEdit calls it again for each
// further selection of the same row.
void ApplyChanges(Document& doc, int row, const GroupEditRequest& request,
                  GroupEditOutcome& outcome) {
  TextGrid& grid = doc.grid;
  // Noted before anything else, since clearing the row loses its number.
  outcome.changed.push_back(grid.Text(row, Grid::Number));
  if (request.toggleWithdrawn) ToggleWithdrawn(doc, row);
  if (request.removeRows) {
    // The row is emptied but stays in its place, so the row indices of the caller's loop remain
    // valid.
    grid.ClearRow(row);
    MarkGridChanged(doc);
  }
  if (request.changeDiameter) {
    std::string name;
    double vmax = 1.0;
    // The requested text is split into name and Vmax and put together again, because the form of
    // the cell depends on the sizing criterion of the document.
    CellDiameter(request.diameter, name, vmax);
    grid.SetText(row, Grid::Diameter,
                 DiameterCellText(name, vmax, doc.settings.SizingCriterion, kVmaxPaddingFile));
    MarkGridChanged(doc);
  }
  if (request.changeRoughness) {
    grid.SetText(row, Grid::Roughness, request.roughness);
    MarkGridChanged(doc);
  }
  if (request.changeLocalLosses) {
    std::string lossesText;
    // The first row with the number gives both the pieces and the text; if no row has it, the text
    // written is empty.
    for (int r = 1; r < grid.RowCount(); ++r) {
      if (grid.Text(r, Grid::Number) != request.lossesFrom) continue;
      if (const TMOporList* losses = grid.Record<TMOporList>(r, Grid::LocalLosses)) {
        grid.SetRecord(row, Grid::LocalLosses, CopyLocalLossPieces(*losses));
      }
      lossesText = grid.Text(r, Grid::LocalLosses);
      break;
    }
    grid.SetText(row, Grid::LocalLosses, lossesText);
  }
}

}  // namespace

std::string LengthModeMessage(bool lengthFromCoordinates) {
  if (!lengthFromCoordinates) return "Program nie oblicza długości odcinków.";
  return "Uwaga! W momencie każdorazowego uaktywnienia komórki w kolumnie \"L[m]\" nastąpi "
         "automatyczne obliczenie długości odcinka i wpisanie obliczonej wartości do "
         "komórki.\n\rObliczenie wykonuje się na podstawie współrzędnych X,Y oraz rzędnej "
         "terenu T. Współrzędne X,Y powinny określać w metrach rzeczywiste położenie punktu w "
         "terenie.";
}

// The start node is looked up by name, while the end node's data come from the row itself. With ΔX
// = 30, ΔY = 40 and ΔT = 0 the cell gets 50.00.
LengthResult ComputeSegmentLength(Document& doc, int row, Dialogs& dialogs) {
  TextGrid& grid = doc.grid;
  const std::string start = CellName(grid.Text(row, Grid::StartNode));
  const std::optional<NodePlace> from = FindNodePlace(doc, start);
  LengthResult result = LengthResult::Written;
  if (!from) {
    dialogs.Information("brak danych dla węzła " + start);
    grid.SetText(row, Grid::Length, "");
    result = LengthResult::NodeUnknown;
  } else if (TrimSpaces(grid.Text(row, Grid::X)).empty() ||
             TrimSpaces(grid.Text(row, Grid::Y)).empty() ||
             TrimSpaces(grid.Text(row, Grid::Terrain)).empty()) {
    grid.SetText(row, Grid::Length, "0");
  } else {
    const std::int64_t dx = from->x - CellInt(grid.Text(row, Grid::X));
    const std::int64_t dy = from->y - CellInt(grid.Text(row, Grid::Y));
    const double dt = from->terrain - CellReal(grid.Text(row, Grid::Terrain));
    // The squares are summed as 32-bit integers: a sum beyond that range is an overflow.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    const std::int64_t limitOfSquare = 46340;  // ⌊√(2³¹ − 1)⌋
    // Each difference is tested before it is squared, as the square of a 33-bit difference could
    // overflow even 64 bits. The sum needs its own test: 40000 and 40000 pass singly, but their
    // squares add up to 3,200,000,000, above 2,147,483,647.
    if (std::abs(dx) > limitOfSquare || std::abs(dy) > limitOfSquare ||
        dx * dx + dy * dy > kLimit) {
      dialogs.Error(kOverflowMessage);
      // Leaves before MarkGridChanged: nothing was written, so the results still hold.
      return LengthResult::Overflow;
    }
    const double squares = static_cast<double>(dx * dx + dy * dy) + dt * dt;
    grid.SetText(row, Grid::Length, FormatFixed(std::sqrt(squares), 8, 2));
  }
  MarkGridChanged(doc);
  return result;
}

bool DistributeMicroRegionDemand(Document& doc, double total, Dialogs& dialogs) {
  TextGrid& grid = doc.grid;
  // The count is held beside the table, so it is capped by the rows that really exist.
  const int last = std::min(doc.counts.SegmentRowCount, grid.RowCount() - 1);
  double sum = 0.0;
  // Indexed by table row, slot 0 unused. Keeping the lengths lets every row be checked before the
  // first demand is written.
  std::vector<double> lengths(static_cast<std::size_t>(std::max(last, 0)) + 1, 0.0);
  for (int r = 1; r <= last; ++r) {
    const double length =
        CellReal(grid.Text(r, Grid::Length), std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(length)) {
      dialogs.Information("Błąd liczby w kolumnie L Tabeli Opisu Sieci");
      // A zero sum leads into the refusal below, so a bad number shows two messages and changes
      // nothing.
      sum = 0.0;
      break;
    }
    lengths[static_cast<std::size_t>(r)] = length;
    sum += length;
  }
  // Also catches a table without counted rows, and keeps the division below from dividing by zero.
  if (sum == 0.0) {
    dialogs.Information("Najpierw proszę wypełnić Tabelę Opisu Sieci");
    return false;
  }
  // A total of 10 over lengths 100 and 300 gives 0.025 per metre, hence 2.50 and 7.50.
  const double perMetre = total / sum;
  for (int r = 1; r <= last; ++r) {
    grid.SetText(r, Grid::SegmentDemand,
                 FormatFixed(perMetre * lengths[static_cast<std::size_t>(r)], 8, 2));
  }
  dialogs.Information("Obliczone pobory odcinkowe zostały wpisane do Tabeli Opisu Sieci");
  MarkGridChanged(doc);
  return true;
}

std::optional<std::vector<SelectionItem>> ParseSegmentSelection(const std::string& text,
                                                                Dialogs& dialogs) {
  const std::string compact = WithoutSpaces(text);
  std::vector<SelectionItem> items;
  std::size_t begin = 0;
  // With `<=` an empty text or one ending in a comma gives a last empty item, which is skipped;
  // `begin` then passes the size and the loop ends. An empty text thus gives an empty list, not
  // nullopt.
  while (begin <= compact.size()) {
    std::size_t end = compact.find(',', begin);
    if (end == std::string::npos) end = compact.size();
    const std::string item = compact.substr(begin, end - begin);
    const bool lastItem = end == compact.size();
    // Advanced before the `continue` statements below, which would otherwise repeat the same item
    // forever.
    begin = end + 1;
    if (item.empty()) continue;
    const std::size_t hyphen = item.find('-');
    if (hyphen == std::string::npos) {
      items.push_back({.text = item});
      continue;
    }
    SelectionItem range{.text = item, .range = true};
    // Split at the first hyphen, so "-5" has an empty lower bound and is refused.
    const std::string a = item.substr(0, hyphen);
    const std::string b = item.substr(hyphen + 1);
    const bool openEnd = b.empty() && lastItem;  // "5-" at the very end: the number 5
    if (!ParseBound(a, range.first) || (!openEnd && !ParseBound(b, range.last))) {
      dialogs.Information("Błąd w zakresie \"" + item +
                          "\": granice zakresu muszą być liczbami całkowitymi. Nie dokonano "
                          "żadnych zmian.");
      return std::nullopt;
    }
    if (openEnd) range.last = range.first;
    // Taken in 64 bits, since bounds at opposite ends of the int range would overflow. The order
    // of the bounds does not matter: 5-12 and 12-5 both span 8.
    const std::int64_t span = std::abs(static_cast<std::int64_t>(range.last) - range.first) + 1;
    if (span > kMaxSegmentNumber) {
      dialogs.Information("Zakres \"" + item + "\" jest zbyt długi: obejmuje więcej niż " +
                          IntText(kMaxSegmentNumber) +
                          " numerów odcinków. Nie dokonano żadnych zmian.");
      return std::nullopt;
    }
    items.push_back(range);
  }
  return items;
}

GroupEditOutcome ApplyGroupEdit(Document& doc, const GroupEditRequest& request,
                                const std::string& roughnessEdit, Dialogs& dialogs) {
  GroupEditOutcome outcome;
  std::vector<SelectionItem> items;
  if (!request.all) {
    auto parsed = ParseSegmentSelection(request.selection, dialogs);
    // `applied` is still false here and no row has been touched.
    if (!parsed) return outcome;
    items = std::move(*parsed);
  }
  outcome.applied = true;
  TextGrid& grid = doc.grid;
  const int last = std::min(doc.counts.SegmentRowCount, grid.RowCount() - 1);
  for (int r = 1; r <= last; ++r) {
    // The number as the row had it before any change: a removed row keeps its selections.
    const std::string number = grid.Text(r, Grid::Number);
    const int times = request.all ? 1 : SelectionCount(items, number);
    for (int k = 0; k < times; ++k) ApplyChanges(doc, r, request, outcome);
  }
  // Validation renews SegmentRowCount, so the test below sees the table as the edit left it.
  ValidateTable(doc, TableKind::Network, dialogs);
  if (doc.counts.SegmentRowCount == 0) {
    // Row 0 is the heading; the new row needs a row 1 to exist.
    if (grid.RowCount() < 2) grid.SetRowCount(2);
    FillNewGridRow(grid, 1, doc.settings);
    // Written after FillNewGridRow, so that the caller's roughness is the one that stays.
    grid.SetText(1, Grid::Roughness, roughnessEdit);
    grid.SetText(1, Grid::Margin, "*");
    outcome.tableEmptied = true;
  }
  return outcome;
}

// The search starts after `row`, so passing back the row found gives the next match. `name` must
// already be in CellName form. 0 can mean "not found" because row 0 is the heading.
int FindNodeBelow(const Document& doc, NodeColumn column, const std::string& name, int row,
                  Dialogs& dialogs) {
  const TextGrid& grid = doc.grid;
  const int col = column == NodeColumn::End ? Grid::EndNode : Grid::StartNode;
  for (int r = row + 1; r < grid.RowCount(); ++r) {
    if (CellName(grid.Text(r, col)) == name) return r;
  }
  dialogs.Information(
      std::string("W wierszach od aktualnie zaznaczonego do końca tabeli nie znaleziono węzła ") +
      (column == NodeColumn::End ? "końcowego " : "początkowego ") + name);
  return 0;
}

}  // namespace telva
