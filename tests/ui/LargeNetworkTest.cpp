// A network of nearly ten thousand rows read and shown through the window. The time is
// printed for the record, never asserted.
#include "tests/ui/UiTestSupport.h"

#include "files/DataCommands.h"
#include "tests/support/GeneratedNetworks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

#include <cstdio>

#include <gtest/gtest.h>

namespace telva::test {
namespace {

using LargeNetworkTest = WindowTest;

// Generates a mesh, validates it, saves it to a temporary file and opens that file through the
// window. The row count of the generated document is then the measure for the table model, for the
// last visible row and for the text of the last cell. The count is held between 9900 and 9999
// first, so the timings always describe a table of about the same size.
TEST_F(LargeNetworkTest, NearlyTenThousandRowsAreReadShownAndScrolled) {
  MeshOptions options;
  options.width = 58;
  options.height = 58;
  options.branchLength = 1;
  Document generated = MeshNetwork(options);
  ScriptedDialogs quiet;
  ASSERT_TRUE(ValidateForSave(generated, quiet));
  const int rows = generated.counts.SegmentRowCount;
  ASSERT_GT(rows, 9900);
  ASSERT_LE(rows, 9999);
  const std::string path = (temp / "duza-siec.tlv").string();
  ASSERT_TRUE(SaveDataFile(generated, path, quiet).done);

  QElapsedTimer timer;
  timer.start();
  OpenData(path);
  window().TurnToPage(Page::NetworkTable);
  QApplication::processEvents();
  const qint64 shown = timer.elapsed();
  TableView* grid = window().GridView();
  ASSERT_EQ(grid->model()->rowCount(), rows);
  QScrollBar* bar = grid->verticalScrollBar();
  timer.restart();
  constexpr int kSteps = 200;
  for (int step = 1; step <= kSteps; ++step) {
    // Multiplying before dividing keeps the integer steps even: with a maximum of 9900 step 1
    // gives 49 and step 200 gives 9900, the very bottom.
    bar->setValue(bar->maximum() * step / kSteps);
    grid->viewport()->repaint();
  }
  const qint64 scrolled = timer.elapsed();
  EXPECT_EQ(grid->rowAt(grid->viewport()->height() - 1), rows - 1);
  EXPECT_EQ(grid->model()->index(rows - 1, Grid::Number).data().toString().toStdString(),
            doc().grid.Text(rows, Grid::Number));
  std::printf("%d wierszy: odczyt i pokazanie %lld ms, %d przewinięć z odrysowaniem %lld ms\n",
              rows, static_cast<long long>(shown), kSteps, static_cast<long long>(scrolled));
}

}  // namespace
}  // namespace telva::test
