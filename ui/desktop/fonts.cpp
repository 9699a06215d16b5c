#include "ui/desktop/fonts.h"

#include "ui/desktop/message_service.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>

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

}  // namespace orvikal::ui
