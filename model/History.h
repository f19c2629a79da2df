// The document's history of changes, for "Cofnij" and "Ponów". A step is what changed between
// two commits: the rows a table lost and gained (with their records), the settings, the pump
// catalogue, the route, the counts and the state flags, each only where it changed; never a
// copy of a whole table unless the step replaced it. The history finds what changed by
// comparing the document with the state it recorded last, so every way of changing the
// tables is covered, and a change the program makes itself (a calculation's results, the
// checks run on leaving a table) is taken in without a step of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace telva {

struct Document;
enum class Page;

// Where an undone or redone step changed the document: the page that shows it and, for a
// table, the grid cell to make current (row 0: none).
struct StepPlace {
  std::optional<Page> page;
  int row = 0;
  int col = 0;
};

class History {
public:
  History();
  ~History();
  // A copy of a document starts without a history: the steps belong to the original.
  History(const History&);
  History& operator=(const History&);
  History(History&&) noexcept;
  History& operator=(History&&) noexcept;

  // Starts an empty history at the document as it is (at start-up, after "Nowy" and after a
  // data file replaced the document). Until then nothing is recorded.
  void Reset(const Document& doc);
  bool Started() const;

  // What changed since the last commit becomes one step; false when no data changed (a
  // change of the state flags alone, such as a save clearing DataModified, is taken in
  // without a step). A command that writes many cells commits once after them, and they
  // are one step; RecordStep below does both commits around a change.
  bool Commit(const Document& doc);
  // Changes the program makes itself, not the user: the results of a calculation and the
  // texts an analysis writes into rows are kept without a step; rows a check removes or
  // adds, and the counts and flags it sets, join the last step, so that undoing it undoes
  // them too. Steps left to redo stay unless rows were added, removed or moved, or data
  // other than the texts of rows changed.
  void Absorb(const Document& doc);

  bool CanUndo() const;
  bool CanRedo() const;
  // Pending changes are committed first. Undo gives the document back as it was before the
  // last step, Redo as it was after it: tables, records, settings, pumps, route, counts and
  // flags. A step recorded before the last analysis or calculation, or before the results
  // held (the structure with its flows and heads, the calculation's report) last changed,
  // comes back with the analysis stale and the results hidden (they belong to other tables);
  // results come back shown only with the tables they were calculated for. And
  // DataModified, PipeCatalogueModified and PumpCatalogueModified say whether the document
  // differs from what was last saved or read. Nothing when there is no step; no calculation
  // runs.
  std::optional<StepPlace> Undo(Document& doc);
  std::optional<StepPlace> Redo(Document& doc);

  // Heap bytes the steps hold, and those of the recorded state they are compared with.
  std::size_t StepBytes() const;
  std::size_t BaselineBytes() const;
  int UndoCount() const;
  int RedoCount() const;

  // The steps held take at most this much memory; the oldest go first (the last one stays
  // whatever its size).
  static constexpr std::size_t kStepBudget = std::size_t{40} << 20;

private:
  struct State;
  std::unique_ptr<State> m_state;
};

// Runs `change` as one step of the document's history: what was pending is committed first.
template <typename Doc, typename Change>
bool RecordStep(Doc& doc, Change change) {
  doc.history.Commit(doc);
  change();
  return doc.history.Commit(doc);
}

}  // namespace telva
