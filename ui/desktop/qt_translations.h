// Qt's own texts (file dialog, context menus, standard buttons) in the
// desktop's language.
#pragma once

class QCoreApplication;
class QLocale;

namespace orvikal::ui {

// Loads and installs Qt's translations for the language, from the folder the
// Qt libraries were built to read them from (Debian: qt6-translations-l10n).
// Returns false, changing nothing, where there are none for it.
bool InstallQtTranslations(QCoreApplication& app, const QLocale& language);

}  // namespace orvikal::ui
