// The report chooser "Co drukować?" through the main window: opened only after a calculation,
// its check boxes kept, the text export with its dialog and messages, the printouts as PDF.
#include "tests/ui/UiTestSupport.h"

#include "reports/ResultsText.h"
#include "ui/UCoDruko.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace telva::test {
namespace {

class CoDrukoTest : public WindowTest {
protected:
  void Calculate() {
    window().OpenCommandLine({TELVA_EXAMPLES "/rury-pe.rur", TELVA_EXAMPLES "/pompy.pmp"});
    window().TurnToPage(Page::Calculation);
    window().findChild<QPushButton*>("BuOblicz")->click();
    ASSERT_TRUE(doc().flags.ResultsShown);
  }
  TFcodruko& chooser() { return *window().ReportChooser(); }
  QCheckBox* Box(const char* name) { return chooser().findChild<QCheckBox*>(name); }

  // Clicks `button` of the main window and reports the modal window it opened (closed again).
  QString ModalOpenedBy(QPushButton* button) {
    QString opened;
    QTimer::singleShot(50, [&opened] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        opened = modal->objectName();
        modal->close();
      }
    });
    button->click();
    QApplication::processEvents();
    return opened;
  }
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(CoDrukoTest, OpensAfterACalculationOnly) {
  OpenData(ExampleNetwork());
  window().TurnToPage(Page::Calculation);
  auto* button = Control<QPushButton>("BuDruWyni");
  EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(chooser().Open());
  Calculate();
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(ModalOpenedBy(button), "Fcodruko");
  EXPECT_EQ(chooser().windowTitle(), QString::fromUtf8("Co drukować?"));
  // An edit clears the results and the button with them.
  window().TurnToPage(Page::NetworkTable);
  TypeIntoCell(window().GridView(), 2, Grid::Length, "150");
  window().TurnToPage(Page::Calculation);
  EXPECT_FALSE(button->isEnabled());
}

TEST_F(CoDrukoTest, CheckBoxesAreKeptBetweenOpenings) {
  OpenData(ExampleNetwork());
  Calculate();
  for (const char* name : {"CBNazwy", "CBObjasnienia", "CBOpory", "CBPompy", "CBPrzylacza"})
    EXPECT_FALSE(Box(name)->isChecked()) << name;
  QTimer::singleShot(50, [this] {
    Box("CBNazwy")->setChecked(true);
    Box("CBPompy")->setChecked(true);
    chooser().findChild<QPushButton*>("BuWroc")->click();
  });
  chooser().Open();
  EXPECT_EQ(ModalOpenedBy(Control<QPushButton>("BuDruWyni")), "Fcodruko");
  const ResultsTextOptions options = chooser().Options();
  EXPECT_TRUE(options.names);
  EXPECT_TRUE(options.pumps);
  EXPECT_FALSE(options.legend || options.localLosses || options.connections);
}

// The save dialog as the command asks for it, the file written with the boxes' content, the
// message naming it, and the name offered next time.
TEST_F(CoDrukoTest, TextFileWithItsMessage) {
  OpenData(ExampleNetwork());
  Calculate();
  Box("CBOpory")->setChecked(true);
  const std::string path = (temp / "wyniki.txt").string();
  files.Prepare(path);
  dialogs.Clear();
  chooser().findChild<QPushButton*>("BuZapiszTxt")->click();
  ASSERT_FALSE(files.requests().empty());
  const FileDialogRequest& request = files.requests().back().request;
  EXPECT_TRUE(files.requests().back().save);
  EXPECT_EQ(request.title, "Zapis wyników do pliku");
  EXPECT_EQ(request.filter, "Pliki tekstowe [*.txt]|*.TXT|Wszystkie pliki [*.*]|*.*");
  EXPECT_EQ(request.defaultExtension, "TXT");
  EXPECT_EQ(request.filterIndex, 1);
  EXPECT_EQ(request.fileName, "");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{std::string(kResultsTextSaved) + path});
  const std::string written = ReadAll(path);
  EXPECT_NE(written.find("Opory miejscowe w odcinku"), std::string::npos);
  EXPECT_NE(written.find("\r\n"), std::string::npos);
  // Cancelled the second time: the name was offered, nothing written, nothing shown.
  files.Prepare(std::nullopt);
  dialogs.Clear();
  chooser().SaveTextClick();
  EXPECT_EQ(files.requests().back().request.fileName, path);
  EXPECT_TRUE(dialogs.Texts().empty());
}

TEST_F(CoDrukoTest, WriteFailureKeepsTheOldFile) {
  OpenData(ExampleNetwork());
  Calculate();
  // A text Windows-1250 cannot hold makes the writer fail (whoever runs the test, unlike a
  // folder without write permission).
  doc().settings.CombinedText = "Sieć 水~Obliczenie";
  const std::string path = (temp / "wyniki.txt").string();
  { std::ofstream(path) << "poprzednie wyniki"; }
  files.Prepare(path);
  dialogs.Clear();
  chooser().SaveTextClick();
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].kind, ScriptedDialogs::Kind::Error);
  EXPECT_EQ(dialogs.shown()[0].text, kResultsTextWriteError);
  EXPECT_EQ(ReadAll(path), "poprzednie wyniki");
}

TEST_F(CoDrukoTest, GradexExportThroughTheSameDialog) {
  OpenData(ExampleNetwork());
  Calculate();
  const std::string path = (temp / "wyniki.grx").string();
  files.Prepare(path);
  dialogs.Clear();
  chooser().findChild<QPushButton*>("ExpDoGRADEX")->click();
  EXPECT_EQ(files.requests().back().request.title, "Zapis wyników do pliku");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Wyniki zostały zapisane w pliku " + path});
  EXPECT_FALSE(ReadAll(path).empty());
}

// The printer chosen is a PDF file: each printout has its job title and its pages.
TEST_F(CoDrukoTest, PrintoutsOnAPdfPrinter) {
  OpenData(ExampleNetwork());
  Calculate();
  struct Case {
    const char* button;
    const char* title;
  };
  const Case cases[] = {{"BuDrukTabeli", "TELVA.tabela wyników"},
                        {"BuDrukRur", "TELVA.Zestawienie rur"}};
  for (const Case& c : cases) {
    const std::string path = (temp / (std::string(c.button) + ".pdf")).string();
    QString docName;
    chooser().SetPrinterChooser([&](QPrinter& printer) {
      docName = printer.docName();
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(path));
      return true;
    });
    dialogs.Clear();
    chooser().findChild<QPushButton*>(c.button)->click();
    EXPECT_EQ(docName, QString::fromUtf8(c.title));
    EXPECT_TRUE(dialogs.Texts().empty());
    EXPECT_TRUE(ReadAll(path).starts_with("%PDF")) << c.button;
  }
  // The data printout of the calculation page, and a cancelled print dialog printing nothing.
  const std::string data = (temp / "dane.pdf").string();
  chooser().SetPrinterChooser([&](QPrinter& printer) {
    EXPECT_EQ(printer.docName(), QString::fromUtf8("TELVA.Tabela danych"));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(data));
    return true;
  });
  Control<QPushButton>("BuDrukDanych")->click();
  EXPECT_TRUE(ReadAll(data).starts_with("%PDF"));
  chooser().SetPrinterChooser([](QPrinter&) { return false; });
  const std::string none = (temp / "nic.pdf").string();
  chooser().PrintResultsClick();
  EXPECT_FALSE(std::filesystem::exists(none));
}

// The orientation chosen in the print dialog is offered again for the next printout.
TEST_F(CoDrukoTest, PrinterOrientationIsKeptForTheNextPrintout) {
  OpenData(ExampleNetwork());
  Calculate();
  TempDir temp;
  std::vector<QPageLayout::Orientation> offered;
  chooser().SetPrinterChooser([&](QPrinter& printer) {
    offered.push_back(printer.pageLayout().orientation());
    if (offered.size() == 1) printer.setPageOrientation(QPageLayout::Landscape);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(
        QString::fromStdString((temp / (std::to_string(offered.size()) + ".pdf")).string()));
    return true;
  });
  chooser().PrintResultsClick();
  chooser().PrintPipesClick();
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0], QPageLayout::Portrait);
  EXPECT_EQ(offered[1], QPageLayout::Landscape);
}

TEST_F(CoDrukoTest, ClipboardHoldsThePageAsAPicture) {
  OpenData(ExampleNetwork());
  Calculate();
  for (const char* button : {"BuWynikiSchowek", "BuRurySchowek"}) {
    QApplication::clipboard()->clear();
    auto* b = chooser().findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->isVisible());
    b->click();
    const QImage image = QApplication::clipboard()->image();
    ASSERT_FALSE(image.isNull()) << button;
    EXPECT_EQ(image.height(), qRound(image.width() * 99.0 / 70.0));
    // Something was drawn: not every pixel is white.
    bool ink = false;
    for (int y = 0; y < image.height() && !ink; y += 3) {
      for (int x = 0; x < image.width() && !ink; x += 3)
        ink = image.pixel(x, y) != qRgb(255, 255, 255);
    }
    EXPECT_TRUE(ink) << button;
  }
}

}  // namespace
}  // namespace telva::test
