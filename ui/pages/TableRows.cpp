#include "ui/pages/TableRows.h"

#include "ui/GridView.h"

#include <QMouseEvent>

namespace telva::pages {

void ApplyTableOutcome(TableView* view, const CommandOutcome& outcome, bool select) {
  if (outcome.tableChanged) view->Model()->Refresh();
  const int row = outcome.currentRow > 0 ? outcome.currentRow : view->LastRow();
  const int col = outcome.currentCol > 0 ? outcome.currentCol : view->LastCol();
  if (outcome.focusTable) view->setFocus();
  if (select) {
    // Through the selection machinery: the rules of the cell left run and move the mark.
    view->RestoreCurrentCell();
    view->setCurrentIndex(view->Model()->index(row - 1, col));
  } else {
    view->SetCurrentCell(row, col);
  }
  view->viewport()->update();
}

RowDragFilter::RowDragFilter(TableView* view, Document& doc,
                             std::function<void(const CommandOutcome&)> apply)
    : QObject(view), m_view(view), m_doc(doc), m_apply(std::move(apply)) {
  view->viewport()->installEventFilter(this);
}

bool RowDragFilter::eventFilter(QObject* watched, QEvent* event) {
  // The view is asked nothing for other events: some come while it is being destroyed.
  const bool press = event->type() == QEvent::MouseButtonPress;
  if (!press && event->type() != QEvent::MouseButtonRelease) return false;
  if (watched != m_view->viewport()) return false;
  if (press) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = m_view->indexAt(mouse->position().toPoint());
    m_dragRow = 0;
    if (mouse->button() == Qt::LeftButton && index.isValid() && index.column() == 0) {
      m_dragRow = index.row() + 1;
    }
  } else if (m_dragRow > 0) {
    const int from = m_dragRow;
    m_dragRow = 0;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = m_view->indexAt(mouse->position().toPoint());
    if (!index.isValid() || index.row() + 1 == from) return false;
    m_apply(MoveTableRow(m_doc, *m_view->Model()->Kind(), from, index.row() + 1));
    return true;
  }
  return false;
}

}  // namespace telva::pages
