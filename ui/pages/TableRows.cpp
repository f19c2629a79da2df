/*
 * Brings a table view in line with the outcome of a command, and turns a dragged row margin into a
 * `MoveTableRow` command whose outcome goes to the caller's `apply`.
 */
#include "ui/pages/TableRows.h"

#include "ui/GridView.h"

namespace telva::pages {

void ApplyTableOutcome(TableView* view, const CommandOutcome& outcome, bool select) {
  if (outcome.tableChanged) view->Model()->Refresh();
  // A row or column of 0 or less means that the command named none, and the view's last one is
  // kept: row 5 with column 0 gives row 5 in the last column.
  const int row = outcome.currentRow > 0 ? outcome.currentRow : view->LastRow();
  const int col = outcome.currentCol > 0 ? outcome.currentCol : view->LastCol();
  if (outcome.focusTable) view->setFocus();
  if (select) {
    // Through the selection machinery: the rules of the cell left run and move the mark.
    view->RestoreCurrentCell();
    // Model rows do not count the heading: grid row 5 is model row 4.
    view->setCurrentIndex(view->Model()->index(row - 1, col));
  } else {
    view->SetCurrentCell(row, col);
  }
  view->viewport()->update();
}

void MoveRowsByMargin(TableView* view, Document& doc,
                      std::function<void(const CommandOutcome&)> apply) {
  // With the view as context the connection ends when the view does. `doc` is captured by
  // reference and must live as long, and the view's model must have a table kind.
  QObject::connect(view, &TableView::RowDragged, view,
                   [view, &doc, apply = std::move(apply)](int from, int to) {
                     apply(MoveTableRow(doc, *view->Model()->Kind(), from, to));
                   });
}

}  // namespace telva::pages
