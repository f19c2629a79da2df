// The program among the desktop's windows: where its windows open, the language of Qt's own
// dialogs.
#include "tests/ui/UiTestSupport.h"

#include "ui/Placement.h"
#include "ui/Pomoc.h"
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace telva::test {
namespace {

struct FitCase {
  const char* name;
  QRect wanted;
  QRect expected;
};

class FitInsideTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitInsideTest, TheWholeFrameLiesInsideTheArea) {
  const FitCase& c = GetParam();
  const QRect area(0, 0, 1024, 740);  // a 1024×768 screen less a 28-pixel panel
  const QMargins frame(4, 30, 4, 4);
  const QRect placed = FitInside(c.wanted, frame, area);
  EXPECT_EQ(placed, c.expected);
  EXPECT_TRUE(area.contains(placed.marginsAdded(frame)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitInsideTest,
    ::testing::Values(FitCase{"AlreadyInside", {100, 100, 760, 520}, {100, 100, 760, 520}},
                      FitCase{"OffTheRight", {600, 100, 760, 520}, {260, 100, 760, 520}},
                      FitCase{"AboveTheTop", {100, -50, 760, 520}, {100, 30, 760, 520}},
                      FitCase{"OffTheBottomLeft", {-300, 500, 760, 520}, {4, 216, 760, 520}},
                      FitCase{"LargerThanTheScreen", {-10, -10, 1600, 1000}, {4, 30, 1016, 706}}),
    [](const auto& test) { return std::string(test.param.name); });

using HelpPlacementTest = WindowTest;

TEST_F(HelpPlacementTest, HelpOpensInsideTheScreenFromAWindowAtItsEdge) {
  const QRect area = window().screen()->availableGeometry();
  window().move(area.right() - 200, area.bottom() - 150);
  QCoreApplication::processEvents();
  HelpWindow* help = window().Help();
  help->ShowContext(kHelpContents);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  EXPECT_TRUE(area.contains(help->geometry().marginsAdded(kAssumedFrame)))
      << help->geometry().x() << "," << help->geometry().y();
  help->close();
}

TEST(QtTranslationsTest, StandardDialogsAndMenusArePolish) {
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
