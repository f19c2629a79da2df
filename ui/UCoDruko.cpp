/*
 * Builds the modal dialog with the check boxes for the report's contents and runs the commands
 * that send results to a printer, a file or the clipboard. Open refuses to show the window without
 * results; the handlers do not test for them again. Each print handler goes through ChoosePrinter
 * and each file handler through ChooseResultsFile, and a cancelled choice ends the command without
 * a message. Options reads the boxes afresh for the results table, the text file and the results
 * image; the pipe summary, the data printout and the GRADEX export do not use them.
 */
#include "ui/UCoDruko.h"

#include "files/Gradex.h"
#include "reports/DeviceTerms.h"
#include "reports/ReportPages.h"
#include "reports/ReportPrint.h"
#include "ui/FileDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace telva {

using qtdraw::Q;

namespace {

QPushButton* Button(const char* text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(Q(text), parent);
  button->setObjectName(QString::fromUtf8(name));
  // Buttons in a QDialog are auto-default, so the one with the focus would take over Enter. With
  // this off, Enter stays with the button set as default.
  button->setAutoDefault(false);
  return button;
}

QCheckBox* Box(const char* text, const char* name, QWidget* parent) {
  auto* box = new QCheckBox(Q(text), parent);
  box->setObjectName(QString::fromUtf8(name));
  return box;
}

// The width of the bitmaps for the clipboard: that of the screen.
int ScreenWidth() {
  // A screen 1920 wide gives 1920, one 600 wide gives the minimum of 640, and no screen at all
  // gives 1024.
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? std::max(screen->geometry().width(), 640) : 1024;
}

}  // namespace

// The window keeps references to `doc`, `dialogs` and `files`, so all three must outlive it.
// `dataFile` is called again for each printout, which therefore carries the name current at that
// moment.
TFcodruko::TFcodruko(Document& doc, Dialogs& dialogs, FileChooser& files,
                     std::function<std::string()> dataFile, QWidget* parent)
    : QDialog(parent),
      m_doc(doc),
      m_dialogs(dialogs),
      m_files(files),
      m_dataFile(std::move(dataFile)) {
  setObjectName(QStringLiteral("Fcodruko"));
  setWindowTitle(Q("Co drukować?"));
  setModal(true);
  // The chooser has two results: the user's settings, written into the printer passed in, and the
  // return value, where false means that nothing may be printed.
  m_choosePrinter = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
  };

  auto* group = new QGroupBox(Q("Tabela Danych i Wyników ma  zawierać:"), this);
  m_names = Box("Nazwy ulic", "CBNazwy", group);
  m_legend = Box("Objaśnienia skrótów i symboli", "CBObjasnienia", group);
  m_losses = Box("Dane dla oporów miejscowych", "CBOpory", group);
  m_pumps = Box("Dane dla pomp (punkty na charakterystyce)", "CBPompy", group);
  m_connections = Box("Przyłącza i rozgałęzienia przyłączy", "CBPrzylacza", group);
  auto* boxes = new QVBoxLayout(group);
  for (QCheckBox* box : {m_names, m_legend, m_losses, m_pumps, m_connections})
    boxes->addWidget(box);

  QPushButton* print = Button("Drukuj Tabelę Danych i Wyników...", "BuDrukTabeli", this);
  print->setDefault(true);
  QPushButton* text = Button("Zapisz wyniki do pliku .txt...", "BuZapiszTxt", this);
  QPushButton* gradex = Button("Eksport wyników do GRADEX", "ExpDoGRADEX", this);
  QPushButton* pipes = Button("Drukuj Zestawienie Rur...", "BuDrukRur", this);
  QPushButton* back = Button("Wróć", "BuWroc", this);
  QPushButton* resultsClip = Button("Wyniki do Schowka", "BuWynikiSchowek", this);
  QPushButton* pipesClip = Button("Zestawienie rur do schowka", "BuRurySchowek", this);
  resultsClip->setVisible(false);
  pipesClip->setVisible(false);
  connect(print, &QPushButton::clicked, this, &TFcodruko::PrintResultsClick);
  connect(text, &QPushButton::clicked, this, &TFcodruko::SaveTextClick);
  connect(gradex, &QPushButton::clicked, this, &TFcodruko::ExpDoGRADEXClick);
  connect(pipes, &QPushButton::clicked, this, &TFcodruko::PrintPipesClick);
  connect(back, &QPushButton::clicked, this, &QDialog::reject);
  connect(resultsClip, &QPushButton::clicked, this, &TFcodruko::ResultsToClipboardClick);
  connect(pipesClip, &QPushButton::clicked, this, &TFcodruko::PipesToClipboardClick);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {print, text, gradex, pipes}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(back);
  buttons->addWidget(resultsClip);
  buttons->addWidget(pipesClip);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(group, 1);
  layout->addLayout(buttons);
}

bool TFcodruko::Open() {
  if (!m_doc.flags.ResultsShown) return false;
  // The result of exec() is not used: true means that the window was shown, however it was closed.
  exec();
  return true;
}

ResultsTextOptions TFcodruko::Options() const {
  ResultsTextOptions options;
  options.names = m_names->isChecked();
  options.legend = m_legend->isChecked();
  options.localLosses = m_losses->isChecked();
  options.pumps = m_pumps->isChecked();
  options.connections = m_connections->isChecked();
  // Taken at each call and not when the window is built, since the window is kept between reports
  // and may stay in use past midnight.
  options.date = CurrentLocalDate();
  return options;
}

std::optional<std::string> TFcodruko::ChooseResultsFile() {
  FileDialogRequest request;
  request.title = kResultsFileDialogTitle;
  request.filterIndex = 1;
  request.fileName = m_lastFile;
  request.defaultExtension = "TXT";
  request.filter = kResultsFileFilter;
  std::optional<std::string> path = m_files.Save(request);
  // A cancelled dialog leaves the old name in place. The text export and the GRADEX export share
  // m_lastFile, so the name used for one is proposed for the other.
  if (path) m_lastFile = *path;
  return path;
}

// The print dialog starts with the orientation chosen for the last printout and keeps the
// one chosen now for the next.
bool TFcodruko::ChoosePrinter(QPrinter& printer, const char* jobTitle) {
  printer.setDocName(Q(jobTitle));
  printer.setPageOrientation(m_orientation);
  if (!m_choosePrinter(printer)) return false;
  // Read back only after the user agreed: with Portrait kept, choosing Landscape and then
  // cancelling leaves Portrait for the next printout.
  m_orientation = printer.pageLayout().orientation();
  return true;
}

void TFcodruko::PrintResultsClick() {
  // Each job gets a new printer object; of its settings this class carries over only the
  // orientation, through m_orientation.
  QPrinter printer(QPrinter::HighResolution);
  if (!ChoosePrinter(printer, kResultsJobTitle)) return;
  if (!qtdraw::PrintResultsTable(printer, m_doc, Options(), m_dataFile()))
    m_dialogs.Error(kPrintStartError);
}

void TFcodruko::SaveTextClick() {
  const std::optional<std::string> path = ChooseResultsFile();
  if (!path) return;
  // No result is checked here, unlike with the print functions: the export gets m_dialogs to speak
  // to the user itself.
  ExportResultsText(m_doc, Options(), *path, m_dialogs);
}

void TFcodruko::ExpDoGRADEXClick() {
  const std::optional<std::string> path = ChooseResultsFile();
  if (!path) return;
  // The range passed on covers both the heads and the terrain. Heads from 110 to 150 over terrain
  // from 95 to 120 give 95 to 150.
  const double lowest = std::min(m_doc.calc.LowestHead, m_doc.analysis.TerrainMin);
  const double highest = std::max(m_doc.calc.HighestHead, m_doc.analysis.TerrainMax);
  ExportGradex(m_doc, *path, lowest, highest, m_dialogs);
}

void TFcodruko::PrintPipesClick() {
  QPrinter printer(QPrinter::HighResolution);
  if (!ChoosePrinter(printer, kPipeSummaryJobTitle)) return;
  if (!qtdraw::PrintPipeSummary(printer, m_doc)) m_dialogs.Error(kPrintStartError);
}

void TFcodruko::PrintDataClick() {
  QPrinter printer(QPrinter::HighResolution);
  if (!ChoosePrinter(printer, kDataJobTitle)) return;
  if (!qtdraw::PrintDataTable(printer, m_doc, m_dataFile())) m_dialogs.Error(kPrintStartError);
}

void TFcodruko::ResultsToClipboardClick() {
  // The image replaces whatever the clipboard held. It is drawn with the boxes as they are ticked
  // now.
  QApplication::clipboard()->setImage(
      qtdraw::ResultsImage(m_doc, Options(), m_dataFile(), ScreenWidth()));
}

void TFcodruko::PipesToClipboardClick() {
  QApplication::clipboard()->setImage(qtdraw::PipeSummaryImage(m_doc, ScreenWidth()));
}

}  // namespace telva
