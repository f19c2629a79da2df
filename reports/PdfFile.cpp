/*
 * Handles the Qt side of PDF printing: an application object to paint under, a shared page setup,
 * and a writer whose bytes collect in memory until Save passes them on to be written in one go.
 */
#include "reports/PdfFile.h"

#include "files/TextFile.h"
#include "reports/TitleBlock.h"

#include <QMarginsF>
#include <QPageSize>

namespace telva::qtdraw {

PrintingApplication::PrintingApplication() {
  // Qt allows one application object at a time, so a running one is used and m_app stays empty.
  if (QCoreApplication::instance() != nullptr) return;
  // QGuiApplication picks its platform while it is constructed, so this has to come first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
}

void SetUpPdfPage(QPdfWriter& writer, const char* jobTitle, QPageLayout::Orientation orientation) {
  writer.setResolution(600);
  writer.setTitle(QString::fromUtf8(jobTitle));
  writer.setCreator(QString::fromUtf8(kIdentificationLine));
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation,
                                   QMarginsF(5.0, 5.0, 5.0, 5.0), QPageLayout::Millimeter));
}

PdfFile::PdfFile(const char* jobTitle, QPageLayout::Orientation orientation) {
  // The writer paints into an open device only.
  m_buffer.open(QIODevice::WriteOnly);
  SetUpPdfPage(m_writer, jobTitle, orientation);
}

bool PdfFile::Save(const std::string& path, std::string& error) {
  const QByteArray& bytes = m_buffer.data();
  return WriteFileAtomically(
      path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error);
}

}  // namespace telva::qtdraw
