// The piezometric charts window through the main window: opened by "Rzędne linii ciśnień"
// after a calculation, its route list, navigation, selection, colours and printing messages.
#include "tests/ui/UiTestSupport.h"

#include "reports/PiezoChart.h"
#include "ui/Pomoc.h"
#include "ui/Upiezo.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace telva::test {
namespace {

class PiezoUiTest : public WindowTest {
protected:
  // The example network with its catalogue, calculated on the "Obliczenia" page.
  void Calculate() {
    window().OpenCommandLine({TELVA_EXAMPLES "/rury-pe.rur", ExampleNetwork()});
    window().TurnToPage(Page::Calculation);
    EXPECT_FALSE(Control<QPushButton>("BuLiCi")->isEnabled());
    window().CalculateClick(1);
    ASSERT_TRUE(doc().flags.ResultsShown);
  }

  // Presses "Rzędne linii ciśnień" and runs `inside` in the modal window, which is closed
  // afterwards.
  void WithCharts(const std::function<void(TFormPiezo&)>& inside) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* piezo = qobject_cast<TFormPiezo*>(QApplication::activeModalWidget());
      EXPECT_NE(piezo, nullptr);
      if (piezo == nullptr) return;
      EXPECT_EQ(piezo, window().Piezo());
      QApplication::processEvents();
      inside(*piezo);
      ran = true;
      piezo->findChild<QPushButton*>("BuWyjscie")->click();
    });
    QPushButton* button = Control<QPushButton>("BuLiCi");
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_TRUE(ran);
  }

  static void Click(TFormPiezo& piezo, const char* name) {
    piezo.findChild<QPushButton*>(QString::fromUtf8(name))->click();
  }
};

TEST_F(PiezoUiTest, OpensAfterACalculationWithMyRouteFirst) {
  Calculate();
  ASSERT_GT(doc().RouteNodeCount(), 1);
  WithCharts([&](TFormPiezo& piezo) {
    EXPECT_EQ(piezo.windowTitle().toStdString(), "Wykresy piezometryczne");
    QListWidget* list = piezo.RouteListBox();
    ASSERT_GT(list->count(), 2);
    EXPECT_EQ(list->item(0)->text().toStdString(), "Moja trasa");
    EXPECT_EQ(list->item(1)->text().toStdString().rfind("Zbiornik Górny - ", 0), 0u);
    EXPECT_EQ(piezo.SelectedRoutes(), std::vector<std::size_t>{0});
    EXPECT_EQ(piezo.findChild<QLabel*>("LaLiczbaZaznaczonych")->text().toStdString(), "1");
    // The chart of "Moja trasa" is drawn in the paint box.
    piezo.PaintBox()->repaint();
    bool titled = false;
    for (const draw::Primitive& p : piezo.Drawing().items) {
      if (const auto* t = std::get_if<draw::Text>(&p))
        titled |= t->text.rfind("Moja trasa ", 0) == 0;
    }
    EXPECT_TRUE(titled);
  });
  WithCharts([&](TFormPiezo& piezo) {
    Click(piezo, "BuObjasnienia");
    EXPECT_EQ(window().Help()->CurrentContext(), 140);
  });
  // Closing empties the list; the next opening fills it again.
  EXPECT_EQ(window().Piezo()->RouteListBox()->count(), 0);
  WithCharts([&](TFormPiezo& piezo) { EXPECT_GT(piezo.RouteListBox()->count(), 2); });
}

TEST_F(PiezoUiTest, NavigationWrapsAround) {
  Calculate();
  WithCharts([&](TFormPiezo& piezo) {
    const int count = piezo.RouteListBox()->count();
    ASSERT_EQ(piezo.CurrentRoute(), 0);
    Click(piezo, "BuPoprzednia");
    EXPECT_EQ(piezo.CurrentRoute(), count - 1);
    Click(piezo, "BuNastepna");
    EXPECT_EQ(piezo.CurrentRoute(), 0);
    Click(piezo, "BuNastepna");
    EXPECT_EQ(piezo.CurrentRoute(), 1);

    // Through the selected ones: 0 (selected at opening), 2 and 5.
    piezo.RouteListBox()->item(2)->setSelected(true);
    piezo.RouteListBox()->item(5)->setSelected(true);
    Click(piezo, "BuNastepnaZazn");
    EXPECT_EQ(piezo.CurrentRoute(), 2);
    Click(piezo, "BuNastepnaZazn");
    EXPECT_EQ(piezo.CurrentRoute(), 5);
    Click(piezo, "BuNastepnaZazn");
    EXPECT_EQ(piezo.CurrentRoute(), 0);
    Click(piezo, "BuPoprzedniaZazn");
    EXPECT_EQ(piezo.CurrentRoute(), 5);

    // One selected item that is already shown: nothing moves; none selected: the first item.
    Click(piezo, "BuCofnijZaznaczenia");
    EXPECT_EQ(piezo.findChild<QLabel*>("LaLiczbaZaznaczonych")->text().toStdString(), "0");
    Click(piezo, "BuNastepnaZazn");
    EXPECT_EQ(piezo.CurrentRoute(), 0);
    piezo.RouteListBox()->item(0)->setSelected(true);
    Click(piezo, "BuPoprzedniaZazn");
    EXPECT_EQ(piezo.CurrentRoute(), 0);
    Click(piezo, "BuZaznaczWszystkie");
    EXPECT_EQ(piezo.findChild<QLabel*>("LaLiczbaZaznaczonych")->text().toStdString(),
              std::to_string(count));
    Click(piezo, "BuNastepna");
    Click(piezo, "BuNastepna");
  });
  // The route shown is kept for the next opening.
  WithCharts([&](TFormPiezo& piezo) { EXPECT_EQ(piezo.CurrentRoute(), 2); });
}

TEST_F(PiezoUiTest, PrintingMessagesAndThePrintout) {
  Calculate();
  const std::string pdf = (temp / "wykresy.pdf").string();
  WithCharts([&](TFormPiezo& piezo) {
    int chosen = 0;
    piezo.SetPrinterChooser([&](QPrinter& printer) {
      ++chosen;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(pdf));
      return true;
    });
    Click(piezo, "BuCofnijZaznaczenia");
    Click(piezo, "BuDrukuj");
    Click(piezo, "BuZaznaczWszystkie");
    piezo.ChartsPerPage()->setValue(0);
    Click(piezo, "BuDrukuj");
    EXPECT_EQ(dialogs.Texts(),
              (std::vector<std::string>{
                  "Proszę zaznaczyć na liście tras te trasy, które mają być drukowane.",
                  "Proszę podać liczbę tras, które mają być rozmieszczone na 1 stronie."}));
    EXPECT_EQ(chosen, 0);
    piezo.ChartsPerPage()->stepBy(4);
    Click(piezo, "BuDrukuj");
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(dialogs.Texts().size(), 2u);
  });
  EXPECT_GT(QFile(QString::fromStdString(pdf)).size(), 1000);
  // The number of charts a page is kept while the program runs.
  WithCharts([&](TFormPiezo& piezo) { EXPECT_EQ(piezo.ChartsPerPage()->value(), 4); });
}

// The variant colours follow the lists of the "Obliczenia" page; a node of "Moja trasa" not
// in the network is reported once the chart has been painted, not from inside the paint.
TEST_F(PiezoUiTest, ColoursAndMyRouteMessages) {
  Calculate();
  Control<QComboBox>("CBkolorLi1")->setCurrentIndex(3);  // "czerwony"
  doc().route.back().node = "Nieznany";
  WithCharts([&](TFormPiezo& piezo) {
    piezo.PaintBox()->repaint();
    EXPECT_TRUE(dialogs.Texts().empty());
    QApplication::processEvents();
    EXPECT_EQ(dialogs.Texts(),
              std::vector<std::string>{"Nie znaleziono w sieci węzła o nazwie Nieznany"});
    Click(piezo, "BuNastepna");
    int red = 0;
    for (const draw::Primitive& p : piezo.Drawing().items) {
      if (const auto* line = std::get_if<draw::Line>(&p))
        red += line->pen.colour == kLineColours[3] && line->pen.width == 2;
    }
    EXPECT_GT(red, 0);
    EXPECT_EQ(dialogs.Texts().size(), 1u);
  });
}

// A message of "Moja trasa" is shown once while the window is open, however often the chart
// is drawn again (resizes), and again at the next opening.
TEST_F(PiezoUiTest, MyRouteMessageOncePerOpening) {
  Calculate();
  doc().route.back().node = "Nieznany";
  const std::vector<std::string> once{"Nie znaleziono w sieci węzła o nazwie Nieznany"};
  WithCharts([&](TFormPiezo& piezo) {
    QApplication::processEvents();
    for (const int width : {900, 1100, 950}) {
      piezo.resize(width, 700);
      QApplication::processEvents();
      piezo.PaintBox()->repaint();
      QApplication::processEvents();
    }
    EXPECT_EQ(dialogs.Texts(), once);
  });
  WithCharts([&](TFormPiezo&) { QApplication::processEvents(); });
  EXPECT_EQ(dialogs.Texts().size(), 2u);
}

}  // namespace
}  // namespace telva::test
