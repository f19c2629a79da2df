// Reading and saving network files through the window: what the dialogs offer, what the
// pages show afterwards.
#include "tests/ui/UiTestSupport.h"

#include "model/Tables.h"
#include "ui/Pomoc.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace telva::test {
namespace {

using DataFileUiTest = WindowTest;

TEST_F(DataFileUiTest, SaveAfterOpeningFromTheCommandLineOffersTheFileOpened) {
  const std::string pipes = TELVA_EXAMPLES "/rury-pe.rur";
  window().OpenCommandLine({pipes, ExampleNetwork()});
  files.Prepare(std::nullopt);
  window().SaveDataClick();
  files.Prepare(std::nullopt);
  window().WritePipeCatalogueClick();
  ASSERT_EQ(files.requests().size(), 2u);
  EXPECT_EQ(files.requests()[0].request.fileName,
            QFileInfo(QString::fromStdString(ExampleNetwork())).absoluteFilePath().toStdString());
  EXPECT_EQ(files.requests()[1].request.fileName,
            QFileInfo(QString::fromStdString(pipes)).absoluteFilePath().toStdString());
  // The dialog starts in the folder of the file offered.
  EXPECT_EQ(DialogFolder(files.requests()[0].request, "/"),
            QFileInfo(QString::fromStdString(ExampleNetwork())).absolutePath().toStdString());
  EXPECT_EQ(DialogFolder({"", kFilterData, "", ""}, "/tmp"), "/tmp");
}

TEST_F(DataFileUiTest, ReadingAFileOnTheCalculationPageEmptiesTheOldResultsList) {
  window().OpenCommandLine({TELVA_EXAMPLES "/rury-pe.rur", TELVA_EXAMPLES "/pompy.pmp"});
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::Calculation);
  Control<QPushButton>("BuOblicz")->click();
  // Five times the demands: the second variant warns of negative pressures.
  auto* multiplier = Control<QLineEdit>("Edmnoznik");
  multiplier->selectAll();
  QTest::keyClicks(multiplier, "5");
  Control<QPushButton>("BuKolejneObli2")->click();
  auto* results = Control<QListWidget>("ListBoxWyni");
  ASSERT_GT(results->count(), 0);
  Control<QPushButton>("SBPrzewodnik")->click();  // the guide on: every read opens help 70
  window().Help()->ShowContext(10);
  OpenData(ExampleNetwork());
  EXPECT_TRUE(doc().resultsReport.empty());
  EXPECT_EQ(results->count(), 0);
  EXPECT_FALSE(results->isVisible());
  EXPECT_EQ(window().Help()->CurrentContext(), 70);
  window().Help()->close();
}

}  // namespace
}  // namespace telva::test
