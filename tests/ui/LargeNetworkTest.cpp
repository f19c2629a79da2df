// Networks of nearly ten thousand and of nearly fifty thousand rows read, shown, edited and
// calculated through the window. The times are printed for the record, never asserted.
#include "tests/ui/UiTestSupport.h"

#include "files/DataCommands.h"
#include "tests/support/GeneratedNetworks.h"
#include "ui/Edycja.h"
#include "ui/Uschemat.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include <gtest/gtest.h>

namespace telva::test {
namespace {

// Shared steps for the tests on big networks: a generated document is first saved to a file, and
// the window then opens that file. Reading is thus exercised as well, and the window's document is
// separate from the generated one.
class LargeNetworkTest : public WindowTest {
protected:
  // Saves the generated network as a file of ours and returns its path.
  std::string SaveGenerated(Document& generated, const char* name) {
    // These dialogs are separate from the fixture's own, so nothing said while saving mixes with
    // what the window says later.
    ScriptedDialogs quiet;
    // Assertions that end the test cannot be used in a function returning a value, so failures are
    // only recorded here and the callers stop on `HasFailure()`.
    EXPECT_TRUE(ValidateForSave(generated, quiet));
    const std::string path = (temp / name).string();
    EXPECT_TRUE(SaveDataFile(generated, path, quiet).done);
    return path;
  }

  // Opens the file through the window and shows the table; returns the time it took.
  qint64 OpenAndShowTable(const std::string& path) {
    QElapsedTimer timer;
    timer.start();
    OpenData(path);
    window().TurnToPage(Page::NetworkTable);
    // Handles the pending paint events, so that drawing the table is included in the measured
    // time.
    QApplication::processEvents();
    return timer.elapsed();
  }
};

TEST_F(LargeNetworkTest, NearlyTenThousandRowsAreReadShownAndScrolled) {
  MeshOptions options;
  options.width = 58;
  options.height = 58;
  options.branchLength = 1;
  Document generated = MeshNetwork(options);
  const std::string path = SaveGenerated(generated, "duza-siec.tlv");
  ASSERT_FALSE(HasFailure());
  const int rows = generated.counts.SegmentRowCount;
  // The bounds keep the network near the top of the four-digit range. A change in the generator
  // that made it much smaller, or pushed it past 9999, would stop the test here.
  ASSERT_GT(rows, 9900);
  ASSERT_LE(rows, 9999);

  const qint64 shown = OpenAndShowTable(path);
  TableView* grid = window().GridView();
  ASSERT_EQ(grid->model()->rowCount(), rows);
  QScrollBar* bar = grid->verticalScrollBar();
  QElapsedTimer timer;
  timer.start();
  constexpr int kSteps = 200;
  for (int step = 1; step <= kSteps; ++step) {
    // Multiplying before dividing keeps the steps even and ends exactly at the maximum. With a
    // maximum of 1000, step 1 gives 5 and step 200 gives 1000; `step / kSteps` first would give 0
    // until the last step.
    bar->setValue(bar->maximum() * step / kSteps);
    // `repaint()` draws at once. With `update()` the requests would be merged and the loop would
    // time almost no drawing.
    grid->viewport()->repaint();
  }
  const qint64 scrolled = timer.elapsed();
  // With the bar at its end, the lowest pixel of the viewport must belong to the last row, with no
  // empty strip beneath it.
  EXPECT_EQ(grid->rowAt(grid->viewport()->height() - 1), rows - 1);
  EXPECT_EQ(grid->model()->index(rows - 1, Grid::Number).data().toString().toStdString(),
            doc().grid.Text(rows, Grid::Number));
  std::printf("%d wierszy: odczyt i pokazanie %lld ms, %d przewinięć z odrysowaniem %lld ms\n",
              rows, static_cast<long long>(shown), kSteps, static_cast<long long>(scrolled));
}

// Beyond the old limit of 9999 segments: numbers of five digits in the table, an edit in its
// last row, the analysis, the calculation and the schematic.
TEST_F(LargeNetworkTest, NearlyFiftyThousandRowsAreShownEditedAndCalculated) {
  MeshOptions options;
  options.width = 158;
  options.height = 158;
  options.segmentDemand = 0.002;
  Document generated = MeshNetwork(options);
  const std::string path = SaveGenerated(generated, "siec-50-tysiecy.tlv");
  ASSERT_FALSE(HasFailure());
  const int rows = generated.counts.SegmentRowCount;
  ASSERT_GT(rows, 49000);

  const qint64 shown = OpenAndShowTable(path);
  TableView* grid = window().GridView();
  ASSERT_EQ(grid->model()->rowCount(), rows);
  QElapsedTimer timer;
  timer.start();
  QScrollBar* bar = grid->verticalScrollBar();
  bar->setValue(bar->maximum());
  grid->viewport()->repaint();
  const qint64 scrolled = timer.elapsed();
  // The rows are numbered in sequence, so the last number equals the row count, written out in
  // full with its five digits.
  EXPECT_EQ(grid->model()->index(rows - 1, Grid::Number).data().toString().toStdString(),
            IntText(rows));
  timer.restart();
  const QModelIndex length = grid->model()->index(rows - 1, Grid::Length);
  // The edit goes through the model, as from a cell editor, but without opening one.
  ASSERT_TRUE(grid->model()->setData(length, QStringLiteral("120"), Qt::EditRole));
  grid->viewport()->repaint();
  const qint64 edited = timer.elapsed();
  EXPECT_EQ(doc().grid.Text(rows, Grid::Length), "120");

  timer.restart();
  // The analysis is timed as part of turning to this page; the check below then makes sure it
  // succeeded before the calculation is started.
  window().TurnToPage(Page::Calculation);
  QApplication::processEvents();
  const qint64 analysed = timer.elapsed();
  ASSERT_FALSE(doc().analysis.AnalysisFailed);
  timer.restart();
  window().findChild<QPushButton*>("BuOblicz")->click();
  const qint64 calculated = timer.elapsed();
  ASSERT_TRUE(doc().flags.ResultsShown) << doc().calc.Report2;
  // Stays at -1 if the schematic never opens, which the check after the click reports.
  qint64 drawn = -1;
  // Set before the click because the schematic is modal: the callback runs inside its event loop.
  // It lets the drawing finish, takes the time, and presses the exit button so that the click can
  // return.
  QTimer::singleShot(0, [&] {
    TSchemat* schematic = window().Schematic();
    EXPECT_EQ(QApplication::activeModalWidget(), schematic);
    QApplication::processEvents();
    drawn = timer.elapsed();
    schematic->findChild<QPushButton*>("BuWyjscie")->click();
  });
  // The callback holds the timer by reference, so restarting it here makes `drawn` count from just
  // before the click.
  timer.restart();
  window().findChild<QPushButton*>("BuRozklad")->click();
  EXPECT_GE(drawn, 0);
  std::printf(
      "%d wierszy: odczyt i pokazanie %lld ms, przewinięcie %lld ms, zmiana komórki %lld "
      "ms, analiza %lld ms, obliczenia %lld ms, schemat %lld ms\n",
      rows, static_cast<long long>(shown), static_cast<long long>(scrolled),
      static_cast<long long>(edited), static_cast<long long>(analysed),
      static_cast<long long>(calculated), static_cast<long long>(drawn));
}

}  // namespace
}  // namespace telva::test
