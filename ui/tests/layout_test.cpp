// The window's layout against one table: every group, box, label and button
// with its parent, caption, rectangle and tab position, and the frame around
// them.
#include "calc/formula_panel.h"
#include "ui/UAboutBox.h"
#include "ui/UMain.h"
#include "ui/tests/window_test_support.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>

using namespace orvikal;
using namespace orvikal::ui;
using orvikal::ui::test::MessageRecorder;

namespace {

enum class Kind { Group, Box, Label, Button };

// One expected widget. The name and parent are Qt object names, and the rectangle is relative to
// the parent, as QWidget::geometry gives it.
struct Row {
    Kind kind;
    const char* name;
    const char* parent;
    const char* caption;  // a box's caption is its label's, given as its accessible name
    int x, y, w, h;
    int tab;  // among the children of the parent; -1 for labels
};

// P is a push button because B already means a box.
constexpr Kind G = Kind::Group, B = Kind::Box, L = Kind::Label, P = Kind::Button;

// clang-format off
const Row kLayout[] = {
    {G, "GroupBox1", "TabKine", "一般参数Comm Args", 0, 8, 505, 281, 0},
    {G, "GrpDintJu", "TabKine", "力矩 Dint Ju", 0, 296, 505, 273, 1},
    {G, "GrpDintJuSum", "TabKine", "力矩求和 Dint Sum", 520, 8, 761, 561, 2},
    {G, "GrpM", "TabComm", "动量计算 Momentum", 8, 8, 441, 177, 0},
    {G, "GrpBoxBLunt", "TabComm", "冲量计算Blunt quantity", 8, 192, 441, 201, 1},
    {G, "GrpLuo", "TabComm", "体积和密度 Physical volume and density", 8, 400, 441, 169, 2},
    {G, "GrpMArray", "TabComm", "质心计算 centroid calculation", 456, 8, 825, 561, 3},

    {B, "EditOmiga", "GroupBox1", "角速度Omiga(rad/s)", 8, 48, 121, 20, 0},
    {L, "EditOmigaLabel", "GroupBox1", "角速度Omiga(rad/s)", 8, 33, 108, 12, -1},
    {B, "EditRotateSpeed", "GroupBox1", "转速Rotate Speed(s^-1)", 8, 96, 121, 20, 1},
    {L, "EditRotateSpeedLabel", "GroupBox1", "转速Rotate Speed(s^-1)", 8, 81, 132, 12, -1},
    {B, "EditT", "GroupBox1", "周期T(s)", 8, 144, 121, 20, 2},
    {L, "EditTLabel", "GroupBox1", "周期T(s)", 8, 129, 48, 12, -1},
    {B, "EditR", "GroupBox1", "转动半径R(m)", 8, 192, 121, 20, 6},
    {L, "EditRLabel", "GroupBox1", "转动半径R(m)", 8, 177, 72, 12, -1},
    {B, "EditV", "GroupBox1", "轨道速度V(m/s)", 8, 240, 121, 20, 7},
    {L, "EditVLabel", "GroupBox1", "轨道速度V(m/s)", 8, 225, 84, 12, -1},
    {P, "BtnCalcOmiga", "GroupBox1", "用T计算Omiga use T Calc Omiga", 144, 48, 353, 25, 3},
    {P, "BtnCalcRotateSpeed", "GroupBox1", "用T计算RotateSpeed use T Calc Rotate Speed", 144, 88, 353, 25, 4},
    {P, "BtnCalcT", "GroupBox1", "用Omiga计算T use Omiga Calc T", 144, 136, 353, 25, 5},
    {P, "BtnCalcR", "GroupBox1", "用V/Omiga计算R use V/Omiga Calc R", 144, 192, 353, 25, 8},
    {P, "BtnCalcV", "GroupBox1", "用R/Omiga计算V use R/Omiga Calc V", 144, 240, 353, 25, 9},

    {B, "EditR3", "GrpDintJu", "力臂 Dint arm R(m)", 8, 40, 121, 20, 0},
    {L, "EditR3Label", "GrpDintJu", "力臂 Dint arm R(m)", 8, 25, 108, 12, -1},
    {B, "EditF3", "GrpDintJu", "力 Dint F(N)", 8, 88, 121, 20, 1},
    {L, "EditF3Label", "GrpDintJu", "力 Dint F(N)", 8, 73, 72, 12, -1},
    {B, "EditM3", "GrpDintJu", "力矩M Dint Ju(N*m)", 8, 136, 121, 20, 2},
    {L, "EditM3Label", "GrpDintJu", "力矩M Dint Ju(N*m)", 8, 121, 108, 12, -1},
    {P, "BtnCalcR3", "GrpDintJu", "用F/M计算R use F/M Calc R", 144, 32, 353, 25, 3},
    {P, "BtnCalcF3", "GrpDintJu", "用R/M计算F use R/M Calc F", 144, 88, 353, 25, 4},
    {P, "EditCalcM3", "GrpDintJu", "用R/F计算M use R/F Calc M", 144, 136, 353, 25, 5},

    {B, "EditM", "GrpM", "质量M(kg)", 8, 48, 121, 20, 0},
    {L, "EditMLabel", "GrpM", "质量M(kg)", 8, 33, 54, 12, -1},
    {B, "EditV1", "GrpM", "速度Speed(m/s)", 8, 88, 121, 20, 1},
    {L, "EditV1Label", "GrpM", "速度Speed(m/s)", 8, 73, 84, 12, -1},
    {B, "EditP", "GrpM", "动量Momentum P(kg*m/s)", 8, 128, 121, 20, 2},
    {L, "EditPLabel", "GrpM", "动量Momentum P(kg*m/s)", 8, 113, 132, 12, -1},
    {P, "BtnCalcM", "GrpM", "用Speed/P计算质量M use Speed/P Calc M", 136, 40, 297, 25, 3},
    {P, "BtnCalcSpeed", "GrpM", "用M/P计算速度Speed  use M/P Calc Speed", 136, 88, 297, 25, 4},
    {P, "BtnCalcMom", "GrpM", "用M/Speed计算动量P use M/Speed Calc Momentum", 136, 128, 297, 25, 5},

    {B, "EditF", "GrpBoxBLunt", "力 F(N)", 8, 40, 121, 20, 0},
    {L, "EditFLabel", "GrpBoxBLunt", "力 F(N)", 8, 25, 42, 12, -1},
    {B, "EditT1", "GrpBoxBLunt", "时间T(s)", 8, 80, 121, 20, 1},
    {L, "EditT1Label", "GrpBoxBLunt", "时间T(s)", 8, 65, 48, 12, -1},
    {B, "EditPt", "GrpBoxBLunt", "冲量Blunt quantity Pt(N*s)", 8, 120, 121, 20, 2},
    {L, "EditPtLabel", "GrpBoxBLunt", "冲量Blunt quantity Pt(N*s)", 8, 105, 156, 12, -1},
    {P, "BtnCalcF", "GrpBoxBLunt", "用T/Pt计算F use T/Pt Calc F", 136, 32, 297, 25, 3},
    {P, "BtnCalcT1", "GrpBoxBLunt", "用F/Pt计算T use F/Pt Calc T", 136, 80, 297, 25, 4},
    {P, "BtnCalcPt", "GrpBoxBLunt", "用F/T计算Pt  use F/T Calc Pt", 136, 120, 297, 25, 5},
    {P, "BtnPtToP", "GrpBoxBLunt", "Pt = P", 8, 160, 193, 25, 6},
    {P, "BtnPToPt", "GrpBoxBLunt", "P = Pt", 216, 160, 217, 25, 7},

    {B, "EditV2", "GrpLuo", "体积Volume (m^3)", 8, 40, 121, 20, 0},
    {L, "EditV2Label", "GrpLuo", "体积Volume (m^3)", 8, 25, 96, 12, -1},
    {B, "EditM2", "GrpLuo", "质量M(kg)", 8, 88, 121, 20, 1},
    {L, "EditM2Label", "GrpLuo", "质量M(kg)", 8, 73, 54, 12, -1},
    {B, "EditLuo2", "GrpLuo", "密度Density Luo(kg/m^3)", 8, 136, 121, 20, 2},
    {L, "EditLuo2Label", "GrpLuo", "密度Density Luo(kg/m^3)", 8, 121, 138, 12, -1},
    {P, "BtnCalcV2", "GrpLuo", "用M/Luo计算V use M/Luo Calc V", 136, 32, 297, 25, 3},
    {P, "BtnCalcM2", "GrpLuo", "用V/Luo计算M use V/Luo Calc M", 136, 80, 297, 25, 4},
    {P, "EditCalcLuo2", "GrpLuo", "用V/M计算Luo Use V/M Calc Luo", 136, 136, 297, 25, 5},
};
// clang-format on

const Row* RowNamed(const QString& name)
{
    // No row has an empty name, so a widget without an object name finds no row here.
    const auto* row = std::find_if(std::begin(kLayout), std::end(kLayout),
                                   [&name](const Row& r) { return name == QLatin1String(r.name); });
    return row == std::end(kLayout) ? nullptr : row;
}

// The results of the casts are used unchecked, so IsOfKind must have accepted the same widget and
// kind first. A line edit has no caption of its own; its accessible name stands in for one.
QString CaptionOf(const QWidget& widget, Kind kind)
{
    switch (kind) {
        case Kind::Group:
            return qobject_cast<const QGroupBox*>(&widget)->title();
        case Kind::Box:
            return widget.accessibleName();
        case Kind::Label:
            return qobject_cast<const QLabel*>(&widget)->text();
        case Kind::Button:
            return qobject_cast<const QPushButton*>(&widget)->text();
    }
    // Each enumerator returns above, so only a value outside Kind gets here.
    return {};
}

// qobject_cast also accepts derived classes, so a subclass of QPushButton passes as a button.
bool IsOfKind(const QWidget& widget, Kind kind)
{
    switch (kind) {
        case Kind::Group:
            return qobject_cast<const QGroupBox*>(&widget) != nullptr;
        case Kind::Box:
            return qobject_cast<const QLineEdit*>(&widget) != nullptr;
        case Kind::Label:
            return qobject_cast<const QLabel*>(&widget) != nullptr;
        case Kind::Button:
            return qobject_cast<const QPushButton*>(&widget) != nullptr;
    }
    return false;
}

// The order Tab visits a page's controls in: groups by their tab position,
// then each group's controls by theirs.
QStringList ExpectedTabWalk(const char* page)
{
    // The pointers stay valid because kLayout lives as long as the program.
    std::vector<const Row*> groups;
    for (const Row& row : kLayout) {
        if (row.kind == Kind::Group && QLatin1String(row.parent) == QLatin1String(page)) {
            groups.push_back(&row);
        }
    }
    // Tab positions count among the children of one parent, so they can be compared only after the
    // rows have been narrowed to one page.
    std::sort(groups.begin(), groups.end(), [](const Row* a, const Row* b) { return a->tab < b->tab; });
    QStringList walk;
    for (const Row* group : groups) {
        // The map orders the controls by tab position, whatever their order in the table. In
        // GroupBox1 EditT (2) is followed by BtnCalcOmiga (3), and EditR (6) comes only after
        // BtnCalcT (5). Positions must be unique within a group: of two equal ones only the later
        // row would stay in the walk.
        std::map<int, QString> controls;
        for (const Row& row : kLayout) {
            // Labels carry -1 and drop out here. A group that has no rows for its contents, such
            // as GrpMArray, adds nothing to the walk.
            if (row.tab >= 0 && row.kind != Kind::Group && QLatin1String(row.parent) == QLatin1String(group->name)) {
                controls[row.tab] = QLatin1String(row.name);
            }
        }
        for (const auto& [tab, name] : controls) {
            walk << name;
        }
    }
    return walk;
}

}  // namespace

// Checks one main window, built once and shared by the tests, which change nothing in it but the
// active page and the focus. Qt Test runs the private slots in the order they are declared, after
// initTestCase and before cleanupTestCase.
class LayoutTest : public QObject {
    Q_OBJECT

private:
    // The window is given this recorder, so it is declared first and is destroyed after the
    // window.
    MessageRecorder messages_;
    std::unique_ptr<TFrmMain> frm_;

    // Searches the whole tree below the window, so a widget is found by name and type whatever its
    // parent is. The result is null when there is none.
    template <typename T = QWidget>
    T* Find(const QString& name) const
    {
        return frm_->findChild<T*>(name);
    }

private slots:
    void initTestCase()
    {
        ORVIKAL_REQUIRE_CJK_FACE();
        // QTEST_MAIN has created the QApplication before any slot runs, so the cast has an object
        // to find.
        SetUpApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        frm_ = std::make_unique<TFrmMain>(messages_);
        frm_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frm_.get()));
        frm_->activateWindow();
        // The Tab test needs an active window: without one no widget has the keyboard focus, and
        // QApplication::focusWidget() would be null.
        QVERIFY(QTest::qWaitForWindowActive(frm_.get()));
    }
    // Destroys the window while the QApplication still exists, which widgets need until their end.
    void cleanupTestCase() { frm_.reset(); }

    // Goes from the table to the window: each row must have its widget. The next test goes the
    // other way, so a control added to a page needs a row as well.
    void EveryControlHasItsParentCaptionAndRectangle()
    {
        for (const Row& row : kLayout) {
            const QString name = QLatin1String(row.name);
            QWidget* widget = Find(name);
            // QVERIFY2 leaves the test function at the first failure. This check therefore guards
            // the dereferences below, and the check of the kind guards the casts in CaptionOf.
            QVERIFY2(widget != nullptr, qPrintable(name));
            QVERIFY2(IsOfKind(*widget, row.kind), qPrintable(name));
            QCOMPARE(widget->parentWidget()->objectName(), QLatin1String(row.parent));
            // Captions hold Chinese text and are decoded as UTF-8; object names are plain ASCII,
            // for which QLatin1String is enough.
            QCOMPARE(CaptionOf(*widget, row.kind), QString::fromUtf8(row.caption));
            // The rectangle is relative to the parent, so moving a group changes the group's own
            // row and none of the rows for the controls in it.
            QCOMPARE(widget->geometry(), QRect(row.x, row.y, row.w, row.h));
        }
    }

    void NoOtherGroupBoxLabelOrButtonExists()
    {
        // The placeholders of the list groups are empty until they are built.
        for (const char* placeholder : {"GrpDintJuSum", "GrpMArray"}) {
            QVERIFY(Find(placeholder)->findChildren<QWidget*>().isEmpty());
        }
        // Only descendants of the tab widget are looked at, so the status bar's labels need no
        // rows.
        for (QWidget* widget : frm_->findChild<QTabWidget*>("PageCtrl")->findChildren<QWidget*>()) {
            // Group boxes, line edits and push buttons count at any depth, a label only when it
            // sits directly in a group box. Widgets that Qt makes for itself, such as the tab bar,
            // match none of these.
            if (qobject_cast<QGroupBox*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                qobject_cast<QPushButton*>(widget) ||
                (qobject_cast<QLabel*>(widget) && widget->parentWidget() &&
                 qobject_cast<QGroupBox*>(widget->parentWidget()))) {
                QVERIFY2(RowNamed(widget->objectName()) != nullptr, qPrintable(widget->objectName()));
            }
        }
    }

    // The layout rows and the model's tables both hold the button captions, and the window must
    // agree with both. A caption changed in the model must therefore be changed in kLayout too.
    void ButtonsMatchTheModelsOperationsAndNoneIsDefault()
    {
        for (const Calculation& calc : kCalculations) {
            QCOMPARE(Find<QPushButton>(calc.button)->text(), QString::fromUtf8(calc.caption));
        }
        for (const Transfer& transfer : kTransfers) {
            QCOMPARE(Find<QPushButton>(transfer.button)->text(), QString::fromUtf8(transfer.caption));
        }
        for (QPushButton* button : frm_->findChildren<QPushButton*>()) {
            // In a dialog, Enter pressed in a box would trigger a default or auto-default button.
            // The loop covers the whole window, not only the two pages.
            QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
        }
    }

    // A box's label is found by the box's name with "Label" added, so EditOmiga needs an
    // EditOmigaLabel. A new box has to follow the same naming.
    void LabelsAreTheBuddiesOfTheirBoxes()
    {
        for (const Row& row : kLayout) {
            if (row.kind == Kind::Box) {
                auto* label = Find<QLabel>(QLatin1String(row.name) + "Label");
                QVERIFY(label != nullptr);
                // Compares pointers: the buddy must be the very box of this row, not merely one
                // with the same caption.
                QCOMPARE(label->buddy(), Find(row.name));
            }
        }
    }

    // Gives one run of the test per page. The column name has to be the one that QFETCH asks for.
    void TabVisitsEachPageInTheTablesOrderAndReturnsToTheTabStrip_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("TabKine") << "TabKine";
        QTest::newRow("TabComm") << "TabComm";
    }
    void TabVisitsEachPageInTheTablesOrderAndReturnsToTheTabStrip()
    {
        QFETCH(QString, page);
        // Controls on a hidden page cannot take the focus, so the page is brought to the front
        // before the walk starts.
        frm_->ActivatePage(Find(page));
        QTabBar* tabs = Find<QTabWidget>("PageCtrl")->tabBar();
        // The tab strip is where the walk starts and where it has to end.
        tabs->setFocus(Qt::TabFocusReason);
        // The pointer from qPrintable lasts only to the end of this statement, which is enough
        // because the returned list holds its own strings.
        const QStringList expected = ExpectedTabWalk(qPrintable(page));
        QStringList walked;
        // One press for each control the table gives the page: TabKine has 10 in GroupBox1 and 6
        // in GrpDintJu, so 16 in all. Each key goes to the widget that has the focus by then, so a
        // wrong turn shows up as a wrong name in the list.
        for (int i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked, expected);
        // One more press must close the ring, so nothing between the last control and the tab
        // strip may accept the focus by Tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tabs);
    }

    void FrameHasItsFixedSizesBelowTheMenuBar()
    {
        auto* menu = Find<QMenuBar>("MainMnu");
        auto* pages = Find<QTabWidget>("PageCtrl");
        auto* status = Find<QStatusBar>("StsBar");
        QCOMPARE(frm_->objectName(), QStringLiteral("FrmMain"));
        QCOMPARE(frm_->windowTitle(), QStringLiteral("Orvikal运动学计算软件2021"));
        QCOMPARE(frm_->menuBar(), menu);
        // The menu bar's height is measured, as it depends on font and style, and all that lies
        // below moves with it. At a height of 20 the pages start at 20, the status bar at 625, and
        // the window is 644 high, since 605 + 19 = 624.
        const int menuHeight = menu->height();
        QVERIFY(menuHeight > 0);
        QCOMPARE(pages->geometry(), QRect(0, menuHeight, 1297, 605));
        QCOMPARE(status->geometry(), QRect(0, menuHeight + 605, 1297, 19));
        QCOMPARE(frm_->size(), QSize(1297, menuHeight + 624));
        // Equal minimum and maximum sizes leave the user nothing to resize, in line with the
        // missing maximize button and size grip checked below.
        QCOMPARE(frm_->minimumSize(), frm_->size());
        QCOMPARE(frm_->maximumSize(), frm_->size());

        const Qt::WindowFlags flags = frm_->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->widget(0)->objectName(), QStringLiteral("TabKine"));
        QCOMPARE(pages->tabText(0), QStringLiteral("转动运动计算Rotate Calc"));
        QCOMPARE(pages->widget(1)->objectName(), QStringLiteral("TabComm"));
        QCOMPARE(pages->tabText(1), QStringLiteral("一般计算Common Calc"));
        // With this attribute Qt repaints the tab bar when the mouse enters or leaves it.
        QVERIFY(pages->tabBar()->testAttribute(Qt::WA_Hover));

        QVERIFY(!status->isSizeGripEnabled());
        auto* ready = Find<QLabel>("StsPanel1");
        QCOMPARE(ready->text(), QStringLiteral("就绪"));
        QCOMPARE(ready->width(), 150);
        auto* notice = Find<QLabel>("StsPanel2");
        // The notice's wording is left open here; it only has to be there.
        QVERIFY(!notice->text().isEmpty());
        // QRect::right() is left + width - 1, the last pixel column of the panel.
        QVERIFY(notice->geometry().left() >= ready->geometry().right());
    }

    void SongTiAtTwelvePixelsEverywhereButTheStatusBar()
    {
        // QFont::family gives the name that was asked for, even where no such font is installed.
        // The face really used comes from QFontInfo at the end of the test.
        QCOMPARE(frm_->font().family(), QStringLiteral("宋体"));
        for (QWidget* widget : frm_->findChildren<QWidget*>()) {
            // parentWidget() cannot be null here, because findChildren returns only descendants of
            // the window.
            const bool inStatusBar =
                widget->objectName() == "StsBar" || widget->parentWidget()->objectName() == "StsBar";
            const QFont font = widget->font();
            const bool songTi = font.family() == QStringLiteral("宋体") && font.pixelSize() == 12;
            // The comparison works as an exclusive or: a widget outside the status bar must have
            // the font, and one in it must not.
            QVERIFY2(songTi != inStatusBar, qPrintable(widget->objectName()));
            if (songTi) {
                // Masked, because the style strategy may carry other flags besides this one.
                QCOMPARE(font.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
            }
        }
        // The family resolves to an installed CJK face, not a Latin fallback.
        const QString face = QFontInfo(Find("EditOmigaLabel")->font()).family();
        QVERIFY2(QFontDatabase::writingSystems(face).contains(QFontDatabase::SimplifiedChinese), qPrintable(face));
    }

    void FirstShowingIsPlacedOnTheScreenClampedAtZero()
    {
        // The offscreen screen is smaller than the window on both axes.
        const QRect desktop = frm_->screen()->virtualGeometry();
        // pos() is the corner of the window with its frame, so the frame's size goes in and not
        // size(). The expected point comes from CentredPosition itself, so this checks that the
        // window is placed by it, not the arithmetic inside it.
        QCOMPARE(frm_->pos(), CentredPosition(frm_->frameGeometry().size(), desktop));
    }

    void AboutBoxIsABareFixedDialog()
    {
        // The dialog is a local with the window as its parent. It is destroyed first and takes
        // itself off the parent's list of children, so it is not deleted twice.
        TAboutBox about(frm_.get());
        QCOMPARE(about.objectName(), QStringLiteral("AboutBox"));
        QCOMPARE(about.windowTitle(), QStringLiteral("关于本软件About"));
        QCOMPARE(about.minimumSize(), QSize(298, 263));
        QCOMPARE(about.maximumSize(), QSize(298, 263));
        // Building the dialog must not show it; that is left to the caller.
        QVERIFY(!about.isVisible());
        QCOMPARE(about.font().family(), QStringLiteral("宋体"));
    }
};

// Supplies main() with the QApplication. The moc output included after it defines the members that
// Q_OBJECT declares, and needs the full class above it.
QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
