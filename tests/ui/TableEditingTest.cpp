// Traps a new user met in the tables: Enter after an edit, a refused move, the margin column.
#include "tests/ui/UiTestSupport.h"

#include "model/Tables.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace telva::test {
namespace {

using TableEditingTest = WindowTest;

// Warnings Qt writes while a test runs (a view handed an editor it does not own, ...).
class WarningCatcher {
public:
  WarningCatcher() {
    s_texts = &texts;
    m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
      if (s_texts != nullptr) s_texts->push_back(m);
    });
  }
  ~WarningCatcher() {
    qInstallMessageHandler(m_previous);
    s_texts = nullptr;
  }
  QStringList texts;

private:
  static inline QStringList* s_texts = nullptr;
  QtMessageHandler m_previous;
};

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
    const int rows = grid->model()->rowCount();
    TypeIntoCell(grid, 2, Grid::Length, "150");
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    WarningCatcher warnings;
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_FALSE(warnings.texts.join("\n").contains("does not belong"))
        << warnings.texts.join("\n").toStdString();
    EXPECT_EQ(grid->model()->rowCount(), rows + 1) << (calculated ? "z wynikami" : "bez wyników");
    EXPECT_EQ(doc().grid.Text(2, Grid::Length), "150");
    EXPECT_EQ(grid->LastRow(), rows + 1);
  }
}

TEST_F(TableEditingTest, ARefusedMoveKeepsTheKeyboardInTheCellItRefusesToLeave) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  const QString first = QString::fromStdString(doc().grid.Text(1, Grid::Number));
  const std::string name = doc().grid.Text(2, Grid::SegmentName);
  for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Right}) {
    TypeIntoCell(grid, 2, Grid::Number, first);
    dialogs.Clear();
    QWidget* focus = QApplication::focusWidget();
    if (key == Qt::Key_Right) {
      // Arrow keys move from the cell itself, not from its editor.
      QTest::keyClick(focus, Qt::Key_Escape);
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
    EXPECT_EQ(doc().grid.Text(2, Grid::Number), "7") << QTest::toString(key);
    EXPECT_EQ(doc().grid.Text(2, Grid::SegmentName), name);
  }
}

}  // namespace
}  // namespace telva::test
