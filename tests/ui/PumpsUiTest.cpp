// The pumps through the real main window: the catalogue page (adding, showing, removing a
// pump, its chart), the three chained selection dialogs of a segment, the chart of a
// segment's pump before and after a calculation, and pumps given through the dialogs saved,
// read back and calculated like the same pumps read from a file.
#include "tests/ui/UiTestSupport.h"

#include "files/NetworkFile.h"
#include "hydraulics/Pumps.h"
#include "model/Tables.h"
#include "ui/QtDialogs.h"
#include "ui/UPomp.h"
#include "ui/UPunktPracy.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace telva::test {
namespace {

// Simulated clicks and keys drive the window, and the tests then compare the document behind it:
// doc().pumps for the catalogue, and the pump record and cell text of a grid row for a segment. A
// modal window holds up the call that opens it, so the actions meant for it run from the timer of
// WithModal, one call nested in another for chained dialogs. Messages collect in the scripted
// dialogs until Clear, and the last test swaps these for real message boxes answered by
// BoxAnswerer. Tests on segments call OpenExample first, and the pump indexes they use refer to
// the catalogue it reads.
constexpr const char* kSegmentCaption = "Wprowadzanie pompy z katalogu pomp do odcinka: ";

// Runs `open`, which shows a modal window, acts in that window with `act` once it is up, then
// closes it (if `act` left it open). Nested calls reach the windows opened from `act`.
void WithModal(const std::function<void()>& open, const std::function<void(QWidget&)>& act) {
  // Keeps `act` to one run: a tick that comes later, for instance from an event loop started
  // inside `act`, returns at once.
  bool acted = false;
  // The modal window already up at the call, null at the outermost level. In a nested call it is
  // the parent dialog, which is still the active modal window until the new one appears. Without
  // this the nested `act` would run in the parent.
  QWidget* before = QApplication::activeModalWidget();
  QTimer timer;
  // The timer repeats instead of firing once, because the window may not be up and visible at the
  // first tick. It goes on firing from the event loop of the modal window while `open` is still
  // waiting.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (acted || modal == nullptr || modal == before || !modal->isVisible()) return;
    acted = true;
    // Stopped before `act`, which may run an event loop of its own through a nested WithModal or a
    // message box.
    timer.stop();
    act(*modal);
    // `open` returns when the modal window is gone, so a window left open would hang the test. An
    // ASSERT that fails inside `act` leaves just that function, so the closing here still takes
    // place.
    if (modal->isVisible()) modal->close();
  });
  timer.start(5);
  open();
  EXPECT_TRUE(acted) << "no modal window came up";
}

// Starts each test on the page of the pump catalogue. The helpers look their widgets up at each
// call and keep no pointers. Two ways of counting meet here: table rows start at 1, since row 0
// holds the headings, while catalogue pumps and the points of a pump start at 0.
class PumpsUiTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    window().TurnToPage(Page::PumpCatalogue);
  }

  TableView* PumpView() { return window().PumpCataloguePage()->View(); }
  QLineEdit* EdTyp() { return Control<QLineEdit>("EdTyp"); }
  QComboBox* Units() { return Control<QComboBox>("CBjedGPom"); }
  QListWidget* Catalogue() { return Control<QListWidget>("ListBoxPomp"); }
  QToolButton* AddButton() { return Control<QToolButton>("BBDodajPompe"); }

  // Types a pump into the page as the user does: the name, then the cells given (row, Q, H;
  // an empty text leaves that cell alone).
  struct PointRow {
    // Table row, from 1. The texts are typed as they stand, so a test can pass a decimal comma or
    // a malformed number such as "2.0.1".
    int row;
    QString q, h;
  };
  void TypePump(const QString& name, const std::vector<PointRow>& rows) {
    // This click also enables the add button, which ClickAdd requires. The old name is then
    // deleted, but cells missing from `rows` keep their content, so a test that needs an empty
    // table has to clear it beforehand.
    QTest::mouseClick(EdTyp(), Qt::LeftButton);
    EdTyp()->selectAll();
    QTest::keyClick(EdTyp(), Qt::Key_Delete);
    bool ascii = true;
    for (QChar c : name) ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
      QTest::keyClicks(EdTyp(), name);
    } else {
      EdTyp()->insert(name);  // as pasted: the test keyboard has no Polish letters
    }
    for (const PointRow& r : rows) {
      if (!r.q.isEmpty()) TypeIntoCell(PumpView(), r.row, 0, r.q);
      if (!r.h.isEmpty()) TypeIntoCell(PumpView(), r.row, 1, r.h);
    }
    PumpView()->setFocus();
  }
  // Setting the index from code does not make QComboBox send `activated`, which stands for a
  // choice by the user, so the signal is sent by hand. Without it, whatever the page does on that
  // signal would not happen.
  void ChooseUnit(int index) {
    Units()->setCurrentIndex(index);
    emit Units()->activated(index);
  }
  void ClickAdd() {
    // A click on a disabled button does nothing, and the test would fail later with a less telling
    // message. The ASSERT ends this helper, not the test that called it.
    ASSERT_TRUE(AddButton()->isEnabled());
    QTest::mouseClick(AddButton(), Qt::LeftButton);
  }
  void ClickListItem(int index) {
    QListWidgetItem* item = Catalogue()->item(index);
    // QListWidget gives null for an index outside the list. The click goes to the viewport because
    // visualItemRect is in the viewport's coordinates.
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(Catalogue()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      Catalogue()->visualItemRect(item).center());
  }
  std::string Heading(int col) { return doc().pompgrid.Text(0, col); }

  // The example network with the bundled catalogues, the pumps read by the menu command.
  void OpenExample() {
    // The command line brings in the pipes alone; the pumps come through the menu command, whose
    // file name has to be prepared before the command runs.
    window().OpenCommandLine({TELVA_EXAMPLES "/rury-pe.rur"});
    OpenData(ExampleNetwork());
    files.Prepare(std::string(TELVA_EXAMPLES) + "/pompy.pmp");
    window().ReadPumpCatalogueClick();
    // The indexes used by the tests: 0 is Głębinowa GP-36, 1 is Głębinowa GP-50, 2 is Zestaw
    // hydroforowy ZH-4 and 3 is Odśrodkowa OW 80-160.
    ASSERT_EQ(doc().PumpCount(), 4);
    window().TurnToPage(Page::NetworkTable);
  }
  // Goes by the record and not by the cell text, which changes to the lift height after a
  // calculation. When no row fits, the test is marked as failed and row 1 is returned so that the
  // caller still has a row number.
  int FirstPumpRow() {
    for (int row = 1; row < doc().grid.RowCount(); ++row) {
      if (doc().grid.Record<TPompaList>(row, Grid::Pump) != nullptr) return row;
    }
    ADD_FAILURE() << "no row with a pump";
    return 1;
  }
  // A row whose record is an empty pump list counts here as having a pump, since the test is for a
  // null record. The answer changes once a pump is inserted, so tests take the row number first
  // and keep it.
  int FirstRowWithoutPump() {
    for (int row = 1; row < doc().grid.RowCount(); ++row) {
      if (doc().grid.Record<TPompaList>(row, Grid::Pump) == nullptr) return row;
    }
    ADD_FAILURE() << "every row has a pump";
    return 1;
  }
  // The calculation of a variant, from the page "Obliczenia" as the user starts it.
  static void Calculate(TEd& window, int variant) {
    // Takes the window as a parameter so that one test can calculate in two windows. Variants
    // count from 1. The network table is shown again at the end, because the checks that follow
    // click into its cells.
    window.TurnToPage(Page::Calculation);
    window.CalculateClick(variant);
    window.TurnToPage(Page::NetworkTable);
  }
  // Null when the row has no pump record. Tests that compare the state before and after a change
  // copy the list by value and ask for the pointer again.
  const TPompaList* Pumps(int row) { return doc().grid.Record<TPompaList>(row, Grid::Pump); }
  // Gives an empty vector both for a row with no record and for a record with no variants; tests
  // that must tell them apart use Pumps.
  std::vector<std::string> PumpNames(int row) {
    std::vector<std::string> names;
    if (const TPompaList* list = Pumps(row)) {
      for (const TPompa& p : list->Variants) names.push_back(p.Name);
    }
    return names;
  }

  // The ellipsis over column 14 of `row`, as the user clicks it.
  void OpenPumpDialogs(int row, const std::function<void(QWidget&)>& act) {
    window().TurnToPage(Page::NetworkTable);
    // The click makes the cell current and brings up the ellipsis button. The call returns after
    // the dialog has closed, so checks inside `act` see the dialog at work and checks after the
    // call see what it left behind.
    ClickCell(window().GridView(), row, Grid::Pump);
    QToolButton* ellipsis = window().GridView()->EllipsisButton();
    ASSERT_TRUE(ellipsis->isVisible());
    WithModal([&] { QTest::mouseClick(ellipsis, Qt::LeftButton); }, act);
  }
  // A missing button counts as a failure, so a test that expects a button to be absent calls
  // findChild itself.
  static QPushButton* Button(QWidget& dialog, const char* name) {
    auto* button = dialog.findChild<QPushButton*>(name);
    EXPECT_NE(button, nullptr) << name;
    return button;
  }
  static void Click(QWidget& dialog, const char* name) {
    QTest::mouseClick(Button(dialog, name), Qt::LeftButton);
  }
  static void SelectCataloguePump(QWidget& dialog, int index) {
    auto* box = dialog.findChild<QListWidget*>("PompBox");
    ASSERT_NE(box, nullptr);
    ASSERT_LT(index, box->count());
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier,
                      box->visualItemRect(box->item(index)).center());
  }
  // Inserts catalogue pump `index` in the dialog shown.
  static void Insert(QWidget& dialog, int index) {
    // The selection comes first because BuWstaw with nothing selected just reports that and
    // inserts nothing. The pump goes to the variant of the dialog shown: it is added if that
    // variant has none yet and replaces the pump there otherwise.
    SelectCataloguePump(dialog, index);
    Click(dialog, "BuWstaw");
  }
  static QString Status(QWidget& dialog) {
    return dialog.findChild<QLabel*>("StatusPanel")->text();
  }
  // The next variant's dialog, opened from `dialog`.
  static void Next(QWidget& dialog, const std::function<void(QWidget&)>& act) {
    // Returns once the next dialog has closed, so the lines after a call to Next check what
    // `dialog` shows after taking over the changes.
    WithModal([&] { Click(dialog, "BuDalej"); }, act);
  }
};

// --- The catalogue page -------------------------------------------------------------------

TEST_F(PumpsUiTest, StartsWithMetresPerHourAndTheAddButtonDisabledUntilAClickIntoTheData) {
  EXPECT_EQ(Units()->currentText(), QString("m3/h"));
  EXPECT_EQ(Heading(0), " Q [m3/h]");
  EXPECT_EQ(Heading(1), " H [m]");
  const std::vector<std::function<void()>> clicks = {
      [&] { QTest::mouseClick(EdTyp(), Qt::LeftButton); },
      [&] { QTest::mouseClick(Units(), Qt::LeftButton); },
      [&] { ClickCell(PumpView(), 3, 1); },
  };
  for (std::size_t i = 0; i < clicks.size(); ++i) {
    // Undoes the effect of the previous click, so that each of the three ways into the data has to
    // enable the button by itself.
    window().PumpCataloguePage()->DisableAddPump();
    ASSERT_FALSE(AddButton()->isEnabled());
    clicks[i]();
    // A click on the combo box opens its list as a popup, which would take the next click if it
    // stayed open.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    EXPECT_TRUE(AddButton()->isEnabled()) << "click " << i;
  }
}

TEST_F(PumpsUiTest, PointsInRowsTwoFiveAndNineGiveThreePointsInOrder) {
  // The rows left empty between the points are skipped: rows 2, 5 and 9 become points 0, 1 and 2.
  // The numbers mix a decimal comma and a decimal point, and "1,5" and "4.5" are read as 1.5 and
  // 4.5.
  TypePump("Wirowa WR-40", {{2, "1,5", "24"}, {5, "3", "21,5"}, {9, "4.5", "16"}});
  ClickAdd();
  // The streamed part is evaluated when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(dialogs.Texts().empty()) << dialogs.Texts().front();
  ASSERT_EQ(doc().PumpCount(), 1);
  const TPompa& pump = doc().pumps[0].pump;
  EXPECT_EQ(doc().pumps[0].name, "Wirowa WR-40");
  EXPECT_EQ(pump.PointCount, 3);
  EXPECT_EQ(pump.FlowUnit, 5);
  // Four values are compared for three points: the fourth must be 0, which shows that nothing was
  // stored past the last point.
  EXPECT_EQ((std::vector<double>(pump.Q.begin(), pump.Q.begin() + 4)),
            (std::vector<double>{1.5, 3, 4.5, 0}));
  EXPECT_EQ((std::vector<double>(pump.H.begin(), pump.H.begin() + 4)),
            (std::vector<double>{24, 21.5, 16, 0}));
  // Fitting a copy again must not change the coefficients, which shows that the pump was fitted
  // when it was added. The same points through the same calculation give the same numbers, hence
  // the exact comparison. CoefB above zero rules out two unfitted pumps agreeing on zeros.
  TPompa fitted = pump;
  FitCharacteristic(fitted);
  EXPECT_EQ(pump.CoefA, fitted.CoefA);
  EXPECT_EQ(pump.CoefB, fitted.CoefB);
  EXPECT_GT(pump.CoefB, 0.0);
  ASSERT_EQ(Catalogue()->count(), 1);
  EXPECT_EQ(Catalogue()->item(0)->text(), QString("Wirowa WR-40"));
  EXPECT_TRUE(doc().flags.PumpCatalogueModified);
}

TEST_F(PumpsUiTest, BadPumpsAreRefusedWithTheirMessagesAndTheCatalogueStays) {
  struct Case {
    const char* label;
    QString name;
    std::vector<PointRow> rows;
    std::vector<std::string> messages;
  };
  // In BadNumbers, row 1 (10 and 50) is good, yet the two bad rows keep the whole pump out, and
  // each message quotes both cells of its row. In NoValidPoint the texts are proper numbers, but
  // the flows 0 and -3 are not above zero, so no point is left.
  const std::vector<Case> cases = {
      {"NoName", "", {{1, "10", "50"}}, {"Proszę wpisać typ pompy lub dowolną nazwę"}},
      {"NoPoint",
       "P",
       {},
       {"Proszę wpisać współrzędne co najmniej jednego punktu na charakterystyce pompy"}},
      // A row with one cell filled counts as empty.
      {"OnlyOneCellOfARow",
       "P",
       {{3, "10", ""}, {4, "", "40"}},
       {"Proszę wpisać współrzędne co najmniej jednego punktu na charakterystyce pompy"}},
      // Every bad row is reported; the good rows do not save the pump.
      {"BadNumbers",
       "P",
       {{1, "10", "50"}, {2, "2.0.1", "40"}, {3, "30", "2e"}},
       {"Błąd w zapisie liczby: 2.0.1 40", "Błąd w zapisie liczby: 30 2e"}},
      {"NoValidPoint",
       "P",
       {{1, "0", "50"}, {2, "-3", "40"}},
       {"Żaden z podanych punktów nie należy do charakterystyki pompy: strumień musi być "
        "większy od zera, a wysokość podnoszenia różna od zera"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Gives each case an empty form. Otherwise the 10 and 50 typed for NoName could still stand in
    // row 1 when NoPoint expects no point at all.
    window().PumpCataloguePage()->ShowPump(-1);
    doc().flags.PumpCatalogueModified = false;
    dialogs.Clear();
    TypePump(c.name, c.rows);
    ClickAdd();
    EXPECT_EQ(dialogs.Texts(), c.messages);
    EXPECT_EQ(doc().PumpCount(), 0);
    EXPECT_EQ(Catalogue()->count(), 0);
    EXPECT_FALSE(doc().flags.PumpCatalogueModified);
  }
  // The bad numbers are reported as errors, the missing data as information.
  ASSERT_FALSE(dialogs.shown().empty());
  // Each case begins by clearing the messages, so the last one here comes from NoValidPoint.
  EXPECT_EQ(dialogs.shown().back().kind, ScriptedDialogs::Kind::Information);
}

TEST_F(PumpsUiTest, LongNameIsCutToTwentyFiveCharacters) {
  TypePump(QString::fromUtf8("Pompa głębinowa źródłowa żeliwna 2"), {{1, "10", "50"}});
  ClickAdd();
  ASSERT_EQ(doc().PumpCount(), 1);
  // The cut counts characters, not bytes: "Pompa " is 6, "głębinowa " 10 and "źródłowa " 9,
  // together 25 with the space at the end kept. In UTF-8 the same text takes 30 bytes, as five of
  // its letters need two each.
  EXPECT_EQ(doc().pumps[0].name, "Pompa głębinowa źródłowa ");
  EXPECT_EQ(doc().pumps[0].pump.Name, doc().pumps[0].name);
}

TEST_F(PumpsUiTest, LitresPerSecondAreStoredAsSixAndShownAgain) {
  // In the cases tested here the stored unit is the index in the list plus 4: index 1 (m3/h) is
  // stored as 5, index 2 (l/s) as 6, and index 4 further down as 8.
  ChooseUnit(2);
  EXPECT_EQ(Heading(0), " G [l/s]");
  TypePump("ZH-4", {{1, "1", "35"}, {2, "2.25", "34"}, {3, "3", "32"}});
  ClickAdd();
  TypePump("GP-36", {{1, "18", "66"}, {2, "27", "61"}});
  ChooseUnit(1);
  ClickAdd();
  ASSERT_EQ(doc().PumpCount(), 2);
  EXPECT_EQ(doc().pumps[0].pump.FlowUnit, 6);
  EXPECT_EQ(doc().pumps[1].pump.FlowUnit, 5);

  // Pump 1 is shown first, so that showing pump 0 really has to change the unit from m3/h back to
  // l/s.
  ClickListItem(1);
  EXPECT_EQ(Units()->currentText(), QString("m3/h"));
  ClickListItem(0);
  EXPECT_EQ(EdTyp()->text(), QString("ZH-4"));
  EXPECT_EQ(Units()->currentText(), QString("l/s"));
  EXPECT_EQ(Heading(0), " Q [l/s]");
  // Points fixed with 2 decimals; the rows after the points empty.
  EXPECT_EQ(doc().pompgrid.Text(2, 0), "2.25");
  EXPECT_EQ(doc().pompgrid.Text(1, 0), "1.00");
  EXPECT_EQ(doc().pompgrid.Text(3, 1), "32.00");
  EXPECT_EQ(doc().pompgrid.Text(4, 0), "");
  // The heading is also read through the model of the view, since that is where the visible table
  // takes it from.
  EXPECT_EQ(PumpView()->model()->headerData(0, Qt::Horizontal).toString().toStdString(),
            " Q [l/s]");
}

TEST_F(PumpsUiTest, APumpInAMassUnitSelectsNoUnitAndAddingAsksForOne) {
  TPompa pump;
  pump.Name = "Stara";
  pump.FlowUnit = 2;  // t/h, from an older catalogue
  pump.Q[0] = 5;
  pump.H[0] = 20;
  pump.Q[1] = 10;
  pump.H[1] = 15;
  // The record goes into the document past the page, so the fit done on adding a pump has to be
  // made here.
  FitCharacteristic(pump);
  doc().pumps.push_back({pump.Name, pump});
  window().PumpCataloguePage()->ShowPump(0);
  // Unit 2 has no entry in the list of units, so the selection is empty, while the heading still
  // names the unit of the pump.
  EXPECT_EQ(Units()->currentIndex(), -1);
  EXPECT_EQ(Heading(0), " Q [t/h]");
  // Enables the add button without changing the name or the points, so the missing unit is the one
  // thing left to complain about.
  QTest::mouseClick(EdTyp(), Qt::LeftButton);
  ClickAdd();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Proszę wybrać jednostkę strumienia pompy"});
  EXPECT_EQ(doc().PumpCount(), 1);
  // With a unit chosen the pump goes in.
  ChooseUnit(4);
  ClickAdd();
  // Adding appends: the pump shown at that moment is not replaced, and the count goes from 1 to 2.
  ASSERT_EQ(doc().PumpCount(), 2);
  EXPECT_EQ(doc().pumps[1].pump.FlowUnit, 8);
}

TEST_F(PumpsUiTest, RemovingACataloguePumpLeavesTheCopiesInTheSegments) {
  OpenExample();
  const int row = FirstRowWithoutPump();
  OpenPumpDialogs(row, [&](QWidget& first) { Insert(first, 2); });
  ASSERT_EQ(PumpNames(row), std::vector<std::string>{"Zestaw hydroforowy ZH-4"});
  // Copied by value, so that the comparison after the removal does not read the record it is meant
  // to check.
  const TPompaList copy = *Pumps(row);
  // Cleared so that the flag found set below can come from the removal alone.
  doc().flags.PumpCatalogueModified = false;

  window().TurnToPage(Page::PumpCatalogue);
  ClickListItem(2);
  QTest::mouseClick(Control<QPushButton>("BuUsunPompe"), Qt::LeftButton);
  ASSERT_EQ(doc().PumpCount(), 3);
  EXPECT_EQ(Catalogue()->count(), 3);
  // The pump that was at index 3 moves up to index 2, so the list and the document keep the same
  // order.
  EXPECT_EQ(Catalogue()->item(2)->text(), QString::fromUtf8("Odśrodkowa OW 80-160"));
  EXPECT_TRUE(doc().flags.PumpCatalogueModified);
  ASSERT_NE(Pumps(row), nullptr);
  EXPECT_EQ(*Pumps(row), copy);
  // Nothing selected: nothing removed.
  QTest::mouseClick(Control<QPushButton>("BuUsunPompe"), Qt::LeftButton);
  EXPECT_EQ(doc().PumpCount(), 3);
}

TEST_F(PumpsUiTest, ChartOfTheSelectedCataloguePump) {
  QTest::mouseClick(Control<QPushButton>("BuWykres"), Qt::LeftButton);
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{"Brak katalogu pomp lub żadna pompa nie została wskazana"});
  TypePump("GP-50", {{1, "25", "73"}, {2, "37.5", "68"}, {3, "50", "61"}, {4, "62.5", "51"}});
  ClickAdd();
  ClickListItem(0);
  dialogs.Clear();
  WithModal([&] { QTest::mouseClick(Control<QPushButton>("BuWykres"), Qt::LeftButton); },
            [&](QWidget& shown) {
              auto* chart = qobject_cast<TPunktPracy*>(&shown);
              ASSERT_NE(chart, nullptr);
              EXPECT_EQ(chart->windowTitle(), QString("Aproksymacja pompy GP-50"));
              EXPECT_EQ(chart->Tabs()->currentIndex(), 0);
              // LastGeometry is filled by painting. Rendering the view into a pixmap forces a
              // paint at once, without waiting for the event loop.
              chart->CatalogueView()->grab();  // paints it now
              ASSERT_TRUE(chart->CatalogueView()->LastGeometry());
              EXPECT_EQ(chart->CatalogueView()->LastGeometry()->points.size(), 4u);
              // The real characteristic belongs to a segment: nothing drawn from this page.
              chart->Tabs()->setCurrentIndex(1);
              chart->RealView()->grab();  // paints it now
              EXPECT_FALSE(chart->RealView()->LastGeometry());
              EXPECT_EQ(chart->windowTitle(), QString("Aproksymacja pompy GP-50"));
            });
  EXPECT_TRUE(dialogs.Texts().empty());
}

// --- The selection dialogs ------------------------------------------------------------------

TEST_F(PumpsUiTest, RowWithoutPumpGetsItsFirstPumpAndLosesIt) {
  OpenExample();
  const int row = FirstRowWithoutPump();
  OpenPumpDialogs(row, [&](QWidget& first) {
    auto* form = qobject_cast<TPompForm*>(&first);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Variant(), 1);
    EXPECT_EQ(first.windowTitle().toStdString(), kSegmentCaption + SegmentTitle(doc().grid, row));
    EXPECT_EQ(first.findChild<QLabel*>("LaWariant")->text(),
              QString::fromUtf8("Pierwszy wariant obliczeń"));
    EXPECT_EQ(form->PompBox()->count(), 4);
    EXPECT_EQ(Status(first), QString("Nie ma pompy w odcinku."));
    EXPECT_FALSE(Button(first, "BuDalej")->isEnabled());
    EXPECT_FALSE(Button(first, "BuUsun")->isEnabled());
    EXPECT_EQ(doc().grid.Text(row, Grid::Pump), "-");

    // Nothing selected: reported, nothing changes.
    Click(first, "BuWstaw");
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{
                                   "Brak katalogu pomp lub żadna pompa nie została zaznaczona."});
    // A refused insertion leaves no trace: no empty record in the cell and no mark of modified
    // data.
    EXPECT_EQ(Pumps(row), nullptr);
    EXPECT_FALSE(doc().flags.DataModified);

    Insert(first, 1);
    EXPECT_EQ(PumpNames(row), std::vector<std::string>{"Głębinowa GP-50"});
    EXPECT_EQ(Status(first).toStdString(), "W odcinku zadeklarowano jedną pompę: Głębinowa GP-50");
    EXPECT_TRUE(Button(first, "BuDalej")->isEnabled());
    EXPECT_TRUE(Button(first, "BuUsun")->isEnabled());
    EXPECT_EQ(doc().grid.Text(row, Grid::Pump), "Głębinowa GP-50");
    EXPECT_TRUE(doc().flags.DataModified);
    EXPECT_TRUE(doc().flags.AnalysisStale);
    // The copy is the catalogue pump, record for record.
    EXPECT_EQ(Pumps(row)->Variants[0], doc().pumps[1].pump);

    Click(first, "BuUsun");
    // Removing the only pump takes the record away altogether. An empty list left in its place
    // would be another state, the one that makes the dialog ask how it was reached.
    EXPECT_EQ(Pumps(row), nullptr);
    EXPECT_EQ(doc().grid.Text(row, Grid::Pump), "-");
    EXPECT_EQ(Status(first), QString("Nie ma pompy w odcinku."));
    Click(first, "BuWroc");
    EXPECT_FALSE(first.isVisible());
  });
  // Back in the network table (the window's focus, given back once it is active again).
  EXPECT_EQ(window().focusWidget(), window().GridView());
}

// The caption names the segment and its nodes; the window is wide enough to show it whole.
TEST_F(PumpsUiTest, CaptionFitsTheWindow) {
  OpenExample();
  const int row = FirstRowWithoutPump();
  doc().grid.SetText(row, Grid::StartNode, "Zbiornik Górny 1");
  doc().grid.SetText(row, Grid::EndNode, "Pompownia Skarpa");
  OpenPumpDialogs(row, [&](QWidget& first) {
    // Measured in the dialog's own font, with the long node names set above; they have to be in
    // the row before the dialog opens, as its title is built from the row.
    const int caption = first.fontMetrics().horizontalAdvance(first.windowTitle());
    EXPECT_GE(first.width(), caption + 100) << first.windowTitle().toStdString();
    Click(first, "BuWroc");
  });
}

TEST_F(PumpsUiTest, SecondPumpInsertedInTheSecondDialogIsShownByTheFirst) {
  OpenExample();
  const int row = FirstRowWithoutPump();
  // Sets the record directly, so the segment starts with one pump without going through a dialog.
  doc().grid.SetRecord(row, Grid::Pump, TPompaList{{doc().pumps[0].pump}});
  const std::string booster = PumpNames(row)[0];
  OpenPumpDialogs(row, [&](QWidget& first) {
    EXPECT_EQ(Status(first).toStdString(), "W odcinku zadeklarowano jedną pompę: " + booster);
    EXPECT_TRUE(Button(first, "BuUsun")->isEnabled());
    const QPoint firstAt = first.pos();
    Next(first, [&](QWidget& second) {
      EXPECT_EQ(qobject_cast<TPompForm*>(&second)->Variant(), 2);
      EXPECT_EQ(second.windowTitle(), first.windowTitle());
      // Each window stays visible behind the next one: the second opens 50 pixels to the right of
      // the first and 2 below it.
      EXPECT_EQ(second.pos(), firstAt + QPoint(50, 2));
      EXPECT_EQ(Status(second).toStdString(), "W odcinku zadeklarowano jedną pompę: " + booster);
      // BuDalej is enabled once the variant of this dialog has a pump, and BuUsun when that pump
      // is also the last of the segment. With one pump in the segment, the second dialog has
      // neither; after the insertion it has both.
      EXPECT_FALSE(Button(second, "BuDalej")->isEnabled());
      EXPECT_FALSE(Button(second, "BuUsun")->isEnabled());
      Insert(second, 3);
      EXPECT_EQ(Status(second).toStdString(),
                "W odcinku zadeklarowano dwie pompy: " + booster + ", Odśrodkowa OW 80-160");
      EXPECT_TRUE(Button(second, "BuDalej")->isEnabled());
      EXPECT_TRUE(Button(second, "BuUsun")->isEnabled());
    });
    EXPECT_EQ(Status(first).toStdString(),
              "W odcinku zadeklarowano dwie pompy: " + booster + ", Odśrodkowa OW 80-160");
    // The first pump is no longer the last, so removing it here would shift the second pump to
    // variant 1.
    EXPECT_FALSE(Button(first, "BuUsun")->isEnabled());
    EXPECT_TRUE(Button(first, "BuDalej")->isEnabled());
  });
  EXPECT_EQ(PumpNames(row), (std::vector<std::string>{booster, "Odśrodkowa OW 80-160"}));
  EXPECT_EQ(doc().grid.Text(row, Grid::Pump), booster + ", Odśrodkowa OW 80-160");
}

TEST_F(PumpsUiTest, ThreeVariantsGrowFromTheFirstAndShrinkFromTheLast) {
  OpenExample();
  const int row = FirstRowWithoutPump();
  // The list is traced through its whole life: pumps 0, 1 and 2 go in one dialog after another,
  // pump 3 takes the place of pump 2, and then the list shrinks from 3 to 2, 1 and none, each
  // removal made in the dialog of the last variant.
  OpenPumpDialogs(row, [&](QWidget& first) {
    Insert(first, 0);
    Next(first, [&](QWidget& second) {
      Insert(second, 1);
      Next(second, [&](QWidget& third) {
        EXPECT_EQ(qobject_cast<TPompForm*>(&third)->Variant(), 3);
        // Three variants are the limit, so the third dialog has no button leading further.
        EXPECT_EQ(third.findChild<QPushButton*>("BuDalej"), nullptr);
        EXPECT_EQ(Status(third).toStdString(),
                  "W odcinku zadeklarowano dwie pompy: Głębinowa GP-36, Głębinowa GP-50");
        EXPECT_FALSE(Button(third, "BuUsun")->isEnabled());
        Insert(third, 2);
        EXPECT_EQ(Status(third).toStdString(),
                  "W odcinku zadeklarowano trzy pompy: Głębinowa GP-36, Głębinowa GP-50, "
                  "Zestaw hydroforowy ZH-4");
        // The third dialog leaves the cell to the second.
        EXPECT_EQ(doc().grid.Text(row, Grid::Pump), "Głębinowa GP-36, Głębinowa GP-50");
        // A second insertion replaces the third pump.
        Insert(third, 3);
        EXPECT_EQ(PumpNames(row), (std::vector<std::string>{"Głębinowa GP-36", "Głębinowa GP-50",
                                                            "Odśrodkowa OW 80-160"}));
      });
      // The cell text follows after the third dialog closes: the second writes all three names,
      // including the replacement made in the third.
      EXPECT_EQ(doc().grid.Text(row, Grid::Pump),
                "Głębinowa GP-36, Głębinowa GP-50, Odśrodkowa OW 80-160");
      // With three pumps the second cannot be removed: the third goes first.
      EXPECT_FALSE(Button(second, "BuUsun")->isEnabled());
      Next(second, [&](QWidget& third) { Click(third, "BuUsun"); });
      EXPECT_EQ(PumpNames(row).size(), 2u);
      EXPECT_TRUE(Button(second, "BuUsun")->isEnabled());
      Click(second, "BuUsun");
      EXPECT_EQ(PumpNames(row), std::vector<std::string>{"Głębinowa GP-36"});
    });
    EXPECT_TRUE(Button(first, "BuUsun")->isEnabled());
    Click(first, "BuUsun");
  });
  EXPECT_EQ(Pumps(row), nullptr);
  EXPECT_EQ(doc().grid.Text(row, Grid::Pump), "-");
}

TEST_F(PumpsUiTest, InsertingInTheFirstDialogOfAThreePumpSegmentReplacesOnlyTheFirst) {
  OpenExample();
  const int row = FirstRowWithoutPump();
  // Kept as a separate list, so that the two pumps that must stay can be compared with their state
  // before the insertion.
  TPompaList three;
  for (int i = 0; i < 3; ++i)
    three.Variants.push_back(doc().pumps[static_cast<std::size_t>(i)].pump);
  doc().grid.SetRecord(row, Grid::Pump, three);
  OpenPumpDialogs(row, [&](QWidget& first) {
    EXPECT_EQ(Status(first).toStdString(),
              "W odcinku zadeklarowano trzy pompy: Głębinowa GP-36, Głębinowa GP-50, Zestaw "
              "hydroforowy ZH-4");
    EXPECT_FALSE(Button(first, "BuUsun")->isEnabled());
    Insert(first, 3);
  });
  ASSERT_NE(Pumps(row), nullptr);
  EXPECT_EQ(Pumps(row)->Variants[0], doc().pumps[3].pump);
  EXPECT_EQ(Pumps(row)->Variants[1], three.Variants[1]);
  EXPECT_EQ(Pumps(row)->Variants[2], three.Variants[2]);
}

TEST_F(PumpsUiTest, AnEmptyPumpListAsksHowTheDialogWasReached) {
  OpenExample();
  const int row = FirstRowWithoutPump();
  // A record with no variants is neither "no pump" nor a usable list. The "?" in the cell is a
  // marker that shows whether opening the dialog rewrites the text in this state.
  doc().grid.SetRecord(row, Grid::Pump, TPompaList{});
  doc().grid.SetText(row, Grid::Pump, "?");
  OpenPumpDialogs(row, [&](QWidget&) {
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Jak się tu znalazłam?"});
    EXPECT_EQ(doc().grid.Text(row, Grid::Pump), "?");
  });
}

TEST_F(PumpsUiTest, InsertingAPumpHidesTheResults) {
  OpenExample();
  Calculate(window(), 1);
  ASSERT_TRUE(doc().flags.ResultsShown) << ::testing::PrintToString(dialogs.Texts());
  const int row = FirstPumpRow();
  // After a calculation the cell shows the lift height; the dialog shows the names again.
  EXPECT_NE(doc().grid.Text(row, Grid::Pump).find('m'), std::string::npos);
  const std::string names = PumpCellText(*Pumps(row));
  OpenPumpDialogs(row, [&](QWidget& first) {
    // Opening the dialog changes the cell from the lift height back to names but keeps the
    // results; it is the insertion that makes them out of date and hides them, which also takes
    // the result columns out of the table.
    EXPECT_EQ(doc().grid.Text(row, Grid::Pump), names);
    EXPECT_TRUE(doc().flags.ResultsShown);
    Insert(first, 3);
  });
  EXPECT_FALSE(doc().flags.ResultsShown);
  EXPECT_EQ(window().GridView()->model()->columnCount(), Grid::kInputColCount);
  EXPECT_EQ(PumpNames(row)[0], "Odśrodkowa OW 80-160");
  EXPECT_EQ(doc().grid.Text(row, Grid::Pump), PumpCellText(*Pumps(row)));
}

// --- The chart of a segment's pump -------------------------------------------------------------

TEST_F(PumpsUiTest, ChartOfASegmentsPumpBeforeAndAfterTheCalculation) {
  OpenExample();
  const int row = FirstPumpRow();
  const std::string segment = doc().grid.Text(row, Grid::Number) + " (" +
                              doc().grid.Text(row, Grid::StartNode) + " - " +
                              doc().grid.Text(row, Grid::EndNode) + ")";
  const std::string pumpCaption = "Pompa " + PumpNames(row)[0] + " w odcinku " + segment;
  auto* chartButton = Control<QToolButton>("Button11");
  const auto openChart = [&](const std::function<void(TPunktPracy&)>& act) {
    // The button works on the current row, so any cell of it will do; the length is clicked
    // instead of the pump cell.
    ClickCell(window().GridView(), row, Grid::Length);
    WithModal([&] { QTest::mouseClick(chartButton, Qt::LeftButton); },
              [&](QWidget& shown) {
                auto* chart = qobject_cast<TPunktPracy*>(&shown);
                ASSERT_NE(chart, nullptr);
                act(*chart);
              });
  };
  openChart([&](TPunktPracy& chart) {
    EXPECT_EQ(chart.Tabs()->currentIndex(), 0);
    EXPECT_EQ(chart.windowTitle().toStdString(), pumpCaption);
    chart.Tabs()->setCurrentIndex(1);
    // Before a calculation there is no operating point to name, so both tabs share the caption of
    // the pump. Afterwards the second tab has a title of its own.
    EXPECT_EQ(chart.windowTitle().toStdString(), pumpCaption);
    chart.RealView()->grab();  // paints it now
    ASSERT_TRUE(chart.RealView()->LastGeometry());
    EXPECT_EQ(chart.RealView()->LastGeometry()->curve.size(), 101u);
    EXPECT_FALSE(chart.RealView()->LastGeometry()->operatingPoint);
  });
  Calculate(window(), 1);
  openChart([&](TPunktPracy& chart) {
    // Shown again: the first tab.
    EXPECT_EQ(chart.Tabs()->currentIndex(), 0);
    EXPECT_EQ(chart.windowTitle().toStdString(), pumpCaption);
    chart.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(chart.windowTitle().toStdString(), "Punkt pracy pompy w odcinku " + segment);
    chart.RealView()->grab();  // paints it now
    ASSERT_TRUE(chart.RealView()->LastGeometry());
    EXPECT_TRUE(chart.RealView()->LastGeometry()->operatingPoint);
  });
  // A row without a pump says so and opens nothing.
  const int other = FirstRowWithoutPump();
  ClickCell(window().GridView(), other, Grid::Length);
  dialogs.Clear();
  // Clicked directly and not through openChart, because no modal window comes up here and
  // WithModal would count that as a failure.
  QTest::mouseClick(chartButton, Qt::LeftButton);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{
                                 "Nie ma pompy w odcinku " + doc().grid.Text(other, Grid::Number) +
                                 " (" + doc().grid.Text(other, Grid::StartNode) + " - " +
                                 doc().grid.Text(other, Grid::EndNode) + ")"});
  EXPECT_FALSE(window().PumpChart()->isVisible());
}

// --- Pumps through the dialogs, through the data file ------------------------------------------

TEST_F(PumpsUiTest, PumpsGivenInTheDialogsAreSavedReadBackAndCalculatedAlike) {
  OpenExample();
  // Both rows are found before any pump is inserted; afterwards FirstRowWithoutPump would give a
  // different row.
  const int booster = FirstPumpRow();
  const int row = FirstRowWithoutPump();
  // The booster gets a second variant, another segment a reducer-free pump of its own.
  OpenPumpDialogs(
      booster, [&](QWidget& first) { Next(first, [&](QWidget& second) { Insert(second, 0); }); });
  OpenPumpDialogs(row, [&](QWidget& first) { Insert(first, 2); });
  const TPompaList boosterPumps = *Pumps(booster);
  const TPompaList rowPumps = *Pumps(row);
  ASSERT_EQ(boosterPumps.Variants.size(), 2u);

  const std::string path = (temp / "pompy-z-okien.tlv").string();
  files.Prepare(path);
  window().SaveDataClick();
  ASSERT_FALSE(doc().flags.DataModified) << "not saved";

  // The file read into another document gives the same records.
  Document read = NewDocument();
  ScriptedDialogs readDialogs;
  ASSERT_TRUE(ReadNetworkFile(read, path, true, readDialogs));
  ASSERT_NE(read.grid.Record<TPompaList>(booster, Grid::Pump), nullptr);
  EXPECT_EQ(*read.grid.Record<TPompaList>(booster, Grid::Pump), boosterPumps);
  ASSERT_NE(read.grid.Record<TPompaList>(row, Grid::Pump), nullptr);
  EXPECT_EQ(*read.grid.Record<TPompaList>(row, Grid::Pump), rowPumps);

  // Both variants calculate bit for bit alike in the window that chose the pumps and in a
  // window that read them.
  ScriptedDialogs otherDialogs;
  ScriptedFiles otherFiles;
  TEd other(otherDialogs, otherFiles);
  // The same pipe catalogue is read here as in the first window, so the two differ in how their
  // pumps arrived and not in their pipes.
  other.OpenCommandLine({TELVA_EXAMPLES "/rury-pe.rur"});
  otherFiles.Prepare(path);
  other.OpenDataClick();
  // Variant 2 is the one that the pump inserted through the second dialog belongs to, so one
  // calculation would leave half of the change untested.
  for (int variant = 1; variant <= 2; ++variant) {
    SCOPED_TRACE(variant);
    Calculate(window(), variant);
    Calculate(other, variant);
    ASSERT_TRUE(doc().flags.ResultsShown) << ::testing::PrintToString(dialogs.Texts());
    ASSERT_TRUE(other.Doc().flags.ResultsShown) << ::testing::PrintToString(otherDialogs.Texts());
    const auto& mine = doc().network.segments;
    const auto& theirs = other.Doc().network.segments;
    ASSERT_EQ(mine.size(), theirs.size());
    ASSERT_FALSE(mine.empty());
    for (std::size_t i = 0; i < mine.size(); ++i) {
      EXPECT_EQ(mine[i].Flow, theirs[i].Flow) << "segment " << i;
    }
    for (int r = 1; r < doc().grid.RowCount(); ++r) {
      EXPECT_EQ(doc().grid.Text(r, Grid::Flow), other.Doc().grid.Text(r, Grid::Flow)) << r;
      EXPECT_EQ(doc().grid.Text(r, Grid::Pump), other.Doc().grid.Text(r, Grid::Pump)) << r;
    }
  }
  other.Doc().flags = StateFlags{};
}

// --- Real message boxes -----------------------------------------------------------------------

// Answers every message box that comes up with Enter, as the user does, and records its text.
class BoxAnswerer {
public:
  BoxAnswerer() {
    // A real message box blocks the code that shows it, and this timer runs from the box's own
    // event loop. Unlike the timer of WithModal it is not stopped after the first window, so it
    // can answer several boxes in turn. The cast passes over other modal windows, such as the
    // selection dialog.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      // Recorded before the key press, which closes the box. By the time the click that caused the
      // message returns, its text is in the list.
      texts << box->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    m_timer.start(5);
  }
  QStringList texts;

private:
  QTimer m_timer;
};

TEST(PumpMessageBoxes, AnsweredOverThePageAndOverTheSelectionDialog) {
  QtDialogs dialogs;
  ScriptedFiles files;
  TEd window(dialogs, files);
  // The window needs the dialogs to be built and the dialogs need the window as parent, so the
  // parent is set in a second step.
  dialogs.SetParent(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.TurnToPage(Page::PumpCatalogue);
  auto* name = window.findChild<QLineEdit*>("EdTyp");
  auto* add = window.findChild<QToolButton*>("BBDodajPompe");
  // Has to exist before the first click that may bring up a box; without it the test would wait in
  // that box.
  BoxAnswerer answerer;
  QTest::mouseClick(name, Qt::LeftButton);
  QTest::mouseClick(add, Qt::LeftButton);
  EXPECT_EQ(answerer.texts,
            QStringList{QString::fromUtf8("Proszę wpisać typ pompy lub dowolną nazwę")});
  // The page goes on: the pump is given and added.
  QTest::keyClicks(name, "GP-36");
  // The point is written straight into the table, as the typing of cells is not what this test
  // checks.
  window.Doc().pompgrid.SetText(1, 0, "18");
  window.Doc().pompgrid.SetText(1, 1, "66");
  QTest::mouseClick(add, Qt::LeftButton);
  ASSERT_EQ(window.Doc().PumpCount(), 1);

  window.TurnToPage(Page::NetworkTable);
  window.GridView()->SetCurrentCell(1, Grid::Pump);
  answerer.texts.clear();
  // The signal is sent directly, without the ellipsis button. WithModal has stopped its timer by
  // the time the message box opens over the selection dialog, so the box is left to the answerer.
  WithModal([&] { emit window.GridView()->EllipsisClicked(1, Grid::Pump); },
            [&](QWidget& first) {
              QTest::mouseClick(first.findChild<QPushButton*>("BuWstaw"), Qt::LeftButton);
              EXPECT_EQ(answerer.texts,
                        QStringList{QString::fromUtf8(
                            "Brak katalogu pomp lub żadna pompa nie została zaznaczona.")});
              // The refusal closes the message box alone; the selection dialog stays open for
              // another try.
              ASSERT_TRUE(first.isVisible());
              auto* box = first.findChild<QListWidget*>("PompBox");
              box->setCurrentRow(0);
              QTest::mouseClick(first.findChild<QPushButton*>("BuWstaw"), Qt::LeftButton);
              EXPECT_EQ(first.findChild<QLabel*>("StatusPanel")->text(),
                        QString::fromUtf8("W odcinku zadeklarowano jedną pompę: GP-36"));
            });
  // Still one text, the one from the click with nothing selected: the insertion that succeeded
  // showed no message.
  EXPECT_EQ(answerer.texts.size(), 1);
  ASSERT_NE(window.Doc().grid.Record<TPompaList>(1, Grid::Pump), nullptr);
  window.Doc().flags = StateFlags{};
}

}  // namespace
}  // namespace telva::test
