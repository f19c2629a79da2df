// What the pages with an edited table share: showing what a table command left, and moving a
// row by dragging it by its margin.
#pragma once

#include "model/Document.h"
#include "model/TableCommands.h"

#include <QObject>

#include <functional>

namespace telva {
class TableView;
}

namespace telva::pages {

// Shows what a table command left: rows, current cell (through the selection rules when
// `select`), focus.
void ApplyTableOutcome(TableView* view, const CommandOutcome& outcome, bool select = false);

// Watches the viewport of a table: a row pressed in the margin and released on another row is
// moved there; `apply` shows what the move left.
class RowDragFilter : public QObject {
  Q_OBJECT

public:
  RowDragFilter(TableView* view, Document& doc, std::function<void(const CommandOutcome&)> apply);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TableView* m_view;
  Document& m_doc;
  std::function<void(const CommandOutcome&)> m_apply;
  // The grid row whose margin was pressed, while a row is dragged; 0 when none.
  int m_dragRow = 0;
};

}  // namespace telva::pages
