/*
 * Loads qtbase_pl from Qt's own translations folder and installs it in the application; if loading
 * fails, the translator is deleted and false returned.
 */
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace telva {

bool InstallQtTranslations(QObject* owner) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(owner);
  if (!translator->load(QStringLiteral("qtbase_pl"), folder)) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace telva
