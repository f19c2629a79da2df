// Messages shown while a cell or an edit is typed into, with real message boxes and their own
// event loops: the box is answered as the user answers it, and the typing goes on.
#include "tests/ui/UiTestSupport.h"

#include "model/Tables.h"
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace telva::test {
namespace {

// Answers every message box that comes up, with Enter, and records its text.
class BoxAnswerer {
public:
  BoxAnswerer() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      // As a user does: the box is answered once it has the keyboard (or after a while).
      if (!box->isActiveWindow() && ++m_waited < 40) return;
      m_waited = 0;
      texts << box->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    m_timer.start(5);
  }

  QStringList texts;

private:
  QTimer m_timer;
  int m_waited = 0;
};

class TypingMessageTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_window = std::make_unique<TEd>(m_dialogs, m_files);
    m_dialogs.SetParent(m_window.get());
    m_window->show();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  }
  void TearDown() override {
    m_window->Doc().flags = StateFlags{};
    m_window.reset();
  }

  // The open cell editor of a view, after the cell was clicked and editing started.
  static QLineEdit* OpenEditor(TableView* view, int row, int col) {
    const QModelIndex index = view->model()->index(row - 1, col);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(index).center());
    view->edit(index);
    return view->viewport()->findChild<QLineEdit*>();
  }

  // Types each character as a key press, letting the boxes come and go between keys.
  static void TypeKeys(TableView* view, const QString& text) {
    for (QChar c : text) {
      QWidget* target = QApplication::focusWidget();
      if (target == nullptr) target = view;
      QTest::keyClick(target, c.toLatin1());
      QTest::qWait(30);
    }
  }

  TEd& window() { return *m_window; }

  QtDialogs m_dialogs;
  ScriptedFiles m_files;

private:
  std::unique_ptr<TEd> m_window;
};

struct BadKeyCase {
  const char* name;
  Page page;
  int table;  // 0 network table, 1 sources, 2 pipe catalogue
  int col;
  QString typed;
  QString message;
};

class BadKeyTest : public TypingMessageTest, public ::testing::WithParamInterface<BadKeyCase> {};

TEST_P(BadKeyTest, NoKeyIsLostAndEnterShowsTheMessageOnce) {
  const BadKeyCase& c = GetParam();
  window().TurnToPage(c.page);
  TableView* view = c.table == 0   ? window().GridView()
                    : c.table == 1 ? window().SourceView()
                                   : window().PipeView();
  const int rows = view->model()->rowCount();
  QLineEdit* editor = OpenEditor(view, 1, c.col);
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QPointer<QLineEdit> editorAlive(editor);
  BoxAnswerer answerer;
  TypeKeys(view, c.typed);
  QTest::qWait(50);
  // Every key reached the cell; no box came while typing.
  EXPECT_TRUE(answerer.texts.isEmpty());
  const TextGrid& grid = c.table == 0   ? window().Doc().grid
                         : c.table == 1 ? window().Doc().zrodlaGrid
                                        : window().Doc().rurGrid;
  EXPECT_EQ(QString::fromStdString(grid.Text(1, c.col)), c.typed);
  ASSERT_FALSE(editorAlive.isNull());
  EXPECT_EQ(editorAlive->text(), c.typed);
  // Enter with the text at fault: the message, and the cell stays open with its text.
  QTest::keyClick(editorAlive.data(), Qt::Key_Return);
  (void)QTest::qWaitFor([&] { return !answerer.texts.isEmpty(); }, 5000);
  EXPECT_EQ(answerer.texts, QStringList{c.message});
  ASSERT_FALSE(editorAlive.isNull());
  window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  ASSERT_EQ(QApplication::focusWidget(), editorAlive.data());
  EXPECT_EQ(editorAlive->text(), c.typed);
  EXPECT_EQ(view->model()->rowCount(), rows);
  QTest::keyClick(editorAlive.data(), Qt::Key_Backspace);
  QTest::keyClick(editorAlive.data(), '5');
  QTest::qWait(30);
  EXPECT_EQ(QString::fromStdString(grid.Text(1, c.col)), c.typed.chopped(1) + "5");
  EXPECT_EQ(answerer.texts.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, BadKeyTest,
    ::testing::Values(BadKeyCase{"NetworkLength", Page::NetworkTable, 0, Grid::Length, "abc",
                                 QString::fromUtf8("Błąd w zapisie liczby: abc")},
                      BadKeyCase{"SourceLevel", Page::DataI, 1, ZrodlaGrid::Surface, "1e",
                                 QString::fromUtf8("Błąd w zapisie liczby: 1e")},
                      BadKeyCase{"PipeOutsideDiameter", Page::PipeCatalogue, 2,
                                 RurGrid::OutsideDiameter, "a",
                                 QString::fromUtf8("Błąd w zapisie liczby: a")},
                      BadKeyCase{"PipePrice", Page::PipeCatalogue, 2, RurGrid::Price, "1z",
                                 QString::fromUtf8("Błąd w zapisie liczby: 1z")}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(TypingMessageTest, SettingsEditsReportWhenLeftAndLoseNoKey) {
  struct EditCase {
    Page page;
    const char* name;
  };
  for (const EditCase& c : {EditCase{Page::DataI, "EdChro"}, EditCase{Page::DataI, "EdDLz"},
                            EditCase{Page::Calculation, "Edmnoznik"}}) {
    window().TurnToPage(c.page);
    auto* edit = window().findChild<QLineEdit*>(c.name);
    ASSERT_NE(edit, nullptr) << c.name;
    edit->setFocus();
    edit->selectAll();
    BoxAnswerer answerer;
    for (char key : {'x', 'y'}) {
      QTest::keyClick(edit, key);
      QTest::qWait(30);
    }
    EXPECT_TRUE(answerer.texts.isEmpty()) << c.name;
    EXPECT_EQ(edit->text(), "xy");
    // Leaving the edit shows the message of the text it keeps.
    QTest::keyClick(edit, Qt::Key_Tab);
    (void)QTest::qWaitFor([&] { return !answerer.texts.isEmpty(); }, 5000);
    EXPECT_EQ(answerer.texts, QStringList{QString::fromUtf8("Błąd w zapisie liczby: xy")})
        << c.name;
    EXPECT_EQ(edit->text(), "xy");
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, '2');
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::qWait(30);
    EXPECT_EQ(answerer.texts.size(), 1) << c.name;
  }
}

// "Dane cz.I" with `text` typed over the water temperature; null when there is no such edit.
QLineEdit* TypeTemperature(TEd& window, const char* text) {
  window.TurnToPage(Page::DataI);
  auto* temperature = window.findChild<QLineEdit*>("EdT");
  if (temperature == nullptr) return nullptr;
  temperature->setFocus();
  temperature->selectAll();
  QTest::keyClicks(temperature, text);
  return temperature;
}

const QString kTemperature1000 =
    QString::fromUtf8("Temperatura wody musi wynosić od 0 do 100 °C: 1000 °C");

// Leaving the water temperature outside the range of the water formulas: one message, the
// keyboard back in the edit, and leaving it mended is silent.
TEST_F(TypingMessageTest, WaterTemperatureOutOfRangeIsRefusedWhenLeft) {
  QLineEdit* temperature = TypeTemperature(window(), "1000");
  ASSERT_NE(temperature, nullptr);
  BoxAnswerer answerer;
  QTest::keyClick(temperature, Qt::Key_Tab);
  (void)QTest::qWaitFor([&] { return !answerer.texts.isEmpty(); }, 5000);
  EXPECT_EQ(answerer.texts, QStringList{kTemperature1000});
  window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  EXPECT_EQ(QApplication::focusWidget(), temperature);
  temperature->selectAll();
  QTest::keyClicks(temperature, "20");
  QTest::keyClick(temperature, Qt::Key_Tab);
  QTest::qWait(100);
  EXPECT_EQ(answerer.texts.size(), 1);
  EXPECT_NE(QApplication::focusWidget(), temperature);
  EXPECT_EQ(window().findChild<QLineEdit*>("EdGe")->text(), "998.3");
}

// Leaving the temperature by clicking the "Obliczenia" tab: the message of leaving the edit
// is the one the page would show again, so it comes once.
TEST_F(TypingMessageTest, WaterTemperatureLeftForTheCalculationPageIsToldOnce) {
  QLineEdit* temperature = TypeTemperature(window(), "1000");
  ASSERT_NE(temperature, nullptr);
  BoxAnswerer answerer;
  QTabBar* tabs = window().findChild<QTabWidget*>()->tabBar();
  int calculation = -1;
  for (int i = 0; i < tabs->count(); ++i) {
    if (tabs->tabText(i) == QStringLiteral("Obliczenia")) calculation = i;
  }
  ASSERT_GE(calculation, 0);
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(calculation).center());
  (void)QTest::qWaitFor([&] { return !answerer.texts.isEmpty(); }, 5000);
  QTest::qWait(300);
  EXPECT_EQ(answerer.texts, QStringList{kTemperature1000});
}

// A node name of the route too long: nothing while it is typed, one message when it is left.
TEST_F(TypingMessageTest, TooLongRouteNodeNameIsToldWhenLeft) {
  window().TurnToPage(Page::Route);
  auto* edit = window().findChild<QLineEdit*>("EdTempWez");
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  BoxAnswerer answerer;
  const QString name = QStringLiteral("NazwaWezla12345678");
  QTest::keyClicks(edit, name);
  QTest::qWait(50);
  EXPECT_TRUE(answerer.texts.isEmpty());
  EXPECT_EQ(edit->text(), name);
  QTest::keyClick(edit, Qt::Key_Tab);
  (void)QTest::qWaitFor([&] { return !answerer.texts.isEmpty(); }, 5000);
  EXPECT_EQ(answerer.texts,
            QStringList{QString::fromUtf8("Przekroczenie maksymalnej długości nazwy (do 16 "
                                          "znaków): ") +
                        name});
  EXPECT_EQ(edit->text(), name);
}

// Enter on the questions asked when the program is closed with unsaved work keeps it.
TEST_F(TypingMessageTest, EnterOnTheClosingQuestionsKeepsTheData) {
  Document& doc = window().Doc();
  doc.flags.DataModified = true;
  doc.flags.PipeCatalogueModified = true;
  doc.flags.PumpCatalogueModified = true;
  doc.rurGrid.SetText(1, RurGrid::Dn, "100");
  BoxAnswerer answerer;
  EXPECT_FALSE(window().close());
  EXPECT_EQ(
      answerer.texts,
      (QStringList{
          QString::fromUtf8("Ostatnia wersja danych nie została zapamiętana! Czy może zniknąć?"),
          QString::fromUtf8("Katalog rur nie został zapamiętany! Czy może zniknąć?"),
          QString::fromUtf8("Katalog pomp nie został zapamiętany! Czy może zniknąć?")}));
  EXPECT_TRUE(window().isVisible());
  EXPECT_TRUE(doc.flags.DataModified);
  EXPECT_EQ(doc.rurGrid.Text(1, RurGrid::Dn), "100");
}

}  // namespace
}  // namespace telva::test
