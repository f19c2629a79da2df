// The tables of the main window as the user sees and edits them.
#include "tests/ui/UiTestSupport.h"

#include "model/CellText.h"
#include "model/Tables.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace telva::test {
namespace {

using GridViewTest = WindowTest;

// A document that has not been filled in still shows one row in each table, so there is always a
// row to type into. The model counts rows from 0 and the document from 1: model row 0 is row 1 of
// `doc().grid`.
TEST_F(GridViewTest, StartUpTablesHoldOneNewRow) {
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  EXPECT_EQ(grid->model()->rowCount(), 1);
  EXPECT_EQ(grid->model()->columnCount(), Grid::kInputColCount);
  // The defaults are compared as shown text, so units and number format count too: "0 szt" for the
  // local losses, "0.1" for the roughness. The star in the margin marks the current row, here the
  // only one.
  const std::vector<std::pair<int, QString>> expected = {
      {Grid::Margin, "*"},     {Grid::Number, ""},       {Grid::SegmentDemand, "0"},
      {Grid::NodeDemand, "0"}, {Grid::Terrain, "0"},     {Grid::X, "0"},
      {Grid::Y, "0"},          {Grid::Roughness, "0.1"}, {Grid::LocalLosses, "0 szt"},
      {Grid::Pump, "-"}};
  for (const auto& [col, text] : expected) {
    EXPECT_EQ(grid->model()->index(0, col).data().toString(), text) << "kolumna " << col;
  }
  EXPECT_EQ(grid->model()->headerData(Grid::Length, Qt::Horizontal).toString(),
            QString::fromUtf8("Długość odcinka\nL[m]"));
  EXPECT_EQ(grid->model()->headerData(Grid::SegmentDemand, Qt::Horizontal).toString(),
            QString::fromUtf8("R. odcinkowy\nm3/h"));

  TableView* sources = window().SourceView();
  EXPECT_EQ(sources->model()->rowCount(), 1);
  for (int col : {ZrodlaGrid::Terrain, ZrodlaGrid::X, ZrodlaGrid::Y}) {
    EXPECT_EQ(sources->model()->index(0, col).data().toString(), "0");
  }
  EXPECT_EQ(sources->model()->index(0, ZrodlaGrid::Margin).data().toString(), "*");
  TableView* pipes = window().PipeView();
  EXPECT_EQ(pipes->model()->rowCount(), 1);
  EXPECT_EQ(pipes->model()->columnCount(), RurGrid::kColCount);
  EXPECT_EQ(pipes->model()->index(0, RurGrid::Margin).data().toString(), "*");
  // These sizes are in pixels. They keep the margin column a narrow strip and leave the header
  // enough height for its two-line captions.
  EXPECT_EQ(grid->columnWidth(0), 10);
  EXPECT_EQ(grid->horizontalHeader()->height(), 40);
  EXPECT_EQ(grid->rowHeight(0), 20);
}

// One text typed into one cell of row 1. `stored` is what the document must hold afterwards, and
// `messages` what is said about it. An empty `messages` means the text is accepted, and the test
// then expects no coloured background, no notice and no dialog.
struct TypedCase {
  // It becomes part of the test's name through the generator at the end of the suite, so it must
  // be unique and made of letters, digits and underscores only, as GoogleTest requires.
  const char* name;
  int col;
  QString typed;
  std::string stored;
  std::vector<std::string> messages;
};

class TypingTest : public WindowTest, public ::testing::WithParamInterface<TypedCase> {};

// Follows one entry through two stages. While the editor is open, the fault shows only as a cell
// background and a notice; once Tab leaves the cell, the same message arrives as a dialog. The
// stored text is checked at both stages, because a faulty entry is reported but not thrown away:
// "1x" stays "1x".
TEST_P(TypingTest, CellIsCheckedWhileTyping) {
  const TypedCase& c = GetParam();
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  TypeIntoCell(grid, 1, c.col, c.typed);
  // The editor is still open here, so the text reaches the document while it is being typed, with
  // the comma already turned into a point: "12,5" is stored as "12.5".
  EXPECT_EQ(doc().grid.Text(1, c.col), c.stored);
  // While the user types, what is wrong shows beside the cell: no box takes the keys.
  EXPECT_TRUE(dialogs.Texts().empty());
  const bool faulty = !c.messages.empty();
  // The role gives a valid value only for a faulty cell, so a correct cell must return an empty
  // variant rather than some neutral colour.
  EXPECT_EQ(grid->model()->index(0, c.col).data(Qt::BackgroundRole).isValid(), faulty);
  auto* notice = window().findChild<QLabel*>("PanelInformacji");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->isVisible(), faulty);
  // The notice carries the last message with two blanks in front: for "1x" it reads "  Błąd w
  // zapisie liczby: 1x".
  if (faulty) EXPECT_EQ(notice->text(), QString::fromStdString("  " + c.messages.back()));
  // Leaving the cell shows the message.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  // Work queued by leaving the cell has to run before the dialogs are compared.
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs.Texts(), c.messages);
  EXPECT_EQ(doc().grid.Text(1, c.col), c.stored);
  // Both flags are set by a faulty entry as well as by a correct one, since in either case the
  // document has changed.
  EXPECT_TRUE(doc().flags.DataModified);
  EXPECT_TRUE(doc().flags.AnalysisStale);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, TypingTest,
    ::testing::Values(
        TypedCase{"CommaBecomesPoint", Grid::Length, "12,5", "12.5", {}},
        TypedCase{
            "BadRealReportedAtTheKey", Grid::Length, "1x", "1x", {"Błąd w zapisie liczby: 1x"}},
        TypedCase{"BadIntegerReported",
                  Grid::Number,
                  "7a",
                  "7a",
                  {"Błąd w zapisie liczby całkowitej: 7a"}},
        TypedCase{"LongNameReportedAtTheSeventeenthCharacter",
                  Grid::EndNode,
                  "abcdefghijklmnopq",
                  "abcdefghijklmnopq",
                  {"Przekroczenie maksymalnej długości nazwy (do 16 znaków): abcdefghijklmnopq"}},
        TypedCase{"FreeTextNotChecked", Grid::SegmentName, "ul. Polna 2a", "ul. Polna 2a", {}}),
    [](const ::testing::TestParamInfo<TypedCase>& param) { return std::string(param.param.name); });

// A number that repeats in another row holds the user in the edited row. The click on row 3 is
// refused: the message names both rows, and the current cell goes back to the number column of row
// 2.
TEST_F(GridViewTest, DuplicateNumberKeepsTheCursorInTheRow) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  // Read from the document, so the test does not depend on how the example network numbers its
  // segments.
  const std::string first = doc().grid.Text(1, Grid::Number);
  TypeIntoCell(grid, 2, Grid::Number, QString::fromStdString(first));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  // Drops whatever was said on leaving the cell, so that the comparison below covers only what the
  // attempt to leave the row brings.
  dialogs.Clear();
  ClickCell(grid, 3, Grid::StartNode);
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{"W wierszach 1 , 2 powtarzają się numery odcinka."});
  // `LastRow` counts from 1 like the document, while `currentIndex` counts from 0, so 2 here and 1
  // on the next line are the same row.
  EXPECT_EQ(grid->LastRow(), 2);
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_EQ(grid->currentIndex().column(), Grid::Number);
  // The star must not have moved on to the clicked row, even for a moment that left its mark in
  // the document.
  EXPECT_EQ(doc().grid.Text(2, Grid::Margin), "*");
  EXPECT_EQ(doc().grid.Text(3, Grid::Margin), "");
}

TEST_F(GridViewTest, CurrentRowMarkFollowsTheSelection) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  ClickCell(grid, 3, Grid::Length);
  EXPECT_EQ(grid->LastRow(), 3);
  // Every row is checked, not only row 3, because a star left behind in the row that was current
  // before would otherwise go unnoticed.
  for (int row = 1; row < doc().grid.RowCount(); ++row) {
    EXPECT_EQ(doc().grid.Text(row, Grid::Margin), row == 3 ? "*" : "") << "wiersz " << row;
  }
}

TEST_F(GridViewTest, EllipsisStandsOverTheSubEditorColumnsOnly) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  QToolButton* ellipsis = grid->EllipsisButton();
  for (int col = 1; col < Grid::kInputColCount; ++col) {
    ClickCell(grid, 2, col);
    // The columns are given as plain numbers, so inserting or moving a column of the grid means
    // updating this condition.
    const bool expected = col == 7 || col == 8 || col == 13 || col == 14;
    EXPECT_EQ(ellipsis->isVisible(), expected) << "kolumna " << col;
    if (expected) {
      const QRect cell = grid->visualRect(grid->currentIndex());
      // The button sits inside the cell, two pixels short of its right edge and level with its
      // top.
      EXPECT_EQ(ellipsis->geometry().right(), cell.right() - 2);
      EXPECT_EQ(ellipsis->geometry().top(), cell.top());
    }
  }
  // It follows the cell when the table scrolls.
  ClickCell(grid, 2, Grid::LocalLosses);
  const int before = ellipsis->geometry().left();
  // Scrolled by pixels, the click may have scrolled the table to its end already.
  QScrollBar* bar = grid->horizontalScrollBar();
  // Goes to whichever end the table is not at, so the position changes whenever there is anything
  // to scroll. Always going to the maximum could leave the table where it was and prove nothing.
  bar->setValue(bar->value() == bar->maximum() ? bar->minimum() : bar->maximum());
  const QRect cell = grid->visualRect(grid->currentIndex());
  EXPECT_EQ(ellipsis->geometry().right(), cell.right() - 2);
  // In a window wide enough for the whole table the range is zero and the button rightly stays
  // put, so the move is required only when scrolling is possible.
  if (grid->horizontalScrollBar()->maximum() > 0) {
    EXPECT_NE(ellipsis->geometry().left(), before);
  }
  // Over the pump column it opens the pump selection of the first variant for the row.
  ClickCell(grid, 2, Grid::Pump);
  QString caption;
  // The dialog is modal and `click()` does not return until it closes. The timer is therefore set
  // beforehand and fires inside the dialog's own event loop, where it reads the title and closes
  // it. If no dialog opens, `caption` is still empty and the comparison fails.
  QTimer::singleShot(0, [&] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      caption = dialog->windowTitle();
      dialog->close();
    }
  });
  ellipsis->click();
  EXPECT_EQ(caption.toStdString(), "Wprowadzanie pompy z katalogu pomp do odcinka: " +
                                       SegmentTitle(window().Doc().grid, 2));
  EXPECT_TRUE(dialogs.Texts().empty());
}

TEST_F(GridViewTest, StatusBarShowsTheHintOfTheColumnUnderThePointer) {
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  auto* status = Control<QStatusBar>("StaHint");
  // The list is indexed by column number, with the margin as entry 0.
  const std::vector<QString> hints = GridColumnHints();
  // The margin column too, whose strip stands over the table's left edge.
  for (int col : {0, 1, 5, 6, 14}) {
    // The move is sent to the viewport, not to the table, because item views receive mouse events
    // there and cell positions are in its coordinates.
    QTest::mouseMove(grid->viewport(), CellCentre(grid, 1, col));
    EXPECT_EQ(status->currentMessage(), hints[static_cast<std::size_t>(col)]) << col;
  }
  // Below the rows the text is cleared.
  QTest::mouseMove(grid->viewport(),
                   QPoint(CellCentre(grid, 1, 3).x(), grid->viewport()->height() - 2));
  // A new document has a single row, so a point two pixels above the bottom of the viewport lies
  // below it. A hint left standing there would describe a column the pointer is no longer over.
  EXPECT_TRUE(status->currentMessage().isEmpty());
}

TEST_F(GridViewTest, EscapeGivesTheCellBackTheTextItHadBeforeTheEdit) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  // "12x" is a fault in the length column but not in the free text of the segment name, so Escape
  // is tried both where there is a fault to withdraw and where only the text has to return.
  for (const int col : {Grid::Length, Grid::EndNode, Grid::SegmentName}) {
    const std::string before = doc().grid.Text(2, col);
    TypeIntoCell(grid, 2, col, "12x");
    // Typing has already changed the document at this point, so Escape must write the earlier text
    // back; closing the editor alone would not be enough.
    ASSERT_EQ(doc().grid.Text(2, col), "12x");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(doc().grid.Text(2, col), before) << col;
    EXPECT_EQ(grid->model()->index(1, col).data().toString().toStdString(), before);
    EXPECT_FALSE(grid->model()->index(1, col).data(Qt::BackgroundRole).isValid());
    // What the abandoned text was at fault for is no longer said.
    QTest::keyClick(grid, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.Texts().empty()) << col;
  }
}

TEST_F(GridViewTest, CtrlPageKeysTurnThePagesFromInsideACell) {
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  TypeIntoCell(grid, 1, Grid::Length, "15");
  // The key goes to the widget with the focus, the open cell editor, which must let it through to
  // the window. The unfinished entry is kept: the next lines find "15" in the document.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(window().CurrentPage(), Page::Route);
  EXPECT_EQ(doc().grid.Text(1, Grid::Length), "15");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(window().CurrentPage(), Page::NetworkTable);
  // From a table itself, and past the last page to the first.
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(window().CurrentPage(), Page::DataI);
  window().TurnToPage(Page::Calculation);
  // After the page is turned no widget may hold the focus, and the key is then sent to the window
  // itself.
  QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                         : static_cast<QWidget*>(&window()),
                  Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(window().CurrentPage(), Page::Title);
}

// The part from the slash on is hidden only when a long run of blanks, of either padding length,
// stands before it: "90", the blanks and "/1.0" show as "90". Three blanks, as in "100   /1.5",
// are not enough, and the text is shown whole.
TEST(ShownDiameterText, AVmaxPushedOutOfViewIsNotShown) {
  const std::string pad25(kVmaxPaddingFile, ' ');
  const std::string pad29(kVmaxPaddingCalc, ' ');
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"90" + pad29 + "/1.0", "90"},
      {"0" + pad25 + "/1.5", "0"},
      {"100/1.5", "100/1.5"},        // typed by the user: shown
      {"100   /1.5", "100   /1.5"},  // a few blanks typed: shown
      {"I200", "I200"},
      {"", ""},
  };
  for (const auto& [stored, shown] : cases) EXPECT_EQ(ShownDiameterText(stored), shown) << stored;
}

TEST_F(GridViewTest, DiameterCellShowsTheVmaxOnlyWhereItWasTyped) {
  window().TurnToPage(Page::NetworkTable);
  const std::string hidden = "90" + std::string(kVmaxPaddingCalc, ' ') + "/1.2";
  doc().grid.SetText(1, Grid::Diameter, hidden);
  TableView* grid = window().GridView();
  // The text was written straight into the document, past the model, so the model is told to
  // refresh before it is read.
  grid->Model()->RefreshTexts();
  const QModelIndex cell = grid->model()->index(0, Grid::Diameter);
  EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), "90");
  // The editor and the document keep the whole text.
  EXPECT_EQ(cell.data(Qt::EditRole).toString().toStdString(), hidden);
  EXPECT_EQ(doc().grid.Text(1, Grid::Diameter), hidden);
}

TEST_F(GridViewTest, WithdrawnRowIsStruckThroughInRedInEveryColumn) {
  OpenData(ExampleNetwork());
  // Document row 2 is marked, which is model row 1 in the loop below. Model row 2 stays unmarked
  // and serves for comparison.
  doc().grid.EnsureRecord<TWycof>(2, Grid::Number).Withdrawn = true;
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  for (int col : {0, 1, 4, 12}) {
    // The columns are wider than a small window: each is brought into view first.
    grid->scrollTo(grid->model()->index(1, col));
    grid->viewport()->update();
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(1, col));
    // `QRect::center()` rounds down: in a cell 20 pixels high it gives top + 9, while the line is
    // looked for at top + 10. Changing the row height or the pen can move the line off the sampled
    // pixel.
    const QColor middle = image.pixelColor(cell.center().x(), cell.top() + cell.height() / 2);
    EXPECT_EQ(middle, QColor(Qt::red)) << "kolumna " << col;
    const QRect other = grid->visualRect(grid->model()->index(2, col));
    EXPECT_NE(image.pixelColor(other.center().x(), other.top() + other.height() / 2),
              QColor(Qt::red));
  }
}

}  // namespace
}  // namespace telva::test

namespace telva::test {
namespace {

TEST_F(GridViewTest, CurrentRowMarginIsDrawnHighlighted) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  // The active colour group is named explicitly, so the margin is expected in this colour whether
  // or not the test window is active.
  const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
  {
    // After the file was read the first row is current.
    const QImage image = grid->viewport()->grab().toImage();
    const QRect first = grid->visualRect(grid->model()->index(0, Grid::Margin));
    EXPECT_EQ(image.pixelColor(first.left() + 1, first.top() + 3), highlight);
  }
  ClickCell(grid, 2, Grid::Length);
  // An image is a snapshot, so the table has to be grabbed again after the click. Both rows are
  // then read from the same picture.
  const QImage image = grid->viewport()->grab().toImage();
  const QRect current = grid->visualRect(grid->model()->index(1, Grid::Margin));
  const QRect other = grid->visualRect(grid->model()->index(2, Grid::Margin));
  EXPECT_EQ(image.pixelColor(current.left() + 1, current.top() + 3), highlight);
  EXPECT_NE(image.pixelColor(other.left() + 1, other.top() + 3), highlight);
}

}  // namespace
}  // namespace telva::test
