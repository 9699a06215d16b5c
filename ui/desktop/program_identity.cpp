#include "ui/desktop/program_identity.h"

#include "ui/desktop/fonts.h"
#include "ui/desktop/qt_translations.h"
#include "ui/locale/decimal_symbol.h"

#include <QApplication>
#include <QLocale>

// The resources live in a static library, so the linker would drop their
// registration unless something names it.
static void InitResources()
{
    Q_INIT_RESOURCE(orvikal);
}

namespace orvikal::ui {

QString ApplicationTitle()
{
    return QStringLiteral("Orvikal运动学计算软件");
}

QIcon ProgramIcon()
{
    // Pictures rendered from the vector icon: loading them needs no SVG
    // support at start-up.
    QIcon icon;
    for (const int size : {16, 32, 48, 128}) {
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/orvikal.png").arg(size), QSize(size, size));
    }
    return icon;
}

void SetUpApplication(QApplication& app)
{
    InitResources();
    // The title is no name of the application's: X11 would take it, raw
    // UTF-8, for the windows' class, and a display name would be appended to
    // every caption. Error boxes take it from ApplicationTitle().
    QApplication::setApplicationName(QLatin1String(kApplicationName));
    QGuiApplication::setDesktopFileName(QLatin1String(kDesktopFileName));
    app.setWindowIcon(ProgramIcon());
    InstallQtTranslations(app, QLocale::system());
    InstallFontSubstitutions();
    ApplyDesktopDecimalSeparator();
}

}  // namespace orvikal::ui
