/*
 * Edits a list of demand entries as rows of text and hands its sum to one cell of the level above.
 * The list travels with that cell as a TPrzylaczeList record: LoadDemandTable hangs each entry's
 * children on its flow cell, and DemandTableEntries collects them again, which is how deeper
 * levels survive while an upper one is edited. The row commands keep at least one entry row and
 * keep each Lp equal to its row index. InsertDemandSum writes the target; for the network table
 * InsertDemandSumIntoGrid wraps it and sets the document's flags.
 */
#include "model/DemandEditing.h"

#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/Tables.h"

#include <cassert>
#include <cmath>

namespace telva {
namespace {

// Cells are read back as numbers, so a value written to one loses what lies beyond these digits:
// 0.123456789 comes back as 0.12345679.
constexpr int kDigits = 8;

void SetLp(TextGrid& table, int row) { table.SetText(row, DemandTable::Lp, IntText(row)); }

// An empty row: its Lp, the name given, no flow, the last multiplier, no children.
void FillNewRow(TextGrid& table, int row, const std::string& name, const DemandEditorState& state) {
  // Clearing first matters because deleting the only row and clearing the table both reuse row 1
  // with its old content. The flow is left blank, which reads as 0, so a new row adds nothing to
  // the sum.
  table.ClearRow(row);
  SetLp(table, row);
  table.SetText(row, DemandTable::Name, name);
  table.SetText(row, DemandTable::Multiplier, DemandNumberText(state.LastMultiplier));
}

void RenumberFrom(TextGrid& table, int row) {
  for (int r = row; r < table.RowCount(); ++r) SetLp(table, r);
}

}  // namespace

// `demandColumn` is looked at for level 1 alone, and there it changes just the insert button and
// its hint. Callers that need other texts can pass either demand column.
DemandLevelTexts DemandTexts(int level, int demandColumn) {
  assert(level >= 1 && level <= kDemandTreeMaxLevels);
  DemandLevelTexts texts;
  texts.flowHeading = level == 1 ? "Strumień" : "Strumień ";
  texts.nextLevel = level < kDemandTreeMaxLevels;
  texts.nameSuggestion = level > 1;
  texts.clearAllQuestion =
      level == 1 ? "Czy skasować wszystkie przylącza?" : "Czy skasować wszystkie odgalęzienia ?";
  // Ends in a space because InsertDemandSum appends the old number and the new sum: "Czy zastąpić
  // poprzednią liczbę 2.4 sumą poborów 2.5 ?".
  texts.replaceQuestion = "Czy zastąpić poprzednią liczbę ";
  switch (level) {
    case 1:
      texts.nameHeading = "Nazwa przyłącza";
      if (demandColumn == Grid::NodeDemand) {
        texts.insertButton = "&Wstaw sumę do węzła";
        texts.insertHint = "Sumuje i wstawia sumę do węzła wymienionego w tytule";
      } else {
        texts.insertButton = "&Wstaw sumę do odcinka";
        texts.insertHint = "Sumuje i wstawia sumę do odcinka wymienionego w tytule";
      }
      break;
    case 2:
      texts.nameHeading = "Nazwa odgałęzienia";
      texts.insertButton = "&Wstaw sumę do przyłącza";
      texts.insertHint = "Sumuje i wstawia do przyłącza wymienionego w tytule";
      break;
    // Levels 3 and 4 both insert into a branch, so they differ only in the name heading.
    default:
      texts.nameHeading =
          level == 3 ? "Nazwa odgałęzienia" : "Identyfikator licznika (nr mieszkania, nazwisko)";
      texts.insertButton = "&Wstaw sumę do odgałęzienia";
      texts.insertHint = "Sumuje i wstawia do odgałęzienia wymienionego w tytule";
      break;
  }
  return texts;
}

std::string DemandCaption(const TextGrid& grid, int row, int demandColumn) {
  if (demandColumn == Grid::NodeDemand)
    return "Przyłącza do węzła: " + grid.Text(row, Grid::EndNode);
  return "Przyłącza do odcinka: " + SegmentTitle(grid, row);
}

std::string DemandCaption(int level, const std::string& parentName) {
  switch (level) {
    case 2: return "Odgałęzienia przyłącza: " + parentName + " (Drugi poziom rozgałęzień)";
    case 3: return "Odgałęzienia od: " + parentName + " (Trzeci poziom rozgałęzień)";
    default: return "Liczniki przyłączone do: " + parentName + " (Czwarty poziom rozgałęzień)";
  }
}

std::string DemandSumCaption(const DemandEditorState& state) {
  return "Suma strumieni " + state.UnitText + ":";
}

// The one entry row gets its Lp and nothing else; the name and multiplier arrive with
// LoadDemandTable.
TextGrid MakeDemandTable(int level) {
  TextGrid table(2, DemandTable::kColCount);
  const DemandLevelTexts texts = DemandTexts(level, Grid::SegmentDemand);
  table.SetText(0, DemandTable::Lp, "Lp");
  table.SetText(0, DemandTable::Name, texts.nameHeading);
  table.SetText(0, DemandTable::Flow, texts.flowHeading);
  table.SetText(0, DemandTable::Multiplier, "Mnożnik");
  SetLp(table, 1);
  return table;
}

void LoadDemandTable(TextGrid& table, const std::vector<TPrzylacze>* source,
                     const std::string& suggestedName, const DemandEditorState& state) {
  // A missing list and an empty one are treated alike, so the editor has a row to type in either
  // way.
  if (source == nullptr || source->empty()) {
    table.SetRowCount(2);
    FillNewRow(table, 1, suggestedName, state);
    return;
  }
  table.SetRowCount(static_cast<int>(source->size()) + 1);
  for (int row = 1; row < table.RowCount(); ++row) {
    const TPrzylacze& entry = (*source)[static_cast<std::size_t>(row - 1)];
    // The table may still hold another list, whose cells must not show through in the new rows.
    table.ClearRow(row);
    SetLp(table, row);
    table.SetText(row, DemandTable::Name, entry.Name);
    table.SetText(row, DemandTable::Flow, DemandNumberText(entry.Flow));
    table.SetText(row, DemandTable::Multiplier, DemandNumberText(entry.Multiplier));
    // A record is attached just for entries that have children, so a flow cell without one means
    // no deeper level.
    if (!entry.Children.empty())
      table.SetRecord(row, DemandTable::Flow, TPrzylaczeList{entry.Children});
  }
}

// Example: the rows "0,5" × "4" and blank × "1" give 2 + 0 = 2.
double DemandTableSum(const TextGrid& table) {
  double sum = 0.0;
  for (int row = 1; row < table.RowCount(); ++row) {
    sum += CellReal(table.Text(row, DemandTable::Flow)) *
           CellReal(table.Text(row, DemandTable::Multiplier));
  }
  return sum;
}

std::string DemandNumberText(double value) { return FormatGeneral(value, kDigits); }

void EditDemandCell(Document& doc, DemandEditorState& state, TextGrid& table, int row, int col,
                    const std::string& text, Dialogs& dialogs) {
  // The flags are set before the text is checked, so an entry that does not convert marks the
  // document changed as well.
  doc.flags.DataModified = true;
  InvalidateResults(doc);
  table.SetText(row, col, text);
  if (col != DemandTable::Flow && col != DemandTable::Multiplier) return;
  double value = 0.0;
  // ParseReal has to stand first: with the column test in front, a bad flow would no longer be
  // reported.
  if (ParseReal(text, value, dialogs) && col == DemandTable::Multiplier)
    state.LastMultiplier = value;
}

int InsertDemandRowAtEnd(TextGrid& table, const std::string& name, const DemandEditorState& state) {
  // The old row count is the index just past the last entry. No row follows the new one, so
  // nothing needs renumbering.
  const int row = table.RowCount();
  table.InsertRow(row);
  FillNewRow(table, row, name, state);
  return row;
}

int InsertDemandRowBetween(TextGrid& table, int row, const std::string& name,
                           const DemandEditorState& state) {
  assert(row >= 1 && row < table.RowCount());
  table.InsertRow(row);
  FillNewRow(table, row, name, state);
  // The former row `row` and those after it have moved down by one. Inserting at 2 among three
  // entries turns old rows 2 and 3 into 3 and 4.
  RenumberFrom(table, row + 1);
  return row;
}

int DeleteDemandRow(TextGrid& table, int row, const DemandEditorState& state, Dialogs& dialogs) {
  assert(row >= 1 && row < table.RowCount());
  if (!dialogs.AskYesNo("Czy skasować wiersz nr " + IntText(row) + " ?")) return 0;
  // Two rows are the heading and a single entry.
  if (table.RowCount() == 2) {
    FillNewRow(table, 1, std::string(), state);
    return 1;
  }
  table.RemoveRow(row);
  RenumberFrom(table, row);
  // Deleting the last of three entries leaves a row count of 3, and min(3, 2) selects row 2;
  // deleting the first keeps row 1 current.
  return std::min(row, table.RowCount() - 1);
}

int ClearDemandTable(TextGrid& table, int level, const DemandEditorState& state, Dialogs& dialogs) {
  if (!dialogs.AskYesNo(DemandTexts(level, Grid::SegmentDemand).clearAllQuestion)) return 0;
  // Shrinking keeps the old first entry, so FillNewRow has to empty it.
  table.SetRowCount(2);
  FillNewRow(table, 1, std::string(), state);
  return 1;
}

std::vector<TPrzylacze> DemandTableEntries(const TextGrid& table) {
  std::vector<TPrzylacze> entries;
  // Blank rows become entries too, with flow 0, so entry i matches row i + 1. The children are
  // copied, and the table keeps its own.
  for (int row = 1; row < table.RowCount(); ++row) {
    TPrzylacze entry;
    entry.Name = table.Text(row, DemandTable::Name);
    entry.Flow = CellReal(table.Text(row, DemandTable::Flow));
    entry.Multiplier = CellReal(table.Text(row, DemandTable::Multiplier));
    if (const auto* children = table.Record<TPrzylaczeList>(row, DemandTable::Flow))
      entry.Children = children->Items;
    entries.push_back(std::move(entry));
  }
  return entries;
}

SumInsertion InsertDemandSum(const TextGrid& table, int level, TextGrid& target, int row, int col,
                             Dialogs& dialogs) {
  TPrzylaczeList list{DemandTableEntries(table)};
  const double sum = DemandSum(list.Items);
  // This test must precede the comparison below, where an infinite or NaN sum would never count as
  // equal and would lead to the replace question.
  if (!std::isfinite(sum)) {
    dialogs.Information("Suma poborów jest za duża i nie zostanie wstawiona.");
    return SumInsertion::Refused;
  }
  if (sum == 0.0) {
    target.ClearRecord(row, col);
    return SumInsertion::ListRemoved;
  }
  const std::string old = target.Text(row, col);
  const double value = CellReal(old);
  // A target that is blank, 0 or not a number is overwritten without asking. The tolerance absorbs
  // the rounding of the stored text: a sum of 1/3 is written as 0.33333333, off by about 3.3e-9
  // and well under the limit of 3.3e-7, so inserting it again unchanged raises no question.
  if (value != 0.0 && !(std::fabs(value - sum) < sum * 1e-6)) {
    const Answer answer =
        dialogs.AskYesNoCancel(DemandTexts(level, Grid::SegmentDemand).replaceQuestion + old +
                               " sumą poborów " + DemandNumberText(sum) + " ?");
    if (answer == Answer::Cancel) return SumInsertion::Cancelled;
    if (answer == Answer::No) return SumInsertion::Kept;
  }
  target.SetText(row, col, DemandNumberText(sum));
  target.SetRecord(row, col, std::move(list));
  // The sum already contains the multipliers of its rows. With a sum of 6, an old multiplier of 3
  // in the parent row would count it as 18. At level 1 the target is the network table, where this
  // column index means something else.
  if (level > 1) target.SetText(row, DemandTable::Multiplier, "1");
  return SumInsertion::Replaced;
}

SumInsertion InsertDemandSumIntoGrid(Document& doc, const TextGrid& table, int row, int col,
                                     Dialogs& dialogs) {
  // Has to be read before the insertion, which removes the record when the sum is 0.
  const bool hadList = doc.grid.HasRecord(row, col);
  const SumInsertion result = InsertDemandSum(table, 1, doc.grid, row, col, dialogs);
  // A zero sum over a cell that had no list changes nothing, so the flags and results are left
  // alone.
  if (result == SumInsertion::Replaced || (result == SumInsertion::ListRemoved && hadList)) {
    doc.flags.DataModified = true;
    // A node demand is end-node data: the node records are built again from it.
    if (result == SumInsertion::Replaced && col == Grid::NodeDemand) doc.flags.NodeDataStale = true;
    InvalidateResults(doc);
  }
  return result;
}

}  // namespace telva
