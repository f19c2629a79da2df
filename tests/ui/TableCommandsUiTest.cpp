// The table editing commands and "Moja trasa" driven through the real window.
#include "tests/ui/UiTestSupport.h"

#include "model/Tables.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace telva::test {
namespace {

using TableCommandsUiTest = WindowTest;

// Collects the Number column from row 1 down, since row 0 of the document grid holds no segment.
// The result is therefore shifted by one against the grid: before[2] in the tests below is the
// number in grid row 3.
std::vector<std::string> Numbers(const Document& doc) {
  std::vector<std::string> numbers;
  for (int r = 1; r < doc.grid.RowCount(); ++r) numbers.push_back(doc.grid.Text(r, Grid::Number));
  return numbers;
}

TEST_F(TableCommandsUiTest, RowDraggedByItsMarginMovesWithItsRecords) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  const std::vector<std::string> before = Numbers(doc());
  // Held as a copy, so the whole record can still be compared after the drag has reordered the
  // grid.
  const TextGrid::Row third = doc().grid.RowAt(3);
  // Cleared here so that the check at the end can only pass if the drag itself sets the flag.
  doc().flags.DataModified = false;

  // The drag is played as separate press, move and release events on the viewport, all in the
  // margin column. Row 3 is dropped on row 1.
  QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                    CellCentre(grid, 3, Grid::Margin));
  QTest::mouseMove(grid->viewport(), CellCentre(grid, 1, Grid::Margin));
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      CellCentre(grid, 1, Grid::Margin));

  std::vector<std::string> expected = before;
  // Moving row 3 to the top shifts the rows between down by one: numbers a, b, c, d become a, b, d
  // after the erase and c, a, b, d after the insert.
  expected.erase(expected.begin() + 2);
  expected.insert(expected.begin(), before[2]);
  EXPECT_EQ(Numbers(doc()), expected);
  // The number alone would not show that the other fields travelled with it, so each stored column
  // from 1 up is compared too.
  for (int c = 1; c < doc().grid.StoredColCount(); ++c)
    EXPECT_EQ(doc().grid.CellAt(1, c), third[static_cast<std::size_t>(c)]) << c;
  EXPECT_TRUE(doc().flags.DataModified);
  // The view's model has no header row, so its row 0 is grid row 1. This checks that the view
  // shows the new order as well as the document.
  EXPECT_EQ(grid->model()->data(grid->model()->index(0, Grid::Number)).toString().toStdString(),
            before[2]);
}

TEST_F(TableCommandsUiTest, WithdrawStrikesTheRowThroughAndRestoreClearsIt) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  ClickCell(grid, 2, Grid::Length);
  auto* withdraw = Control<QToolButton>("Button8");
  // Samples the painted pixel at the middle of the End Node cell in model row 1, which is grid row
  // 2. A red pixel there means that the strike-through is drawn, which the document state alone
  // cannot tell.
  auto middleIsRed = [grid] {
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(1, Grid::EndNode));
    return image.pixelColor(cell.center().x(), cell.top() + cell.height() / 2) == QColor(Qt::red);
  };
  withdraw->click();
  EXPECT_TRUE(SegmentIsWithdrawn(doc().grid, 2));
  EXPECT_TRUE(middleIsRed());
  EXPECT_TRUE(doc().flags.DataModified);
  // The same button withdraws and restores, so a second click on the still selected row must undo
  // the first.
  withdraw->click();
  EXPECT_FALSE(SegmentIsWithdrawn(doc().grid, 2));
  EXPECT_FALSE(middleIsRed());
}

TEST_F(TableCommandsUiTest, InsertBetweenAndDeleteOnTheNetworkPage) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  const std::vector<std::string> before = Numbers(doc());
  ClickCell(grid, 2, Grid::Length);
  Control<QToolButton>("SBWstawM")->click();
  EXPECT_EQ(grid->model()->rowCount(), static_cast<int>(before.size()) + 1);
  // The blank row takes the place of the selected row 2, and the former row 2, before[1], moves
  // down to row 3. The cursor lands in the Number cell of the new row, so the delete below acts on
  // that row without another click.
  EXPECT_EQ(doc().grid.Text(2, Grid::Number), "");
  EXPECT_EQ(doc().grid.Text(3, Grid::Number), before[1]);
  EXPECT_EQ(grid->LastRow(), 2);
  EXPECT_EQ(grid->LastCol(), Grid::Number);

  // The answer has to be ready before the click, because deleting asks for confirmation while the
  // click is being handled.
  dialogs.Prepare(Answer::Yes);
  Control<QToolButton>("Button7")->click();
  EXPECT_EQ(Numbers(doc()), before);
  EXPECT_EQ(dialogs.Texts().back(), "Czy skasować wskazany wiersz?");
}

TEST_F(TableCommandsUiTest, RouteIsBuiltAndDeletedOnItsPage) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::Route);
  auto* edit = Control<QLineEdit>("EdTempWez");
  auto* list = Control<QListWidget>("LBMojaTrasa");
  Control<QPushButton>("BuKasujTrase")->click();  // the example's own route
  // The counts below start from an empty list, so the test stops here if the route was not
  // cleared.
  ASSERT_EQ(list->count(), 0);
  const std::string start = doc().grid.Text(1, Grid::StartNode);
  const std::string end = doc().grid.Text(1, Grid::EndNode);
  edit->setText(QString::fromStdString(start));
  // The first node is entered with Return and the second with the arrow button, so both ways of
  // adding a node are covered.
  QTest::keyClick(edit, Qt::Key_Return);
  edit->setText(QString::fromStdString(end));
  Control<QToolButton>("MojaTrasaArrow")->click();
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(1)->text().toStdString(), end);
  EXPECT_TRUE(edit->text().isEmpty());

  Control<QPushButton>("BuKasujOstatni")->click();
  EXPECT_EQ(list->count(), 1);
  // The list on the page and the route in the document are checked together after each deletion,
  // as they must stay in step.
  EXPECT_EQ(doc().RouteNodeCount(), 1);
  Control<QPushButton>("BuKasujTrase")->click();
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(doc().RouteNodeCount(), 0);
}

TEST_F(TableCommandsUiTest, ARouteNodeNameTooLongIsToldWhileTypedAndNotCut) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::Route);
  auto* edit = Control<QLineEdit>("EdTempWez");
  Control<QPushButton>("BuKasujTrase")->click();
  // One character over the limit of 16, the shortest name that must be refused.
  const std::string tooLong(17, 'W');
  edit->setFocus();
  QTest::keyClicks(edit, QString::fromStdString(tooLong));
  QCoreApplication::processEvents();
  // While typing, the excess is reported only in the notice label; a dialog at this point would
  // interrupt the user.
  EXPECT_TRUE(dialogs.Texts().empty());
  auto* notice = Control<QLabel>("PanelInformacji");
  EXPECT_TRUE(notice->isVisible());
  EXPECT_TRUE(notice->text().contains(QString::fromUtf8("Przekroczenie maksymalnej długości")));
  QTest::keyClick(edit, Qt::Key_Return);
  QCoreApplication::processEvents();
  // Comparing the whole list shows that Return raised exactly one dialog and that it quotes the
  // name in full. The node is not added, and the text stays in the field for correction.
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{"Przekroczenie maksymalnej długości nazwy (do 16 znaków): " +
                                     tooLong});
  EXPECT_EQ(doc().RouteNodeCount(), 0);
  EXPECT_EQ(edit->text().toStdString(), tooLong);
}

TEST_F(TableCommandsUiTest, GroupEditWindowAppliesAChangeBesideTheMainWindow) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::NetworkTable);
  MenuItem(window(), "&Edycja", "Edytuj grupę odcinków ")->trigger();
  auto* group = Control<QWidget>("EdycjaGrupy");
  ASSERT_TRUE(group->isVisible());
  EXPECT_TRUE(window().isEnabled());  // modeless
  const std::string first = doc().grid.Text(1, Grid::Number);
  const std::string second = doc().grid.Text(2, Grid::Number);
  // The range is a comma-separated list of segment numbers, here those of rows 1 and 2. Row 3 is
  // left out and serves as the control that must not change.
  Control<QLineEdit>("EdZakres")->setText(QString::fromStdString(first + ", " + second));
  Control<QCheckBox>("CBChro")->setChecked(true);
  Control<QLineEdit>("EdChroGr")->setText("0.75");
  Control<QPushButton>("BuWprowadz")->click();
  EXPECT_EQ(doc().grid.Text(1, Grid::Roughness), "0.75");
  EXPECT_EQ(doc().grid.Text(2, Grid::Roughness), "0.75");
  EXPECT_NE(doc().grid.Text(3, Grid::Roughness), "0.75");
  EXPECT_EQ(window()
                .GridView()
                ->model()
                ->data(window().GridView()->model()->index(0, Grid::Roughness))
                .toString(),
            "0.75");
  auto* changes = Control<QTableWidget>("ListaZmian");
  // QTableWidget returns null for a cell that was never filled, so this is asserted before the
  // text is read.
  ASSERT_NE(changes->item(0, 1), nullptr);
  EXPECT_EQ(changes->item(0, 1)->text().toStdString(), second);

  // A range bound that is not a whole number must be refused with a message.
  Control<QLineEdit>("EdZakres")->setText("1-2.5");
  Control<QPushButton>("BuWprowadz")->click();
  EXPECT_NE(dialogs.Texts().back().find("liczbami całkowitymi"), std::string::npos);
  // The group window belongs to the table page, so turning to another page hides it.
  window().TurnToPage(Page::Route);
  EXPECT_FALSE(group->isVisible());
}

}  // namespace
}  // namespace telva::test
