// The window's own colours over the light palette and a dark one (Fusion
// with a dark colour scheme): the part-read ground under the list text, and
// the pictures' ground, text and marks, on screen and in a saved PNG.
#include "ui/views/centroid_view.h"
#include "ui/views/torque_view.h"
#include "window_test_support.h"

#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace orvikal;
using namespace orvikal::ui;

namespace {

// WCAG 2's relative luminance and contrast ratio, written out here so the
// figures do not lean on the program's own arithmetic.
double Channel(int value)
{
    const double c = value / 255.0;
    // Values 0 to 10 take the straight branch and the rest the power curve, so 53 becomes about
    // 0.036 and 255 becomes 1.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(QRgb c)
{
    // The weights add up to 1, so black gives 0 and white gives 1; alpha plays no part.
    return 0.2126 * Channel(qRed(c)) + 0.7152 * Channel(qGreen(c)) + 0.0722 * Channel(qBlue(c));
}
double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // Ordering by luminance makes the argument order irrelevant and keeps the result between 1 and
    // 21. White on the dark palette's base (42, 42, 42) gives 1.05 / 0.073, about 14.4.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette DarkPalette()
{
    // Setting a role without naming a colour group covers active, inactive and disabled alike, so
    // the colours measured do not depend on window focus.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(42, 42, 42));
    dark.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::ToolTipBase, QColor(53, 53, 53));
    dark.setColor(QPalette::ToolTipText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    dark.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    return dark;
}

// The strongest contrast any pixel of an area has against `ground`: a
// caption or a tick label is read by its full-ink pixels.
double MostContrast(const QImage& picture, const QRect& area, QRgb ground)
{
    // 1.0 is the lowest ratio possible, so an area that misses the picture altogether returns 1.0
    // and fails the callers' limits.
    double most = 1.0;
    // Areas come in widget coordinates but pixels are read in device ones: at ratio 2, a 100 by 16
    // area covers 200 by 32 pixels. Clipping keeps pixel() inside the image.
    const QRect device = QRect(area.topLeft() * picture.devicePixelRatio(), area.size() * picture.devicePixelRatio())
                             .intersected(picture.rect());
    for (int y = device.top(); y <= device.bottom(); ++y) {
        for (int x = device.left(); x <= device.right(); ++x) {
            most = std::max(most, Contrast(picture.pixel(x, y), ground));
        }
    }
    return most;
}

}  // namespace

class PaletteTest : public test::WindowTest {
    Q_OBJECT

private:
    // Holds the PNG saved by the last test, and is deleted with its contents when the test object
    // goes.
    QTemporaryDir folder_;

    // The lookup is by object name and dereferenced at once, so UsePalette must have made the
    // window first.
    CentroidView& Centroid() const { return *frm_->findChild<CentroidView*>("ViewCentroid"); }
    TorqueView& Torques() const { return *frm_->findChild<TorqueView*>("ViewDintSum"); }
    void UsePalette(const QString& scheme)
    {
        // The palette is set before MakeWindow so that the widgets are built under it. Any scheme
        // but "dark" gets the current style's standard palette.
        QApplication::setPalette(scheme == "dark" ? DarkPalette() : QApplication::style()->standardPalette());
        MakeWindow();
        ShowWindow();
    }
    static void Settle()
    {
        // Several rounds give work that one handler posts for later its turn before a test looks
        // at the result.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
        }
    }
    static void Schemes()
    {
        // The column's name and type must match the QFETCH in the tests that share these rows.
        QTest::addColumn<QString>("scheme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }

private:
    void PrepareCase() override
    {
        // The style has to be in place before UsePalette asks it for its standard palette. The
        // application takes ownership of the new style.
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QVERIFY(folder_.isValid());
    }
    // Each test makes its window under the palette it sets first.
    void PrepareWindow() override {}
    // The palette belongs to the whole application, so a dark one would otherwise carry over into
    // the next test.
    void TidyAfter() override { QApplication::setPalette(QApplication::style()->standardPalette()); }

private slots:

    void PartReadGroundKeepsTheTextReadable_data() { Schemes(); }
    void PartReadGroundKeepsTheTextReadable()
    {
        QFETCH(QString, scheme);
        UsePalette(scheme);
        for (const char* name : {"MemoM", "MemoJu"}) {
            QPlainTextEdit& box = *Memo(name);
            frm_->ActivatePage(PageOf(&box));
            // One text serves both boxes: "1,2" is part-read in MemoM and "abc" in MemoJu, so each
            // has a mark to measure.
            box.setPlainText("1,2\nabc");
            Settle();
            QVERIFY(!box.extraSelections().isEmpty());
            const QRgb ground = box.extraSelections().first().format.background().color().rgb();
            const QRgb text = box.palette().color(QPalette::Text).rgb();
            const QRgb base = box.palette().color(QPalette::Base).rgb();
            const double ratio = Contrast(ground, text);
            // The mask drops the alpha byte, leaving six hex digits for the log.
            qInfo("%s %s: part-read ground #%06x under text #%06x: %.2f:1", qPrintable(scheme), name,
                  ground & 0xffffffu, text & 0xffffffu, ratio);
            QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
            // A mark that shows: not the box's own ground.
            QVERIFY(ground != base);
            // Red must be strictly the largest channel under either scheme, so the mark keeps its
            // hue and is not merely a lighter or darker grey.
            QVERIFY(qRed(ground) > qGreen(ground) && qRed(ground) > qBlue(ground));
        }
    }

    void APaletteChangedWhileShownRetintsTheMarks()
    {
        UsePalette("light");
        QPlainTextEdit& box = *Memo("MemoM");
        frm_->ActivatePage(PageOf(&box));
        box.setPlainText("1,2");
        Settle();
        // Kept as a copy, so it still holds the old tint once the selections are rebuilt.
        const QColor light = box.extraSelections().first().format.background().color();
        // The text is not touched after this, so a new tint can come only from the palette change.
        QApplication::setPalette(DarkPalette());
        Settle();
        const QColor dark = box.extraSelections().first().format.background().color();
        QVERIFY(dark != light);
        QVERIFY(Contrast(dark.rgb(), box.palette().color(QPalette::Text).rgb()) >= 4.5);
    }

    void PicturesTakeTheGroundAndTextOfThePalette_data() { Schemes(); }
    void PicturesTakeTheGroundAndTextOfThePalette()
    {
        QFETCH(QString, scheme);
        UsePalette(scheme);
        Memo("MemoM")->setPlainText("1,0,0,1\n0,2,0,2\n0,0,3,3\n");
        Click("BtnCalcArrayM");
        Memo("MemoJu")->setPlainText("10\n-15\n25\n30\n");
        Click("BtnCalcTotalJuArgs");
        // The casts give both list entries one pointer type, which the braced list needs.
        for (PlotView* view : {static_cast<PlotView*>(&Centroid()), static_cast<PlotView*>(&Torques())}) {
            frm_->ActivatePage(PageOf(view));
            const QImage picture = view->Picture();
            QVERIFY(!picture.isNull());
            const QRgb ground = view->palette().color(QPalette::Base).rgb();
            // The corner below and right of every plot is bare ground.
            QCOMPARE(picture.pixel(picture.width() - 1, picture.height() - 1) | 0xff000000u, ground | 0xff000000u);
            // The caption and the tick labels read as text.
            const int line = view->fontMetrics().height();
            const double caption = MostContrast(picture, QRect(0, 0, view->width() / 3, line), ground);
            const double ticks = MostContrast(picture, QRect(0, line + 8, 24, view->height() - 2 * line - 16), ground);
            qInfo("%s %s: caption %.2f:1, tick labels %.2f:1", qPrintable(scheme), qPrintable(view->objectName()),
                  caption, ticks);
            QVERIFY2(caption >= 4.5, qPrintable(QString::number(caption)));
            QVERIFY2(ticks >= 4.5, qPrintable(QString::number(ticks)));
        }
        // The marks stand out from the ground as lines and shapes must.
        TorqueView& torques = Torques();
        const QImage bars = torques.Picture();
        const QRgb ground = torques.palette().color(QPalette::Base).rgb();
        for (const auto& [line, value] : {std::pair{0, 5.0}, std::pair{1, -7.0}}) {
            const QPoint at =
                (QPointF(torques.LinePixel(line), torques.ValuePixel(value)) * bars.devicePixelRatio()).toPoint();
            const double ratio = Contrast(bars.pixel(at), ground);
            QVERIFY2(ratio >= 3.0, qPrintable(QString::number(ratio)));
        }
    }

    void TheSavedPictureIsTheOneOnScreen()
    {
        UsePalette("dark");
        Memo("MemoJu")->setPlainText("10\n-15\n25\n30\n");
        Click("BtnCalcTotalJuArgs");
        TorqueView& view = Torques();
        const QString path = folder_.filePath("dark.png");
        // The answer must be queued before SavePicture runs, and it names the path read back
        // below.
        services_->files.answers.emplace_back(FileDialogState{path, 0});
        view.SavePicture();
        QImage saved(path, "PNG");
        QVERIFY(!saved.isNull());
        // Both images go to one format without alpha, because QImage's comparison treats differing
        // formats as unequal.
        const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32).size(), shown.size());
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), shown);
    }
};

// Supplies main with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(PaletteTest)
#include "palette_test.moc"
