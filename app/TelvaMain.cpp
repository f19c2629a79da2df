// telva: the desktop program. Creates the main window, opens the files named on the command
// line and runs the event loop.
#include "ui/Edycja.h"
#include "ui/FileDialogs.h"
#include "ui/QtDialogs.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QFont>
#include <QLocale>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TELVA"));
  QApplication::setFont(QFont(QStringLiteral("Arial"), 9));
  // Qt's dialogs name the types of files in Polish whatever the environment's locale.
  QLocale::setDefault(telva::PolishLocale());
  if (!telva::InstallQtTranslations(&app)) {
    std::fprintf(stderr,
                 "Brak polskich tłumaczeń okien standardowych Qt (qt6-translations-l10n).\n");
  }

  telva::QtDialogs dialogs;
  telva::QtFileChooser files(nullptr, QApplication::applicationDirPath().toStdString());
  telva::TEd window(dialogs, files);
  dialogs.SetParent(&window);
  files.SetParent(&window);
  window.show();

  std::vector<std::string> args;
  const QStringList arguments = QApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) args.push_back(arguments[i].toStdString());
  window.OpenCommandLine(args);
  return QApplication::exec();
}
