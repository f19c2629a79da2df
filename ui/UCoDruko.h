// The report chooser TFcodruko ("Co drukować?"): what the printed and the text report of the
// last calculated variant contain, and the commands that print or write them, export the
// results to GRADEX and print the pipe summary. Created once with the main window and shown
// modally after a calculation; it keeps its check boxes and the last file name.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "reports/ResultsText.h"

#include <QDialog>
#include <QPageLayout>

#include <functional>
#include <string>

class QCheckBox;
class QPrinter;
class QPushButton;

namespace telva {

class FileChooser;

inline constexpr const char* kResultsFileDialogTitle = "Zapis wyników do pliku";
inline constexpr const char* kResultsFileFilter =
    "Pliki tekstowe [*.txt]|*.TXT|Wszystkie pliki [*.*]|*.*";
inline constexpr const char* kPrintStartError = "Nie można rozpocząć wydruku.";

class TFcodruko : public QDialog {
  Q_OBJECT

public:
  // `dataFile` gives the name of the current data file for the printouts.
  TFcodruko(Document& doc, Dialogs& dialogs, FileChooser& files,
            std::function<std::string()> dataFile, QWidget* parent = nullptr);

  // Shows the dialog modally; refused (false) while there are no results to report.
  bool Open();

  // How the printer is chosen: the print dialog by default; tests set a PDF file instead.
  void SetPrinterChooser(std::function<bool(QPrinter&)> choose) { m_choosePrinter = choose; }

  // The five check boxes.
  ResultsTextOptions Options() const;
  const std::string& LastFileName() const { return m_lastFile; }

  // Handlers, as the buttons run them.
  void PrintResultsClick();
  void SaveTextClick();
  void ExpDoGRADEXClick();
  void PrintPipesClick();
  void ResultsToClipboardClick();
  void PipesToClipboardClick();
  // "Roboczy wydruk danych..." of the calculation page: the print dialog, then the printout.
  void PrintDataClick();

private:
  // The save dialog of the text export and of the GRADEX export; the name is kept.
  std::optional<std::string> ChooseResultsFile();
  // The print dialog on a printer with the job's title; false when cancelled.
  bool ChoosePrinter(QPrinter& printer, const char* jobTitle);

  Document& m_doc;
  Dialogs& m_dialogs;
  FileChooser& m_files;
  std::function<std::string()> m_dataFile;
  std::function<bool(QPrinter&)> m_choosePrinter;
  QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
  std::string m_lastFile;

  QCheckBox* m_names = nullptr;
  QCheckBox* m_legend = nullptr;
  QCheckBox* m_losses = nullptr;
  QCheckBox* m_pumps = nullptr;
  QCheckBox* m_connections = nullptr;
};

}  // namespace telva
