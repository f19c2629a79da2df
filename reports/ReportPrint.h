// The printouts of the report chooser and of the data page on a paged device (the printer
// chosen in the print dialog, or a PDF file of the batch tool), and their bitmaps for the
// clipboard.
#pragma once

#include "model/Document.h"
#include "reports/ReportPages.h"
#include "reports/ResultsText.h"

#include <QImage>

#include <string>

class QPagedPaintDevice;
class QPrinter;

namespace telva::qtdraw {

// The page setup of a printer or PDF writer: its printable area, its print unit, whether it
// is set to landscape.
PageSetup PageSetupOf(QPagedPaintDevice& device, const std::string& date,
                      const std::string& dataFile);

// Each begins the job on the printer (its document name the job title), renders the pages
// and ends the job also when rendering fails; false when the printer cannot be painted on or
// the rendering failed. The printer keeps the orientation chosen in the print dialog.
bool PrintResultsTable(QPrinter& printer, const Document& doc, const ResultsTextOptions& options,
                       const std::string& dataFile);
bool PrintDataTable(QPrinter& printer, const Document& doc, const std::string& dataFile);
bool PrintPipeSummary(QPrinter& printer, const Document& doc);

// The same pages as A4 portrait PDF files, without a display: a display-less Qt (the
// offscreen platform) is started when no application runs yet. False with a message.
bool WriteResultsPdf(const Document& doc, const ResultsTextOptions& options,
                     const std::string& dataFile, const std::string& path, std::string& error);
bool WriteDataPdf(const Document& doc, const std::string& dataFile, const std::string& path,
                  std::string& error);
bool WritePipeSummaryPdf(const Document& doc, const std::string& path, std::string& error);

// The first page of the results report and the pipe summary (not printing: 90 lines without
// page breaks) in a bitmap `width` wide and round(width·99/70) high, for the clipboard.
QImage ResultsImage(const Document& doc, const ResultsTextOptions& options,
                    const std::string& dataFile, int width);
QImage PipeSummaryImage(const Document& doc, int width);

}  // namespace telva::qtdraw
