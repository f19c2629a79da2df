// The sub-editors behind the ellipsis button of the network table and the local-loss preview,
// driven through the main window: opened as the user opens them, typed into, closed.
#include "tests/ui/UiTestSupport.h"

#include "files/DataCommands.h"
#include "files/NetworkFile.h"
#include "model/Tables.h"
#include "ui/FittingPictures.h"
#include "ui/Opory.h"
#include "ui/PodglOpoM.h"
#include "ui/Pomoc.h"
#include "ui/Przylacza.h"
#include "ui/QtDialogs.h"
#include "ui/UPomp.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace telva::test {
namespace {

// Runs `inside` once `dialog` is the active modal window that `open` opened; `inside` leaves
// it closed.
void WhileModal(QWidget* dialog, const std::function<void()>& open,
                const std::function<void()>& inside) {
  // Set just before `inside` runs, so that `inside` is run once at most; still false after open()
  // means that the window never came up as the active modal one.
  bool ran = false;
  QTimer timer;
  // The ticks are delivered by the modal event loop that open() enters, so the callback runs while
  // open() has not yet returned. An `open` that shows the window without blocking comes back
  // before a tick, and the test fails at the check of `ran`.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    // While another modal window is on top, or none is up yet, the tick does nothing and the next
    // one looks again 5 ms later.
    if (ran || QApplication::activeModalWidget() != dialog) return;
    ran = true;
    // Stopped before `inside`, which may run event loops of its own: qWait(), processEvents() or a
    // nested WhileModal() for a window opened from this one. Each nested call has its own timer
    // and flag.
    timer.stop();
    inside();
    // A failed ASSERT in `inside` returns from that lambda only and can leave the window up. It is
    // closed here because open() would otherwise stay in the modal loop and the test would hang.
    if (dialog->isVisible()) {
      ADD_FAILURE() << "okno zostało otwarte";
      dialog->close();
    }
  });
  timer.start(5);
  open();
  EXPECT_TRUE(ran) << "okno się nie otworzyło";
}

// Clicks a cell of a table view (grid coordinates) and then the ellipsis button over it.
void ClickEllipsisOf(TableView* view, int row, int col) {
  // The grid counts its heading as row 0 and the model does not, so grid row 1 is model row 0.
  // Columns are the same in both.
  const QModelIndex index = view->model()->index(row - 1, col);
  // Scrolling comes before visualRect() is read: the rectangle is in viewport coordinates, and the
  // click has to land inside the visible part.
  view->scrollTo(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                    view->visualRect(index).center());
  QToolButton* ellipsis = view->EllipsisButton();
  // A failure here leaves only this function. The caller's open() then returns with no window
  // shown, so WhileModal() reports a second failure for the same cause.
  ASSERT_TRUE(ellipsis->isVisible());
  ellipsis->click();
}

// Types into an edit of a window as the user does, then lets the messages come.
void TypeInto(QLineEdit* edit, const QString& text) {
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  // The old text is selected so that the first key replaces it. For an empty `text` there is no
  // key to send, so Backspace deletes the selection and the edit still sees a user's change.
  edit->selectAll();
  if (text.isEmpty()) {
    QTest::keyClick(edit, Qt::Key_Backspace);
  } else {
    QTest::keyClicks(edit, text);
  }
  QCoreApplication::processEvents();
}

// The fixture for tests with scripted answers. A test usually fills the document with OneRow() or
// OpenData(), works in an editor within WhileModal() or InOpory(), and checks the document after
// they return, because the cell and its record are written as the editor closes.
class SubEditorsTest : public WindowTest {
protected:
  pages::NetworkTablePage& Page() { return *window().NetworkTablePage(); }
  TOporyForm* Opory() { return Page().LocalLossEditor(); }
  TPrzylaczaForm* Demand(int level) { return Page().DemandEditor(level); }

  // A network table whose row 1 is segment 5 "ul. Ogrodowa" from A to B.
  void OneRow() {
    window().TurnToPage(telva::Page::NetworkTable);
    // The texts go straight into the document's grid, past the table's model, so the model is
    // refreshed afterwards. Diameter and length stay empty; a test that saves the row has to fill
    // them in.
    doc().grid.SetText(1, Grid::Number, "5");
    doc().grid.SetText(1, Grid::SegmentName, "ul. Ogrodowa");
    doc().grid.SetText(1, Grid::StartNode, "A");
    doc().grid.SetText(1, Grid::EndNode, "B");
    Page().Model()->RefreshTexts();
    // Cleared last, so that a DataModified seen later in a test comes from the editor and not from
    // this preparation.
    doc().flags = StateFlags{};
  }

  // Clicks the ellipsis over a cell of the network table.
  void ClickEllipsis(int row, int col) { ClickEllipsisOf(window().GridView(), row, col); }

  // The local-loss editor of a row, with `inside` run while it is open; closed by "WYJŚCIE".
  void InOpory(int row, const std::function<void(TOporyForm&)>& inside) {
    WhileModal(
        Opory(), [&] { ClickEllipsis(row, Grid::LocalLosses); },
        [&] {
          inside(*Opory());
          // An ASSERT failing in `inside` returns to this point, so the editor is still closed by
          // its own button, the way that writes the cell.
          Opory()->findChild<QPushButton*>("BuWyjscie")->click();
        });
  }

  QLineEdit* Edit(QWidget& form, const char* name) {
    auto* edit = form.findChild<QLineEdit*>(QString::fromUtf8(name));
    // Names the missing edit but goes on and returns null; TypeInto() checks the pointer again
    // before using it.
    EXPECT_NE(edit, nullptr) << name;
    return edit;
  }

  static bool Declared(TOporyForm& form, int panel) {
    // The state is read off the panel's palette, as the user sees it: white text marks a panel
    // whose fitting counts.
    return form.Panel(panel)->palette().color(QPalette::WindowText) == QColor(Qt::white);
  }

  // The row of the network table whose segment name is `name`.
  int RowNamed(const std::string& name) {
    // Row 0 is the heading. When the name is missing the failure is recorded and row 1 is
    // returned, so the caller goes on with an existing row.
    for (int r = 1; r < doc().grid.RowCount(); ++r) {
      if (doc().grid.Text(r, Grid::SegmentName) == name) return r;
    }
    ADD_FAILURE() << name;
    return 1;
  }

  // Types (name, flow, multiplier) into the rows of a demand editor, adding rows as needed.
  void TypeRows(TPrzylaczaForm& form, std::vector<std::array<QString, 3>> rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const int row = static_cast<int>(i) + 1;
      // An editor opened on an empty cell has the heading and one blank row, a RowCount() of 2.
      // Three entries therefore use the blank row for the first and add a row for each of the
      // other two.
      if (row >= form.Table().RowCount()) form.InsertAtEndClick();
      // Column 0 holds the ordinal number, so the three texts go to columns 1 to 3.
      for (int c = 0; c < 3; ++c)
        TypeIntoCell(form.View(), row, c + 1, rows[i][static_cast<std::size_t>(c)]);
    }
  }
};

TEST_F(SubEditorsTest, CommaBecomesAPointAndTheCellCountsThePieces) {
  OneRow();
  InOpory(1, [&](TOporyForm& form) {
    EXPECT_EQ(form.windowTitle(), "Opory miejscowe w odcinku: 5 ul. Ogrodowa (A - B)");
    TypeInto(Edit(form, "Ed2_1"), "1,5");
    EXPECT_EQ(Edit(form, "Ed2_1")->text(), "1.5");
    EXPECT_EQ(form.List().Items[2].Param1, 1.5);
    EXPECT_TRUE(Declared(form, 2));
    // A cone with only its diameter does not count.
    TypeInto(Edit(form, "Ed0_1"), "150");
    EXPECT_EQ(form.List().Items[0].Count, 0);
    EXPECT_FALSE(Declared(form, 0));
    EXPECT_TRUE(doc().flags.DataModified);
  });
  // Only the fitting of panel 2 is counted; the cone, with 150 typed but no second size, adds
  // nothing to the text.
  EXPECT_EQ(doc().grid.Text(1, Grid::LocalLosses), "1 szt");
  ASSERT_NE(doc().grid.Record<TMOporList>(1, Grid::LocalLosses), nullptr);
  EXPECT_EQ(doc().grid.Record<TMOporList>(1, Grid::LocalLosses)->Items[2].Param1, 1.5);
  EXPECT_TRUE(dialogs.Texts().empty());
}

TEST_F(SubEditorsTest, HelpOfTheEditorsOpensTheirPages) {
  OneRow();
  InOpory(1, [&](TOporyForm& form) { QTest::keyClick(&form, Qt::Key_F1); });
  // Checked after the editor has closed: the help window keeps the last context asked for. The
  // local-loss editor asks for 110, the demand editor for 120.
  EXPECT_EQ(window().Help()->CurrentContext(), 110);
  TPrzylaczaForm* form = Demand(1);
  WhileModal(
      form, [&] { ClickEllipsis(1, Grid::SegmentDemand); },
      [&] {
        form->findChild<QPushButton*>("BuPomoc")->click();
        form->reject();
      });
  EXPECT_EQ(window().Help()->CurrentContext(), 120);
}

TEST_F(SubEditorsTest, HelpOpenedFromAModalEditorTakesClicksAndKeysWhileTheEditorStaysOpen) {
  OneRow();
  HelpWindow* help = window().Help();
  // The first pass opens the help from the level-one editor by its button and leaves it open when
  // the editor closes. The second opens it by F1 from the level-two editor, stacked on level one,
  // and closes it by Escape.
  for (int level = 1; level <= 2; ++level) {
    TPrzylaczaForm* form = Demand(1);
    WhileModal(
        form, [&] { ClickEllipsis(1, Grid::SegmentDemand); },
        [&] {
          TPrzylaczaForm* shown = form;
          if (level == 2) {
            // The editor of the level below, opened from the first row's flow cell.
            WhileModal(
                Demand(2), [&] { ClickEllipsisOf(form->View(), 1, DemandTable::Flow); },
                [&] {
                  shown = Demand(2);
                  shown->activateWindow();
                  // Activation is granted by the window system some time after it is asked for, so
                  // the test waits for it before sending the key.
                  ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
                  QTest::keyClick(shown, Qt::Key_F1);
                  (void)QTest::qWaitFor([&] { return help->isVisible(); }, 5000);
                  ASSERT_TRUE(help->isVisible());
                  EXPECT_EQ(help->CurrentContext(), 120);
                  // A click on a topic and the keys reach the help window.
                  auto* topics = help->findChild<QListWidget*>();
                  ASSERT_NE(topics, nullptr);
                  // The first topic has context 10. The help has just shown 120, so the change can
                  // only come from the click, which proves that the list takes input although two
                  // modal editors are open.
                  QListWidgetItem* item = topics->item(0);
                  QTest::mouseClick(topics->viewport(), Qt::LeftButton, Qt::NoModifier,
                                    topics->visualItemRect(item).center());
                  (void)QTest::qWaitFor([&] { return help->CurrentContext() == 10; }, 5000);
                  EXPECT_EQ(help->CurrentContext(), 10);
                  EXPECT_TRUE(shown->isVisible());
                  // The click made the help the active window, as it does on a display.
                  help->activateWindow();
                  ASSERT_TRUE(QTest::qWaitForWindowActive(help));
                  // Escape must close the help alone. The check of `shown` below would fail if the
                  // key also reached the editor underneath.
                  QTest::keyClick(topics, Qt::Key_Escape);
                  (void)QTest::qWaitFor([&] { return !help->isVisible(); }, 5000);
                  EXPECT_FALSE(help->isVisible());
                  EXPECT_TRUE(shown->isVisible());
                  shown->reject();
                });
          } else {
            form->findChild<QPushButton*>("BuPomoc")->click();
            (void)QTest::qWaitFor([&] { return help->isVisible(); }, 5000);
            ASSERT_TRUE(help->isVisible());
            auto* topics = help->findChild<QListWidget*>();
            ASSERT_NE(topics, nullptr);
            // The second topic has context 40, again different from the page the editor opened, so
            // the wait cannot succeed without the click.
            QTest::mouseClick(topics->viewport(), Qt::LeftButton, Qt::NoModifier,
                              topics->visualItemRect(topics->item(1)).center());
            (void)QTest::qWaitFor([&] { return help->CurrentContext() == 40; }, 5000);
            EXPECT_EQ(help->CurrentContext(), 40);
            EXPECT_TRUE(form->isVisible());
          }
          form->reject();
        });
    // Left open over the editor, the help stays open when the editor closes, and usable.
    if (level == 1) {
      EXPECT_TRUE(help->isVisible());
      // Closed between the passes, because the second one waits for the help to become visible and
      // would succeed at once if it were still open.
      help->close();
    }
  }
}

TEST_F(SubEditorsTest, F4AndAltDownOpenTheSubEditorOfTheCellAndEscapeClosesIt) {
  OneRow();
  // One way of opening a sub-editor from the keyboard. `dialog` is a function, so the expected
  // window is fetched when its case comes up in the loop.
  struct KeyCase {
    int col;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool fromEditor;  // pressed while the cell is being edited
    std::function<QWidget*()> dialog;
  };
  // The four cases pair each key, F4 and Alt+Down, with each starting point, the table itself and
  // a cell being edited. Both demand columns lead to the same level-one form.
  const std::vector<KeyCase> cases = {
      {Grid::SegmentDemand, Qt::Key_F4, Qt::NoModifier, false, [&] { return Demand(1); }},
      {Grid::NodeDemand, Qt::Key_Down, Qt::AltModifier, true, [&] { return Demand(1); }},
      {Grid::LocalLosses, Qt::Key_Down, Qt::AltModifier, false, [&] { return Opory(); }},
      {Grid::Pump, Qt::Key_F4, Qt::NoModifier, true,
       [&] { return static_cast<QWidget*>(window().PumpForm(1)); }},
  };
  TableView* grid = window().GridView();
  for (const KeyCase& c : cases) {
    QWidget* dialog = c.dialog();
    WhileModal(
        dialog,
        [&] {
          window().activateWindow();
          ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
          ClickCell(grid, 1, c.col);
          QWidget* target = grid;
          if (c.fromEditor) {
            grid->edit(grid->model()->index(0, c.col));
            // edit() creates the in-place editor as a child of the viewport. The key has to go to
            // that line edit, since it has the keyboard while the cell is open.
            target = grid->viewport()->findChild<QLineEdit*>();
            ASSERT_NE(target, nullptr);
          }
          QTest::keyClick(target, c.key, c.modifiers);
          // If the window is opened by a posted event and not within the key press, this wait
          // delivers it. Without it open() could return too early and WhileModal() would report
          // that nothing opened.
          QTest::qWait(20);
        },
        [&] {
          QTest::keyClick(dialog, Qt::Key_Escape);
          QTest::qWait(10);
        });
    EXPECT_FALSE(dialog->isVisible()) << c.col;
  }
  // Elsewhere the keys do what they do in a table.
  ClickCell(grid, 1, Grid::Length);
  QTest::keyClick(grid, Qt::Key_F4);
  QTest::qWait(20);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SubEditorsTest, TheLocalLossEditorOpensAtItsFirstFitting) {
  OneRow();
  InOpory(1, [&](TOporyForm& form) {
    auto* scroll = form.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // Leaves the editor scrolled to the bottom with the focus in a late panel. The second opening
    // then passes only if opening itself resets both the scroll position and the focus.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    Edit(form, "Ed19_1")->setFocus();
  });
  InOpory(1, [&](TOporyForm& form) {
    auto* scroll = form.findChild<QScrollArea*>();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    // The editor's own focus: the application's waits for the window to become active.
    EXPECT_EQ(form.focusWidget(), Edit(form, "Ed0_1"));
  });
}

TEST_F(SubEditorsTest, ThreeBentElbowRowsGiveThreePieces) {
  OneRow();
  InOpory(1, [&](TOporyForm& form) {
    TableView* elbows = form.ElbowGrid(10);
    // The middle row has a size and an angle but a count of 0, so it adds no pieces: 2 + 0 + 1
    // gives the "3 szt" expected at the end.
    const std::array<QString, 3> counts = {"2", "0", "1"};
    for (int row = 1; row <= 3; ++row) {
      TypeIntoCell(elbows, row, 0, "1,5");
      TypeIntoCell(elbows, row, 1, "90");
      TypeIntoCell(elbows, row, 2, counts[static_cast<std::size_t>(row - 1)]);
    }
    EXPECT_TRUE(Declared(form, 10));
    EXPECT_EQ(form.List().Items[10].Param1, 1.5);
    // The three-segment elbows are of 90 degrees whatever is typed as their angle.
    TableView* segmented = form.ElbowGrid(11);
    // Only the angle is typed in this grid. Without a count the row adds nothing, so the total of
    // the cell stays at 3. The item checked is 13, so a panel's number is not always the index in
    // the list.
    TypeIntoCell(segmented, 1, 1, "45");
    EXPECT_EQ(form.List().Items[13].Param2, 90.0);
  });
  EXPECT_EQ(doc().grid.Text(1, Grid::LocalLosses), "3 szt");
}

TEST_F(SubEditorsTest, GateValveOutsideItsRangeWarnsAfterEachEditAndStillCounts) {
  OneRow();
  InOpory(1, [&](TOporyForm& form) {
    // The warning comes when the edit is left.
    const auto leave = [](QLineEdit* edit) {
      QTest::keyClick(edit, Qt::Key_Tab);
      QCoreApplication::processEvents();
    };
    TypeInto(Edit(form, "Ed17_1"), "1.2");
    leave(Edit(form, "Ed17_1"));
    EXPECT_TRUE(dialogs.Texts().empty());  // no pieces yet
    TypeInto(Edit(form, "EdIle17"), "1");
    EXPECT_TRUE(dialogs.Texts().empty());
    leave(Edit(form, "EdIle17"));
    // 1.2 is above the upper limit of 1, but nothing was said while the count was empty. The
    // warning comes when the count edit is left, as the value starts to matter with the first
    // piece.
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"H/d ma być w przedziale od 0.25 do 1"});
    TypeInto(Edit(form, "Ed17_1"), "1.3");
    leave(Edit(form, "Ed17_1"));
    // Leaving the edit with 1.3 warns a second time: the message is repeated for each edit that is
    // out of range, not given once per opening. The value is kept and the panel stays declared.
    EXPECT_EQ(dialogs.Texts().size(), 2u);
    EXPECT_TRUE(Declared(form, 17));
    // A count the file and the report cannot hold is refused.
    dialogs.Clear();
    TypeInto(Edit(form, "EdIle17"), "10000");
    leave(Edit(form, "EdIle17"));
    ASSERT_FALSE(dialogs.Texts().empty());
    EXPECT_EQ(dialogs.Texts().back(), "Liczba sztuk ma być liczbą całkowitą od 0 do 9999: 10000");
    // A refused count becomes 0 and does not fall back to the earlier 1. The 1 is therefore typed
    // again below, or the cell would not read "1 szt".
    EXPECT_EQ(form.List().Items[17].Count, 0);
    TypeInto(Edit(form, "EdIle17"), "1");
  });
  EXPECT_EQ(doc().grid.Text(1, Grid::LocalLosses), "1 szt");
}

TEST_F(SubEditorsTest, DeviceInHectopascalsAndLitresPerSecondHasCode62AndCountsOnce) {
  OneRow();
  InOpory(1, [&](TOporyForm& form) {
    EXPECT_FALSE(Declared(form, 20));
    EXPECT_EQ(form.Panel(20)->palette().color(QPalette::Window), QColor(Qt::yellow));
    // An undeclared device shows metres of column and the network's own unit.
    auto* pressure = form.findChild<QComboBox*>("CBox1");
    auto* flow = form.findChild<QComboBox*>("CBox2");
    EXPECT_EQ(pressure->currentText(), QString::fromUtf8("m słupa"));
    EXPECT_EQ(flow->currentText(), "m3/h");
    TypeInto(Edit(form, "Ed20_1"), "5");
    TypeInto(Edit(form, "Ed20_2"), "2");
    // For the device, Count is a code of the two units and not a number of pieces: 51 stands for
    // metres of column with m3/h, 62 for hPa with l/s. The cell must therefore count a declared
    // device as one piece whatever the code.
    EXPECT_EQ(form.List().Items[20].Count, 51);
    pressure->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt sends only for a user's choice, so the
    // signal is emitted by hand after the index is set.
    emit pressure->activated(1);
    flow->setCurrentIndex(5);
    emit flow->activated(5);
    EXPECT_EQ(form.List().Items[20].Count, 62);
    EXPECT_TRUE(Declared(form, 20));
  });
  EXPECT_EQ(doc().grid.Text(1, Grid::LocalLosses), "1 szt");
  // Opened again, the lists show the code's units.
  InOpory(1, [&](TOporyForm& form) {
    EXPECT_EQ(form.findChild<QComboBox*>("CBox1")->currentText(), "hPa");
    EXPECT_EQ(form.findChild<QComboBox*>("CBox2")->currentText(), "l/s");
    EXPECT_EQ(Edit(form, "Ed20_1")->text(), "5");
  });
}

TEST_F(SubEditorsTest, OpeningAndClosingChangesNoFlagButRewritesTheCell) {
  OpenData(ExampleNetwork());
  window().TurnToPage(telva::Page::NetworkTable);
  // As a calculation leaves it.
  doc().grid.SetText(1, Grid::LocalLosses, "6 szt Z=3.10");
  // Cleared after the cell is rewritten and before the flags are copied, so the comparison below
  // shows only what opening and closing do.
  doc().flags.DataModified = false;
  const StateFlags before = doc().flags;
  // A copy of the list and not a pointer, because closing the editor may replace the record. The
  // check at the end compares contents.
  const TMOporList list = *doc().grid.Record<TMOporList>(1, Grid::LocalLosses);
  InOpory(1, [&](TOporyForm& form) {
    EXPECT_EQ(Edit(form, "Ed2_1")->text(), "1500");
    EXPECT_EQ(Edit(form, "Ed17_1")->text(), "1");
    EXPECT_EQ(Edit(form, "EdIle17")->text(), "1");
    EXPECT_EQ(Edit(form, "Ed0_1")->text(), "");
    EXPECT_TRUE(Declared(form, 10));
    EXPECT_FALSE(Declared(form, 0));
  });
  EXPECT_EQ(doc().flags.DataModified, before.DataModified);
  EXPECT_EQ(doc().flags.AnalysisStale, before.AnalysisStale);
  EXPECT_EQ(doc().flags.ResultsShown, before.ResultsShown);
  // The text is rebuilt from the list on closing, so the result part "Z=3.10" is dropped although
  // nothing was typed and no flag has changed.
  EXPECT_EQ(doc().grid.Text(1, Grid::LocalLosses), "6 szt");
  EXPECT_EQ(*doc().grid.Record<TMOporList>(1, Grid::LocalLosses), list);
}

TEST_F(SubEditorsTest, TeePicturesChooseAPatternAndThePanelClearsIt) {
  OneRow();
  InOpory(1, [&](TOporyForm& form) {
    TeePicture* tee = form.Tee(7);
    form.ScrollArea()->ensureWidgetVisible(tee);
    // The horizontal place of the click picks the pattern: x of 90 gives 2 and 150 gives 3 here,
    // and 10 gives 1 at the end of the test. Param2 keeps the number, and the picture frames the
    // same one.
    QTest::mouseClick(tee, Qt::LeftButton, Qt::NoModifier, QPoint(90, 30));
    EXPECT_EQ(form.List().Items[7].Count, 1);
    EXPECT_EQ(form.List().Items[7].Param2, 2.0);
    EXPECT_EQ(tee->Framed(), 2);
    EXPECT_TRUE(Declared(form, 7));
    QTest::mouseClick(tee, Qt::LeftButton, Qt::NoModifier, QPoint(150, 30));
    EXPECT_EQ(tee->Framed(), 3);
    // A press on the panel beside the picture clears it.
    QWidget* panel = form.Panel(7)->layout()->itemAt(0)->widget();
    // Five pixels from the panel's lower right corner is outside the picture, so the press lands
    // on the panel itself.
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier,
                      QPoint(panel->width() - 5, panel->height() - 5));
    EXPECT_EQ(form.List().Items[7].Count, 0);
    EXPECT_EQ(tee->Framed(), 0);
    EXPECT_FALSE(Declared(form, 7));
    // Tee 7 has just been cleared, so this choice on tee 6 is the only fitting left and accounts
    // for the "1 szt" below.
    QTest::mouseClick(form.Tee(6), Qt::LeftButton, Qt::NoModifier, QPoint(10, 30));
  });
  EXPECT_EQ(doc().grid.Text(1, Grid::LocalLosses), "1 szt");
  EXPECT_EQ(doc().grid.Record<TMOporList>(1, Grid::LocalLosses)->Items[6].Param2, 1.0);
}

TEST_F(SubEditorsTest, NothingDeclaredReleasesTheList) {
  OpenData(ExampleNetwork());
  window().TurnToPage(telva::Page::NetworkTable);
  const int row = RowNamed("ul. Leśna");  // one diverging tee
  InOpory(row, [&](TOporyForm& form) {
    EXPECT_EQ(form.Tee(6)->Framed(), 1);
    QWidget* panel = form.Panel(6)->layout()->itemAt(0)->widget();
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(panel->width() - 5, 5));
  });
  // With its only fitting cleared the cell reads "0 szt" and is not emptied, while the record is
  // removed. Code that wants to know whether a row has fittings should ask for the record, not
  // look at the text.
  EXPECT_EQ(doc().grid.Text(row, Grid::LocalLosses), "0 szt");
  EXPECT_FALSE(doc().grid.HasRecord(row, Grid::LocalLosses));
}

TEST_F(SubEditorsTest, PreviewListsADeviceWithoutItsCoefficientAndAGateValveOfTwo) {
  OneRow();
  InOpory(1, [&](TOporyForm& form) {
    TypeInto(Edit(form, "Ed20_1"), "5");
    TypeInto(Edit(form, "Ed20_2"), "2");
    auto* pressure = form.findChild<QComboBox*>("CBox1");
    pressure->setCurrentIndex(1);
    emit pressure->activated(1);
  });
  TFpodglOpoM* preview = Page().LocalLossPreview();
  auto* button = Page().findChild<QToolButton*>("Button12");
  // Each call opens the preview afresh by its button, collects its lines and closes it. The title
  // and the placement are checked every time, so they are covered for both lists below.
  auto lines = [&] {
    QStringList texts;
    WhileModal(
        preview, [&] { button->click(); },
        [&] {
          for (int i = 0; i < preview->List()->count(); ++i)
            texts << preview->List()->item(i)->text();
          EXPECT_EQ(preview->windowTitle(), "Opory miejscowe w odcinku 5 (A - B)");
          // Its right edge under the button's, its top at the table's (up to the
          // window's frame, which the window system may add after placing).
          const int frame = preview->frameGeometry().width() - preview->width();
          EXPECT_NEAR(preview->frameGeometry().right(),
                      button->mapToGlobal(QPoint(button->width() - 1, 0)).x(), frame);
          EXPECT_NEAR(preview->frameGeometry().top(),
                      window().GridView()->mapToGlobal(QPoint(0, 0)).y(), frame);
          preview->close();
        });
    return texts;
  };
  EXPECT_EQ(lines(),
            QStringList{QString::fromUtf8("URZĄDZENIE, DeltaP [m]=5  przy strumieniu= 2")});
  InOpory(1, [&](TOporyForm& form) {
    // Emptying the first value withdraws the device, so the second preview shows the gate valve
    // alone.
    TypeInto(Edit(form, "Ed20_1"), "");
    TypeInto(Edit(form, "Ed17_1"), "0.5");
    TypeInto(Edit(form, "EdIle17"), "2");
  });
  EXPECT_EQ(
      lines(),
      QStringList{QString::fromUtf8("Zasuwa całkowicie lub częściowo otwarta, H/d=0.5  szt=2")});
  EXPECT_TRUE(dialogs.Texts().empty());
}

TEST_F(SubEditorsTest, PreviewOfARowWithoutFittingsOnlySaysSo) {
  OneRow();
  // No WhileModal() here: with nothing to list, the click gives a message through the scripted
  // dialogs and returns without opening a window.
  Page().findChild<QToolButton*>("Button12")->click();
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{"Nie zadeklarowano oporów miejscowych w odcinku 5 (A - B)"});
  EXPECT_FALSE(Page().LocalLossPreview()->isVisible());
}

TEST_F(SubEditorsTest, ThreeConnectionsGoIntoAnEmptyDemandCellWithoutAQuestion) {
  OneRow();
  TPrzylaczaForm* form = Demand(1);
  WhileModal(
      form, [&] { ClickEllipsis(1, Grid::SegmentDemand); },
      [&] {
        EXPECT_EQ(form->windowTitle(), "Przyłącza do odcinka: 5 ul. Ogrodowa (A - B)");
        EXPECT_EQ(form->findChild<QPushButton*>("BuWstaw")->text(), "&Wstaw sumę do odcinka");
        EXPECT_EQ(form->findChild<QLabel*>("LaSumaOpis")->text(), "Suma strumieni m3/h:");
        TypeRows(*form, {{"Dom 1", "0,5", "4"}, {"Dom 2", "0.5", "2"}, {"Dom 3", "0.5", "1"}});
        // 0.5 * 4 + 0.5 * 2 + 0.5 * 1 = 3.5, the first flow having been typed with a comma. The
        // label follows the typing, before anything is inserted.
        EXPECT_EQ(form->SumLabel()->text(), "3.5");
        EXPECT_EQ(form->Table().Text(3, DemandTable::Lp), "3");
        form->InsertSumClick();
      });
  EXPECT_TRUE(dialogs.Texts().empty());
  EXPECT_EQ(doc().grid.Text(1, Grid::SegmentDemand), "3.5");
  const auto* list = doc().grid.Record<TPrzylaczeList>(1, Grid::SegmentDemand);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Items.size(), 3u);
  EXPECT_EQ(list->Items[1].Name, "Dom 2");
  EXPECT_TRUE(doc().flags.DataModified);
  // The node demand editor names the node.
  WhileModal(
      form, [&] { ClickEllipsis(1, Grid::NodeDemand); },
      [&] {
        EXPECT_EQ(form->windowTitle(), "Przyłącza do węzła: B");
        EXPECT_EQ(form->findChild<QPushButton*>("BuWstaw")->text(), "&Wstaw sumę do węzła");
        // The heading and one blank row: the same form now serves the node's cell, and the three
        // connections stored for the segment must not show up in it.
        EXPECT_EQ(form->Table().RowCount(), 2);
        form->reject();
      });
}

TEST_F(SubEditorsTest, AConfirmedDemandEditorIsOneStepOfUndo) {
  OneRow();
  // OneRow() writes to the grid directly, so its result is committed first. The step counted below
  // is then the editor's alone, and undo returns to this state.
  doc().history.Commit(doc());
  const int steps = doc().history.UndoCount();
  const std::string demand = doc().grid.Text(1, Grid::SegmentDemand);
  TPrzylaczaForm* form = Demand(1);
  WhileModal(
      form, [&] { ClickEllipsis(1, Grid::SegmentDemand); },
      [&] {
        TypeRows(*form, {{"Dom 1", "0.5", "4"}, {"Dom 2", "0.5", "2"}});
        form->InsertSumClick();
      });
  ASSERT_EQ(doc().grid.Text(1, Grid::SegmentDemand), "3");
  // Several cells were typed, but confirming the editor makes a single step: 0.5 * 4 + 0.5 * 2 = 3
  // together with its list.
  EXPECT_EQ(doc().history.UndoCount(), steps + 1);
  window().UndoAction()->trigger();
  EXPECT_EQ(doc().grid.Text(1, Grid::SegmentDemand), demand);
  EXPECT_EQ(doc().grid.Record<TPrzylaczeList>(1, Grid::SegmentDemand), nullptr);
  window().RedoAction()->trigger();
  // The list is fetched again after the redo, as undo had removed the record from the cell. Text
  // and record have to travel together in both directions.
  const auto* list = doc().grid.Record<TPrzylaczeList>(1, Grid::SegmentDemand);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Items.size(), 2u);
}

TEST_F(SubEditorsTest, ReplaceQuestionCancelKeepsTheWindowAndNoKeepsTheNumber) {
  OneRow();
  doc().grid.SetText(1, Grid::SegmentDemand, "2");
  TPrzylaczaForm* form = Demand(1);
  WhileModal(
      form, [&] { ClickEllipsis(1, Grid::SegmentDemand); },
      [&] {
        TypeRows(*form, {{"Dom 1", "0.5", "4"}, {"Dom 2", "0.5", "2"}, {"Dom 3", "0.5", "1"}});
        dialogs.Prepare(Answer::Cancel);
        form->InsertSumClick();
        EXPECT_TRUE(form->isVisible());
        // The heading and the three rows typed: Cancel returns to the editor with its contents
        // intact, so the sum can be inserted a second time without retyping.
        EXPECT_EQ(form->Table().RowCount(), 4);
        dialogs.Prepare(Answer::No);
        form->InsertSumClick();
      });
  const std::string question = "Czy zastąpić poprzednią liczbę 2 sumą poborów 3.5 ?";
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{question, question}));
  EXPECT_EQ(doc().grid.Text(1, Grid::SegmentDemand), "2");
  // Answering No closes the editor and drops the list as well. A list whose sum differs from the
  // number in the cell is not kept.
  EXPECT_FALSE(doc().grid.HasRecord(1, Grid::SegmentDemand));
  WhileModal(
      form, [&] { ClickEllipsis(1, Grid::SegmentDemand); },
      [&] {
        // 0.5 * 4 = 2 equals the number already in the cell, so the list is stored without a
        // question and the prepared Yes is left over.
        TypeRows(*form, {{"Dom 1", "0.5", "4"}});
        dialogs.Prepare(Answer::Yes);
        form->InsertSumClick();
      });
  EXPECT_EQ(doc().grid.Text(1, Grid::SegmentDemand), "2");  // the same number: no question
  EXPECT_TRUE(doc().grid.HasRecord(1, Grid::SegmentDemand));
  EXPECT_EQ(dialogs.Texts().size(), 2u);
  EXPECT_TRUE(dialogs.AnswersLeft());
  dialogs.Prepare(Answer::No);  // used up by the next question: none comes
  WhileModal(
      form, [&] { ClickEllipsis(1, Grid::SegmentDemand); },
      [&] {
        // Deleting the only row leaves the sum 0; inserting it removes the list.
        dialogs.Prepare(Answer::Yes);
        form->DeleteRowClick();
        // Deleting the last entry leaves a blank row in its place, so the table does not shrink to
        // its heading.
        EXPECT_EQ(form->Table().RowCount(), 2);
        EXPECT_EQ(form->Table().Text(1, DemandTable::Name), "");
        EXPECT_EQ(form->SumLabel()->text(), "0");
        form->InsertSumClick();
      });
  // A sum of 0 does not overwrite the number: the 2 stays as if typed by hand, and only the list
  // behind it is removed.
  EXPECT_EQ(doc().grid.Text(1, Grid::SegmentDemand), "2");
  EXPECT_FALSE(doc().grid.HasRecord(1, Grid::SegmentDemand));
}

TEST_F(SubEditorsTest, LevelTwoWritesItsSumAndMultiplierOneAndSharesTheLastMultiplier) {
  OneRow();
  TPrzylaczaForm* first = Demand(1);
  TPrzylaczaForm* second = Demand(2);
  WhileModal(
      first, [&] { ClickEllipsis(1, Grid::SegmentDemand); },
      [&] {
        TypeRows(*first, {{"Dom", "2", "3"}});
        // The multiplier typed last goes to every new row in any window.
        first->InsertAtEndClick();
        EXPECT_EQ(first->Table().Text(2, DemandTable::Multiplier), "3");
        ClickCell(first->View(), 1, DemandTable::Flow);
        ASSERT_TRUE(first->View()->EllipsisButton()->isVisible());
        WhileModal(
            second, [&] { first->View()->EllipsisButton()->click(); },
            [&] {
              EXPECT_EQ(second->windowTitle(),
                        "Odgałęzienia przyłącza: Dom (Drugi poziom rozgałęzień)");
              // The name suggestion fills the first row.
              EXPECT_EQ(second->Table().Text(1, DemandTable::Name), "Dom");
              EXPECT_EQ(second->Table().Text(1, DemandTable::Multiplier), "3");
              TypeIntoCell(second->View(), 1, DemandTable::Flow, "3");
              TypeIntoCell(second->View(), 1, DemandTable::Multiplier, "2");
              second->InsertAtEndClick();
              EXPECT_EQ(second->Table().Text(2, DemandTable::Name), "Dom");
              EXPECT_EQ(second->Table().Text(2, DemandTable::Multiplier), "2");
              TypeIntoCell(second->View(), 2, DemandTable::Flow, "0");
              // The row of level one already has a flow of 2, so inserting the sum of the
              // branches, 3 * 2 + 0 * 2 = 6, asks before replacing it.
              dialogs.Prepare(Answer::Yes);
              second->InsertSumClick();
            });
        EXPECT_EQ(first->Table().Text(1, DemandTable::Flow), "6");
        // The sum already includes the branches' multipliers. If the row kept its own 3, the
        // connection would count as 18 instead of 6.
        EXPECT_EQ(first->Table().Text(1, DemandTable::Multiplier), "1");
        EXPECT_EQ(first->SumLabel()->text(), "6");
        first->InsertSumClick();
      });
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{"Czy zastąpić poprzednią liczbę 2 sumą poborów 6 ?"});
  EXPECT_EQ(doc().grid.Text(1, Grid::SegmentDemand), "6");
  const auto& items = doc().grid.Record<TPrzylaczeList>(1, Grid::SegmentDemand)->Items;
  // The second row of level one, added without a flow, is stored too, and so is the branch with a
  // flow of 0 below it.
  ASSERT_EQ(items.size(), 2u);
  ASSERT_EQ(items[0].Children.size(), 2u);
  EXPECT_EQ(items[0].Children[0].Flow, 3.0);
  EXPECT_EQ(items[0].Children[0].Multiplier, 2.0);
}

TEST_F(SubEditorsTest, CancellingLevelOneDiscardsWhatLevelTwoInserted) {
  OpenData(ExampleNetwork());
  window().TurnToPage(telva::Page::NetworkTable);
  const int row = RowNamed("ul. Ogrodowa");
  const std::string text = doc().grid.Text(row, Grid::SegmentDemand);
  // Text and list are copied before the editors open, to be compared with the document after level
  // one is cancelled.
  const TPrzylaczeList list = *doc().grid.Record<TPrzylaczeList>(row, Grid::SegmentDemand);
  TPrzylaczaForm* first = Demand(1);
  TPrzylaczaForm* second = Demand(2);
  WhileModal(
      first, [&] { ClickEllipsis(row, Grid::SegmentDemand); },
      [&] {
        ASSERT_EQ(first->Table().RowCount(), 4);
        ClickCell(first->View(), 3, DemandTable::Flow);
        WhileModal(
            second, [&] { first->View()->EllipsisButton()->click(); },
            [&] {
              EXPECT_EQ(second->Table().Text(1, DemandTable::Name), "Budynek A");
              TypeIntoCell(second->View(), 1, DemandTable::Flow, "9");
              dialogs.Prepare(Answer::Yes);
              second->InsertSumClick();
            });
        // Shows that the sum of level two did reach the table of level one, so Escape has a real
        // change to discard. Until level one is confirmed, the document must not see it.
        EXPECT_EQ(first->Table().Text(3, DemandTable::Flow), "9.28");
        QTest::keyClick(first, Qt::Key_Escape);
      });
  EXPECT_EQ(doc().grid.Text(row, Grid::SegmentDemand), text);
  EXPECT_EQ(*doc().grid.Record<TPrzylaczeList>(row, Grid::SegmentDemand), list);
  // Opened again, the branches are those of the file.
  WhileModal(
      first, [&] { ClickEllipsis(row, Grid::SegmentDemand); },
      [&] {
        ClickCell(first->View(), 3, DemandTable::Flow);
        WhileModal(
            second, [&] { first->View()->EllipsisButton()->click(); },
            [&] {
              EXPECT_EQ(second->Table().Text(1, DemandTable::Flow), "0.28");
              second->findChild<QPushButton*>("BuAnuluj")->click();
            });
        first->reject();
      });
}

TEST_F(SubEditorsTest, EditorsResultsGoThroughTheDataFileUnchanged) {
  OneRow();
  InOpory(1, [&](TOporyForm& form) {
    TypeInto(Edit(form, "Ed0_1"), "150");
    TypeInto(Edit(form, "Ed0_2"), "200");
    TypeInto(Edit(form, "Ed17_1"), "0.45");
    TypeInto(Edit(form, "EdIle17"), "9999");
    // The second row is filled and the first left empty, so the file has to keep the position of
    // an elbow and not only its values.
    TypeIntoCell(form.ElbowGrid(12), 2, 0, "1.5");
    TypeIntoCell(form.ElbowGrid(12), 2, 1, "45");
    TypeIntoCell(form.ElbowGrid(12), 2, 2, "3");
    QTest::mouseClick(form.Tee(7), Qt::LeftButton, Qt::NoModifier, QPoint(150, 30));
    TypeInto(Edit(form, "Ed20_1"), "0.25");
    TypeInto(Edit(form, "Ed20_2"), "12.5");
  });
  TPrzylaczaForm* first = Demand(1);
  TPrzylaczaForm* second = Demand(2);
  WhileModal(
      first, [&] { ClickEllipsis(1, Grid::NodeDemand); },
      [&] {
        TypeRows(*first, {{"Szkola, boisko", "0.125", "2"}, {"Dom", "1", "1"}});
        ClickCell(first->View(), 1, DemandTable::Flow);
        WhileModal(
            second, [&] { first->View()->EllipsisButton()->click(); },
            [&] {
              TypeRows(*second, {{"Sala", "0.5", "1"}, {"Szatnie, WC", "0.25", "3"}});
              // The row already has the flow 0.125, hence one question at this level. The branches
              // give 0.5 * 1 + 0.25 * 3 = 1.25, and with the second connection's 1 * 1 the node
              // gets 2.25. Its own cell is empty, so level one asks nothing.
              dialogs.Prepare(Answer::Yes);
              second->InsertSumClick();
            });
        first->InsertSumClick();
      });
  EXPECT_EQ(doc().grid.Text(1, Grid::NodeDemand), "2.25");
  const std::string path = (temp / "podedytory.tlv").string();
  // Filled in before the row is validated for saving, as OneRow() leaves both cells empty.
  doc().grid.SetText(1, Grid::Diameter, "100");
  doc().grid.SetText(1, Grid::Length, "50");
  ASSERT_TRUE(ValidateForSave(doc(), dialogs)) << ::testing::PrintToString(dialogs.Texts());
  ASSERT_TRUE(WriteNetworkFile(doc(), path, dialogs));
  // Read into a new document, so whatever matches below can only have come from the file.
  Document back = NewDocument();
  ASSERT_TRUE(ReadNetworkFile(back, path, true, dialogs))
      << ::testing::PrintToString(dialogs.Texts());
  EXPECT_EQ(back.grid.Text(1, Grid::LocalLosses), doc().grid.Text(1, Grid::LocalLosses));
  ASSERT_NE(back.grid.Record<TMOporList>(1, Grid::LocalLosses), nullptr);
  EXPECT_EQ(*back.grid.Record<TMOporList>(1, Grid::LocalLosses),
            *doc().grid.Record<TMOporList>(1, Grid::LocalLosses));
  ASSERT_NE(back.grid.Record<TPrzylaczeList>(1, Grid::NodeDemand), nullptr);
  EXPECT_EQ(*back.grid.Record<TPrzylaczeList>(1, Grid::NodeDemand),
            *doc().grid.Record<TPrzylaczeList>(1, Grid::NodeDemand));
  EXPECT_EQ(back.grid.Text(1, Grid::NodeDemand), "2.25");
  // The name keeps its comma.
  EXPECT_EQ(back.grid.Record<TPrzylaczeList>(1, Grid::NodeDemand)->Items[0].Name, "Szkola, boisko");
}

TEST_F(SubEditorsTest, LocalLossesFromTheEditorCalculateAsFromTheFile) {
  window().OpenCommandLine({TELVA_EXAMPLES "/rury-pe.rur", TELVA_EXAMPLES "/pompy.pmp"});
  OpenData(ExampleNetwork());
  window().TurnToPage(telva::Page::NetworkTable);
  // A segment of a loop, whose flow its resistance decides.
  const int row = RowNamed("ul. Lipowa");
  InOpory(row, [&](TOporyForm& form) {
    TypeInto(Edit(form, "Ed17_1"), "0.45");
    TypeInto(Edit(form, "EdIle17"), "2");
    TypeIntoCell(form.ElbowGrid(10), 1, 0, "2");
    TypeIntoCell(form.ElbowGrid(10), 1, 1, "90");
    TypeIntoCell(form.ElbowGrid(10), 1, 2, "4");
    TypeInto(Edit(form, "Ed19_1"), "0.7");
  });
  const std::string path = (temp / "opory.tlv").string();
  // The path that the scripted file chooser gives to the save command. Saving comes before the
  // first calculation, so the file holds what the editor left.
  files.Prepare(path);
  window().SaveDataClick();
  // Calculates whatever document is open at the time and returns the flows of its segments; it is
  // called for the edited network, the one read back and the untouched example.
  auto flows = [&] {
    window().TurnToPage(telva::Page::Calculation);
    window().CalculateClick(1);
    EXPECT_TRUE(doc().flags.ResultsShown);
    std::vector<double> result;
    for (const NetSegment& segment : doc().network.segments) result.push_back(segment.Flow);
    return result;
  };
  const std::vector<double> edited = flows();
  OpenData(path);
  const std::vector<double> read = flows();
  // Two empty lists would compare equal, so the calculation must have produced segments first. The
  // flows are then compared exactly, without a tolerance: the fittings read back have to be the
  // same numbers, not close ones.
  ASSERT_FALSE(edited.empty());
  EXPECT_EQ(edited, read);
  // The fittings did change the flows.
  OpenData(ExampleNetwork());
  EXPECT_NE(flows(), edited);
}

// Messages while typing, with real message boxes answered as the user answers them.
class SubEditorsMessageTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The window is built with the dialogs, and the dialogs get the window as their parent
    // afterwards, since it has to exist first.
    m_window = std::make_unique<TEd>(m_dialogs, m_files);
    m_dialogs.SetParent(m_window.get());
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->TurnToPage(telva::Page::NetworkTable);
  }
  void TearDown() override {
    m_window->Doc().flags = StateFlags{};
    m_window.reset();
  }

  // Answers each box with Enter and records its text.
  void StartAnswering() {
    QObject::connect(&m_answerer, &QTimer::timeout, [this] {
      // The editors are modal windows as well. The cast gives null for them, so only message boxes
      // are answered.
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      // Waits for the box to become active, but no longer than 40 ticks of 5 ms, about 200 ms.
      // After that the key is sent anyway, so a display that never activates the box does not
      // block the test.
      if (!box->isActiveWindow() && ++m_waited < 40) return;
      m_waited = 0;
      // The text is taken before the key, because Enter closes the box and its owner may then
      // destroy it.
      m_texts << box->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    m_answerer.start(5);
  }

  // Declared before the window, which is built with references to both helpers; members are
  // destroyed in reverse order, so the helpers outlast it.
  QtDialogs m_dialogs;
  ScriptedFiles m_files;
  std::unique_ptr<TEd> m_window;
  QTimer m_answerer;
  QStringList m_texts;
  int m_waited = 0;
};

TEST_F(SubEditorsMessageTest, BadNumberInTheLocalLossEditorIsAnsweredAndTypingGoesOn) {
  TOporyForm* form = m_window->NetworkTablePage()->LocalLossEditor();
  TableView* grid = m_window->GridView();
  WhileModal(
      form, [&] { ClickEllipsisOf(grid, 1, Grid::LocalLosses); },
      [&] {
        auto* edit = form->findChild<QLineEdit*>("Ed2_1");
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        edit->setFocus();
        // Answers from here to the end of the test. It has to run before the first message can
        // come, since a real message box blocks until somebody closes it.
        StartAnswering();
        for (char c : {'1', 'x'}) {
          QTest::keyClick(edit, c);
          // Gives a message time to appear after each key. The empty list checked below then means
          // that typing "1x" raised none, not that it was still on its way.
          QTest::qWait(30);
        }
        QTest::qWait(50);
        EXPECT_TRUE(m_texts.isEmpty());
        EXPECT_EQ(edit->text(), "1x");
        // Leaving the edit shows the message.
        QTest::keyClick(edit, Qt::Key_Tab);
        (void)QTest::qWaitFor([&] { return !m_texts.isEmpty(); }, 5000);
        EXPECT_EQ(m_texts, QStringList{QString::fromUtf8("Błąd w zapisie liczby: 1x")});
        // The message box took the activation, so the editor has to be active and focused again
        // before typing goes on.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        edit->setFocus();
        // Backspace removes only the faulty "x" and the 5 follows the 1 that was kept, so the text
        // becomes "15" and the list takes 15.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, '5');
        QTest::qWait(30);
        EXPECT_EQ(edit->text(), "15");
        EXPECT_EQ(form->List().Items[2].Param1, 15.0);
        form->findChild<QPushButton*>("BuWyjscie")->click();
      });
  EXPECT_EQ(m_window->Doc().grid.Text(1, Grid::LocalLosses), "1 szt");
  // Still the one message from leaving the edit: correcting the text and closing the editor gave
  // no other.
  EXPECT_EQ(m_texts.size(), 1);
}

TEST_F(SubEditorsMessageTest, BadNumberInADemandEditorIsAnsweredAndTheCellStaysOpen) {
  TPrzylaczaForm* form = m_window->NetworkTablePage()->DemandEditor(1);
  WhileModal(
      form, [&] { ClickEllipsisOf(m_window->GridView(), 1, Grid::SegmentDemand); },
      [&] {
        TableView* view = form->View();
        const QModelIndex index = view->model()->index(0, DemandTable::Flow);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(index).center());
        view->edit(index);
        // A guarded pointer, because the view deletes the in-place editor when the cell closes. It
        // turns null then, which is how the test can tell that the cell stayed open.
        QPointer<QLineEdit> editor(view->viewport()->findChild<QLineEdit*>());
        ASSERT_FALSE(editor.isNull());
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        editor->setFocus();
        StartAnswering();
        for (char c : {'2', 'x'}) {
          QTest::keyClick(editor.data(), c);
          QTest::qWait(30);
        }
        QTest::qWait(50);
        EXPECT_TRUE(m_texts.isEmpty());
        // Enter with the text at fault shows the message; the cell stays open.
        QTest::keyClick(editor.data(), Qt::Key_Return);
        (void)QTest::qWaitFor([&] { return !m_texts.isEmpty(); }, 5000);
        EXPECT_EQ(m_texts, QStringList{QString::fromUtf8("Błąd w zapisie liczby: 2x")});
        ASSERT_FALSE(editor.isNull());
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        // No setFocus() this time: once the form is active again, the focus must be back in the
        // open cell by itself.
        EXPECT_EQ(QApplication::focusWidget(), editor.data());
        QTest::keyClick(editor.data(), Qt::Key_Backspace);
        QTest::qWait(30);
        // The table and the sum take the corrected "2" while the cell is still open, without
        // another Enter.
        EXPECT_EQ(form->Table().Text(1, DemandTable::Flow), "2");
        EXPECT_EQ(form->SumLabel()->text(), "2");
        form->reject();
      });
  EXPECT_EQ(m_texts.size(), 1);
}

}  // namespace
}  // namespace telva::test
