#include "reports/PdfFile.h"

#include "files/TextFile.h"
#include "reports/TitleBlock.h"

#include <QMarginsF>
#include <QPageSize>

#include <cerrno>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace telva::qtdraw {

PrintingApplication::PrintingApplication() {
  if (QCoreApplication::instance() != nullptr) return;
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

namespace {

// Why a file cannot be created or replaced at `path`: the errno of the first step that fails.
int WriteObstacle(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (access(path.c_str(), W_OK) != 0) return errno;
  }
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();
  if (stat(folder.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  if (access(folder.c_str(), W_OK | X_OK) != 0) return errno;
  return 0;
}

}  // namespace

std::string PdfWriteFailure(const std::string& path) {
  const int err = WriteObstacle(path);
  std::string reason;
  if (err == ENOENT) {
    reason = "folder, w którym miał się znaleźć, nie istnieje";
  } else if (err != 0) {
    reason = SystemErrorReason(err);
  } else {
    reason = "nie udało się utworzyć pliku PDF";
  }
  return "Nie można zapisać pliku " + path + ": " + reason + ".";
}

}  // namespace telva::qtdraw
