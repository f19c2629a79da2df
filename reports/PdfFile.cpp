/*
 * Supplies what a PDF printout needs before painting: a Qt application, built only when the
 * process has none, and a writer with its resolution, titles and page layout set.
 */
#include "reports/PdfFile.h"

#include "reports/TitleBlock.h"

#include <QMarginsF>
#include <QPageSize>

namespace telva::qtdraw {

PrintingApplication::PrintingApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  // Must come before the application is constructed, because Qt picks its platform plugin during
  // construction.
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

}  // namespace telva::qtdraw
