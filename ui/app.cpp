#include "ui/app.h"

#include "calc/number_text.h"
#include "ui/UMain.h"
#include "ui/command_line.h"
#include "ui/display_check.h"
#include "ui/exception_guard.h"
#include "ui/qt_translations.h"
#include "ui/services.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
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

// The faces of fonts-arphic-uming, which carry hand-drawn bitmaps from 11 to
// 16 pixels: the window's 12, and 15 for a desktop scaled to 125 %.
bool IsBitmapFace(const QString& family)
{
    return family.startsWith(QStringLiteral("AR PL UMing"), Qt::CaseInsensitive);
}

constexpr int kSmallestBitmap = 11;
constexpr int kLargestBitmap = 16;

bool HasBitmapsAt(qreal devicePixels)
{
    const int whole = qRound(devicePixels);
    return qFuzzyCompare(devicePixels, static_cast<qreal>(whole)) && whole >= kSmallestBitmap &&
           whole <= kLargestBitmap;
}

}  // namespace

QString ApplicationTitle()
{
    return QStringLiteral("Orvikal运动学计算软件");
}

QFont WindowFont(qreal devicePixelRatio)
{
    QFont font(QString::fromUtf8(kWindowFontFamily));
    font.setPixelSize(kWindowFontPixels);
    // Where no bitmap exists for the device size the outlines are drawn, and
    // without anti-aliasing they lose the strokes that tell "l" from "1".
    if (HasBitmapsAt(kWindowFontPixels * devicePixelRatio) && IsBitmapFace(QFontInfo(font).family())) {
        font.setStyleStrategy(QFont::NoAntialias);
    }
    // Every property counts as set, so a control given this font keeps it
    // whatever its parent has.
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

QFont WindowFont()
{
    // One font for every screen: on a desktop that mixes ratios the text
    // stays smooth on the scaled screens rather than broken on them.
    return WindowFont(qGuiApp->devicePixelRatio());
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

void WarnWhenNoChineseFace(MessageService& messages)
{
    if (HasCjkFace()) {
        return;
    }
    ShowHint(messages, QStringLiteral("没有安装中文字体，中文文字无法显示：请安装Debian软件包fonts-arphic-uming。\r\n"
                                      "No Chinese font is installed, so the Chinese captions cannot be shown: "
                                      "install the Debian package fonts-arphic-uming."));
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
        WarnWhenNoChineseFace(messages);
        QApplication::exec();
    });
    return 0;
}

}  // namespace orvikal::ui
