#include "ui/app.h"

#include "calc/number_text.h"
#include "ui/UMain.h"
#include "ui/command_line.h"
#include "ui/display_check.h"
#include "ui/exception_guard.h"
#include "ui/services.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QLocale>

#include <memory>

// The resources live in a static library, so the linker would drop their
// registration unless something names it.
static void InitResources()
{
    Q_INIT_RESOURCE(orvikal);
}

namespace orvikal::ui {

namespace {

constexpr int kWindowFontPixels = 12;
const char* const kWindowFontFamily = "宋体";

// Debian has no "宋体": the Ming face of fonts-arphic-uming first, whose
// bitmaps are crisp at this size, then any other CJK face that may be there.
const QStringList& CjkFaces()
{
    static const QStringList faces = {
        "AR PL UMing CN",    "AR PL UMing TW",      "AR PL SungtiL GB",    "Noto Serif CJK SC", "Noto Sans CJK SC",
        "WenQuanYi Zen Hei", "WenQuanYi Micro Hei", "Droid Sans Fallback", "AR PL UKai CN",
    };
    return faces;
}

}  // namespace

QString ApplicationTitle()
{
    return QStringLiteral("Orvikal运动学计算软件");
}

QFont WindowFont()
{
    QFont font(QString::fromUtf8(kWindowFontFamily));
    font.setPixelSize(kWindowFontPixels);
    font.setStyleStrategy(QFont::NoAntialias);
    // Every property counts as set, so a control given this font keeps it
    // whatever its parent has.
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

void InstallFontSubstitutions()
{
    QFont::insertSubstitutions(QString::fromUtf8(kWindowFontFamily), CjkFaces());
}

bool HasCjkFace()
{
    const QStringList installed = QFontDatabase::families();
    for (const QString& face : CjkFaces()) {
        if (installed.contains(face, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

void ApplyDesktopDecimalSeparator()
{
    SetDecimalSeparator(DecimalSeparatorFor(QLocale::system().decimalPoint().toLocal8Bit().toStdString()));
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
    // The title goes in as the application's name, never as its display
    // name: X11 window captions would get a set display name appended.
    QApplication::setApplicationName(ApplicationTitle());
    app.setWindowIcon(ProgramIcon());
    InstallFontSubstitutions();
    if (!HasCjkFace()) {
        qWarning(
            "No Chinese font face is installed (Debian package fonts-arphic-uming): captions will not be readable");
    }
    ApplyDesktopDecimalSeparator();
}

int RunApplication(int& argc, char** argv)
{
    // Answers on the terminal come before any display is looked for.
    if (WantsCommandLine(argc, argv)) {
        return RunCommandLine(argc, argv);
    }
    if (!DisplayNamed(argc, argv)) {
        ReportNoDisplay();
        return kNoDisplayStatus;
    }
    auto displayGuard = std::make_unique<DisplayConnectionGuard>();
    QApplication app(argc, argv);
    displayGuard.reset();
    if (const int status = CheckWindowArguments(QCoreApplication::arguments()); status != 0) {
        return status;
    }
    MessageBoxService messages;
    QtFileDialogService files;
    QtDesktopService desktop;
    RunGuarded(messages, [&] {
        SetUpApplication(app);
        // The main window builds the About box; both live until the end.
        TFrmMain frmMain({messages, files, desktop});
        frmMain.show();
        QApplication::exec();
    });
    return 0;
}

}  // namespace orvikal::ui
