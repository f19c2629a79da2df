// The pages of the main window as separate objects: each is the tab of its place, holds its
// own controls, and its table buttons and row dragging act on its own table only.
#include "tests/ui/UiTestSupport.h"

#include "model/Tables.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace telva::test {
namespace {

using PagesTest = WindowTest;

TEST_F(PagesTest, EachPageIsItsTabAndHoldsItsControls) {
  struct Case {
    Page page;
    QWidget* widget;
    std::vector<const char*> controls;
  };
  const std::vector<Case> cases = {
      {Page::Title, window().TitlePage(), {"SBPrzewodnik", "BuKoniec", "Image1"}},
      {Page::PipeCatalogue, window().PipeCataloguePage(), {"RurGrid", "BuWstawRurK", "Memo1"}},
      {Page::PumpCatalogue, window().PumpCataloguePage(), {"Pompgrid", "ListBoxPomp", "EdTyp"}},
      {Page::DataI, window().DataPage(), {"EdObiekt", "CBjnp", "ZrodlaGrid", "BuZrodlaKasuj"}},
      {Page::NetworkTable, window().NetworkTablePage(), {"Grid", "ToolBar1", "StaHint", "BBElip1"}},
      {Page::Route, window().RoutePage(), {"LBMojaTrasa", "EdTempWez", "BuKasujTrase"}},
      {Page::Calculation,
       window().CalculationPage(),
       {"GridOsie", "BuOblicz", "Edmnoznik", "ListBoxWyni", "BuKoniec2"}},
  };
  auto* tabs = Control<QTabWidget>("Strony");
  ASSERT_EQ(tabs->count(), static_cast<int>(cases.size()));
  for (const Case& c : cases) {
    EXPECT_EQ(tabs->widget(static_cast<int>(c.page)), c.widget) << static_cast<int>(c.page);
    for (const char* name : c.controls) {
      EXPECT_NE(c.widget->findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
    }
  }
}

// The catalogue's and the sources' buttons and margins: every command changes the table of its
// page and leaves the other tables as they were.
TEST_F(PagesTest, RowCommandsActOnTheTableOfTheirPage) {
  files.Prepare(std::string(TELVA_EXAMPLES) + "/rury-pe.rur");
  window().ReadPipeCatalogueClick();
  OpenData(ExampleNetwork());
  struct Case {
    Page page;
    std::function<TableView*()> view;
    std::size_t own;  // in rows()
    const char* atEnd;
    const char* between;
    const char* remove;
    bool removeAsks;
  };
  const std::vector<Case> cases = {
      {Page::PipeCatalogue, [this] { return window().PipeView(); }, 0, "BuWstawRurK", "BuWstawRurM",
       "BuKasujRur", false},
      {Page::DataI, [this] { return window().SourceView(); }, 1, "BuZrodlaK", "BuZrodlaM",
       "BuZrodlaKasuj", true},
  };
  auto rows = [this] {
    return std::vector<int>{window().PipeView()->model()->rowCount(),
                            window().SourceView()->model()->rowCount(),
                            window().GridView()->model()->rowCount()};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.between);
    window().TurnToPage(c.page);
    TableView* view = c.view();
    TextGrid& grid = view->Model()->Table();
    const std::vector<int> before = rows();
    std::vector<int> oneMore = before;
    ++oneMore[c.own];
    ASSERT_GE(before[c.own], 2);
    // The texts of a row's records (the margin holds the current-row mark).
    auto texts = [&grid](int row) {
      std::vector<std::string> cells;
      for (int col = 1; col < grid.StoredColCount(); ++col) cells.push_back(grid.Text(row, col));
      return cells;
    };
    const std::vector<std::string> first = texts(1);
    const std::vector<std::string> second = texts(2);

    ClickCell(view, 2, 1);
    Control<QPushButton>(c.between)->click();
    EXPECT_EQ(rows(), oneMore);
    EXPECT_EQ(grid.Text(2, 1), "");
    EXPECT_EQ(texts(3), second);

    if (c.removeAsks) dialogs.Prepare(Answer::Yes);
    Control<QPushButton>(c.remove)->click();
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(texts(2), second);

    // Row 2 dragged by its margin onto row 1: the two change places.
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(view, 2, 0));
    QTest::mouseMove(view->viewport(), CellCentre(view, 1, 0));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(view, 1, 0));
    EXPECT_EQ(texts(1), second);
    EXPECT_EQ(texts(2), first);
    EXPECT_EQ(rows(), before);

    Control<QPushButton>(c.atEnd)->click();
    EXPECT_EQ(rows(), oneMore);
    EXPECT_EQ(view->LastRow(), oneMore[c.own]);
    EXPECT_FALSE(dialogs.AnswersLeft());
  }
}

}  // namespace
}  // namespace telva::test
