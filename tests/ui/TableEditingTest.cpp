// Traps a new user met in the tables: Enter after an edit, a refused move, the margin column.
#include "tests/ui/UiTestSupport.h"

#include "model/Tables.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace telva::test {
namespace {

using TableEditingTest = WindowTest;

// Warnings Qt writes while a test runs (a view handed an editor it does not own, ...).
class WarningCatcher {
public:
  WarningCatcher() {
    // The message handler is a plain function pointer, so its lambda can capture nothing and finds
    // the list through this static pointer. It is set before the handler is installed. One catcher
    // at a time: a second would redirect the messages to itself and clear the pointer when it
    // ends.
    s_texts = &texts;
    m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
      if (s_texts != nullptr) s_texts->push_back(m);
    });
  }
  ~WarningCatcher() {
    // The former handler returns before the list dies with this object, so no later message is
    // written into it.
    qInstallMessageHandler(m_previous);
    s_texts = nullptr;
  }
  QStringList texts;

private:
  static inline QStringList* s_texts = nullptr;
  QtMessageHandler m_previous;
};

// Reads the pipe and pump catalogues beside the network the caller has already opened, then
// presses the button of the calculation page. Nothing is returned: a test that depends on the
// results checks for them itself.
void Calculate(TEd& window) {
  window.OpenCommandLine({TELVA_EXAMPLES "/rury-pe.rur", TELVA_EXAMPLES "/pompy.pmp"});
  window.TurnToPage(Page::Calculation);
  window.findChild<QPushButton*>("BuOblicz")->click();
}

TEST_F(TableEditingTest, EnterAfterAnEditInsertsOneRowWithOrWithoutResults) {
  OpenData(ExampleNetwork());
  for (bool calculated : {false, true}) {
    if (calculated) {
      Calculate(window());
      ASSERT_TRUE(doc().flags.ResultsShown);
    }
    window().TurnToPage(Page::NetworkTable);
    TableView* grid = window().GridView();
    // Counted anew in each pass, since the first pass leaves its inserted row in the table.
    const int rows = grid->model()->rowCount();
    TypeIntoCell(grid, 2, Grid::Length, "150");
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // Installed only after the typing, so that just the warnings raised by Enter are looked at.
    WarningCatcher warnings;
    QTest::keyClick(editor, Qt::Key_Return);
    // Runs the event loop briefly, so that work queued by the key is done before the table is
    // examined.
    QTest::qWait(20);
    EXPECT_FALSE(warnings.texts.join("\n").contains("does not belong"))
        << warnings.texts.join("\n").toStdString();
    EXPECT_EQ(grid->model()->rowCount(), rows + 1) << (calculated ? "z wynikami" : "bez wyników");
    EXPECT_EQ(doc().grid.Text(2, Grid::Length), "150");
    // The edit was in row 2, yet the current row is now the last one: with 10 rows before, Enter
    // gives 11 and the cursor stands in row 11.
    EXPECT_EQ(grid->LastRow(), rows + 1);
  }
}

TEST_F(TableEditingTest, ARefusedMoveKeepsTheKeyboardInTheCellItRefusesToLeave) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  // The number of row 1, typed into row 2, makes the duplicate for which the move is refused.
  const QString first = QString::fromStdString(doc().grid.Text(1, Grid::Number));
  const std::string name = doc().grid.Text(2, Grid::SegmentName);
  for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Right}) {
    TypeIntoCell(grid, 2, Grid::Number, first);
    // Cleared after the typing, so that the list compared below holds only what the move itself
    // brings up.
    dialogs.Clear();
    QWidget* focus = QApplication::focusWidget();
    if (key == Qt::Key_Right) {
      // Arrow keys move from the cell itself, not from its editor: the text is committed.
      grid->setFocus();
      focus = QApplication::focusWidget();
    }
    QTest::keyClick(focus, key);
    QTest::qWait(20);
    EXPECT_EQ(dialogs.Texts(),
              std::vector<std::string>{"W wierszach 1 , 2 powtarzają się numery odcinka."});
    EXPECT_EQ(grid->currentIndex().column(), Grid::Number);
    EXPECT_EQ(grid->LastRow(), 2);
    // What is typed next goes into the cell the highlight is on.
    QTest::keyClick(QApplication::focusWidget(), '7');
    QTest::qWait(20);
    // The text is "7" alone, so the key replaced the refused number instead of being added to it.
    // The unchanged segment name shows that the key did not land in that cell.
    EXPECT_EQ(doc().grid.Text(2, Grid::Number), "7") << QTest::toString(key);
    EXPECT_EQ(doc().grid.Text(2, Grid::SegmentName), name);
  }
}

TEST_F(TableEditingTest, TheMarginStaysInViewAndDragsRowsWhenTheTableIsScrolledRight) {
  OpenData(ExampleNetwork());
  Calculate(window());
  window().TurnToPage(Page::NetworkTable);  // results shown: the last column is current
  TableView* grid = window().GridView();
  // A precondition: unless the table is really scrolled, a margin still in view would prove
  // nothing.
  ASSERT_GT(grid->horizontalScrollBar()->value(), 0);
  EXPECT_LT(grid->columnViewportPosition(0), 0);  // the margin column itself scrolled away
  MarginStrip* strip = grid->Margin();
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->isVisible());
  EXPECT_EQ(strip->geometry().left(), 0);
  EXPECT_EQ(strip->width(), 10);

  // One mark, on the current row, whatever stands in the stored margin texts.
  doc().grid.SetText(3, Grid::Margin, "*");
  ClickCell(grid, 2, Grid::Number);
  // Scrolled to the far right again, as clicking a cell in the number column can bring the left
  // side back into view.
  grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
  QCoreApplication::processEvents();
  const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
  const QImage image = grid->viewport()->grab().toImage();
  for (int row = 1; row <= 3; ++row) {
    // Samples a point inside the 10 pixel strip, 3 pixels below the top of the row. View rows
    // count from 0 and grid rows from 1, hence row - 1.
    const int y = grid->rowViewportPosition(row - 1) + 3;
    // Comparing with row == 2 checks both ways: row 2 must have the highlight colour, rows 1 and 3
    // must not, although row 3 stores a "*".
    EXPECT_EQ(image.pixelColor(2, y) == highlight, row == 2) << "wiersz " << row;
  }

  const std::string third = doc().grid.Text(3, Grid::Number);
  const auto rowCentre = [&](int row) {
    // x = 5 is the middle of the strip. Its heights are taken from the viewport, whose rows it
    // stands beside.
    return QPoint(5, grid->rowViewportPosition(row - 1) + grid->rowHeight(row - 1) / 2);
  };
  QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, rowCentre(3));
  // No mouse move is sent in between: the press picks row 3 and the release alone names row 1 as
  // the target.
  QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, rowCentre(1));
  EXPECT_EQ(doc().grid.Text(1, Grid::Number), third);
}

TEST_F(TableEditingTest, AnIncompleteRowIsReportedOnceOnTurningToTheCalculation) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  const int rows = grid->model()->rowCount();
  TypeIntoCell(grid, rows, Grid::Length, "100");
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Return);  // a new row at the end, and in it a number only
  QTest::qWait(20);
  TypeIntoCell(grid, rows + 1, Grid::Number, "99");
  // The cell must still be in edit when the page is turned, as that is the case where leaving the
  // cell and turning the page could both report the row.
  ASSERT_TRUE(grid->isAncestorOf(QApplication::focusWidget()));
  dialogs.Clear();
  window().findChild<QTabWidget*>()->setCurrentIndex(static_cast<int>(Page::Calculation));
  QCoreApplication::processEvents();
  int reported = 0;
  auto* list = window().findChild<QListWidget*>("ListBoxAnalizaDanych");
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < list->count(); ++i) {
    // Counted rather than just found, since a second copy of the message is the failure looked
    // for.
    if (list->item(i)->text().contains(QString::fromUtf8("nie został cały wypełniony"))) ++reported;
  }
  EXPECT_EQ(reported, 1);
}

TEST_F(TableEditingTest, ColumnsFitTheirHeadingsAndTheLongestTexts) {
  OpenData(ExampleNetwork());
  Calculate(window());
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  ASSERT_EQ(grid->model()->columnCount(), Grid::kFullColCount);
  const QFontMetrics metrics = grid->fontMetrics();
  const QFontMetrics heading(grid->horizontalHeader()->font());
  // Starts at 1 because column 0 is the margin, which has no text to fit.
  for (int col = 1; col < Grid::kFullColCount; ++col) {
    const QString text = grid->model()->headerData(col, Qt::Horizontal).toString();
    // A heading may have several lines, and each has to fit by itself: the width needed is that of
    // the longest line, not of the whole text.
    for (const QString& line : text.split('\n')) {
      EXPECT_GT(grid->columnWidth(col), heading.horizontalAdvance(line)) << text.toStdString();
    }
  }
  // Names of 16 characters, a local-loss result with a device, a pump name of 25.
  const std::vector<std::pair<int, QString>> longest = {
      {Grid::StartNode, QString::fromUtf8("ŹRÓDŁO GŁÓWNE 16")},
      {Grid::EndNode, QString::fromUtf8("Skrzyżowanie Nr1")},
      {Grid::Diameter, QString::fromUtf8("PE100 SDR17 D110")},
      {Grid::LocalLosses, QString::fromUtf8("7 szt Z=6.77 U=12.50m")},
      {Grid::Pump, QString::fromUtf8("Pompa wirowa WR 80-200/25")}};
  for (const auto& [col, text] : longest) {
    EXPECT_GT(grid->columnWidth(col), metrics.horizontalAdvance(text)) << text.toStdString();
  }
  for (TableView* view : {window().SourceView(), window().PipeView()}) {
    EXPECT_GT(view->columnWidth(1),
              view->fontMetrics().horizontalAdvance(QString::fromUtf8("ŹRÓDŁO GŁÓWNE 16")));
  }
}

TEST_F(TableEditingTest, ThePumpGridHasNoMargin) {
  window().TurnToPage(Page::PumpCatalogue);
  auto* pumps = window().findChild<TableView*>("Pompgrid");
  ASSERT_NE(pumps, nullptr);
  EXPECT_EQ(pumps->Margin(), nullptr);
  // The network table does have a strip, so the null above is particular to the pump grid.
  EXPECT_NE(window().GridView()->Margin(), nullptr);
}

}  // namespace
}  // namespace telva::test
