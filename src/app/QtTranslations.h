#pragma once
// Qt's own texts (the file dialogs' buttons and labels, the edit fields' context menus) in
// the user's language, from the translations that come with Qt. The program's own texts
// are set where they are used and are never translated.
#include <QLocale>

namespace quorix {

// Loads Qt's translation for `locale` (qtbase_*.qm from Qt's translations folder) and
// installs it in the application, in place of one installed before. False when there is
// none for that language (English stays), as for an English locale.
bool InstallQtTranslations(const QLocale& locale = QLocale::system());

} // namespace quorix
