// The schematic window as the user reaches it: "Schemat" and "Rozkłady" on the "Obliczenia"
// page of the main window.
#include "model/CalculationPage.h"
#include "model/NumberText.h"
#include "ui/Pomoc.h"
#include "ui/Uschemat.h"

#include "tests/support/TestCases.h"
#include "tests/ui/UiTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <variant>

namespace telva::test {
namespace {

// Drives the schematic window with clicks, key presses and mouse events sent to its real widgets,
// then checks the result both in the window and in the settings kept in doc().schematic. Every
// test starts from the example network on the calculation page. Work inside the window is passed
// to WhileOpen as a callback, because the click that opens the window does not return until it is
// closed. Tests that need coloured distributions call Calculate first, since BuRozklad is disabled
// until there are results. The settings outlive a closing, so some tests open the window twice to
// see what was kept.
class SchematicUiTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    window().OpenCommandLine({TELVA_EXAMPLES "/rury-pe.rur", TELVA_EXAMPLES "/pompy.pmp"});
    OpenData(ExampleNetwork());
    window().TurnToPage(Page::Calculation);
  }

  // The assertion leaves only this helper when it fails; the calling test is marked as failed but
  // runs on.
  void Calculate() {
    Control<QPushButton>("BuOblicz")->click();
    ASSERT_TRUE(doc().flags.ResultsShown);
  }

  TSchemat& schematic() { return *window().Schematic(); }

  // Searches the window's whole widget tree by object name and by type. A wrong name or a wrong T
  // is reported with the name and yields null.
  template <typename T>
  T* Part(const char* name) {
    T* control = schematic().findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  // Clicks a button of the main window that opens the schematic, runs `use` while the window
  // is shown, then closes it with "Wyjście".
  void WhileOpen(const char* button, const std::function<void()>& use) {
    bool used = false;
    // Queued before the click below, because that click blocks in the modal event loop. The zero
    // timer fires once that loop runs, so the callback finds the window open.
    QTimer::singleShot(0, [&] {
      EXPECT_EQ(QApplication::activeModalWidget(), &schematic());
      QApplication::processEvents();  // the drawing made once the window is shown
      use();
      // Reached even when an ASSERT in `use` fails, as that returns only from the callback, so the
      // window still gets closed.
      used = true;
      // Ends the modal loop. Without it the click that opened the window would never return and
      // the test would hang.
      Part<QPushButton>("BuWyjscie")->click();
    });
    Control<QPushButton>(button)->click();
    // Catches a click that opened nothing, for example on a disabled button, where the checks in
    // `use` would be skipped silently.
    EXPECT_TRUE(used);
    EXPECT_FALSE(schematic().isVisible());
  }

  // The pen colours of the segment lines drawn last.
  std::vector<draw::Rgb> LineColours() {
    std::vector<draw::Rgb> colours;
    for (const draw::Primitive& p : schematic().Drawing(false).items) {
      // Primitives of other kinds are skipped, so fills and texts do not affect the colour counts.
      if (const auto* line = std::get_if<draw::Line>(&p)) colours.push_back(line->pen.colour);
    }
    return colours;
  }

  static long Count(const std::vector<draw::Rgb>& colours, draw::Rgb colour) {
    return std::count(colours.begin(), colours.end(), colour);
  }
};

TEST_F(SchematicUiTest, SchematicAndDistributionsOpenInTheirModes) {
  WhileOpen("BuSchemat", [&] {
    EXPECT_EQ(schematic().windowTitle(), "Schemat sieci");
    EXPECT_FALSE(Part<QFrame>("PanelLegendy")->isVisible());
    EXPECT_FALSE(Part<QToolButton>("SBCisnienia")->isVisible());
    EXPECT_TRUE(schematic().Transform().has_value());
    // Black and white.
    for (draw::Rgb c : LineColours()) EXPECT_EQ(c, draw::kBlack);
    // The loop above passes on an empty list, so this makes sure that lines were drawn at all.
    EXPECT_FALSE(LineColours().empty());
  });
  EXPECT_FALSE(doc().schematic.ColourMode);
  EXPECT_FALSE(Control<QPushButton>("BuRozklad")->isEnabled());
  Calculate();
  ASSERT_TRUE(Control<QPushButton>("BuRozklad")->isEnabled());
  WhileOpen("BuRozklad", [&] {
    EXPECT_EQ(schematic().windowTitle(), "Ciśnienia nad terenem");
    EXPECT_TRUE(Part<QFrame>("PanelLegendy")->isVisible());
    EXPECT_TRUE(Part<QToolButton>("SBCisnienia")->isChecked());
    EXPECT_EQ(Part<QLabel>("LaJednostka")->text(), "[m H2O]");
    EXPECT_EQ(Part<QLineEdit>("EdGranica4")->text(), "60");
    EXPECT_EQ(Part<QLineEdit>("EdGranica1")->text(), "0");
    EXPECT_GT(Count(LineColours(), ClassColour(3)), 0);
  });
  EXPECT_TRUE(doc().schematic.ColourMode);
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(SchematicUiTest, SpeedButtonsSwitchTheDistributionAndItsUnit) {
  Calculate();
  const double quarter = doc().calc.LargestFlow / 4.0;
  EXPECT_GT(quarter, 0.0);
  // Row 2 holds the flow bounds, spaced by a quarter of the largest flow: with a largest flow of 8
  // the second bound is 2 and the third, checked below, is 4.
  EXPECT_EQ(doc().schematic.ClassBounds[2][1], quarter);
  WhileOpen("BuRozklad", [&] {
    Part<QToolButton>("SBPredkosci")->click();
    EXPECT_EQ(schematic().windowTitle(), "Prędkości liniowe w odcinkach sieci");
    EXPECT_EQ(Part<QLabel>("LaJednostka")->text(), "[m/s]");
    EXPECT_EQ(Part<QLineEdit>("EdGranica4")->text(), "3");
    EXPECT_EQ(schematic().Kind(), DistributionKind::Velocities);
    Part<QToolButton>("SBStrumienie")->click();
    EXPECT_EQ(schematic().windowTitle(), "Strumienie");
    EXPECT_EQ(Part<QLabel>("LaJednostka")->text(), "[l/s]");
    EXPECT_EQ(Part<QLineEdit>("EdGranica3")->text().toStdString(), FormatGeneral(quarter * 2.0, 5));
  });
  // The choice outlives the window.
  EXPECT_TRUE(doc().schematic.ShowFlows);
  EXPECT_FALSE(doc().schematic.ShowPressures);
  // The same button now opens on flows, not on pressures, because the last choice is read back
  // from the document.
  WhileOpen("BuRozklad", [&] { EXPECT_EQ(schematic().windowTitle(), "Strumienie"); });
}

TEST_F(SchematicUiTest, ABoundTypedIntoTheLegendRecoloursAfterApply) {
  Calculate();
  WhileOpen("BuRozklad", [&] {
    // Four bounds make five classes; colour 5 belongs to values above the top bound, which is 60
    // at this point.
    const draw::Rgb red = ClassColour(5);
    ASSERT_EQ(Count(LineColours(), red), 0);  // no pressure above 60 m in the example
    auto* top = Part<QLineEdit>("EdGranica4");
    // Selecting the old text makes the typed keys replace it instead of adding to it.
    top->selectAll();
    QTest::keyClicks(top, "10,5");
    EXPECT_EQ(top->text(), "10.5");
    // The bound is stored while typing, although the drawing keeps its old colours until the
    // button is clicked.
    EXPECT_EQ(doc().schematic.ClassBounds[0][3], 10.5);
    EXPECT_EQ(Count(LineColours(), red), 0);  // not before "Zastosuj"
    Part<QPushButton>("BuZastosuj")->click();
    EXPECT_GT(Count(LineColours(), red), 0);
    // A text that is no number is reported and leaves the bound as it was.
    auto* bottom = Part<QLineEdit>("EdGranica1");
    bottom->selectAll();
    QTest::keyClicks(bottom, "1x");
    // The field is read after each key: "1" is a number and is stored, then "1x" is rejected, so
    // the bound stays at 1 and does not go back to 0.
    EXPECT_EQ(doc().schematic.ClassBounds[0][0], 1.0);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Błąd w zapisie liczby: 1x"});
  });
  // The bounds last until the program ends.
  EXPECT_EQ(doc().schematic.ClassBounds[0][3], 10.5);
}

TEST_F(SchematicUiTest, RubberBandNarrowsTheViewUntilTheScaleIsRestored) {
  const NetworkExtent full = ComputeNetworkExtent(doc());
  NetworkExtent narrowed;
  WhileOpen("BuSchemat", [&] {
    QWidget* image = schematic().Image();
    const auto& t = schematic().Transform();
    ASSERT_TRUE(t);
    // Five plan units wide: nothing changes.
    const QPoint a(static_cast<int>(t->OriginX + 10), static_cast<int>(t->OriginY + 10));
    // Rounding down keeps the band within five units: at a scale of 7.3, 36.5 becomes 36 pixels,
    // or about 4.9 units. The height is the same as in the accepted drag below, so the width alone
    // decides.
    const int fiveUnits = static_cast<int>(std::floor(5.0L * t->Scale));
    QTest::mousePress(image, Qt::LeftButton, {}, a);
    QTest::mouseMove(image, a + QPoint(fiveUnits, 200));
    QTest::mouseRelease(image, Qt::LeftButton, {}, a + QPoint(fiveUnits, 200));
    EXPECT_EQ(doc().schematic.View.XMin, full.XMin);
    EXPECT_EQ(doc().schematic.View.XMax, full.XMax);
    // A real window.
    QTest::mousePress(image, Qt::LeftButton, {}, a);
    QTest::mouseMove(image, a + QPoint(300, 200));
    QTest::mouseRelease(image, Qt::LeftButton, {}, a + QPoint(300, 200));
    // Copied outside the callback so that the second opening can be compared with it.
    narrowed = doc().schematic.View;
    EXPECT_GT(narrowed.XMin, full.XMin);
    EXPECT_LT(narrowed.XMax, full.XMax);
    EXPECT_LT(narrowed.YMax, full.YMax);
    // At magnification 2 no band starts.
    Part<QSpinBox>("UDSkala")->setValue(2);
    EXPECT_EQ(image->size(), schematic().ScrollBox()->viewport()->size() * 2);
    // This drag is wider than the one accepted above, so only the magnification can be what stops
    // it.
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(image, QPoint(400, 400));
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(400, 400));
    EXPECT_EQ(doc().schematic.View.XMin, narrowed.XMin);
    EXPECT_EQ(doc().schematic.View.XMax, narrowed.XMax);
  });
  WhileOpen("BuSchemat", [&] {
    EXPECT_EQ(doc().schematic.View.XMin, narrowed.XMin);
    EXPECT_EQ(doc().schematic.View.YMin, narrowed.YMin);
    EXPECT_EQ(schematic().ZoomFactor(), 2);
    // One click resets both the magnification and the view, which had each survived the closing.
    Part<QPushButton>("BuPrzywroc")->click();
    EXPECT_EQ(schematic().ZoomFactor(), 1);
    EXPECT_EQ(doc().schematic.View.XMin, full.XMin);
    EXPECT_EQ(doc().schematic.View.XMax, full.XMax);
    EXPECT_EQ(doc().schematic.View.YMin, full.YMin);
    EXPECT_EQ(doc().schematic.View.YMax, full.YMax);
  });
}

TEST_F(SchematicUiTest, ChecksBoxesDescribeTheDrawing) {
  WhileOpen("BuSchemat", [&] {
    auto* names = Part<QWidget>("RGNazwy");
    EXPECT_FALSE(names->isEnabled());
    // Descriptions add primitives to the drawing, so item counts show whether they are drawn:
    // none, then full, then short names with fewer items than full.
    const std::size_t plain = schematic().Drawing(false).items.size();
    Part<QCheckBox>("CBWezly")->click();
    EXPECT_TRUE(names->isEnabled());
    const std::size_t described = schematic().Drawing(false).items.size();
    EXPECT_GT(described, plain);
    Part<QRadioButton>("RBKrotkie")->click();
    EXPECT_TRUE(schematic().Options().shortNamesOnly);
    EXPECT_LT(schematic().Drawing(false).items.size(), described);
    Part<QCheckBox>("CBOdcinki")->click();
    EXPECT_TRUE(schematic().Options().describeSegments);
  });
}

TEST_F(SchematicUiTest, PrintsTheMagnifiedPartToAPdfFile) {
  Calculate();
  const std::string path = (temp / "schemat.pdf").string();
  // Takes the place of the print dialog. Returning true lets printing go on with the printer set
  // up here.
  schematic().SetPrinterChooser([&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    return true;
  });
  WhileOpen("BuRozklad", [&] {
    Part<QSpinBox>("UDSkala")->setValue(3);
    // Lets the magnified image be laid out first; a scroll bar clamps its value to its current
    // range, so 200 could otherwise be cut down.
    QApplication::processEvents();
    schematic().ScrollBox()->horizontalScrollBar()->setValue(200);
    Part<QPushButton>("BuDrukuj")->click();
  });
  const std::string pdf = FileBytes(path);
  ASSERT_GT(pdf.size(), 1000u);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(SchematicUiTest, AWindowOfFivePlanUnitsIsTooSmall) {
  // Exactly five units each way (105 - 100 and 205 - 200), so the limit itself still counts as too
  // small.
  doc().schematic.View = {100, 105, 200, 205, false};
  WhileOpen("BuSchemat", [&] {
    EXPECT_FALSE(schematic().Transform().has_value());
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Za mały fragment"});
  });
  // "Przywróć pierwotną skalę" brings the whole network back.
  dialogs.Clear();
  WhileOpen("BuSchemat", [&] {
    // The stored view is still too small when the window opens again, so messages from the opening
    // are dropped and only those after the restore count.
    dialogs.Clear();
    Part<QPushButton>("BuPrzywroc")->click();
    EXPECT_TRUE(schematic().Transform().has_value());
    EXPECT_TRUE(dialogs.shown().empty());
  });
}

TEST_F(SchematicUiTest, ExplanationsOpenTheHelpOfTheSchematic) {
  WhileOpen("BuSchemat", [&] {
    Part<QPushButton>("BuObjasnienia")->click();
    // Checked while the schematic is still open, so the help has to appear during a modal window.
    EXPECT_TRUE(window().Help()->isVisible());
    EXPECT_EQ(window().Help()->CurrentContext(), 130);
  });
}

TEST_F(SchematicUiTest, CancelledPrintDialogPrintsNothing) {
  // Returning false stands for a cancelled dialog.
  schematic().SetPrinterChooser([](QPrinter&) { return false; });
  WhileOpen("BuSchemat", [&] { Part<QPushButton>("BuDrukuj")->click(); });
  EXPECT_TRUE(dialogs.shown().empty());
}

}  // namespace
}  // namespace telva::test
