// The rules of the four demand editors (connections, branches, sub-branches, meters): the
// texts of each level, the editor's table of entries with its row commands, its sum, and the
// insertion of the sum one level up. Each level edits a working table; the table one level up
// (or, at the top, the demand cell of the network table) changes only when the sum is inserted.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/Records.h"
#include "model/TextGrid.h"

#include <string>
#include <vector>

namespace telva {

// The editor's table: row 0 the headings, rows 1..n the entries. The flow cell of a row
// carries the entry's child list (a TPrzylaczeList record), so that the next level can be
// opened for it.
struct DemandTable {
  enum Column { Lp = 0, Name = 1, Flow = 2, Multiplier = 3 };
  static constexpr int kColCount = 4;
};
inline constexpr int kDemandColumnWidths[DemandTable::kColCount] = {29, 242, 119, 64};

// What the four editors share: the multiplier of new rows (the last one typed in any of
// them, 1 when the program starts) and the heading text of the flow unit, taken when the
// first level opens.
struct DemandEditorState {
  double LastMultiplier = 1.0;
  std::string UnitText;
};

// The texts by which the levels differ. Level 1 depends on the demand column (7 or 8).
struct DemandLevelTexts {
  std::string nameHeading;
  std::string flowHeading;
  std::string insertButton;
  std::string insertHint;
  std::string replaceQuestion;  // the start of the replace question
  std::string clearAllQuestion;
  bool nextLevel = false;  // an ellipsis button to the level below
  bool nameSuggestion = false;
};
DemandLevelTexts DemandTexts(int level, int demandColumn);

// Captions: level 1 "Przyłącza do odcinka: " + SegmentTitle (column 7) or "Przyłącza do
// węzła: " + end node (column 8); levels 2..4 name the parent entry.
std::string DemandCaption(const TextGrid& grid, int row, int demandColumn);
std::string DemandCaption(int level, const std::string& parentName);
// "Suma strumieni " + unit text + ":".
std::string DemandSumCaption(const DemandEditorState& state);

// A table with the headings of the level and one empty row.
TextGrid MakeDemandTable(int level);
// Fills the table from a source list (one row per entry with copies of its children), or,
// without entries, with one row holding `suggestedName` and the last multiplier.
void LoadDemandTable(TextGrid& table, const std::vector<TPrzylacze>* source,
                     const std::string& suggestedName, const DemandEditorState& state);

// Σ flow × multiplier over the rows, cells read by the real rule without messages (a cell
// that does not convert counts 0), and its text (general, 8 significant digits).
double DemandTableSum(const TextGrid& table);
std::string DemandNumberText(double value);

// A cell of the table typed: stored as typed; flow and multiplier are checked (a comma is a
// point), and a multiplier that converts becomes the last multiplier. Every edit marks the
// document changed (analysis stale, results no longer shown).
void EditDemandCell(Document& doc, DemandEditorState& state, TextGrid& table, int row, int col,
                    const std::string& text, Dialogs& dialogs);

// Row commands; each returns the row to make current. New rows get `name`, an empty flow,
// the last multiplier and no children; "Lp" is rewritten on every move.
int InsertDemandRowAtEnd(TextGrid& table, const std::string& name, const DemandEditorState& state);
int InsertDemandRowBetween(TextGrid& table, int row, const std::string& name,
                           const DemandEditorState& state);
// The question "Czy skasować wiersz nr <row> ?" first; without Yes nothing changes and 0 is
// returned. The only row is emptied instead of removed.
int DeleteDemandRow(TextGrid& table, int row, const DemandEditorState& state, Dialogs& dialogs);
// The level's clear-all question; on Yes one empty row is left (1), otherwise 0.
int ClearDemandTable(TextGrid& table, int level, const DemandEditorState& state, Dialogs& dialogs);

// The entries of the table in row order, keyed by position, with their children.
std::vector<TPrzylacze> DemandTableEntries(const TextGrid& table);

enum class SumInsertion {
  Replaced,     // the target took the new list and the sum
  Kept,         // "No": the target keeps its number and its list
  ListRemoved,  // a sum of 0: the target loses its list, its number stays
  Cancelled,    // the window stays open, nothing changed
  Refused,      // the sum is no finite number: nothing changed, the window stays open
};

// Inserts the sum of `table` (level 1..4) into the target cell (row, col) of `target`: for
// level 1 the demand cell of the network table, otherwise the flow cell of the current row
// of the level above, whose multiplier then becomes "1". A different non-zero number is
// replaced only after the question (|V − S| < S·10⁻⁶ counts as the same number).
SumInsertion InsertDemandSum(const TextGrid& table, int level, TextGrid& target, int row, int col,
                             Dialogs& dialogs);
// The first level's insertion into the demand cell (column 7 or 8) of the network table; a
// changed cell or list marks the document changed (analysis stale, results no longer shown;
// a node demand also makes the node records stale).
SumInsertion InsertDemandSumIntoGrid(Document& doc, const TextGrid& table, int row, int col,
                                     Dialogs& dialogs);

}  // namespace telva
