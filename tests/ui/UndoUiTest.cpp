// "Cofnij" and "Ponów" as the user reaches them: the keys in a table, the menu "&Edycja", the
// toolbar, and the page and cell they lead back to.
#include "tests/ui/UiTestSupport.h"

#include "model/Tables.h"
#include "ui/Pomoc.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

#include <gtest/gtest.h>

namespace telva::test {
namespace {

// Adds to the window fixture the wait that undo tests need: a step is recorded only once the event
// loop has run after the user's action, so looking at the history straight after a click or key
// would be too early.
class UndoUiTest : public WindowTest {
protected:
  // The step the last user action made is committed (after its release) and can be undone.
  bool UndoReady() {
    // Polls while events are processed and gives false on timeout. It returns at once when the
    // action is already enabled, so with earlier steps in the history it tells only that something
    // can be undone.
    return QTest::qWaitFor([this] { return window().UndoAction()->isEnabled(); });
  }

  // Types into a cell and clicks the first cell, as the user finishes an edit.
  void TypeAndLeave(TableView* view, int row, int col, const QString& text) {
    TypeIntoCell(view, row, col, text);
    // Clicking another cell closes the editor and so finishes the edit, which is why the cell
    // typed into must not be the first one itself. A failed assertion here leaves only this
    // helper, not the calling test.
    ClickCell(view, 1, 1);
    ASSERT_TRUE(UndoReady());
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

  // Steps come back latest first: this key restores row 3 and leaves the "150" of row 2 alone.
  QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(doc().grid.Text(3, Grid::Length), length3);
  EXPECT_EQ(doc().grid.Text(2, Grid::Length), "150");
  // The cursor was left in cell 1, 1 by the last click, so the undo itself must have moved it to
  // the changed cell.
  EXPECT_EQ(grid->LastRow(), 3);
  EXPECT_EQ(grid->LastCol(), Grid::Length);
  QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(doc().grid.Text(2, Grid::Length), length2);
  EXPECT_EQ(grid->LastRow(), 2);
  EXPECT_FALSE(doc().flags.DataModified);  // as read from the file
  EXPECT_FALSE(window().UndoAction()->isEnabled());
  // The view's model is asked as well as the document, so that a table not refreshed is noticed.
  // Model row 1 is grid row 2.
  EXPECT_EQ(grid->model()->data(grid->model()->index(1, Grid::Length)).toString().toStdString(),
            length2);

  // Redo goes in the order of the edits: Ctrl+Y brings back row 2, then Ctrl+Shift+Z row 3, after
  // which nothing is left to redo.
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
  // The first Ctrl+Z stays within the editor: the finished "150" must survive it.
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
  // The button deletes the current row, so row 3 is made current first.
  window().GridView()->SetCurrentCell(3, Grid::Number);
  // The answer has to be waiting before the click, because the question is asked while the click
  // is handled.
  dialogs.Prepare(Answer::Yes);
  QTest::mouseClick(Control<QToolButton>("Button7"), Qt::LeftButton);  // "Kasuj wskazany wiersz"
  ASSERT_TRUE(UndoReady());
  ASSERT_EQ(doc().grid.RowCount(), rows - 1);

  QAction* undo = MenuItem(window(), "&Edycja", "Cofnij");
  ASSERT_NE(undo, nullptr);
  // The toolbar holds the very same action object as the menu, so triggering it once covers both.
  EXPECT_NE(Control<QToolBar>("ToolBar1")->actions().indexOf(undo), -1);
  undo->trigger();
  EXPECT_EQ(doc().grid.RowCount(), rows);
  EXPECT_EQ(doc().grid.Text(3, Grid::Number), third);
  // The tables are those calculated: their results are shown again, nothing recalculated.
  EXPECT_TRUE(doc().flags.ResultsShown);
  EXPECT_FALSE(doc().flags.AnalysisStale);
  // The view must have as many columns as the document's table, which is wider while results are
  // shown.
  EXPECT_EQ(window().GridView()->model()->columnCount(), doc().grid.ColCount());
  MenuItem(window(), "&Edycja", "Ponów")->trigger();
  EXPECT_EQ(doc().grid.RowCount(), rows - 1);
  EXPECT_FALSE(doc().flags.ResultsShown);
}

TEST_F(UndoUiTest, TheCalculationPageShowsTheResultsExactlyWhenAnUndoBringsThemBack) {
  OpenData(ExampleNetwork());
  window().OpenCommandLine({TELVA_EXAMPLES "/rury-pe.rur", TELVA_EXAMPLES "/pompy.pmp"});
  window().TurnToPage(Page::Calculation);
  Control<QPushButton>("BuOblicz")->click();
  ASSERT_TRUE(doc().flags.ResultsShown);
  const std::vector<std::string> report = doc().resultsReport;
  const auto* list = Control<QListWidget>("ListBoxWyni");
  const auto* label = Control<QLabel>("LaRaport1");
  const QString done = label->text();
  // Gathers the state of the three result buttons into one value, so that a single comparison
  // covers them all at each stage.
  const auto resultViews = [this] {
    std::vector<bool> enabled;
    for (const char* name : {"BuRozklad", "BuLiCi", "BuDruWyni"})
      enabled.push_back(Control<QPushButton>(name)->isEnabled());
    return enabled;
  };
  const std::vector<bool> calculated = resultViews();
  // All three must be enabled here, otherwise finding them disabled after the redo would prove
  // nothing.
  ASSERT_EQ(calculated, std::vector<bool>(3, true));

  // A row deleted, the deletion undone, redone and undone again: the results held are still
  // those of the tables the undo brings back.
  window().TurnToPage(Page::NetworkTable);
  window().GridView()->SetCurrentCell(3, Grid::Number);
  dialogs.Prepare(Answer::Yes);
  QTest::mouseClick(Control<QToolButton>("Button7"), Qt::LeftButton);
  ASSERT_TRUE(UndoReady());
  window().UndoAction()->trigger();
  window().RedoAction()->trigger();
  // After undo and redo the row is deleted again, so the results no longer fit the tables: the
  // buttons are off and the label is empty until the next undo.
  EXPECT_EQ(resultViews(), std::vector<bool>(3, false));
  EXPECT_TRUE(label->text().isEmpty());
  window().UndoAction()->trigger();
  ASSERT_TRUE(doc().flags.ResultsShown);
  window().TurnToPage(Page::Calculation);
  EXPECT_EQ(resultViews(), calculated);
  EXPECT_EQ(label->text(), done);
  EXPECT_EQ(doc().resultsReport, report);
  EXPECT_EQ(list->count(), static_cast<int>(report.size()));

  // Another way of multiplying the demands sums the flows of the structure again: undoing it
  // gives the tables back without results, which the structure no longer holds.
  auto* segmentsOnly = Control<QWidget>("RadioCoMulti")->findChildren<QRadioButton*>().at(1);
  // On its circle: the button is wider than its text.
  QTest::mouseClick(segmentsOnly, Qt::LeftButton, {}, QPoint(8, segmentsOnly->height() / 2));
  ASSERT_TRUE(UndoReady());
  ASSERT_FALSE(doc().MultiplyNodeDemands);
  ASSERT_FALSE(doc().flags.ResultsShown);
  QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier);

  EXPECT_TRUE(doc().MultiplyNodeDemands);
  EXPECT_FALSE(doc().flags.ResultsShown);
  // Only the input columns are left, so the table itself shows no results either.
  EXPECT_EQ(doc().grid.ColCount(), Grid::kInputColCount);
  EXPECT_EQ(resultViews(), std::vector<bool>(3, false));
  // The undo must reach the control too: the first button is checked again, in step with the
  // document's flag.
  EXPECT_TRUE(Control<QWidget>("RadioCoMulti")->findChildren<QRadioButton*>().at(0)->isChecked());
}

TEST_F(UndoUiTest, ACalculationAfterUndoingAWayOfMultiplyingTheDemandsIsThatOfTheTablesBack) {
  OpenData(ExampleNetwork());
  window().OpenCommandLine({TELVA_EXAMPLES "/rury-pe.rur", TELVA_EXAMPLES "/pompy.pmp"});
  window().TurnToPage(Page::Calculation);
  auto* multiplier = Control<QLineEdit>("Edmnoznik");
  multiplier->setFocus();
  multiplier->selectAll();
  QTest::keyClicks(multiplier, "2");
  auto* calculate = Control<QPushButton>("BuOblicz");
  // Calling click() does not move the focus, so it is moved by hand. The multiplier edit is
  // thereby left, as it would be by a user, before its value is checked.
  calculate->setFocus();
  ASSERT_EQ(doc().settings.DemandMultiplier, 2.0);
  const auto flows = [this] {
    std::vector<std::string> column;
    // Row 0 is not data: with a RowCount of 4 the flows are those of rows 1 to 3.
    for (int r = 1; r < doc().grid.RowCount(); ++r)
      column.push_back(doc().grid.Text(r, Grid::Flow));
    return column;
  };
  calculate->click();
  const std::vector<std::string> calculated = flows();

  auto* segmentsOnly = Control<QWidget>("RadioCoMulti")->findChildren<QRadioButton*>().at(1);
  QTest::mouseClick(segmentsOnly, Qt::LeftButton, {}, QPoint(8, segmentsOnly->height() / 2));
  ASSERT_TRUE(UndoReady());
  QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(doc().MultiplyNodeDemands);
  ASSERT_EQ(window().CurrentPage(), Page::Calculation);
  calculate->click();
  // The undo restores the tables, but the calculation also depends on what the structure holds.
  // Equal flows show that nothing of the other way of multiplying was carried into this second
  // run.
  EXPECT_EQ(flows(), calculated);
}

TEST_F(UndoUiTest, UndoOnAnotherPageTurnsToTheChangeAndReadingAFileEmptiesTheHistory) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::Route);
  const std::size_t nodes = doc().route.size();
  ASSERT_GT(nodes, 1U);
  QTest::mouseClick(Control<QPushButton>("BuKasujTrase"), Qt::LeftButton);
  ASSERT_TRUE(UndoReady());
  ASSERT_TRUE(doc().route.empty());
  // Moves away from the route first, so that being on its page after the key can only come from
  // the undo.
  window().TurnToPage(Page::Title);
  QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(doc().route.size(), nodes);
  EXPECT_EQ(window().CurrentPage(), Page::Route);

  // Both directions need something to lose: the undo just made leaves a step to redo, and reading
  // the file has to drop it.
  ASSERT_TRUE(window().RedoAction()->isEnabled());
  OpenData(ExampleNetwork());
  EXPECT_FALSE(window().UndoAction()->isEnabled());
  EXPECT_FALSE(window().RedoAction()->isEnabled());
}

TEST_F(UndoUiTest, TheHelpOfTheMenusNamesEveryKeyOfCofnijAndPonow) {
  window().Help()->ShowContext(kMenuHelpContext);
  const QString text = window().Help()->Browser()->toPlainText();
  for (QAction* action : {window().UndoAction(), window().RedoAction()}) {
    EXPECT_TRUE(text.contains(action->text())) << action->text().toStdString();
    // Goes through every shortcut of the action, not just its main one. toString() gives the
    // portable form, such as "Ctrl+Z", so the help has to spell the keys that way.
    for (const QKeySequence& key : action->shortcuts())
      EXPECT_TRUE(text.contains(key.toString())) << key.toString().toStdString();
  }
}

}  // namespace
}  // namespace telva::test
