// What the list groups show beside their results after a calculation: the
// part-read line, the centroid view and the torque view.
#include "test_files.h"
#include "ui/views/centroid_view.h"
#include "ui/views/torque_view.h"
#include "ui/window/list_results.h"
#include "window_test_support.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <random>

using namespace orvikal;
using namespace orvikal::ui;
using orvikal::ui::test::DialogKind;

namespace {

// The cases calculate a list through the window's own buttons and then judge the picture its view
// has drawn, by the colour of single pixels. The view itself says where a point, bar or sum should
// lie, the helpers here read that pixel at any screen scaling, and the colour tests tell which
// kind of mark is there. Where no exact pixel is known, StructureOf measures how much of an area
// is inked and how varied it is. A calculation has to come first, because the views hold no
// picture until one has succeeded. Other cases cover the part-read line, the keyboard, the context
// menu and saving as PNG.
bool IsWhite(QRgb c)
{
    return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245;
}
// The limits are differences between channels, so pale and dark blues both pass while greys and
// white, with equal channels, fail. (100, 130, 200) passes: 200 is above 160 on both counts.
bool IsBluish(QRgb c)
{
    return qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 30;
}
// Red has to lead both other channels by more than 80: (200, 60, 60) passes, as 200 is above 140.
bool IsReddish(QRgb c)
{
    return qRed(c) > qGreen(c) + 80 && qRed(c) > qBlue(c) + 80;
}
// Absolute limits, unlike the two tests above. They do not exclude IsReddish: (230, 140, 30)
// passes both, since 230 is above 140 + 80 and above 30 + 80.
bool IsOrange(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) > 100 && qBlue(c) < 90;
}

// The colour of a widget pixel in a picture drawn at any pixel ratio.
QRgb PixelAt(const QImage& picture, QPointF at)
{
    // QImage::pixel counts device pixels and ignores the pixel ratio, so the position is scaled
    // first and then rounded. At ratio 2, (10.3, 4) becomes (20.6, 8) and reads pixel (21, 8). The
    // position must lie inside the picture.
    const QPoint device = (at * picture.devicePixelRatio()).toPoint();
    return picture.pixel(device);
}

// Any of the pixels within `radius` of `at` that `test` accepts.
template <typename Test>
bool NearPixel(const QImage& picture, QPointF at, int radius, Test test)
{
    // The steps are in widget units, so radius 1 tries 9 positions, and at ratio 2 they lie two
    // device pixels apart.
    for (int dx = -radius; dx <= radius; ++dx) {
        for (int dy = -radius; dy <= radius; ++dy) {
            if (test(PixelAt(picture, at + QPointF(dx, dy)))) {
                return true;
            }
        }
    }
    return false;
}

// The share of pixels in a rectangle that are not white, and how many
// distinct colours it holds: a blank or one-colour picture fails both.
struct Structure {
    // From 0 for all white to 1 for no white at all.
    double inked = 0;
    int colours = 0;
};
Structure StructureOf(const QImage& picture, const QRectF& area)
{
    // Exact colours are counted, so the blended shades along a smoothed edge each add one.
    QSet<QRgb> colours;
    int inked = 0;
    int all = 0;
    // The area comes in widget units; it is scaled to device pixels and cut to the picture, so
    // that the loops below read no pixel outside it. An 80 by 80 area at ratio 2 covers 160 by 160
    // pixels.
    const QRect device = QRectF(area.topLeft() * picture.devicePixelRatio(), area.size() * picture.devicePixelRatio())
                             .toRect()
                             .intersected(picture.rect());
    // QRect's bottom() and right() are the last row and column inside it, hence <=. For an empty
    // rectangle they lie before top() and left(), and nothing is read.
    for (int y = device.top(); y <= device.bottom(); ++y) {
        for (int x = device.left(); x <= device.right(); ++x) {
            const QRgb c = picture.pixel(x, y);
            colours.insert(c);
            inked += IsWhite(c) ? 0 : 1;
            ++all;
        }
    }
    // With no pixel read, the share is given as 0 instead of dividing by zero.
    return {all > 0 ? static_cast<double>(inked) / all : 0.0, static_cast<int>(colours.size())};
}

}  // namespace

// Qt Test runs the private slots as test cases, and a slot named with _data fills the table for
// the case of the same name. Helpers therefore stay in the plain private sections, or they would
// be run as cases themselves.
class ListPicturesTest : public test::WindowTest {
    Q_OBJECT

private:
    QTemporaryDir folder_;

    // Found by type and object name. The result is dereferenced at once, so the window must exist
    // and the name must match.
    CentroidView& Centroid() const { return *frm_->findChild<CentroidView*>("ViewCentroid"); }
    TorqueView& Torques() const { return *frm_->findChild<TorqueView*>("ViewDintSum"); }
    // Replaces the whole list and presses its button, so a case goes the way a user does. Any memo
    // name other than "MemoM" presses the torque button.
    void Calculate(const QString& memo, const QString& text)
    {
        Memo(memo)->setPlainText(text);
        Click(memo == "MemoM" ? "BtnCalcArrayM" : "BtnCalcTotalJuArgs");
    }

private:
    void PrepareCase() override { QVERIFY(folder_.isValid()); }

private slots:

    void NothingIsDrawnBeforeTheFirstCalculation()
    {
        // The casts give the braced list one element type; two different pointer types would not
        // compile here.
        for (PlotView* view : {static_cast<PlotView*>(&Centroid()), static_cast<PlotView*>(&Torques())}) {
            frm_->ActivatePage(PageOf(view));
            QVERIFY(!view->HasPicture());
            QVERIFY(view->Picture().isNull());
            // Only the group's own background shows through.
            const QImage shown = view->grab().toImage();
            QCOMPARE(StructureOf(shown, view->rect()).colours, 1);
        }
        // The plane switch does not exist yet: findChildren would list hidden buttons too.
        QCOMPARE(Centroid().findChildren<QToolButton*>().size(), 0);
        QVERIFY(Label("LabelPartReadM")->text().isEmpty());
        QVERIFY(Label("LabelPartReadJu")->text().isEmpty());
    }

    void PartReadLineSaysHowManyLinesWereReadInPart_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        // The empty third line is not counted as read in part.
        QTest::newRow("none") << "MemoM"
                              << "1,0,0,1\n0,2,0,2\n\n"
                              << QString();
        // "1,2" holds two of a record's four numbers. One line takes the singular, "line".
        QTest::newRow("one") << "MemoM"
                             << "1,0,0,1\n1,2\n"
                             << QStringLiteral("1 行只读到部分数字 1 line read only in part");
        // The space before the comma makes "1 ,2,3,4" count as read in part, and so does the line
        // of three spaces, unlike the empty line in the first row.
        QTest::newRow("two") << "MemoM"
                             << "1,0,0,1\n1 ,2,3,4\n   \n"
                             << QStringLiteral("2 行只读到部分数字 2 lines read only in part");
        // Neither "abc" nor "10 N*m" is a plain number, yet the expected count is 1, so the two
        // are not treated alike.
        QTest::newRow("torques") << "MemoJu"
                                 << "10\nabc\n\n5\n10 N*m\n"
                                 << QStringLiteral("1 行只读到部分数字 1 line read only in part");
    }
    void PartReadLineSaysHowManyLinesWereReadInPart()
    {
        QFETCH(QString, memo);
        QFETCH(QString, text);
        QFETCH(QString, line);
        Calculate(memo, text);
        // Lines read in part are no error: no message box opens and the label alone tells of them.
        QVERIFY(Messages().shown.empty());
        QCOMPARE(Label(memo == "MemoM" ? "LabelPartReadM" : "LabelPartReadJu")->text(), line);
    }

    void PartReadLineGoesWithTheNextCalculationAndStaysAfterAFailure()
    {
        Calculate("MemoM", "1,0,0,1\n1,2\n");
        const QString oneLine = QStringLiteral("1 行只读到部分数字 1 line read only in part");
        QCOMPARE(Label("LabelPartReadM")->text(), oneLine);
        // An empty list ends in a message before any result is written, so the line still belongs
        // to the last calculation that succeeded.
        Calculate("MemoM", "");  // no data
        QCOMPARE(Label("LabelPartReadM")->text(), oneLine);
        // A zero total mass says so in the note line, for that list alone.
        Calculate("MemoM", "1,0,0,1\n2,0,0,-1\n");
        // The recorder keeps every message: one for the empty list and one for the masses 1 and
        // -1, which add up to 0.
        QCOMPARE(Messages().shown.size(), std::size_t{2});
        QCOMPARE(Label("LabelPartReadM")->text(), QStringLiteral("总质量为 0 Total mass is 0"));
        Calculate("MemoM", "1,0,0,1\n");
        QCOMPARE(Label("LabelPartReadM")->text(), QString());
        // A count of zero has no wording at all, which is why a list read in full leaves the label
        // empty.
        QCOMPARE(PartReadText(0), QString());
    }

    void CentreIsDrawnAtItsPixelWithEqualUnits()
    {
        // Equal masses put the centre midway, at (0, 0, 2.5). The z values differ to show that
        // they play no part in the x–y picture.
        Calculate("MemoM", "-1,-1,0,1\n1,1,5,1\n");
        QVERIFY(Messages().shown.empty());
        CentroidView& view = Centroid();
        QVERIFY(view.HasPicture());
        QCOMPARE(view.CurrentPlane(), Plane::XY);
        const QPointF a = view.PixelOf({-1, -1, 0, 1});
        const QPointF b = view.PixelOf({1, 1, 5, 1});
        const QPointF centre = view.CentrePixel();
        // The projection is linear, so the midpoint of the two points must also be the midpoint of
        // their pixels.
        QCOMPARE(centre, (a + b) / 2);
        // Equal units: the diagonal runs at 45 degrees, y upwards.
        QVERIFY(qAbs(qAbs(b.x() - a.x()) - qAbs(b.y() - a.y())) < 0.01);
        // Widget y grows downwards, so the point with the larger y has the smaller pixel y.
        QVERIFY(b.x() > a.x() && b.y() < a.y());
        QVERIFY(view.rect().contains(a.toPoint()) && view.rect().contains(b.toPoint()));
        const QImage picture = view.Picture();
        // The centre has its own red mark, while the points at both ends are filled blue discs.
        QVERIFY(IsReddish(PixelAt(picture, centre)));
        QVERIFY(IsBluish(PixelAt(picture, a)));
        QVERIFY(IsBluish(PixelAt(picture, b)));
    }

    void NegativeMassesAreHollowDiscs()
    {
        // The total mass is 2 - 1 = 1 and the centre lies at x = (-2 - 1) / 1 = -3, beyond both
        // points, so its red mark does not fall on the discs tested here.
        Calculate("MemoM", "-1,0,0,2\n1,0,0,-1\n");
        QVERIFY(Messages().shown.empty());
        CentroidView& view = Centroid();
        const QImage picture = view.Picture();
        const QPointF positive = view.PixelOf({-1, 0, 0, 2});
        const QPointF negative = view.PixelOf({1, 0, 0, -1});
        QVERIFY(IsBluish(PixelAt(picture, positive)));
        // The middle of the negative disc must hold neither the blue filling nor the red of its
        // outline.
        QVERIFY(!IsBluish(PixelAt(picture, negative)) && !IsReddish(PixelAt(picture, negative)));
        const double ring = view.DiscRadius(-1);
        // The outline is looked for one radius to the right of the disc's middle, with one pixel
        // of tolerance for line width and rounding.
        QVERIFY(NearPixel(picture, negative + QPointF(ring, 0), 1, IsReddish));
        // The area follows |mass|: half the mass, about half the area.
        QVERIFY(view.DiscRadius(2) > view.DiscRadius(-1));
    }

    void ThePlaneSwitchProjectsOnAnotherPlane()
    {
        // The masses add up to 6. The moments are 1 in x, 4 in y and 9 in z, so the centre is
        // (1/6, 2/3, 1.5) and each plane shows it elsewhere.
        Calculate("MemoM", "1,0,0,1\n0,2,0,2\n0,0,3,3\n\n");
        CentroidView& view = Centroid();
        QToolButton* xz = view.PlaneButton(Plane::XZ);
        QVERIFY(xz != nullptr);
        QVERIFY(view.PlaneButton(Plane::XY)->isChecked());
        QCOMPARE(xz->accessibleName(), QStringLiteral("投影平面 x–z Projection plane x–z"));
        const QImage before = view.Picture();
        QTest::mouseClick(xz, Qt::LeftButton);
        QCOMPARE(view.CurrentPlane(), Plane::XZ);
        QVERIFY(xz->isChecked());
        // The click alone redraws the picture; no new calculation is needed.
        QVERIFY(view.Picture() != before);
        // Centre (1/6, 1.5) on x–z: above the point (0, 0, 0) of that plane.
        QVERIFY(view.CentrePixel().y() < view.PixelOf({0, 0, 0, 0}).y());
        QVERIFY(IsReddish(PixelAt(view.Picture(), view.CentrePixel())));
        // Tab reaches the switch right after the calculation button.
        Widget("BtnCalcArrayM")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view.PlaneButton(Plane::XY));
    }

    void TabReachesEachPictureAfterItsPlaneSwitch()
    {
        Calculate("MemoM", "1,0,0,1\n0,2,0,2\n");
        CentroidView& view = Centroid();
        Widget("BtnCalcArrayM")->setFocus(Qt::TabFocusReason);
        // The switch is one stop, its checked plane (arrows move within it).
        const std::vector<QWidget*> expected{view.PlaneButton(Plane::XY), &view};
        for (QWidget* next : expected) {
            // Each Tab goes to the widget that holds the focus now, so a wrong stop fails at its
            // own step.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void TheKeyboardOpensAPicturesMenu_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // Key and modifiers travel through the table as plain int and are cast back where the key
        // is sent.
        QTest::newRow("centroid, Menu key") << "ViewCentroid" << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("centroid, Shift+F10") << "ViewCentroid" << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("torques, Menu key") << "ViewDintSum" << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("torques, Shift+F10") << "ViewDintSum" << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void TheKeyboardOpensAPicturesMenu()
    {
        QFETCH(QString, view);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // Both lists are calculated whichever view the row names, so that each view has a picture.
        Calculate("MemoM", "1,0,0,1\n0,2,0,2\n");
        Calculate("MemoJu", "10\n-15\n");
        auto* picture = qobject_cast<PlotView*>(Widget(view));
        // The page comes to the front first: a widget on a hidden page cannot take the focus, and
        // hasFocus() below would fail.
        frm_->ActivatePage(PageOf(picture));
        picture->setFocus(Qt::TabFocusReason);
        QVERIFY(picture->hasFocus());
        QTest::keyClick(picture, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
        QMenu& menu = picture->ContextMenu();
        // keyClick has returned while the menu is still open, so opening it must not block. A menu
        // run with exec() would hold the test here.
        QVERIFY(menu.isVisible());
        // Over the picture, where the keyboard's user is looking.
        QVERIFY(picture->rect().contains(picture->mapFromGlobal(menu.pos())));
        // Closed first, so that a visible menu after the next key could only have been opened by
        // that key.
        menu.close();
        // F10 alone is the menu bar's, not the picture's.
        QTest::keyClick(picture, Qt::Key_F10);
        QVERIFY(!menu.isVisible());
    }

    void PictureStaysAfterAFailureOrAFault()
    {
        Calculate("MemoM", "1,0,0,1\n0,2,0,2\n");
        // This copy keeps the old pixels even if the view draws again, as QImage detaches when it
        // is written to.
        const QImage before = Centroid().Picture();
        // Two kinds of failure follow: masses that add up to 0, then a list with no data. Each
        // adds one message.
        Calculate("MemoM", "1,0,0,1\n2,0,0,-1\n");
        Calculate("MemoM", "");
        QCOMPARE(Messages().shown.size(), std::size_t{2});
        QCOMPARE(Centroid().Picture(), before);
        Calculate("MemoJu", "10\n5\n");
        const QImage torques = Torques().Picture();
        // Positive and negative infinity have no sum in floating point arithmetic. This fault must
        // leave the torque picture as it was, as the failures above left the centroid's.
        Calculate("MemoJu", "+INF\n-INF\n");
        QCOMPARE(Messages().shown.size(), std::size_t{3});
        QCOMPARE(Torques().Picture(), torques);
    }

    void ALongListIsDrawnAsItsDensity()
    {
        // The fixed seed gives the same list on each run, so the limits below are not left to
        // chance.
        std::mt19937 rng(13);
        std::normal_distribution<double> spread(0.0, 10.0);
        QString text;
        // The <= makes one point more than kMostDiscs, just past the longest list that is still
        // drawn as discs.
        for (std::size_t i = 0; i <= CentroidView::kMostDiscs; ++i) {
            text += QString::number(spread(rng)) + "," + QString::number(spread(rng)) + ",0,1\n";
        }
        Calculate("MemoM", text);
        QVERIFY(Messages().shown.empty());
        CentroidView& view = Centroid();
        QVERIFY(view.DrawsDensity());
        const QImage picture = view.Picture();
        // The crowded middle is dark, and darker than the thin edge.
        const QPointF middle = view.PixelOf({0, 0, 0, 0});
        // Looked for a little off the middle, because the centre of so many evenly spread points
        // falls close to (0, 0) and its red mark could cover that pixel.
        QVERIFY(NearPixel(picture, middle + QPointF(3, 3), 2, IsBluish));
        const Structure structure = StructureOf(picture, QRectF(middle - QPointF(40, 40), QSizeF(80, 80)));
        QVERIFY2(structure.inked > 0.3, qPrintable(QString::number(structure.inked)));
        // Discs or a flat patch would need few colours; a density is drawn in many shades.
        QVERIFY(structure.colours > 8);

        // A short list brings the discs back, so the way of drawing is chosen anew at each
        // calculation.
        Calculate("MemoM", "1,0,0,1\n0,2,0,2\n");
        QVERIFY(!view.DrawsDensity());
    }

    // Loosely, by structure: enough ink and colours in the plot, a caption and
    // tick labels, so a blank or half-drawn picture fails.
    void BothPicturesHaveTheirStructure()
    {
        Calculate("MemoM", "1,0,0,1\n0,2,0,2\n0,0,3,3\n\n");
        Calculate("MemoJu", "10\n-15\n25\n30\n\n");
        for (PlotView* view : {static_cast<PlotView*>(&Centroid()), static_cast<PlotView*>(&Torques())}) {
            const QImage picture = view->Picture();
            QVERIFY(!picture.isNull());
            // The picture is measured in device pixels: a view of 300 by 200 at ratio 2 gives 600
            // by 400.
            QCOMPARE(picture.size(), view->size() * view->devicePixelRatioF());
            const Structure whole = StructureOf(picture, view->rect());
            // The lower limit catches a nearly blank picture, the upper one a picture flooded with
            // colour.
            QVERIFY2(whole.inked > 0.03 && whole.inked < 0.6, qPrintable(QString::number(whole.inked)));
            QVERIFY(whole.colours > 10);
            // The caption line is written.
            QVERIFY(StructureOf(picture, QRectF(0, 0, view->width() / 2.0, 12)).inked > 0.02);
            QVERIFY(!view->accessibleName().isEmpty());
            QVERIFY(!view->accessibleDescription().isEmpty());
        }
    }

    void TorqueBarsRunningSumAndTotal()
    {
        Calculate("MemoJu", "10\n-15\n25\n30\n\n");
        TorqueView& view = Torques();
        QVERIFY(!view.Summarises());
        const QImage picture = view.Picture();
        // Lines count from 0. The first bar reaches from 0 to 10, so the value 5 lies inside it.
        QVERIFY(IsBluish(PixelAt(picture, {view.LinePixel(0), view.ValuePixel(5)})));
        // The second bar hangs down to -15: -7 is inside it, and the mirrored place at 7 must not
        // be orange.
        QVERIFY(IsOrange(PixelAt(picture, {view.LinePixel(1), view.ValuePixel(-7)})));
        QVERIFY(!IsOrange(PixelAt(picture, {view.LinePixel(1), view.ValuePixel(7)})));
        // The running sum ends at the total, 50, marked with a dot.
        QVERIFY(NearPixel(picture, {view.LinePixel(3), view.ValuePixel(50)}, 1, IsReddish));
        QVERIFY(view.ValuePixel(50) < view.ValuePixel(0));  // clockwise is up
        QVERIFY(view.accessibleDescription().contains(QStringLiteral("total 50")));
    }

    // The key below the plot shows each kind of mark, in the marks' colours.
    void TheTorquePictureHasAKeyBelowItsPlot()
    {
        // One torque of each sign, so that both bar colours are in use.
        Calculate("MemoJu", "10\n-15\n");
        TorqueView& view = Torques();
        const QImage picture = view.Picture();
        const qreal line = view.fontMetrics().height();
        // The search starts two text lines below the plot, which keeps the bars and the sum line
        // themselves from being taken for the key.
        const qreal top = view.PlotArea().bottom() + 2 * line;
        bool blue = false;
        bool orange = false;
        bool red = false;
        // Scans a band two text lines high, cut off at the view's lower edge so that PixelAt stays
        // inside the picture.
        for (qreal y = top; y < top + 2 * line && y < view.height(); y += 1) {
            for (qreal x = 0; x < view.width(); x += 1) {
                const QRgb c = PixelAt(picture, {x, y});
                // Each colour may turn up anywhere in the band, so a flag once set stays set.
                blue = blue || IsBluish(c);
                orange = orange || IsOrange(c);
                red = red || IsReddish(c);
            }
        }
        QVERIFY(blue && orange && red);
    }

    void ALongTorqueListIsSummarisedPerColumn()
    {
        QString text;
        // The alternating signs make the running sum swing between 1000 and 0 and end at 0, so it
        // stays in the same range however long the list is.
        for (int i = 0; i < 5000; ++i) {
            text += (i % 2 == 0 ? QStringLiteral("1000\n") : QStringLiteral("-1000\n"));
        }
        Calculate("MemoJu", text);
        TorqueView& view = Torques();
        QVERIFY(view.Summarises());
        const QImage picture = view.Picture();
        // Every column holds both signs, up to 1000 and down to -1000, and the
        // running sum's range, 0 to 1000.
        const double x = view.LinePixel(2500);
        QVERIFY(IsBluish(PixelAt(picture, {x, view.ValuePixel(500)})));
        QVERIFY(IsOrange(PixelAt(picture, {x, view.ValuePixel(-500)})));
        // The upper edge of the running sum's range, 1000, is also the top of the blue bars; one
        // pixel of tolerance finds the red there.
        QVERIFY(NearPixel(picture, {x, view.ValuePixel(1000)}, 1, IsReddish));
        // Just above the largest value nothing blue may be drawn.
        QVERIFY(!IsBluish(PixelAt(picture, {x, view.ValuePixel(1100)})));
    }

    void ContextMenuSavesThePictureAsPng()
    {
        Calculate("MemoM", "1,0,0,1\n0,2,0,2\n");
        CentroidView& view = Centroid();
        QMenu& menu = view.ContextMenu();
        // Save, then a separator and the three planes and the inertia page.
        QCOMPARE(menu.actions().size(), 6);
        QCOMPARE(menu.actions().first()->text(), QStringLiteral("保存图片 Save Picture..."));
        const QString path = folder_.filePath("centroid.png");
        // The answer is queued before the menu entry runs, because the recorder standing in for
        // the dialog takes it during trigger().
        services_->files.answers.emplace_back(FileDialogState{path, 0});
        menu.actions().first()->trigger();
        QVERIFY(Messages().shown.empty());
        QCOMPARE(services_->files.calls.size(), std::size_t{1});
        QCOMPARE(services_->files.calls[0].kind, DialogKind::Picture);
        // Naming the format makes the load fail unless the file really holds a PNG.
        QImage saved(path, "PNG");
        QVERIFY(!saved.isNull());
        QCOMPARE(saved.size(), view.Picture().size());
        QCOMPARE(view.PictureDlg().fileName, path);

        // Cancelled: nothing written; the next dialog offers the last name.
        services_->files.answers.emplace_back(std::nullopt);
        menu.actions().first()->trigger();
        QCOMPARE(services_->files.calls[1].offered.fileName, path);

        // The folder "missing" was not created, so the file cannot be created either.
        const QString nowhere = folder_.filePath("missing/centroid.png");
        services_->files.answers.emplace_back(FileDialogState{nowhere, 0});
        menu.actions().first()->trigger();
        ExpectOneError("Cannot create file " + nowhere + ".");
        QVERIFY(!QFile::exists(nowhere));
    }

    void APictureIsNeverSavedThroughADanglingLink()
    {
        // A link to a file that does not exist yet is refused, as a list save
        // refuses it, instead of creating the file it points to.
        Calculate("MemoM", "1,0,0,1\n0,2,0,2\n");
        // This file is not written anywhere in the case, so the link made below points to nothing.
        const QString target = folder_.filePath("target.png");
        const QString planted = folder_.filePath("planted.png");
        QVERIFY(QFile::link(target, planted));
        services_->files.answers.emplace_back(FileDialogState{planted, 0});
        Centroid().ContextMenu().actions().first()->trigger();
        QCOMPARE(Messages().shown.size(), std::size_t{1});
        // Only the start of the message is compared; the reason in brackets is left open.
        QVERIFY2(Messages().shown[0].text.startsWith("Cannot create file " + planted + " ("),
                 qPrintable(Messages().shown[0].text));
        // Had the save followed the link, it would have created this file.
        QVERIFY(!QFile::exists(target));
    }
};

// Supplies main() with the application object that widgets need. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ListPicturesTest)
#include "list_pictures_test.moc"
