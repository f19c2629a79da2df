// The price list and the least-cost design as the user reaches them: the "&Plik" commands, the
// price column of the pipe catalogue, the dialog of "&Narzędzia", the calculation of the design
// and "Cofnij" after it.
#include "tests/ui/UiTestSupport.h"

#include "model/Tables.h"
#include "ui/DoborEkon.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace telva::test {
namespace {

const std::string kExamples = TELVA_EXAMPLES;

class LeastCostUiTest : public WindowTest {};

// Opens the dialog by `open` and acts in it once it is shown.
void WithDialog(const std::function<void()>& open, const std::function<void(TFDoborEkon&)>& act) {
  bool seen = false;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TFDoborEkon*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      ADD_FAILURE() << "Nie otwarto okna doboru";
      return;
    }
    seen = true;
    act(*dialog);
    dialog->reject();
  });
  timer.start(0);
  open();
  EXPECT_TRUE(seen);
}

// Waits for the search of the dialog to end.
void WaitForSearch(TFDoborEkon& dialog) {
  (void)QTest::qWaitFor(
      [&] { return !dialog.Searching() && !dialog.Report()->toPlainText().isEmpty(); }, 30000);
  ASSERT_FALSE(dialog.Searching());
}

std::vector<std::string> Diameters(const Document& doc) {
  std::vector<std::string> out;
  for (int r = 1; r <= 8; ++r) out.push_back(doc.grid.Text(r, Grid::Diameter));
  return out;
}

TEST_F(LeastCostUiTest, PricesFromTheFileTheDesignInTheTableAndOneUndoStep) {
  files.Prepare(kExamples + "/dwa-oczka.rur");
  MenuItem(window(), "&Plik", "Odczyt katalogu r&ur z pliku (*.rur)")->trigger();
  files.Prepare(kExamples + "/dwa-oczka.cen");
  MenuItem(window(), "&Plik", "Odczyt cennika rur z pliku (*.cen)")->trigger();
  EXPECT_EQ(doc().rurGrid.Text(14, RurGrid::Price), "550.00");
  OpenData(kExamples + "/dwa-oczka.tlv");
  window().TurnToPage(Page::NetworkTable);
  const std::vector<std::string> zeros(8, "0");
  ASSERT_EQ(Diameters(doc()), zeros);

  const auto open = [this] {
    MenuItem(window(), "&Narzędzia", "Dobór ekonomiczny średnic...")->trigger();
  };
  WithDialog(open, [](TFDoborEkon& dialog) {
    dialog.SearchButton()->click();
    EXPECT_TRUE(dialog.StopButton()->isEnabled());
    WaitForSearch(dialog);
    EXPECT_TRUE(dialog.Applied()) << dialog.Report()->toPlainText().toStdString();
    EXPECT_TRUE(dialog.Report()->toPlainText().contains(
        QString::fromUtf8("Koszt rur dobieranych odcinków: 402000.00 zł")));
    EXPECT_TRUE(dialog.Report()->toPlainText().contains(QString::fromUtf8("Węzeł krytyczny: ")));
  });
  EXPECT_EQ(Diameters(doc()),
            (std::vector<std::string>{"18", "14", "14", "1", "12", "3", "14", "10"}));
  // The design calculated: its results in the table, its lines heading the report of
  // "Obliczenia".
  EXPECT_TRUE(doc().flags.ResultsShown);
  TableView* grid = window().GridView();
  EXPECT_EQ(grid->model()->columnCount(), Grid::kFullColCount);
  EXPECT_FALSE(grid->model()->index(0, Grid::Flow).data().toString().isEmpty());
  auto* report = Control<QListWidget>("ListBoxWyni");
  ASSERT_GE(report->count(), 3);
  EXPECT_TRUE(report->item(0)->text().startsWith(
      QString::fromUtf8("Koszt rur dobieranych odcinków: 402000.00 zł")));
  EXPECT_TRUE(report->item(1)->text().startsWith(QString::fromUtf8("Liczba obliczeń sieci: ")));
  EXPECT_TRUE(report->item(2)->text().startsWith(QString::fromUtf8("Węzeł krytyczny: ")));
  window().TurnToPage(Page::Calculation);
  EXPECT_TRUE(report->isVisible());
  EXPECT_TRUE(doc().flags.ResultsShown);
  window().TurnToPage(Page::NetworkTable);
  // One "Cofnij" takes all eight back, and the results with them.
  MenuItem(window(), "&Edycja", "Cofnij")->trigger();
  EXPECT_EQ(Diameters(doc()), zeros);
  EXPECT_FALSE(doc().flags.ResultsShown);

  // Stopped at once, the search keeps the best design it has, which keeps the pressure.
  WithDialog(open, [](TFDoborEkon& dialog) {
    dialog.SearchButton()->click();
    dialog.StopButton()->click();
    WaitForSearch(dialog);
    EXPECT_TRUE(dialog.Applied());
    EXPECT_TRUE(dialog.Report()->toPlainText().contains(QString::fromUtf8("przerwano")));
  });
  EXPECT_NE(Diameters(doc()), zeros);

  // Limits no design keeps: the node named, nothing changed.
  MenuItem(window(), "&Edycja", "Cofnij")->trigger();
  WithDialog(open, [](TFDoborEkon& dialog) {
    dialog.MinPressureEdit()->setText("60");
    dialog.SearchButton()->click();
    WaitForSearch(dialog);
    EXPECT_FALSE(dialog.Applied());
    EXPECT_TRUE(dialog.Report()->toPlainText().contains(QString::fromUtf8("w węźle 6")));
    dialog.MinPressureEdit()->setText("30");
  });
  EXPECT_EQ(Diameters(doc()), zeros);

  // Closing with a typed price not saved asks about the price list.
  doc().flags = {};
  doc().flags.PriceListModified = true;
  dialogs.Clear();
  dialogs.Prepare(Answer::No);
  EXPECT_FALSE(window().close());
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{"Cennik rur nie został zapamiętany! Czy może zniknąć?"}));
}

// Limits at fault are told on "Szukaj", and no search starts.
TEST_F(LeastCostUiTest, LimitsAtFaultAreToldAndNoSearchStarts) {
  struct LimitCase {
    const char* edit;
    const char* text;
    const char* message;
  };
  const LimitCase cases[] = {
      {"EdCisnienieMin", "-1", "Ciśnienie minimalne musi być liczbą nieujemną: -1"},
      {"EdCisnienieMin", "abc", "Ciśnienie minimalne musi być liczbą nieujemną: abc"},
      {"EdPredkoscMax", "0", "Prędkość największa musi być liczbą większą od zera: 0"},
      {"EdZiarno", "1.5", "Ziarno musi być liczbą całkowitą nieujemną: 1.5"},
  };
  for (const LimitCase& c : cases) {
    TFDoborEkon dialog(doc(), dialogs, &window());
    auto* edit = dialog.findChild<QLineEdit*>(c.edit);
    ASSERT_NE(edit, nullptr) << c.edit;
    edit->setText(QString::fromUtf8(c.text));
    dialogs.Clear();
    dialog.SearchButton()->click();
    EXPECT_FALSE(dialog.Searching()) << c.edit;
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{c.message})) << c.edit;
  }
}

// A price typed and not saved is not replaced by a price list read without asking.
TEST_F(LeastCostUiTest, ReadingAPriceListOverTypedPricesAsksFirst) {
  const char* const question =
      "Odczyt cennika rur z pliku spowoduje zniknięcie aktualnego cennika rur. Czy kontynuować "
      "odczyt?";
  const auto read = [this] {
    files.Prepare(kExamples + "/dwa-oczka.cen");
    MenuItem(window(), "&Plik", "Odczyt cennika rur z pliku (*.cen)")->trigger();
  };
  files.Prepare(kExamples + "/dwa-oczka.rur");
  MenuItem(window(), "&Plik", "Odczyt katalogu r&ur z pliku (*.rur)")->trigger();
  read();  // nothing typed: no question
  window().TurnToPage(Page::PipeCatalogue);
  TypeIntoCell(window().PipeView(), 1, RurGrid::Price, "7");
  window().TurnToPage(Page::Title);
  ASSERT_TRUE(doc().flags.PriceListModified);
  dialogs.Clear();

  dialogs.Prepare(Answer::No);
  read();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{question});
  EXPECT_EQ(doc().rurGrid.Text(1, RurGrid::Price), "7");
  EXPECT_TRUE(doc().flags.PriceListModified);

  dialogs.Clear();
  dialogs.Prepare(Answer::Yes);
  read();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{question});
  EXPECT_EQ(doc().rurGrid.Text(1, RurGrid::Price), "2.00");
  EXPECT_FALSE(doc().flags.PriceListModified);
}

}  // namespace
}  // namespace telva::test
