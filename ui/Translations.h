// Qt's own Polish translations: the standard dialogs (files, printing, colours) and the
// context menus of the edits speak the program's language.
#pragma once

class QObject;

namespace telva {

// Installs the translations of Qt's base module for Polish, owned by `owner` (they are
// removed again when it goes). False when the translation files are not installed.
bool InstallQtTranslations(QObject* owner);

}  // namespace telva
