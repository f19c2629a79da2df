// "Cofnij" and "Ponów" as the user reaches them: the keys in a table, the menu "&Edycja", the
// toolbar, and the page and cell they lead back to.
#include "tests/ui/UiTestSupport.h"

#include "model/Tables.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace telva::test {
namespace {

class UndoUiTest : public WindowTest {
protected:
  // Types into a cell and clicks the first cell, as the user finishes an edit.
  static void TypeAndLeave(TableView* view, int row, int col, const QString& text) {
    TypeIntoCell(view, row, col, text);
    ClickCell(view, 1, 1);
    QTest::qWait(1);
  }
};

TEST_F(UndoUiTest, EachFinishedCellEditIsUndoneByCtrlZAndRedoneByCtrlYAndCtrlShiftZ) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  const std::string length2 = doc().grid.Text(2, Grid::Length);
  const std::string length3 = doc().grid.Text(3, Grid::Length);
  EXPECT_FALSE(window().UndoAction()->isEnabled());
  TypeAndLeave(grid, 2, Grid::Length, "150");
  TypeAndLeave(grid, 3, Grid::Length, "77");
  ASSERT_EQ(doc().grid.Text(3, Grid::Length), "77");
  EXPECT_TRUE(window().UndoAction()->isEnabled());

  QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(doc().grid.Text(3, Grid::Length), length3);
  EXPECT_EQ(doc().grid.Text(2, Grid::Length), "150");
  EXPECT_EQ(grid->LastRow(), 3);
  EXPECT_EQ(grid->LastCol(), Grid::Length);
  QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(doc().grid.Text(2, Grid::Length), length2);
  EXPECT_EQ(grid->LastRow(), 2);
  EXPECT_FALSE(doc().flags.DataModified);  // as read from the file
  EXPECT_FALSE(window().UndoAction()->isEnabled());
  EXPECT_EQ(grid->model()->data(grid->model()->index(1, Grid::Length)).toString().toStdString(),
            length2);

  QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(doc().grid.Text(2, Grid::Length), "150");
  QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(doc().grid.Text(3, Grid::Length), "77");
  EXPECT_TRUE(doc().flags.DataModified);
  EXPECT_FALSE(window().RedoAction()->isEnabled());
}

TEST_F(UndoUiTest, CtrlZInACellEditorUndoesItsTypingThenTheLastStep) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  const std::string length = doc().grid.Text(2, Grid::Length);
  TypeIntoCell(grid, 2, Grid::Length, "150");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // the next cell is edited
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "9");
  QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);  // the "9" typed
  EXPECT_EQ(doc().grid.Text(2, Grid::Length), "150");
  QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);  // nothing left typed: the step
  EXPECT_EQ(doc().grid.Text(2, Grid::Length), length);
  EXPECT_EQ(grid->LastCol(), Grid::Length);
}

TEST_F(UndoUiTest, TheMenuAndTheToolbarUndoARowDeletionAndBringTheResultsBack) {
  OpenData(ExampleNetwork());
  window().OpenCommandLine({TELVA_EXAMPLES "/rury-pe.rur", TELVA_EXAMPLES "/pompy.pmp"});
  window().TurnToPage(Page::Calculation);
  Control<QPushButton>("BuOblicz")->click();
  ASSERT_TRUE(doc().flags.ResultsShown);
  window().TurnToPage(Page::NetworkTable);
  const int rows = doc().grid.RowCount();
  const std::string third = doc().grid.Text(3, Grid::Number);
  window().GridView()->SetCurrentCell(3, Grid::Number);
  dialogs.Prepare(Answer::Yes);
  QTest::mouseClick(Control<QToolButton>("Button7"), Qt::LeftButton);  // "Kasuj wskazany wiersz"
  QTest::qWait(1);
  ASSERT_EQ(doc().grid.RowCount(), rows - 1);

  QAction* undo = MenuItem(window(), "&Edycja", "Cofnij");
  ASSERT_NE(undo, nullptr);
  EXPECT_NE(Control<QToolBar>("ToolBar1")->actions().indexOf(undo), -1);
  undo->trigger();
  EXPECT_EQ(doc().grid.RowCount(), rows);
  EXPECT_EQ(doc().grid.Text(3, Grid::Number), third);
  // The tables are those calculated: their results are shown again, nothing recalculated.
  EXPECT_TRUE(doc().flags.ResultsShown);
  EXPECT_FALSE(doc().flags.AnalysisStale);
  EXPECT_EQ(window().GridView()->model()->columnCount(), doc().grid.ColCount());
  MenuItem(window(), "&Edycja", "Ponów")->trigger();
  EXPECT_EQ(doc().grid.RowCount(), rows - 1);
  EXPECT_FALSE(doc().flags.ResultsShown);
}

TEST_F(UndoUiTest, UndoOnAnotherPageTurnsToTheChangeAndReadingAFileEmptiesTheHistory) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::Route);
  const std::size_t nodes = doc().route.size();
  ASSERT_GT(nodes, 1U);
  QTest::mouseClick(Control<QPushButton>("BuKasujTrase"), Qt::LeftButton);
  QTest::qWait(1);
  ASSERT_TRUE(doc().route.empty());
  window().TurnToPage(Page::Title);
  QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(doc().route.size(), nodes);
  EXPECT_EQ(window().CurrentPage(), Page::Route);

  ASSERT_TRUE(window().RedoAction()->isEnabled());
  OpenData(ExampleNetwork());
  EXPECT_FALSE(window().UndoAction()->isEnabled());
  EXPECT_FALSE(window().RedoAction()->isEnabled());
}

}  // namespace
}  // namespace telva::test
