#include "ui/desktop/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace orvikal::ui {

bool InstallQtTranslations(QCoreApplication& app, const QLocale& language)
{
    // "qt" is the catalogue that pulls in qtbase and the other modules' ones.
    auto* translator = new QTranslator(&app);
    if (!translator->load(language, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace orvikal::ui
