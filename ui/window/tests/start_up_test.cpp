// What start-up makes of the desktop around the program: its name and
// launcher, Qt's own texts in the desktop's language, the window font's
// smoothing, and the warning when no Chinese face is installed. ctest runs
// it on an ordinary English desktop, on a Chinese one and on one without any
// Chinese face; ORVIKAL_TEST_DESKTOP says which ("english", "chinese",
// "no-chinese-face").
#include "window_test_support.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>

#include <memory>

using namespace orvikal::ui;

namespace {

// Sets the application up once in initTestCase and then reads back what that left behind: names,
// translated texts, fonts and the missing-font message. The expected answers follow from desktop_,
// so the same tests run on each desktop with different outcomes. HasChinese decides whether a text
// was translated, and DesktopEntryKey reads the launcher file the names have to agree with. The
// last test opens a real window with recorded services to show that it paints and reports nothing.
bool HasChinese(const QString& text)
{
    // One character in the range is enough: 中 is 0x4E2D and counts, while the & of a mnemonic does
    // not.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

// Returns the first line's value for the key, an empty string when the key is absent and a marker
// text when the file cannot be opened, so a failed comparison shows which of the two happened.
QString DesktopEntryKey(const QString& key)
{
    QFile entry(QStringLiteral(ORVIKAL_DESKTOP_ENTRY));
    if (!entry.open(QIODevice::ReadOnly)) {
        return QStringLiteral("<no desktop entry>");
    }
    for (const QByteArray& line : entry.readAll().split('\n')) {
        // The equals sign is part of the match, so a longer key that merely begins with this one
        // is passed over.
        if (line.startsWith(key.toUtf8() + '=')) {
            // Skips the key and its equals sign, 14 + 1 characters for StartupWMClass. The key
            // must be ASCII, since its length is counted in characters and the line in bytes.
            return QString::fromUtf8(line.mid(key.size() + 1));
        }
    }
    return {};
}

}  // namespace

class StartUpTest : public QObject {
    Q_OBJECT

private:
    QString desktop_ = qEnvironmentVariable("ORVIKAL_TEST_DESKTOP");
    // Used by the font warning test alone; the window test has a recorder of its own, so neither
    // sees the other's messages.
    test::MessageRecorder messages_;

private slots:
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariableIsSet("ORVIKAL_TEST_DESKTOP"), "run through ctest, which sets up the desktop");
        // QTEST_MAIN has already created the application. The tests below rely on this one call
        // and do not repeat it.
        SetUpApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    }

    void TheLauncherKnowsTheWindowsByAnAsciiClass()
    {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Orvikal"));
        QCOMPARE(DesktopEntryKey("StartupWMClass"), QCoreApplication::applicationName());
        // Qt holds the desktop file name without its suffix, so the suffix is added before
        // comparing.
        QCOMPARE(QGuiApplication::desktopFileName() + ".desktop", QFileInfo(ORVIKAL_DESKTOP_ENTRY).fileName());
        // The title stays the error boxes' caption.
        QCOMPARE(ApplicationTitle(), QStringLiteral("Orvikal运动学计算软件"));
    }

    void QtsOwnTextsSpeakTheDesktopsLanguage()
    {
        const bool chinese = desktop_ == "chinese";
        QLineEdit edit;
        // The caller owns this menu. Declared after the edit, it is destroyed before it.
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        const QString undo = menu->actions().value(0)->text();
        QCOMPARE(HasChinese(undo), chinese);
        if (!chinese) {
            // Only the start is compared, as the action's text may go on with its shortcut.
            QVERIFY2(undo.startsWith(QStringLiteral("&Undo")), qPrintable(undo));
        }
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(HasChinese(buttons.button(QDialogButtonBox::Cancel)->text()), chinese);
    }

    void TheBitmapFaceIsAliasedOnlyAtItsOwnPixelSizes_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("bitmaps");  // the face has a bitmap for 12 pixels at this ratio
        QTest::newRow("100 %: 12 px") << 1.0 << true;
        QTest::newRow("125 %: 15 px") << 1.25 << true;
        QTest::newRow("133 %: 16 px") << 4.0 / 3.0 << true;
        QTest::newRow("110 %: 13.2 px") << 1.1 << false;
        QTest::newRow("150 %: 18 px") << 1.5 << false;
        QTest::newRow("200 %: 24 px") << 2.0 << false;
    }
    void TheBitmapFaceIsAliasedOnlyAtItsOwnPixelSizes()
    {
        QFETCH(qreal, ratio);
        QFETCH(bool, bitmaps);
        // The font stays at 12 pixels for every ratio and only the smoothing changes: at 1.5 those
        // 12 become 18 on the screen, which has no bitmap.
        const QFont font = WindowFont(ratio);
        QCOMPARE(font.family(), QStringLiteral("宋体"));
        QCOMPARE(font.pixelSize(), 12);
        // Without the Ming face there are no bitmaps to keep sharp.
        bitmaps = bitmaps && desktop_ != "no-chinese-face";
        QCOMPARE((font.styleStrategy() & QFont::NoAntialias) != 0, bitmaps);
    }

    void WithoutAChineseFaceTheUserIsToldOnceWhatToInstall()
    {
        const bool faceless = desktop_ == "no-chinese-face";
        QCOMPARE(HasCjkFace(), !faceless);
        WarnWhenNoChineseFace(messages_);
        if (!faceless) {
            QVERIFY(messages_.shown.empty());
            return;
        }
        QCOMPARE(messages_.shown.size(), std::size_t{1});
        const test::ShownMessage& shown = messages_.shown[0];
        QCOMPARE(shown.text, QStringLiteral("没有安装中文字体，中文文字无法显示：请安装Debian软件包fonts-arphic-uming。\r\n"
                                            "No Chinese font is installed, so the Chinese captions cannot be shown: "
                                            "install the Debian package fonts-arphic-uming."));
        QCOMPARE(shown.caption, QStringLiteral("系统提示System Hint"));
        QCOMPARE(shown.kind, MessageKind::Warning);
    }

    void TheWindowRunsOnEveryOneOfTheseDesktops()
    {
        // Declared before the window so that it outlives the window that uses it.
        test::RecordedServices services;
        TFrmMain frm(services.Services());
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        QTest::keyClick(&frm, Qt::Key_Tab);
        // Grabbing renders the window and its visible children into a pixmap, so their painting
        // code runs even offscreen.
        QVERIFY(!frm.grab().isNull());
        QVERIFY(services.messages.shown.empty());
    }
};

QTEST_MAIN(StartUpTest)
#include "start_up_test.moc"
