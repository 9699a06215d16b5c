// The centroid group's inertia: its page beside the planes, with figures
// worked out by hand and the command line's own report over the same list;
// the principal axes drawn through the centre in the light and a dark
// palette; the plane and page commands of the picture's menu from the
// keyboard; and one reading of the list per press.
#include "calc/lists/inertia.h"
#include "calc/lists/inertia_report.h"
#include "calc/lists/list_report.h"
#include "calc/lists/list_stream.h"
#include "calc/lists/text_readings.h"
#include "calc/testing/text_source.h"
#include "ui/desktop/palette_colours.h"
#include "ui/views/centroid_view.h"
#include "ui/views/inertia_page.h"
#include "ui/views/torque_view.h"
#include "window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include <cstring>
#include <random>
#include <string>

using namespace orvikal;
using namespace orvikal::ui;

namespace {

// The page's lines for four unit masses at the corners of a square of side
// 2 about the origin, in the plane z = 0: Ixx = Σm·y² = 4, Iyy = Σm·x² = 4,
// Izz = Σm·(x² + y²) = 8, every product 0 (x·y is +1 at two corners and -1
// at the others); the principal moments 4, 4, 8 along x, y, z; K = √(I/4).
const QStringList kSquareFigures = {
    "Ixx\t4",         "Iyy\t4",         "Izz\t8", "Ixy\t0", "Ixz\t0",
    "Iyz\t0",         "I1\t4",          "I2\t4",  "I3\t8",  "Axis1\t1; 0; 0",
    "Axis2\t0; 1; 0", "Axis3\t0; 0; 1", "K1\t1",  "K2\t1",  "K3\t1.4142135623731",
};

// Two unit masses at (1, 1, 0) and (-1, -1, 0): on one line through the
// centre. Ixx = Iyy = 2, Izz = 4, Ixy = -Σm·x·y = -2; along the line the
// moment is 0, across it in the plane Σm·d² = 2·(√2)² = 4, and about z 4.
// Axis 2 has its largest component (the first of two equal ones) positive;
// axis 3 = axis 1 × axis 2 = (0, 0, -1) keeps the set right-handed.
const QStringList kDiagonalFigures = {
    "Ixx\t2",
    "Iyy\t2",
    "Izz\t4",
    "Ixy\t-2",
    "Ixz\t0",
    "Iyz\t0",
    "I1\t0",
    "I2\t4",
    "I3\t4",
    "Axis1\t0.707106781186548; 0.707106781186548; 0",
    "Axis2\t0.707106781186548; -0.707106781186548; 0",
    "Axis3\t0; 0; -1",
    "K1\t0",
    "K2\t1.4142135623731",
    "K3\t1.4142135623731",
};

// One mass of 2: every moment about the centre is 0.
const QStringList kOnePointFigures = {
    "Ixx\t0", "Iyy\t0",         "Izz\t0",         "Ixy\t0",         "Ixz\t0", "Iyz\t0", "I1\t0", "I2\t0",
    "I3\t0",  "Axis1\t1; 0; 0", "Axis2\t0; 1; 0", "Axis3\t0; 0; 1", "K1\t0",  "K2\t0",  "K3\t0",
};

// The page's lines that hold figures: the rest are "#" headings and notes.
QStringList Figures(const QString& page)
{
    QStringList figures;
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char('#'))) {
            figures << line;
        }
    }
    return figures;
}

using orvikal::test::TextSource;

// What `orvikal --centroid --inertia` prints after the centroid's fields for
// a list file with these bytes, by the command line's own steps.
QStringList CommandLineFigures(const std::string& bytes)
{
    TextSource source(bytes);
    PointMoments moments;
    ListReadOptions options;
    options.inertia = &moments;
    CentroidRecord record;
    ListReadStats stats;
    if (StreamCentroid(source, options, record, stats) != ListFailure::None) {
        return {};
    }
    Inertia inertia;
    if (InertiaOf(moments, inertia) != InertiaFailure::None) {
        return {};
    }
    return QString::fromStdString(ReportLines(InertiaReport(inertia))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A dark scheme of its own: the light palette with every colour's lightness
// mirrored, so the ground is black and the text white.
QPalette MirroredPalette(const QPalette& light)
{
    QPalette dark = light;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const QColor c = light.color(group, static_cast<QPalette::ColorRole>(role));
            dark.setColor(group, static_cast<QPalette::ColorRole>(role),
                          QColor::fromHsl(c.hslHue(), c.hslSaturation(), 255 - c.lightness()));
        }
    }
    return dark;
}

bool Near(QRgb a, const QColor& b)
{
    const int tolerance = 40;
    return std::abs(qRed(a) - b.red()) < tolerance && std::abs(qGreen(a) - b.green()) < tolerance &&
           std::abs(qBlue(a) - b.blue()) < tolerance;
}

// Whether a pixel within one of `at` has the colour.
bool ColourNear(const QImage& picture, QPointF at, const QColor& colour)
{
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const QPoint device = ((at + QPointF(dx, dy)) * picture.devicePixelRatio()).toPoint();
            if (picture.rect().contains(device) && Near(picture.pixel(device), colour)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

class CentroidInertiaTest : public ui::test::WindowTest {
    Q_OBJECT

private:
    CentroidView& Centroid() const { return *frm_->findChild<CentroidView*>("ViewCentroid"); }
    void Calculate(const QString& memo, const QString& text)
    {
        Memo(memo)->setPlainText(text);
        Click(memo == "MemoM" ? "BtnCalcArrayM" : "BtnCalcTotalJuArgs");
    }
    QString Page() const { return Centroid().InertiaText()->toPlainText(); }
    void OpenMenuFromKeyboard(PlotView& view)
    {
        frm_->ActivatePage(PageOf(&view));
        view.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&view, Qt::Key_Menu);
        QVERIFY(view.ContextMenu().isVisible());
    }
    // Walks the open menu with the arrow keys to the action and presses Return.
    static void ChooseFromKeyboard(QMenu& menu, QAction* wanted)
    {
        for (int step = 0; step < menu.actions().size() && menu.activeAction() != wanted; ++step) {
            QTest::keyClick(&menu, Qt::Key_Down);
        }
        QCOMPARE(menu.activeAction(), wanted);
        QTest::keyClick(&menu, Qt::Key_Return);
        QVERIFY(!menu.isVisible());
    }

private:
    void PrepareCase() override { QApplication::setStyle(QStyleFactory::create("Fusion")); }
    void TidyAfter() override { QApplication::setPalette(QApplication::style()->standardPalette()); }

private slots:

    void ThePageGivesFiguresWorkedByHand_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("figures");
        QTest::addColumn<QString>("note");
        QTest::newRow("square, in one plane") << "1,1,0,1\n-1,1,0,1\n-1,-1,0,1\n1,-1,0,1\n"
                                              << kSquareFigures << QString::fromUtf8(kInOnePlane);
        QTest::newRow("diagonal, on one line") << "1,1,0,1\n-1,-1,0,1\n"
                                               << kDiagonalFigures << QString::fromUtf8(kOnOneLine);
        QTest::newRow("one point") << "5,6,7,2\n" << kOnePointFigures << QString::fromUtf8(kAllAtTheCentre);
    }
    void ThePageGivesFiguresWorkedByHand()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, figures);
        QFETCH(QString, note);
        Calculate("MemoM", list);
        QVERIFY(Messages().shown.empty());
        CentroidView& view = Centroid();
        QVERIFY(!view.InertiaPageShown());
        QVERIFY(!view.InertiaText()->isVisible());
        QTest::mouseClick(view.InertiaButton(), Qt::LeftButton);
        QVERIFY(view.InertiaPageShown());
        QVERIFY(view.InertiaText()->isVisible());
        QVERIFY(view.InertiaText()->isReadOnly());
        QCOMPARE(view.InertiaButton()->text(), QStringLiteral("惯性 Inertia"));
        QCOMPARE(Figures(Page()), figures);
        QVERIFY2(Page().split(QLatin1Char('\n')).contains(note), qPrintable(Page()));
        // The command line gives the same figures for the same list.
        QCOMPARE(CommandLineFigures(list.toStdString()), figures);
        // Back to a plane: the picture shows again.
        QTest::mouseClick(view.PlaneButton(Plane::XZ), Qt::LeftButton);
        QVERIFY(!view.InertiaPageShown());
        QVERIFY(!view.InertiaText()->isVisible());
        QCOMPARE(view.CurrentPlane(), Plane::XZ);
    }

    // Far from the origin with a small spread, negative masses among them:
    // the page's digits are the command line's, to the last one.
    void ThePageMatchesTheCommandLineOnRandomLists()
    {
        std::mt19937_64 rng(22);
        std::uniform_real_distribution<double> spread(-1.0, 1.0);
        std::uniform_real_distribution<double> mass(-0.5, 4.0);
        for (int list = 0; list < 20; ++list) {
            std::string text;
            const double offset = list % 2 == 0 ? 1e6 : 0.0;
            const int points = 3 + list * 7;
            for (int i = 0; i < points; ++i) {
                text += QString::asprintf("%.17g,%.17g,%.17g,%.17g\n", offset + spread(rng), spread(rng),
                                          -offset + spread(rng), mass(rng))
                            .toStdString();
            }
            Calculate("MemoM", QString::fromStdString(text));
            QVERIFY(Messages().shown.empty());
            const QStringList expected = CommandLineFigures(text);
            QCOMPARE(expected.size(), 15);
            QCOMPARE(Figures(Page()), expected);
        }
    }

    // The help's worked example prints the command line's lines; the page
    // shows the same figures for the same list.
    void ThePageShowsTheHelpsWorkedExample()
    {
        QFile help(QStringLiteral(ORVIKAL_CENTROID_HELP));
        QVERIFY(help.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(help.readAll());
        const auto block = [&page](const QString& kind) {
            const QString open = QStringLiteral("<pre class=\"%1\">").arg(kind);
            const qsizetype start = page.indexOf(open) + open.size();
            return page.mid(start, page.indexOf(QStringLiteral("</pre>"), start) - start);
        };
        QStringList printed = block("example-output").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const qsizetype first = printed.indexOf(QRegularExpression("^Ixx\t.*"));
        const qsizetype last = printed.indexOf(QRegularExpression("^K3\t.*"));
        QVERIFY(first > 0 && last > first);
        Calculate("MemoM", block("example-list"));
        QVERIFY(Messages().shown.empty());
        QCOMPARE(Figures(Page()), printed.mid(first, last - first + 1));
    }

    void ZeroTotalMassSaysSoOnThePage()
    {
        Calculate("MemoM", "1,1,0,1\n-1,-1,0,1\n");
        const QImage before = Centroid().Picture();
        Calculate("MemoM", "1,0,0,1\n2,0,0,-1\n");
        QCOMPARE(Messages().shown.size(), std::size_t{1});
        QCOMPARE(Page(), QString::fromUtf8(InertiaFailureText(InertiaFailure::ZeroMass).data()));
        QVERIFY(!Page().contains(QStringLiteral("NAN")));
        // The picture stays as it was, axes and all.
        QCOMPARE(Centroid().Picture(), before);
    }

    void SelectAllAndCopyPutsThePageOnTheClipboard()
    {
        Calculate("MemoM", "1,1,0,1\n-1,1,0,1\n-1,-1,0,1\n1,-1,0,1\n");
        CentroidView& view = Centroid();
        view.ShowInertiaPage(true);
        QPlainTextEdit& page = *view.InertiaText();
        page.setFocus(Qt::OtherFocusReason);
        QApplication::clipboard()->clear();
        QTest::keyClick(&page, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&page, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        QCOMPARE(copied, page.toPlainText());
        QCOMPARE(Figures(copied), kSquareFigures);
        // One figure alone: its line selected.
        const auto izz = static_cast<int>(page.toPlainText().split('\n').indexOf("Izz\t8"));
        QTextCursor line(page.document()->findBlockByNumber(izz));
        line.select(QTextCursor::LineUnderCursor);
        page.setTextCursor(line);
        page.copy();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Izz\t8"));
    }

    void PrincipalAxesRunThroughTheCentreInTheirColours_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void PrincipalAxesRunThroughTheCentreInTheirColours()
    {
        QFETCH(QString, scheme);
        if (scheme == "dark") {
            QApplication::setPalette(MirroredPalette(QApplication::style()->standardPalette()));
            MakeWindow();
            ShowWindow();
        }
        // A rectangle 4 wide in x, 2 high in y, one mass at z = 1 above its
        // centre and one below: axis 1 is x (the long side has the least
        // moment), axis 2 y, axis 3 z.
        Calculate("MemoM", "2,1,0,1\n-2,1,0,1\n-2,-1,0,1\n2,-1,0,1\n0,0,1,1\n0,0,-1,1\n");
        QVERIFY(Messages().shown.empty());
        CentroidView& view = Centroid();
        const QColor ground = view.palette().color(QPalette::Base);
        for (std::size_t k = 0; k < 3; ++k) {
            const double ratio = ContrastRatio(view.PrincipalAxisColour(k), ground);
            qInfo("%s axis %zu: %.2f:1", qPrintable(scheme), k + 1, ratio);
            QVERIFY2(ratio >= kMarkContrast, qPrintable(QString::number(ratio)));
        }
        QVERIFY(view.PrincipalAxisColour(0) != view.PrincipalAxisColour(1));
        QVERIFY(view.PrincipalAxisColour(1) != view.PrincipalAxisColour(2));
        QVERIFY(view.PrincipalAxisColour(0) != view.PrincipalAxisColour(2));

        const QPointF centre = view.CentrePixel();
        const QImage xy = view.Picture();
        // On x-y: axis 1 across, axis 2 up, axis 3 seen end on.
        const QLineF across = view.AxisLine(0);
        const QLineF up = view.AxisLine(1);
        QCOMPARE(across.center(), centre);
        QCOMPARE(up.center(), centre);
        QVERIFY(qAbs(across.dy()) < 1e-9 && across.length() > 40);
        QVERIFY(qAbs(up.dx()) < 1e-9 && qAbs(up.length() - across.length()) < 1e-9);
        QVERIFY(view.AxisLine(2).length() < 1e-9);
        QVERIFY(ColourNear(xy, centre - QPointF(across.length() * 0.4, 0), view.PrincipalAxisColour(0)));
        QVERIFY(ColourNear(xy, centre + QPointF(0, up.length() * 0.4), view.PrincipalAxisColour(1)));
        // On y-z: axis 2 across, axis 3 up, axis 1 end on.
        view.SetPlane(Plane::YZ);
        const QImage yz = view.Picture();
        QVERIFY(view.AxisLine(0).length() < 1e-9);
        const QLineF zUp = view.AxisLine(2);
        QCOMPARE(zUp.center(), view.CentrePixel());
        QVERIFY(qAbs(zUp.dx()) < 1e-9);
        QVERIFY(ColourNear(yz, view.CentrePixel() + QPointF(0, zUp.length() * 0.4), view.PrincipalAxisColour(2)));
        QVERIFY(ColourNear(yz, view.CentrePixel() - QPointF(view.AxisLine(1).length() * 0.4, 0),
                           view.PrincipalAxisColour(1)));
    }

    // A tilted line of points: its axis 1 drawn along it, through the centre.
    void AnAxisAtAnAngleIsDrawnAlongItsProjection()
    {
        Calculate("MemoM", "0,0,0,1\n3,1,0,1\n6,2,0,1\n");
        CentroidView& view = Centroid();
        const QLineF axis = view.AxisLine(0);
        const QLineF points(view.PixelOf({0, 0, 0, 1}), view.PixelOf({6, 2, 0, 1}));
        QCOMPARE(axis.center(), view.CentrePixel());
        // Either way along the line: 0 or 180 degrees apart.
        const double apart = std::fmod(axis.angleTo(points), 180.0);
        QVERIFY2(apart < 1e-6 || apart > 180.0 - 1e-6, qPrintable(QString::number(axis.angleTo(points))));
    }

    void TheMenuChoosesThePlaneAndThePageFromTheKeyboard()
    {
        Calculate("MemoM", "1,1,0,1\n-1,1,0,1\n-1,-1,0,1\n1,-1,0,1\n");
        CentroidView& view = Centroid();
        OpenMenuFromKeyboard(view);
        QMenu& menu = view.ContextMenu();
        QCOMPARE(menu.actions().first()->text(), QStringLiteral("保存图片 Save Picture..."));
        QVERIFY(menu.actions().at(1)->isSeparator());
        const QList<QAction*> pages = menu.actions().mid(2);
        const QList<QAction*> expected{view.PlaneAction(Plane::XY), view.PlaneAction(Plane::XZ),
                                       view.PlaneAction(Plane::YZ), view.InertiaAction()};
        QCOMPARE(pages, expected);
        QCOMPARE(view.PlaneAction(Plane::XZ)->text(), QStringLiteral("投影平面 x–z Projection plane x–z"));
        QCOMPARE(view.InertiaAction()->text(), QStringLiteral("惯性 Inertia"));
        for (QAction* page : pages) {
            QVERIFY(page->isCheckable());
        }
        QVERIFY(view.PlaneAction(Plane::XY)->isChecked());

        ChooseFromKeyboard(menu, view.PlaneAction(Plane::YZ));
        QCOMPARE(view.CurrentPlane(), Plane::YZ);
        QVERIFY(view.PlaneButton(Plane::YZ)->isChecked());

        OpenMenuFromKeyboard(view);
        QVERIFY(view.PlaneAction(Plane::YZ)->isChecked());
        ChooseFromKeyboard(menu, view.InertiaAction());
        QVERIFY(view.InertiaPageShown());
        QVERIFY(view.InertiaButton()->isChecked());
        QVERIFY(view.InertiaText()->isVisible());

        // The switch's buttons move the menu's checks along.
        QTest::mouseClick(view.PlaneButton(Plane::XY), Qt::LeftButton);
        QVERIFY(view.PlaneAction(Plane::XY)->isChecked());
        QVERIFY(!view.InertiaAction()->isChecked());

        // Shift+F10 opens the same menu.
        view.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&view, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(menu.isVisible());
        menu.close();

        // The torque picture's menu stays as it was: saving alone.
        Calculate("MemoJu", "10\n-15\n");
        auto& torques = *frm_->findChild<TorqueView*>("ViewDintSum");
        OpenMenuFromKeyboard(torques);
        QCOMPARE(torques.ContextMenu().actions().size(), 1);
        torques.ContextMenu().close();
    }

    void EachPressReadsItsListOnce_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("errors");
        QTest::newRow("centroid") << "MemoM"
                                  << "1,0,0,1\n1,2\n0,2,0,2\n"
                                  << 0;
        QTest::newRow("centroid, zero mass") << "MemoM"
                                             << "1,0,0,1\n1,2\n2,0,0,-1\n"
                                             << 1;
        QTest::newRow("torques") << "MemoJu"
                                 << "10\nabc\n-15\n"
                                 << 0;
        QTest::newRow("torques, fault") << "MemoJu"
                                        << "+INF\n-INF\n"
                                        << 1;
    }
    void EachPressReadsItsListOnce()
    {
        QFETCH(QString, memo);
        QFETCH(QString, list);
        QFETCH(int, errors);
        Memo(memo)->setPlainText(list);
        const std::uint64_t before = TextReadingsSoFar();
        Click(memo == "MemoM" ? "BtnCalcArrayM" : "BtnCalcTotalJuArgs");
        QCOMPARE(TextReadingsSoFar() - before, std::uint64_t{1});
        QCOMPARE(Messages().shown.size(), static_cast<std::size_t>(errors));
        // The part-read line comes from that reading too, after a fault as well.
        const QString note = Label(memo == "MemoM" ? "LabelPartReadM" : "LabelPartReadJu")->text();
        if (errors == 0 || memo == "MemoM") {
            QVERIFY2(note.startsWith(QStringLiteral("1 行只读到部分数字 1 line read only in part")), qPrintable(note));
        }
    }

    // The picture keeps three floats a point for a density and a fourth,
    // the mass, for discs: against four doubles before.
    void ThePictureKeepsLittleForEachPoint()
    {
        QString text;
        const std::size_t points = CentroidView::kMostDiscs + 1;
        for (std::size_t i = 0; i < points; ++i) {
            text += QStringLiteral("%1,%2,0,1\n").arg(i % 97).arg(i % 89);
        }
        Calculate("MemoM", text);
        CentroidView& view = Centroid();
        QVERIFY(view.DrawsDensity());
        qInfo("density: %zu bytes a point", view.BytesKept() / points);
        QVERIFY(view.BytesKept() <= points * 3 * sizeof(float));
        Calculate("MemoM", "1,0,0,1\n0,2,0,2\n0,0,3,3\n");
        QVERIFY(!view.DrawsDensity());
        QVERIFY(view.BytesKept() <= std::size_t{3} * 4 * sizeof(float));
    }
};

QTEST_MAIN(CentroidInertiaTest)
#include "centroid_inertia_test.moc"
