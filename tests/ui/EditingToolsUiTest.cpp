// The editing tools driven through the real window: the length mode and the length on
// entering column 6, the micro-region demands, the node search and the about box.
#include "tests/ui/UiTestSupport.h"

#include "model/Settings.h"
#include "model/Tables.h"
#include "ui/Autor.h"
#include "ui/Mikrorejon.h"
#include "ui/SzukajWezel.h"
#include "ui/UstawTrybL.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace telva::test {

// Takes the urls the about box hands to the system instead of a mail program or browser.
class UrlCatcher : public QObject {
  Q_OBJECT

public:
  // Kept in order of arrival: the about box test clicks the mail link first and reads it at index
  // 0, the web link at 1.
  std::vector<QUrl> opened;

public slots:
  // QDesktopServices finds this slot by the name "Open" given as a string, so it must stay a slot
  // under that name. A rename would still compile and the urls would no longer arrive.
  void Open(const QUrl& url) { opened.push_back(url); }
};

namespace {

using EditingToolsUiTest = WindowTest;

// Runs `act` on the modal dialog of type D that `open` shows; `act` must close it. The timer
// dies with this call, so a dialog that never opens cannot leave it behind.
template <typename D>
void WithModal(const std::function<void()>& open, const std::function<void(D&)>& act) {
  // Tells a dialog of type D that was really met from an `open` that returned without showing one;
  // without it the second case would pass unnoticed.
  bool seen = false;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    // The cast gives null both when no modal window is up and when the one that is up has another
    // class.
    auto* dialog = qobject_cast<D*>(modal);
    if (dialog == nullptr) {
      ADD_FAILURE() << "Nie otwarto oczekiwanego okna";
      // A foreign modal has to be closed here, or its event loop would keep open() from returning
      // and the test would hang.
      if (modal != nullptr) modal->close();
      return;
    }
    seen = true;
    act(*dialog);
    // An ASSERT that fails inside `act` leaves only that lambda, perhaps before the closing click.
    // Rejecting the dialog then ends its loop, so open() returns and the rest of the test still
    // runs.
    if (dialog->isVisible()) {
      ADD_FAILURE() << "Okno nie zostało zamknięte";
      dialog->reject();
    }
  });
  // Must come before open(), which stays in the modal dialog's own event loop until the dialog is
  // closed. The zero timeout fires inside that loop, once the dialog is up; started afterwards,
  // nothing would ever close the dialog.
  timer.start(0);
  open();
  EXPECT_TRUE(seen);
}

// Takes the row as TextGrid counts it, from 1, while the model counts from 0: row 2 is read from
// model row 1. The column number is the same in both.
QString ViewText(TableView* view, int row, int col) {
  return view->model()->data(view->model()->index(row - 1, col)).toString();
}

// Compares the whole caption, blanks and "&" signs included. When nothing matches it records a
// failure and returns null, so the caller must test the pointer before using it.
QRadioButton* RadioByText(QWidget& dialog, const char* text) {
  for (QRadioButton* radio : dialog.findChildren<QRadioButton*>()) {
    if (radio->text() == QString::fromUtf8(text)) return radio;
  }
  ADD_FAILURE() << text;
  return nullptr;
}

// These two captions must equal the radio buttons' texts to the last character, since RadioByText
// makes no allowance.
constexpr const char* kComputeItem =
    "Obliczaj długość poszczególnego odcinka po kliknięciu w kolumnie \"L[m]\".";
// The blank at the end belongs to the caption; trimming it would make RadioByText miss the button.
constexpr const char* kDontComputeItem = "Nie obliczaj długości odcinków. ";

// Sets the length mode through "&Obliczanie długości odcinka..." and returns the notice.
std::string SetLengthMode(TEd& window, ScriptedDialogs& dialogs, bool on) {
  WithModal<TUstawTrybLiczL>(
      [&window] { MenuItem(window, "&Narzędzia", "&Obliczanie długości odcinka...")->trigger(); },
      [on](TUstawTrybLiczL& dialog) {
        QRadioButton* item = RadioByText(dialog, on ? kComputeItem : kDontComputeItem);
        // A radio button takes clicks on its indicator and caption only, and the middle of a wide
        // one may lie beyond them. A point 8 pixels from the left edge, at half height, hits it.
        if (item != nullptr)
          QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
        dialog.findChild<QPushButton*>("BitBtn1")->click();
      });
  // The texts pile up until a test clears them, so the newest one is the notice of this call. An
  // empty string stands for no message so far.
  return dialogs.Texts().empty() ? std::string() : dialogs.Texts().back();
}

// Opens the dialog three times and drags it 120 by 90 pixels away before each closing. Were the
// last position remembered, the second place would differ from the first.
TEST_F(EditingToolsUiTest, LengthModeDialogOpensAtTheSamePlaceEveryTime) {
  window().TurnToPage(Page::NetworkTable);
  std::vector<QPoint> places;
  for (int time = 0; time < 3; ++time) {
    WithModal<TUstawTrybLiczL>(
        [this] { MenuItem(window(), "&Narzędzia", "&Obliczanie długości odcinka...")->trigger(); },
        [&places](TUstawTrybLiczL& dialog) {
          // Read before the move below, so it is the place chosen by the program.
          places.push_back(dialog.pos());
          // The user moves it away before closing it.
          dialog.move(dialog.pos() + QPoint(120, 90));
          dialog.findChild<QPushButton*>("BitBtn1")->click();
        });
  }
  // A dialog that did not open adds no place, and the indexing below would then run past the end.
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[1], places[0]);
  EXPECT_EQ(places[2], places[0]);
}

// Confirms the dialog first without touching the choice, then switches the mode on and off again
// through SetLengthMode, comparing the notice each time.
TEST_F(EditingToolsUiTest, LengthModeDialogStartsOffAndItsNoticeFollowsTheChoice) {
  window().TurnToPage(Page::NetworkTable);  // the menu "&Narzędzia" is shown there only
  WithModal<TUstawTrybLiczL>(
      [this] { MenuItem(window(), "&Narzędzia", "&Obliczanie długości odcinka...")->trigger(); },
      [](TUstawTrybLiczL& dialog) {
        EXPECT_EQ(dialog.windowTitle(),
                  QString::fromUtf8("Włączanie i wyłączanie trybu obliczania długości odcinka"));
        QRadioButton* compute = RadioByText(dialog, kComputeItem);
        QRadioButton* dontCompute = RadioByText(dialog, kDontComputeItem);
        // On failure this leaves the lambda alone; WithModal then finds the dialog still open and
        // rejects it.
        ASSERT_TRUE(compute != nullptr && dontCompute != nullptr);
        EXPECT_FALSE(compute->isChecked());
        EXPECT_TRUE(dontCompute->isChecked());
        dialog.findChild<QPushButton*>("BitBtn1")->click();
      });
  // The notice appears even though the mode was off before and stays off.
  ASSERT_EQ(dialogs.Texts().size(), 1u);
  EXPECT_EQ(dialogs.Texts().back(), "Program nie oblicza długości odcinków.");
  EXPECT_EQ(dialogs.shown().back().kind, ScriptedDialogs::Kind::Information);

  const std::string on = SetLengthMode(window(), dialogs, true);
  // rfind with position 0 can match only at the very beginning, so a result of 0 means "starts
  // with".
  EXPECT_EQ(on.rfind("Uwaga! W momencie każdorazowego uaktywnienia komórki w kolumnie \"L[m]\"", 0),
            0u)
      << on;
  // The line break is expected as "\n\r", the line feed first; the usual "\r\n" would not be
  // found.
  EXPECT_NE(on.find("komórki.\n\rObliczenie wykonuje się"), std::string::npos) << on;
  EXPECT_EQ(SetLengthMode(window(), dialogs, false), "Program nie oblicza długości odcinków.");
}

// The length is the distance in space between the start node and the end of the row, worked out
// when the cursor enters column 6. The start node is looked up by name, first as the end of
// another row, then among the sources.
TEST_F(EditingToolsUiTest, LengthIsComputedOnEnteringColumn6OnlyWhileTheModeIsOn) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  TextGrid& table = doc().grid;
  // W1 ends row 1 at X 0, Y 0, T 100; row 2 runs from W1.
  table.SetText(1, Grid::EndNode, "W1");
  table.SetText(1, Grid::X, "0");
  table.SetText(1, Grid::Y, "0");
  table.SetText(1, Grid::Terrain, "100");
  table.SetText(2, Grid::StartNode, "W1");
  table.SetText(2, Grid::Length, "220.00");
  // Kept for the last part of the test, which needs a start node that is found in the source
  // table.
  const std::string source = table.Text(1, Grid::StartNode);  // a source of the example

  // With the mode off, entering the cell must leave the 220.00 typed above.
  ClickCell(grid, 2, Grid::Length);
  EXPECT_EQ(table.Text(2, Grid::Length), "220.00") << "mode off";
  SetLengthMode(window(), dialogs, true);

  // With W1 at 0, 0, 100 the first case gives the root of 30*30 + 40*40 = 2500, so 50.00. Terrain
  // 110 adds 10*10, and the root of 2600 is 50.99. In the third case the squares add up to 3 200
  // 000 000, more than the 2 147 483 647 a signed 32-bit number holds.
  struct Case {
    const char* what;
    const char* start;
    const char* x;
    const char* y;
    const char* terrain;
    const char* length;   // column 6 afterwards
    const char* message;  // the start of the one message shown, or none
  };
  // Column 6 holds "1" when the case begins.
  const Case cases[] = {
      {"plan 30 x 40", "W1", "30", "40", "100", "50.00", nullptr},
      {"terrain 10 up", "W1", "30", "40", "110", "50.99", nullptr},
      {"squares beyond 32 bits leave the length", "W1", "40000", "40000", "100", "1",
       "Nadmiar w operacji arytmetycznej"},
      {"Y empty", "W1", "30", "", "110", "0", nullptr},
      {"start node unknown", "Nieznany", "30", "40", "100", "", "brak danych dla węzła Nieznany"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The "1" is none of the computed results, so the check can tell a length left alone ("1")
    // from one set to "0" or emptied.
    table.SetText(2, Grid::Length, "1");
    // The length is computed on entering column 6, so the cursor has to leave that column before
    // the next click there counts as an entry.
    ClickCell(grid, 2, Grid::Number);
    table.SetText(2, Grid::StartNode, c.start);
    table.SetText(2, Grid::X, c.x);
    table.SetText(2, Grid::Y, c.y);
    table.SetText(2, Grid::Terrain, c.terrain);
    // Messages and the flag are reset after the cells are filled and just before the entry, so
    // what is found afterwards comes from the entry alone.
    dialogs.Clear();
    doc().flags.DataModified = false;
    ClickCell(grid, 2, Grid::Length);
    EXPECT_EQ(table.Text(2, Grid::Length), c.length);
    // The view has to show the new length at once, not just the document hold it.
    EXPECT_EQ(ViewText(grid, 2, Grid::Length).toStdString(), c.length);
    if (c.message == nullptr) {
      EXPECT_TRUE(dialogs.Texts().empty());
    } else {
      ASSERT_EQ(dialogs.Texts().size(), 1u);
      EXPECT_EQ(dialogs.Texts().back().rfind(c.message, 0), 0u) << dialogs.Texts().back();
    }
  }
  // The flag was last reset for the unknown start node, so this shows that emptying the length
  // counts as a change of the data too.
  EXPECT_TRUE(doc().flags.DataModified);
  EXPECT_TRUE(doc().flags.AnalysisStale);

  // A start node that ends no row is taken from the source of that name.
  table.SetText(2, Grid::Length, "1");
  ClickCell(grid, 2, Grid::Number);
  // Row 0 is skipped in the search for the name. If no row has it, the loop stops at RowCount and
  // the ASSERT ends the test before a row that does not exist is written.
  TextGrid& sources = doc().zrodlaGrid;
  int sourceRow = 1;
  while (sourceRow < sources.RowCount() && sources.Text(sourceRow, ZrodlaGrid::Name) != source)
    ++sourceRow;
  ASSERT_LT(sourceRow, sources.RowCount()) << source;
  // The source at 100, 100, 100 and the row's end at 130, 140, 100 are again 30 and 40 apart,
  // hence 50.00.
  sources.SetText(sourceRow, ZrodlaGrid::X, "100");
  sources.SetText(sourceRow, ZrodlaGrid::Y, "100");
  sources.SetText(sourceRow, ZrodlaGrid::Terrain, "100");
  table.SetText(2, Grid::StartNode, source);
  table.SetText(2, Grid::X, "130");
  table.SetText(2, Grid::Y, "140");
  table.SetText(2, Grid::Terrain, "100");
  ClickCell(grid, 2, Grid::Length);
  EXPECT_EQ(table.Text(2, Grid::Length), "50.00");

  // Terrain 110 would give 50.99 if the mode were still on, so the old 50.00 proves that nothing
  // was computed.
  SetLengthMode(window(), dialogs, false);
  ClickCell(grid, 2, Grid::Number);
  table.SetText(2, Grid::Terrain, "110");
  ClickCell(grid, 2, Grid::Length);
  EXPECT_EQ(table.Text(2, Grid::Length), "50.00") << "mode off again";
}

// The total is shared in proportion to length: 12 over 100 + 50 + 0 + 50 = 200 is 0.06 for each
// unit of length, so the rows get 6.00, 3.00, 0.00 and 3.00.
TEST_F(EditingToolsUiTest, MicroRegionDialogSpreadsTheTotalByLengthAndKeepsIt) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::NetworkTable);
  TextGrid& table = doc().grid;
  const int rows = doc().counts.SegmentRowCount;
  ASSERT_GE(rows, 4);
  const char* lengths[] = {"100", "50", "0", "50"};
  // Rows after the fourth get length 0, otherwise the example's own lengths would enter the sum
  // and change the shares.
  for (int r = 1; r <= rows; ++r) table.SetText(r, Grid::Length, r <= 4 ? lengths[r - 1] : "0");
  auto open = [this] {
    MenuItem(window(), "&Narzędzia", "Obliczanie rozbiorów mikrorejonu...")->trigger();
  };

  WithModal<TFMikrorejon>(open, [this](TFMikrorejon& dialog) {
    EXPECT_EQ(dialog.windowTitle(),
              QString::fromUtf8("Obliczanie rozbiorów odcinkowych dla mikrorejonu"));
    EXPECT_EQ(dialog.TotalEdit()->text(), "0");
    EXPECT_EQ(dialog.findChild<QLabel*>("LaJednostka")->text(),
              QString::fromUtf8(FlowUnitOf(doc().settings.FlowUnit).heading));
    // Read as a property, so the test needs neither the header nor the exact class of the text
    // widget.
    EXPECT_TRUE(dialog.findChild<QWidget*>("Memo1")
                    ->property("plainText")
                    .toString()
                    .startsWith(QString::fromUtf8("OBJAŚNIENIE")));
    dialog.TotalEdit()->selectAll();
    QTest::keyClicks(dialog.TotalEdit(), "12,0");
    // The comma typed as decimal sign has become a point, and Total() reads the number from it.
    EXPECT_EQ(dialog.TotalEdit()->text(), "12.0");
    EXPECT_DOUBLE_EQ(dialog.Total(), 12.0);
    dialog.findChild<QPushButton*>("BuOblicz")->click();
  });
  EXPECT_EQ(dialogs.Texts().back(),
            "Obliczone pobory odcinkowe zostały wpisane do Tabeli Opisu Sieci");
  const char* demands[] = {"6.00", "3.00", "0.00", "3.00"};
  // A row without length gets "0.00" written into it; the demand it had in the example does not
  // stay.
  for (int r = 1; r <= rows; ++r) {
    EXPECT_EQ(table.Text(r, Grid::SegmentDemand), r <= 4 ? demands[r - 1] : "0.00") << r;
  }
  EXPECT_EQ(ViewText(window().GridView(), 1, Grid::SegmentDemand), "6.00");
  EXPECT_TRUE(doc().flags.AnalysisStale);

  // "Anuluj" changes nothing; the total stays in the edit.
  table.SetText(1, Grid::Length, "200");
  WithModal<TFMikrorejon>(open, [](TFMikrorejon& dialog) {
    EXPECT_EQ(dialog.TotalEdit()->text(), "12.0");
    dialog.findChild<QPushButton*>("BuAnuluj")->click();
  });
  // Row 1 is now 200 of 300, so a calculation would have written 8.00 here.
  EXPECT_EQ(table.Text(1, Grid::SegmentDemand), "6.00");

  // No length at all: the refusal, the table unchanged and the dialog closed all the same.
  for (int r = 1; r <= rows; ++r) table.SetText(r, Grid::Length, "0");
  WithModal<TFMikrorejon>(
      open, [](TFMikrorejon& dialog) { dialog.findChild<QPushButton*>("BuOblicz")->click(); });
  EXPECT_EQ(dialogs.Texts().back(), "Najpierw proszę wypełnić Tabelę Opisu Sieci");
  EXPECT_EQ(table.Text(1, Grid::SegmentDemand), "6.00");
}

// A search looks from the row below the current one to the end of the table and does not start
// again at the top. Both menu items share the current row and the last name typed.
TEST_F(EditingToolsUiTest, NodeSearchFindsBelowTheCurrentRowAndContinues) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::NetworkTable);
  TableView* grid = window().GridView();
  TextGrid& table = doc().grid;
  ASSERT_GE(doc().counts.SegmentRowCount, 8);
  table.SetText(2, Grid::StartNode, "Szukany");  // above the rows searched from row 3
  table.SetText(3, Grid::EndNode, "Szukany");
  // The blanks around the name are there on purpose: the search has to find row 6 in spite of
  // them.
  table.SetText(6, Grid::EndNode, "  Szukany ");
  table.SetText(8, Grid::StartNode, "Szukany");
  // Starts in row 1 and in a column that is not searched, so that the checks can see the row move
  // and the column stay.
  ClickCell(grid, 1, Grid::Length);

  const char* endItem = "Szukaj węzła w kolumnie węzłów końcowych...";
  const char* startItem = "Szukaj węzła w kolumnie węzłów początkowych...";
  // The menu item picks the column to search. A null `typed` leaves the edit alone, so the search
  // runs with the name from the time before.
  auto search = [this](const char* item, const char* typed) {
    WithModal<TFSzukajwezel>([this, item] { MenuItem(window(), "Szukaj", item)->trigger(); },
                             [typed](TFSzukajwezel& popup) {
                               EXPECT_TRUE(popup.windowFlags().testFlag(Qt::FramelessWindowHint));
                               if (typed != nullptr) {
                                 popup.Edit()->selectAll();
                                 QTest::keyClicks(popup.Edit(), typed);
                               }
                               // Trimmed because the first search types the name with two blanks
                               // in front.
                               EXPECT_EQ(popup.Edit()->text().trimmed(), "Szukany")
                                   << "the last name stays";
                               popup.findChild<QPushButton*>("BuSzukaj")->click();
                             });
  };

  search(endItem, "  Szukany");
  EXPECT_EQ(grid->LastRow(), 3);
  EXPECT_EQ(grid->LastCol(), Grid::Length);
  // The same row as LastRow() 3, since the view's index counts from 0.
  EXPECT_EQ(grid->currentIndex().row(), 2);
  search(endItem, nullptr);
  EXPECT_EQ(grid->LastRow(), 6);
  dialogs.Clear();
  search(endItem, nullptr);
  // No end node below row 6 has the name. The matching one in row 3 is not taken again, and the
  // current row stays where it was.
  ASSERT_EQ(dialogs.Texts().size(), 1u);
  EXPECT_EQ(dialogs.Texts().back(),
            "W wierszach od aktualnie zaznaczonego do końca tabeli nie "
            "znaleziono węzła końcowego Szukany");
  EXPECT_EQ(grid->LastRow(), 6);

  // Goes on from row 6, where the search for end nodes stopped, and finds row 8; the same name in
  // row 2 lies above and is passed over.
  search(startItem, nullptr);
  EXPECT_EQ(grid->LastRow(), 8);
  dialogs.Clear();
  search(startItem, nullptr);
  EXPECT_EQ(dialogs.Texts().back(),
            "W wierszach od aktualnie zaznaczonego do końca tabeli nie "
            "znaleziono węzła początkowego Szukany");

  // Escape closes the popup without a search.
  ClickCell(grid, 1, Grid::Length);
  dialogs.Clear();
  WithModal<TFSzukajwezel>([this, endItem] { MenuItem(window(), "Szukaj", endItem)->trigger(); },
                           [](TFSzukajwezel& popup) { QTest::keyClick(&popup, Qt::Key_Escape); });
  // Row 3 still holds the name, so a search would have moved the cursor away from row 1.
  EXPECT_EQ(grid->LastRow(), 1);
  EXPECT_TRUE(dialogs.Texts().empty());
}

// Target and visible text of a link; both are empty when the label holds none.
struct Link {
  QString href;
  QString text;
};

Link LinkOf(QLabel* label) {
  // The href must be the first attribute, others may follow it, and the visible text may contain
  // no further tags.
  const QRegularExpression anchor(R"re(<a href="([^"]*)"[^>]*>([^<]*)</a>)re");
  const QRegularExpressionMatch match = anchor.match(label->text());
  if (!match.hasMatch()) return {};
  return {match.captured(1), match.captured(2)};
}

// Clicks both links for real and checks which urls reach the system, then opens the box again to
// see that Escape closes it.
TEST_F(EditingToolsUiTest, AboutBoxShowsNameVersionAndLinksTheSystemOpens) {
  UrlCatcher catcher;
  // These handlers hold for the whole process, so they are removed at the end of the test, while
  // the catcher still lives. A failed ASSERT inside the dialog lambda does not skip that removal.
  for (const char* scheme : {"mailto", "http", "https"})
    QDesktopServices::setUrlHandler(scheme, &catcher, "Open");
  WithModal<TFAutor>(
      [this] { MenuItem(window(), "Pomoc", "Kontakt z autorem programu")->trigger(); },
      [&catcher](TFAutor& box) {
        EXPECT_TRUE(box.windowFlags().testFlag(Qt::FramelessWindowHint));
        QStringList texts;
        for (QLabel* label : box.findChildren<QLabel*>()) texts << label->text();
        EXPECT_TRUE(texts.contains(QString::fromUtf8(
            "Program:  \"TELVA - Dobór średnic i symulacja sieci wodociągowych\"")))
            << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains(QString::fromUtf8("Wersja:     14.1")))
            << texts.join('|').toStdString();

        auto* mail = box.findChild<QLabel*>("LaEmail");
        auto* web = box.findChild<QLabel*>("LaWww");
        ASSERT_TRUE(mail != nullptr && web != nullptr);
        const Link mailLink = LinkOf(mail);
        const Link webLink = LinkOf(web);
        EXPECT_TRUE(mailLink.text.contains('@')) << mail->text().toStdString();
        EXPECT_EQ(mailLink.href, "mailto:" + mailLink.text);
        EXPECT_TRUE(webLink.href.startsWith("http://") || webLink.href.startsWith("https://"))
            << web->text().toStdString();
        EXPECT_EQ(webLink.href, webLink.text);
        for (QLabel* link : {mail, web}) {
          // The label reports the click instead of opening the url itself; that the url still
          // reaches the catcher shows that the click is handled.
          EXPECT_FALSE(link->openExternalLinks());
          EXPECT_TRUE(link->textInteractionFlags().testFlag(Qt::LinksAccessibleByMouse));
          // Two average characters from the left edge lies on the link's text. The middle of the
          // label could be empty space when the text is short.
          QTest::mouseClick(link, Qt::LeftButton, {},
                            QPoint(link->fontMetrics().averageCharWidth() * 2, link->height() / 2));
        }
        // One url for each click; a link opened twice would fail here as well.
        ASSERT_EQ(catcher.opened.size(), 2u);
        EXPECT_EQ(catcher.opened[0], QUrl(mailLink.href));
        EXPECT_EQ(catcher.opened[1], QUrl(webLink.href));
        box.findChild<QPushButton*>("BuOK")->click();
      });
  WithModal<TFAutor>(
      [this] { MenuItem(window(), "Pomoc", "Kontakt z autorem programu")->trigger(); },
      [](TFAutor& box) { QTest::keyClick(&box, Qt::Key_Escape); });
  for (const char* scheme : {"mailto", "http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
}

}  // namespace
}  // namespace telva::test

#include "EditingToolsUiTest.moc"
