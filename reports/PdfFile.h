// What every printout written as a PDF file needs: a Qt application to paint with (made
// offscreen when the batch tool prints without one) and an A4 page set up the same way.
#pragma once

#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>

#include <memory>
#include <string>

namespace telva::qtdraw {

// The application a printout is painted with: the running one, or an offscreen one made for
// the printout and kept while this object lives.
class PrintingApplication {
public:
  PrintingApplication();
  PrintingApplication(const PrintingApplication&) = delete;
  PrintingApplication& operator=(const PrintingApplication&) = delete;

private:
  // QGuiApplication keeps references to its arguments.
  int m_argc = 1;
  char m_name[11] = "telva-calc";
  char* m_argv[2] = {m_name, nullptr};
  std::unique_ptr<QGuiApplication> m_app;
};

// A4 in the given orientation, 600 dpi, 5 mm margins, the job title and the identification
// line as the document's creator.
void SetUpPdfPage(QPdfWriter& writer, const char* jobTitle, QPageLayout::Orientation orientation);

// "Nie można zapisać pliku <path>: <reason>." for a PDF file the writer could not open, the
// reason found from the file and its folder.
std::string PdfWriteFailure(const std::string& path);

}  // namespace telva::qtdraw
