// telva_screenshots FOLDER [DATA.tlv]: the main window on the example network and catalogues
// (opened as from the command line), every page
// grabbed into FOLDER as PNG, before and after the first calculation. Not a test: it makes
// the pictures of the README and of the review of the window.
#include "ui/Edycja.h"
#include "ui/FileDialogs.h"
#include "ui/GridView.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <string>

namespace {

class FixedFile : public telva::FileChooser {
public:
  explicit FixedFile(std::string path) : m_path(std::move(path)) {}
  std::optional<std::string> Open(const telva::FileDialogRequest&) override { return m_path; }
  std::optional<std::string> Save(const telva::FileDialogRequest&) override { return {}; }

private:
  std::string m_path;
};

void Grab(telva::TEd& window, const QString& folder, const QString& name) {
  QApplication::processEvents();
  QTest::qWait(50);
  window.grab().save(folder + "/" + name + ".png");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setFont(QFont(QStringLiteral("Arial"), 9));
  if (argc < 2) {
    std::fputs("Użycie: telva_screenshots FOLDER [DANE.tlv]\n", stderr);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  const std::string data = argc > 2 ? argv[2] : TELVA_EXAMPLES "/siec-przykladowa.tlv";
  telva::SilentDialogs dialogs;
  FixedFile files(data);
  telva::TEd window(dialogs, files);
  window.resize(1200, 720);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  window.OpenCommandLine({TELVA_EXAMPLES "/rury-pe.rur", TELVA_EXAMPLES "/pompy.pmp", data});
  const char* names[] = {"0-strona-tytulowa",    "1-katalog-rur", "2-katalog-pomp", "3-dane-cz-I",
                         "4-tabela-opisu-sieci", "5-moja-trasa",  "6-obliczenia"};
  for (int page = 0; page < 7; ++page) {
    window.TurnToPage(static_cast<telva::Page>(page));
    Grab(window, folder, names[page]);
  }
  window.CalculateClick(1);
  Grab(window, folder, "6-obliczenia-wyniki");
  window.TurnToPage(telva::Page::NetworkTable);
  Grab(window, folder, "4-tabela-opisu-sieci-wyniki");
  // The ellipsis button over a local-loss cell, the hint of its column in the status bar.
  window.GridView()->SetCurrentCell(3, telva::Grid::LocalLosses);
  window.GridView()->scrollTo(window.GridView()->currentIndex());
  emit window.GridView()->HintChanged(telva::GridColumnHints()[telva::Grid::LocalLosses]);
  Grab(window, folder, "4-tabela-opisu-sieci-wielokropek");
  window.Doc().flags = telva::StateFlags{};
  return 0;
}
