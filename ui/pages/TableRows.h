// What the pages with an edited table share: showing what a table command left, and moving a
// row by dragging it by its margin.
#pragma once

#include "model/Document.h"
#include "model/TableCommands.h"

#include <functional>

namespace telva {
class TableView;
}

namespace telva::pages {

// Shows what a table command left: rows, current cell (through the selection rules when
// `select`), focus.
void ApplyTableOutcome(TableView* view, const CommandOutcome& outcome, bool select = false);

// A row dragged by its margin and dropped on another row is moved there; `apply` shows what
// the move left.
void MoveRowsByMargin(TableView* view, Document& doc,
                      std::function<void(const CommandOutcome&)> apply);

}  // namespace telva::pages
