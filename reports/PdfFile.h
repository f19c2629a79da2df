// What every printout written as a PDF file needs: a Qt application to paint with (made
// offscreen when the batch tool prints without one), an A4 page set up the same way, and the
// file written as every output file is.
#pragma once

#include <QBuffer>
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

// A PDF painted into memory and then written whole by WriteFileAtomically: a printout that
// fails leaves the file as it was, a link's target is replaced, a FIFO or a device is written
// into, a read-only file is refused.
class PdfFile {
public:
  // The page of SetUpPdfPage.
  PdfFile(const char* jobTitle, QPageLayout::Orientation orientation);
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  QPdfWriter& Writer() { return m_writer; }
  // Once the painter has ended: the PDF written to `path`; false with a Polish message.
  bool Save(const std::string& path, std::string& error);

private:
  QBuffer m_buffer;
  QPdfWriter m_writer{&m_buffer};
};

}  // namespace telva::qtdraw
