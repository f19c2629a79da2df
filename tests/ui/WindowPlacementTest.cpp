// The program among the desktop's windows: where its windows open, the language of Qt's own
// dialogs.
#include "tests/ui/UiTestSupport.h"

#include "tests/support/TempDir.h"
#include "ui/FileDialogs.h"
#include "ui/Placement.h"
#include "ui/Pomoc.h"
#include "ui/Translations.h"
#include "ui/UPunktPracy.h"
#include "ui/Upiezo.h"
#include "ui/Uschemat.h"
#include "ui/pages/DataPage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace telva::test {
namespace {

// Both rectangles are window contents without a frame; the test adds the frame itself. An equal
// wanted and expected rectangle means the window must not move at all.
struct FitCase {
  const char* name;
  QRect wanted;
  QRect expected;
};

class FitInsideTest : public ::testing::TestWithParam<FitCase> {};

// The exact rectangle pins the result, and the second check states the rule behind it: with 4
// pixels of frame at the sides and bottom and 30 at the top, nothing reaches outside the area.
TEST_P(FitInsideTest, TheWholeFrameLiesInsideTheArea) {
  const FitCase& c = GetParam();
  const QRect area(0, 0, 1024, 740);  // a 1024×768 screen less a 28-pixel panel
  const QMargins frame(4, 30, 4, 4);
  const QRect placed = FitInside(c.wanted, frame, area);
  EXPECT_EQ(placed, c.expected);
  EXPECT_TRUE(area.contains(placed.marginsAdded(frame)));
}

// The edges follow from area and frame: off the right gives 1024 - 4 - 760 = 260, off the bottom
// 740 - 4 - 520 = 216. The oversized window is shrunk as well as moved, to 1024 - 8 = 1016 by 740
// - 34 = 706.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitInsideTest,
    ::testing::Values(FitCase{"AlreadyInside", {100, 100, 760, 520}, {100, 100, 760, 520}},
                      FitCase{"OffTheRight", {600, 100, 760, 520}, {260, 100, 760, 520}},
                      FitCase{"AboveTheTop", {100, -50, 760, 520}, {100, 30, 760, 520}},
                      FitCase{"OffTheBottomLeft", {-300, 500, 760, 520}, {4, 216, 760, 520}},
                      FitCase{"LargerThanTheScreen", {-10, -10, 1600, 1000}, {4, 30, 1016, 706}}),
    [](const auto& test) { return std::string(test.param.name); });

// The cell is given in the same screen coordinates as the area; the expected rectangle is again
// without the frame.
struct CellCase {
  const char* name;
  QRect cell;
  QRect expected;
};

class PlaceByCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(PlaceByCellTest, BelowTheCellOrAboveItWhereThereIsNoRoom) {
  const CellCase& c = GetParam();
  const QRect area(0, 0, 1024, 740);
  const QMargins frame(4, 30, 4, 4);
  // The 40 is measured from the cell's top to the top of the window's contents, so a cell at 200
  // puts the window at 240.
  const QRect placed = PlaceByCell(c.cell, 40, QSize(534, 340), frame, area);
  EXPECT_EQ(placed, c.expected);
  EXPECT_TRUE(area.contains(placed.marginsAdded(frame)));
  // The cell stays in view, above the window or, with its frame, below it.
  EXPECT_FALSE(placed.intersects(c.cell));
  // The frame is checked only for a window above the cell. Below it the title bar may cover part
  // of the cell: in RoomBelow the frame starts at 240 - 30 = 210, while the cell reaches down to
  // 219.
  if (placed.top() < c.cell.top()) EXPECT_FALSE(placed.marginsAdded(frame).intersects(c.cell));
}

// A cell at 600 would need 600 + 40 + 340 + 4 = 984 pixels, more than 740, so the window goes
// above: 600 - 4 - 340 = 256. At the right edge x becomes 1024 - 4 - 534 = 486.
INSTANTIATE_TEST_SUITE_P(Cases, PlaceByCellTest,
                         ::testing::Values(
                             // Room below: the given distance under the cell's top.
                             CellCase{"RoomBelow", {100, 200, 242, 20}, {100, 240, 534, 340}},
                             // A cell low on the screen: the window ends just above it.
                             CellCase{"LowCell", {100, 600, 242, 20}, {100, 256, 534, 340}},
                             // Near the right edge as well: moved left, still above the cell.
                             CellCase{
                                 "LowCellAtTheRight", {800, 520, 242, 20}, {486, 176, 534, 340}}),
                         [](const auto& test) { return std::string(test.param.name); });

using HelpPlacementTest = WindowTest;

TEST_F(HelpPlacementTest, HelpOpensInsideTheScreenFromAWindowAtItsEdge) {
  const QRect area = window().screen()->availableGeometry();
  // Leaves just a 200 by 150 pixel corner of the main window on the screen, so a help window
  // placed simply relative to it would run off the edge.
  window().move(area.right() - 200, area.bottom() - 150);
  QCoreApplication::processEvents();
  HelpWindow* help = window().Help();
  help->ShowContext(kHelpContents);
  // The geometry is read once the window is really on the screen; before that the window system
  // may still move it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  EXPECT_TRUE(area.contains(help->geometry().marginsAdded(kAssumedFrame)))
      << help->geometry().x() << "," << help->geometry().y();
  help->close();
}

using ScreenSizeTest = WindowTest;

// At 1024×768 less a panel and the window's frame every page is usable without scrolling,
// and the window as a whole fits.
TEST_F(ScreenSizeTest, EveryPageFitsA1024By768Screen) {
  // The 1016 by 706 left for the contents: 8 is the frame's two sides, 28 the panel, 34 the
  // frame's top and bottom. These are the numbers of the LargerThanTheScreen case.
  const QSize screen(1024 - 8, 768 - 28 - 34);
  OpenData(ExampleNetwork());
  // The layout's minimum is checked before resizing, because a window refuses to become smaller
  // than it; the sizes after the resize confirm that the request was granted.
  EXPECT_LE(window().minimumSizeHint().width(), screen.width());
  EXPECT_LE(window().minimumSizeHint().height(), screen.height());
  window().resize(screen);
  QCoreApplication::processEvents();
  EXPECT_LE(window().width(), screen.width());
  EXPECT_LE(window().height(), screen.height());
  auto* tabs = window().findChild<QTabWidget*>("Strony");
  ASSERT_NE(tabs, nullptr);
  // The tab index doubles as the Page value, so the loop visits the pages in tab order.
  for (int page = 0; page < tabs->count(); ++page) {
    window().TurnToPage(static_cast<Page>(page));
    QCoreApplication::processEvents();
    QWidget* shown = tabs->currentWidget();
    // Nothing to scroll at this size.
    if (auto* area = shown->findChild<QScrollArea*>()) {
      // A scroll bar whose maximum is 0 has no range, which means that the contents fit the
      // viewport in that direction.
      EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << "strona " << page;
      EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << "strona " << page;
    }
    // Every push button and table of the page lies inside the page as shown.
    for (QWidget* control : shown->findChildren<QWidget*>()) {
      // Hidden controls are passed over: a layout gives them no place, so their geometry says
      // nothing about the page.
      if (!control->isVisible()) continue;
      if (qobject_cast<QPushButton*>(control) == nullptr &&
          qobject_cast<QTableView*>(control) == nullptr)
        continue;
      // A control's own position is relative to its direct parent, which may be a box inside the
      // page; mapping its corner to the page makes the two rectangles comparable.
      const QRect inPage(control->mapTo(shown, QPoint(0, 0)), control->size());
      EXPECT_TRUE(shown->rect().contains(inPage))
          << "strona " << page << " " << control->objectName().toStdString() << " "
          << inPage.right() << "," << inPage.bottom() << " poza " << shown->width() << "x"
          << shown->height();
    }
  }
}

// The windows of the drawings fit that screen too: no button beyond its right edge.
TEST_F(ScreenSizeTest, DrawingWindowsFitA1024By768Screen) {
  const QSize screen(1024 - 8, 768 - 28 - 34);
  const std::pair<const char*, QWidget*> windows[] = {{"wykresy", window().Piezo()},
                                                      {"schemat", window().Schematic()},
                                                      {"punkt pracy", window().PumpChart()}};
  for (const auto& [name, widget] : windows) {
    ASSERT_NE(widget, nullptr) << name;
    // The size hint comes from the layout, so the windows need not be shown for this check.
    EXPECT_LE(widget->minimumSizeHint().width(), screen.width()) << name;
    EXPECT_LE(widget->minimumSizeHint().height(), screen.height()) << name;
  }
}

TEST_F(ScreenSizeTest, OnASmallerScreenThePagesScroll) {
  window().resize(700, 480);
  QCoreApplication::processEvents();
  // Makes sure that the window accepted the small size; had it stayed larger, the page might have
  // nothing to scroll.
  EXPECT_LE(window().width(), 700);
  window().TurnToPage(Page::DataI);
  QCoreApplication::processEvents();
  auto* area = window().DataPage()->findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);
  // The sum asks for scrolling in at least one direction, whichever the page's layout happens to
  // need.
  EXPECT_GT(area->horizontalScrollBar()->maximum() + area->verticalScrollBar()->maximum(), 0);
  // Every control is a scroll away: the sources' buttons.
  auto* button = window().findChild<QPushButton*>("BuZrodlaKasuj");
  ASSERT_NE(button, nullptr);
  area->ensureWidgetVisible(button);
  QCoreApplication::processEvents();
  const QRect inArea(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
  EXPECT_TRUE(area->viewport()->rect().contains(inArea));
}

// Open blocks in the dialog's own event loop, so the test looks into the dialog from a timer that
// runs inside that loop, reads the date column and rejects the dialog to let Open return.
TEST(FileDialogTest, TheFilesShowPolishDatesWhateverTheEnvironmentsLocale) {
  TempDir dir;
  const std::filesystem::path file = dir / "siec.tlv";
  std::ofstream(file) << "x";
  // The expected text is made from the file's own time stamp, so it does not depend on when the
  // test runs.
  const QDateTime changed = QFileInfo(QString::fromStdString(file.string())).lastModified();
  const QString expected = PolishLocale().toString(changed, QLocale::ShortFormat);
  QtFileChooser chooser(nullptr, dir.path().string());
  QString shown;
  QTimer poll;
  // The dialog appears after Open is called and its model lists the folder in the background, so a
  // tick that finds no dialog, view or row simply waits for the next one, 20 ms later.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    auto* view = dialog->findChild<QTreeView*>("treeView");
    if (view == nullptr) return;
    const QAbstractItemModel* files = view->model();
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < files->rowCount(root); ++r) {
      if (files->index(r, 0, root).data().toString() != "siec.tlv") continue;
      // Column 3 of Qt's file system model is the modification date, after name, size and type.
      shown = files->index(r, 3, root).data().toString();
      dialog->reject();
    }
  });
  poll.start(20);
  // If the row never turns up, the dialog is closed after 3 seconds: the test then fails on the
  // empty text instead of hanging.
  QTimer::singleShot(3000, [] {
    if (QApplication::activeModalWidget() != nullptr) QApplication::activeModalWidget()->close();
  });
  EXPECT_FALSE(chooser.Open({.title = "Odczyt"}).has_value());
  EXPECT_EQ(shown, expected);
}

TEST(QtTranslationsTest, StandardDialogsAndMenusArePolish) {
  // Taken before the installation, so that the end of the test can compare with the same starting
  // text.
  const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
  {
    QObject owner;
    ASSERT_TRUE(InstallQtTranslations(&owner));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), lookIn);
    EXPECT_NE(QCoreApplication::translate("QLineEdit", "&Undo"), QString("&Undo"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "&Save"), QString("&Save"));
  }
  // The translations go with their owner.
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), lookIn);
}

}  // namespace
}  // namespace telva::test
