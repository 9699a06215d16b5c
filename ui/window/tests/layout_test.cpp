// The window's layout against one table: every group, box, label and button
// with its parent, caption, rectangle and tab position, and the frame around
// them.
#include "calc/formulas/formula_model.h"
#include "ui/window/about_box.h"
#include "ui/window/main_window.h"
#include "window_test_support.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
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
using orvikal::ui::test::RecordedServices;

namespace {

// Each kind selects two things further down: the widget class that IsOfKind demands and the place
// CaptionOf reads the caption from. A new kind needs a case in both switches, or its rows fail as
// being of the wrong kind.
enum class Kind { Group, Box, Label, Button, Memo, Panel, View };

// One control as the tests expect to find it. The name is the key: it is matched against the
// widget's object name, so it has to be unique in the whole window, across both tab pages, the
// status bar and the About box.
struct Row {
    Kind kind;
    // Names and parents are compared as Latin-1 text, while captions are decoded as UTF-8. A name
    // with Chinese characters in it would therefore not match its widget.
    const char* name;
    const char* parent;
    // An empty string and nullptr mean opposite things here. "" demands that the widget shows no
    // text, as LabelPartReadJu does at the start; nullptr demands some text without saying which,
    // as for the NoticeLine labels.
    const char* caption;  // a box's caption is its label's, given as its accessible name; nullptr: any text
    // Pixels relative to the parent, as QWidget::geometry() gives them. A box's label starts 15
    // pixels above the box: EditOmiga is at y = 48, its label at 48 - 15 = 33 with a height of 12,
    // which leaves a gap of 3. Move the two rows together.
    int x, y, w, h;
    // Positions count from 0 within one parent and must not repeat there, since ExpectedTabWalk
    // uses them as map keys and a second control with the same number would replace the first.
    // Panel1 carries -1 as well, like the labels.
    int tab;  // among the children of the parent; -1 for labels
};

// Short names that keep each table row on one line. P is taken by Button, so a Panel row is marked
// F.
constexpr Kind G = Kind::Group, B = Kind::Box, L = Kind::Label, P = Kind::Button, M = Kind::Memo, F = Kind::Panel,
               V = Kind::View;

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

    {L, "Label3", "GrpDintJuSum", "在下方的编辑框中按行输入待求和的力矩，顺时针方向为正。", 8, 32, 324, 12, -1},
    {L, "Label4", "GrpDintJuSum", "The dint Ju been editing to press a line of importation to treat to sue for peace in the frame under, clockwise is positive.", 8, 64, 744, 12, -1},
    {M, "MemoJu", "GrpDintJuSum", "", 8, 96, 225, 385, 0},
    {P, "BtnClearJu", "GrpDintJuSum", "清空Clear", 8, 496, 113, 25, 1},
    {P, "BtnSaveJu", "GrpDintJuSum", "保存Save", 128, 496, 107, 25, 2},
    {P, "BtnLoadJu", "GrpDintJuSum", "装入Load", 128, 528, 105, 25, 3},
    {P, "BtnImportJu", "GrpDintJuSum", "导入Import...", 8, 528, 113, 25, 4},
    {P, "BtnCalcTotalJuArgs", "GrpDintJuSum", "计算各参数 Calc each Args", 240, 96, 329, 25, 5},
    {B, "EditTotalJu", "GrpDintJuSum", "总力矩Total DInt Ju(N*m)", 584, 96, 153, 20, 6},
    {L, "EditTotalJuLabel", "GrpDintJuSum", "总力矩Total DInt Ju(N*m)", 584, 81, 144, 12, -1},
    {B, "EditTotalJuItemCounter", "GrpDintJuSum", "计算的元素个数 Items Counter", 584, 152, 153, 20, 7},
    {L, "EditTotalJuItemCounterLabel", "GrpDintJuSum", "计算的元素个数 Items Counter", 584, 137, 168, 12, -1},
    {L, "LabelPartReadJu", "GrpDintJuSum", "", 584, 180, 169, 40, -1},
    {V, "ViewDintSum", "GrpDintJuSum", "力矩图 Torques view", 240, 128, 329, 425, 8},

    {L, "Label1", "GrpMArray", "质心与各分量坐标数组，格式为x,y,z,质量M.", 8, 32, 240, 12, -1},
    {L, "Label2", "GrpMArray", "The coordinate array of centroid and each component, with the format of X, y, Z and mass M", 8, 64, 540, 12, -1},
    {M, "MemoM", "GrpMArray", "", 8, 88, 273, 385, 0},
    {P, "BtnClear", "GrpMArray", "清空Clear", 8, 480, 137, 25, 1},
    {P, "BtnSave", "GrpMArray", "保存Save", 152, 480, 131, 25, 2},
    {P, "BtnLoad", "GrpMArray", "装入Load", 152, 520, 129, 25, 3},
    {P, "BtnImport", "GrpMArray", "导入Import...", 8, 520, 137, 25, 4},
    {B, "EditTotalM", "GrpMArray", "总质量Total M(kg)", 624, 104, 185, 20, 5},
    {L, "EditTotalMLabel", "GrpMArray", "总质量Total M(kg)", 624, 89, 102, 12, -1},
    {B, "EditTotalX", "GrpMArray", "质心的X坐标 X position (m):", 624, 152, 185, 20, 6},
    {L, "EditTotalXLabel", "GrpMArray", "质心的X坐标 X position (m):", 624, 137, 162, 12, -1},
    {B, "EditTotalY", "GrpMArray", "质心的Y坐标 Y position(m)", 624, 208, 185, 20, 7},
    {L, "EditTotalYLabel", "GrpMArray", "质心的Y坐标 Y position(m)", 624, 193, 150, 12, -1},
    {B, "EditTotalZ", "GrpMArray", "质心的Z坐标 Z position(m)", 624, 256, 185, 20, 8},
    {L, "EditTotalZLabel", "GrpMArray", "质心的Z坐标 Z position(m)", 624, 241, 150, 12, -1},
    {B, "EditTotalCount", "GrpMArray", "子数据的数量 Items Counter", 624, 304, 185, 20, 9},
    {L, "EditTotalCountLabel", "GrpMArray", "子数据的数量 Items Counter", 624, 289, 156, 12, -1},
    {P, "BtnCalcArrayM", "GrpMArray", ">>计算总数据列表 Calc Total Datas List", 288, 104, 321, 25, 10},
    {L, "LabelPartReadM", "GrpMArray", "", 624, 332, 185, 40, -1},
    {V, "ViewCentroid", "GrpMArray", "质点分布图 Point masses view", 288, 136, 321, 417, 11},

    // The About box, a window of its own.
    {F, "Panel1", "AboutBox", "", 8, 8, 281, 217, -1},
    {L, "ProgramIcon", "Panel1", "", 16, 16, 33, 33, -1},
    {L, "ProductName", "Panel1", "Orvikal 运动学计算软件", 64, 16, 181, 13, -1},
    {L, "Version", "Panel1", "版本号Version：2021", 64, 40, 201, 13, -1},
    {L, "NoticeLine1", "Panel1", nullptr, 8, 72, 216, 12, -1},
    {L, "NoticeLine2", "Panel1", nullptr, 8, 96, 240, 12, -1},
    {L, "NoticeLine3", "Panel1", nullptr, 8, 120, 257, 33, -1},
    {L, "NoticeLine4", "Panel1", nullptr, 8, 160, 257, 49, -1},
    {P, "OKButton", "AboutBox", "关闭&OK", 103, 236, 75, 25, 0},

    // The status bar's panels: the second starts where the first ends.
    {L, "StsPanel1", "StsBar", "就绪", 0, 0, 150, 19, -1},
    {L, "StsPanel2", "StsBar", nullptr, 150, 0, 1297 - 150, 19, -1},
};
// clang-format on

const Row* RowNamed(const QString& name)
{
    // A linear search that returns the first match, which is enough because names do not repeat.
    // The pointer leads into the constant table and stays valid for the whole run.
    const auto* row = std::find_if(std::begin(kLayout), std::end(kLayout),
                                   [&name](const Row& r) { return name == QLatin1String(r.name); });
    // nullptr is an ordinary answer meaning that the table does not know the name;
    // NoOtherGroupBoxLabelOrButtonExists turns it into a failure.
    return row == std::end(kLayout) ? nullptr : row;
}

// A box's caption is the label that names it, whose buddy it is; a screen
// reader hears a name that may add the group to it.
QString BuddyCaption(const QWidget& box)
{
    // The link runs from label to box, so the box cannot be asked for its label. Going through the
    // labels of the box's top-level window finds it wherever the label sits.
    for (const QLabel* label : box.window()->findChildren<QLabel*>()) {
        if (label->buddy() == &box) {
            return label->text();
        }
    }
    // A box without a label yields an empty string. Box rows in the table have a caption, so a
    // lost buddy shows up as a caption mismatch.
    return {};
}

// The casts below are dereferenced unchecked, so the widget must already have passed IsOfKind for
// the same kind. EveryControlHasItsParentCaptionAndRectangle keeps that order, and its QVERIFY2
// leaves the test before this is reached with a wrong widget.
QString CaptionOf(const QWidget& widget, Kind kind)
{
    switch (kind) {
        case Kind::Group:
            return qobject_cast<const QGroupBox*>(&widget)->title();
        case Kind::Box:
            return BuddyCaption(widget);
        // A plot view has no text property or buddy label to read, so its table caption is
        // compared with the accessible name.
        case Kind::View:
            return widget.accessibleName();
        case Kind::Label:
            return qobject_cast<const QLabel*>(&widget)->text();
        case Kind::Button:
            return qobject_cast<const QPushButton*>(&widget)->text();
        // These two have no caption. The null string returned compares equal to the "" in their
        // rows, so they pass through the same comparison as the other kinds.
        case Kind::Memo:
        case Kind::Panel:
            return {};
    }
    // Not reached for the listed kinds. With no default case in the switch, a compiler can still
    // warn when a new Kind is left out.
    return {};
}

// The casts accept subclasses too, so a control may be a class derived from the Qt type named
// here.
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
        case Kind::Memo:
            return qobject_cast<const QPlainTextEdit*>(&widget) != nullptr;
        // This is a looser check than the others: QLabel and QPlainTextEdit also derive from
        // QFrame and would pass as a panel. The About box test checks the frame's shape and shadow
        // separately.
        case Kind::Panel:
            return qobject_cast<const QFrame*>(&widget) != nullptr;
        // The class is looked up by name in the meta-object, so its declaration is not needed
        // here. The string must be the full name with namespaces; renaming or moving the class
        // still compiles but makes this return false.
        case Kind::View:
            return widget.inherits("orvikal::ui::PlotView");
    }
    return false;
}

// The order Tab visits a page's controls in: groups by their tab position,
// then each group's controls by theirs.
QStringList ExpectedTabWalk(const char* page)
{
    // The expected order comes from the tab numbers and not from the order of the rows. In
    // GroupBox1 the row of EditR stands before the buttons, yet its tab is 6, so the walk goes
    // EditT (2), BtnCalcOmiga (3), BtnCalcRotateSpeed (4), BtnCalcT (5), then EditR.
    std::vector<const Row*> groups;
    for (const Row& row : kLayout) {
        if (row.kind == Kind::Group && QLatin1String(row.parent) == QLatin1String(page)) {
            groups.push_back(&row);
        }
    }
    std::sort(groups.begin(), groups.end(), [](const Row* a, const Row* b) { return a->tab < b->tab; });
    QStringList walk;
    for (const Row* group : groups) {
        // The map sorts by key, so the controls come out in tab order however the rows are
        // arranged.
        std::map<int, QString> controls;
        for (const Row& row : kLayout) {
            // A tab of -1 drops the labels, which Tab does not stop at. Groups are left out
            // because they contribute their contents to the walk, not a stop of their own.
            if (row.tab >= 0 && row.kind != Kind::Group && QLatin1String(row.parent) == QLatin1String(group->name)) {
                controls[row.tab] = QLatin1String(row.name);
            }
        }
        for (const auto& [tab, name] : controls) {
            walk << name;
        }
    }
    // TabKine gives 10 + 6 + 9 = 25 names and TabComm 6 + 8 + 6 + 12 = 32. A page name that no
    // group has as its parent gives an empty list.
    return walk;
}

}  // namespace

// All slots share one window, and Qt Test runs them in the order they are declared. Checks of the
// starting state, such as the list texts, the empty totals and the window position, rely on
// earlier slots leaving those things alone.
class LayoutTest : public QObject {
    Q_OBJECT

private:
    // Declared before frm_, so it is built first and destroyed last. The window is constructed
    // from these services and should not outlive them.
    RecordedServices services_;
    std::unique_ptr<TFrmMain> frm_;

    // The search is recursive and also reaches the About box, whose controls are found from the
    // main window. It returns null when the name is missing or belongs to another type, and many
    // callers dereference the result at once.
    template <typename T = QWidget>
    T* Find(const QString& name) const
    {
        return frm_->findChild<T*>(name);
    }

private slots:
    void initTestCase()
    {
        ORVIKAL_REQUIRE_CJK_FACE();
        // QTEST_MAIN has created the QApplication by now, so the cast succeeds.
        SetUpApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        frm_ = std::make_unique<TFrmMain>(services_.Services());
        frm_->show();
        // Showing a window is asynchronous on many platforms. Waiting here lets the later slots
        // read geometry and position after the window system has dealt with the window.
        QVERIFY(QTest::qWaitForWindowExposed(frm_.get()));
        frm_->activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, and the
        // tab walk sends its key presses to that widget. Without this wait the walk could
        // dereference null.
        QVERIFY(QTest::qWaitForWindowActive(frm_.get()));
    }
    void cleanupTestCase() { frm_.reset(); }

    void EveryControlHasItsParentCaptionAndRectangle()
    {
        // This goes from table to window; the next test goes the other way. QVERIFY2 and QCOMPARE
        // leave the function on the first failure, so one wrong row hides those after it.
        for (const Row& row : kLayout) {
            const QString name = QLatin1String(row.name);
            QWidget* widget = Find(name);
            QVERIFY2(widget != nullptr, qPrintable(name));
            // Must come before CaptionOf, which casts to the kind's class without checking the
            // result.
            QVERIFY2(IsOfKind(*widget, row.kind), qPrintable(name));
            QCOMPARE(widget->parentWidget()->objectName(), QLatin1String(row.parent));
            if (row.caption != nullptr) {
                QCOMPARE(CaptionOf(*widget, row.kind), QString::fromUtf8(row.caption));
            } else {
                // Here the caption is not fixed by the table, but the widget must still say
                // something.
                QVERIFY2(!CaptionOf(*widget, row.kind).isEmpty(), qPrintable(name));
            }
            // One of the two pages is not showing and the About box has not been opened, yet their
            // rows are compared too. Their rectangles must therefore be set without waiting for a
            // first showing.
            QCOMPARE(widget->geometry(), QRect(row.x, row.y, row.w, row.h));
        }
    }

    void NoOtherGroupBoxLabelOrButtonExists()
    {
        // The search starts at the tab widget, so the About box and the status bar are outside
        // this check.
        for (QWidget* widget : frm_->findChild<QTabWidget*>("PageCtrl")->findChildren<QWidget*>()) {
            // Labels count when they sit directly in a group box. Scroll bars, viewports and other
            // helper widgets that Qt creates match none of these conditions and need no row.
            if (qobject_cast<QGroupBox*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                qobject_cast<QPushButton*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
                (qobject_cast<QLabel*>(widget) && widget->parentWidget() &&
                 qobject_cast<QGroupBox*>(widget->parentWidget()))) {
                // A control without an object name fails as well, because no row has an empty
                // name; the message is then blank.
                QVERIFY2(RowNamed(widget->objectName()) != nullptr, qPrintable(widget->objectName()));
            }
        }
    }

    void NoPageButtonIsDefault()
    {
        // In a dialog, Enter presses the default button or a focused auto-default one. Both
        // properties have to be off for the buttons on the pages, so that typing Enter cannot
        // start a calculation that way.
        for (QPushButton* button : Find("PageCtrl")->findChildren<QPushButton*>()) {
            QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
        }
        // The About box is the counterpart: its one button does answer to Enter.
        QVERIFY(Find<QPushButton>("OKButton")->isDefault());
    }

    void FileButtonsShowTheirPicturesAtSixteenPixels()
    {
        // An import opens a file as a load does, and shows the same folder.
        const QStringList pictures = {"clear", "save", "load", "load"};
        // Both lists follow the order of the pictures above, because one index i picks the button
        // and its picture. At i = 3, BtnImportJu and BtnImport are compared with "load".
        for (const QStringList& buttons : {QStringList{"BtnClearJu", "BtnSaveJu", "BtnLoadJu", "BtnImportJu"},
                                           QStringList{"BtnClear", "BtnSave", "BtnLoad", "BtnImport"}}) {
            for (int i = 0; i < buttons.size(); ++i) {
                auto* button = Find<QPushButton>(buttons[i]);
                QCOMPARE(button->iconSize(), QSize(16, 16));
                const QImage shown = button->icon().pixmap(16, 16).toImage();
                const QImage picture(":/icons/" + pictures[i] + ".xpm");
                // Must precede the comparison: two null images are equal, so a missing resource
                // together with a button without an icon would otherwise pass.
                QVERIFY2(!picture.isNull(), qPrintable(pictures[i]));
                // QImage equality also requires equal formats, and an image read from XPM need not
                // have the format of one taken from a pixmap. Converting both sides leaves just
                // the pixels to compare.
                QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32), picture.convertToFormat(QImage::Format_ARGB32));
                // The silver background of the picture is see-through.
                QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
            }
        }
        for (const char* plain : {"BtnCalcTotalJuArgs", "BtnCalcArrayM"}) {
            QVERIFY(Find<QPushButton>(plain)->icon().isNull());
        }
    }

    void ListBoxesWrapScrollVerticallyAndLetTabLeave()
    {
        for (const char* name : {"MemoJu", "MemoM"}) {
            auto* memo = Find<QPlainTextEdit>(name);
            QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            // Wrapping at the widget's width makes a horizontal bar unnecessary, while the
            // vertical bar stays visible even for a short list, so the width available for text
            // does not change as lines are added.
            QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            // Without this, Tab would insert a tab character into the list, and the tab walk below
            // would stay stuck on the memo instead of moving to the next button.
            QVERIFY(memo->tabChangesFocus());
            QVERIFY(!memo->isReadOnly());
        }
        // The lists as the window starts: the data lines, each ended by a break, then one empty line.
        QCOMPARE(Find<QPlainTextEdit>("MemoJu")->toPlainText(), QStringLiteral("10\n-15\n25\n30\n\n"));
        // The closing line breaks are part of the comparison, so a change in how the starting text
        // is put together fails even when the numbers are the same.
        QCOMPARE(Find<QPlainTextEdit>("MemoM")->toPlainText(), QStringLiteral("1,0,0,1\n0,2,0,2\n0,0,3,3\n\n"));
        for (const char* box : {"EditTotalJu", "EditTotalJuItemCounter", "EditTotalM", "EditTotalX", "EditTotalY",
                                "EditTotalZ", "EditTotalCount"}) {
            // The lists start with sample lines, but the totals stay blank: filling a list at the
            // start must not trigger a calculation.
            QVERIFY2(Find<QLineEdit>(box)->text().isEmpty(), box);
        }
    }

    void LabelsAreTheBuddiesOfTheirBoxes()
    {
        for (const Row& row : kLayout) {
            if (row.kind == Kind::Box) {
                // This fixes the naming rule: the label of EditOmiga is EditOmigaLabel.
                // BuddyCaption accepts whichever label points at the box, so the rule has to be
                // checked here.
                auto* label = Find<QLabel>(QLatin1String(row.name) + "Label");
                QVERIFY(label != nullptr);
                QCOMPARE(label->buddy(), Find(row.name));
            }
        }
    }

    // Qt Test finds this function by the _data suffix and runs the test of the same name once per
    // row. The column's name and type must match the QFETCH there.
    void TabVisitsEachPageInTheTablesOrderAndReturnsToTheTabStrip_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("TabKine") << "TabKine";
        QTest::newRow("TabComm") << "TabComm";
    }
    void TabVisitsEachPageInTheTablesOrderAndReturnsToTheTabStrip()
    {
        QFETCH(QString, page);
        // Widgets on a hidden page cannot take the focus, so the page has to be in front before
        // the first key press.
        frm_->ActivatePage(Find(page));
        QTabBar* tabs = Find<QTabWidget>("PageCtrl")->tabBar();
        // The walk needs a known starting point; from the tab strip, the first Tab should enter
        // the first group of the page.
        tabs->setFocus(Qt::TabFocusReason);
        const QStringList expected = ExpectedTabWalk(qPrintable(page));
        QStringList walked;
        for (int i = 0; i < expected.size(); ++i) {
            // Each press goes to the widget the previous one landed on, so the chain is followed
            // as a user would follow it. An extra stop or a skipped control shifts the names after
            // it and breaks the comparison.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked, expected);
        // One press more than there are controls, the 26th on TabKine and the 33rd on TabComm,
        // must close the circle. This catches an extra stop after the last control, which the loop
        // would not reach.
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
        // The menu bar's height depends on style and font, so it is measured and the rest is
        // placed relative to it. With a height of 22, for example, the pages span 22 to 627, the
        // status bar starts at 627, and the window is 22 + 605 + 19 = 646 high.
        const int menuHeight = menu->height();
        QVERIFY(menuHeight > 0);
        QCOMPARE(pages->geometry(), QRect(0, menuHeight, 1297, 605));
        QCOMPARE(status->geometry(), QRect(0, menuHeight + 605, 1297, 19));
        QCOMPARE(frm_->size(), QSize(1297, menuHeight + 624));
        // Equal minimum and maximum sizes keep the user from resizing the window, which suits
        // controls placed at fixed coordinates.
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
        // With this attribute Qt sends hover events to the tab bar and repaints it when the mouse
        // enters or leaves.
        QVERIFY(pages->tabBar()->testAttribute(Qt::WA_Hover));

        QVERIFY(!status->isSizeGripEnabled());
        // The panels' places are in the table.
    }

    void SongTiAtTwelvePixelsEverywhereButTheStatusBar()
    {
        QCOMPARE(frm_->font().family(), QStringLiteral("宋体"));
        for (QWidget* widget : frm_->findChildren<QWidget*>()) {
            // Covers the bar itself and its direct children. The parent is not null, since each
            // widget in this loop is a descendant of the window.
            const bool inStatusBar =
                widget->objectName() == "StsBar" || widget->parentWidget()->objectName() == "StsBar";
            const QFont font = widget->font();
            const bool songTi = font.family() == QStringLiteral("宋体") && font.pixelSize() == 12;
            // The test works in both directions: a widget outside the bar must have the 12 pixel
            // font, and one inside it must not. A font set on the whole application that also
            // reached the status bar would fail here.
            QVERIFY2(songTi != inStatusBar, qPrintable(widget->objectName()));
            if (songTi) {
                // The strategy is a set of flags, so the one bit is masked out; other flags may be
                // set beside it.
                QCOMPARE(font.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
            }
        }
        // The family resolves to an installed CJK face, not a Latin fallback.
        const QString face = QFontInfo(Find("EditOmigaLabel")->font()).family();
        // QFont::family() repeats the name that was asked for even if no such font is installed,
        // so the loop above cannot notice a fallback. QFontInfo reports the face really chosen,
        // and that one has to cover simplified Chinese.
        QVERIFY2(QFontDatabase::writingSystems(face).contains(QFontDatabase::SimplifiedChinese), qPrintable(face));
    }

    void FirstShowingIsCentredOnTheScreen()
    {
        // ctest gives this test a screen that holds the whole window.
        const QRect desktop = frm_->screen()->virtualGeometry();
        // The size includes the title bar and borders, as does pos() for a top-level window; using
        // the client size would put the expected place off by half the frame. The desktop here is
        // the union of the screens in the virtual desktop.
        QCOMPARE(frm_->pos(), CentredPosition(frm_->frameGeometry().size(), desktop));
        // The expected position comes from the function CentredPosition, so this adds a check that
        // does not depend on it: there must be room left over at the left and at the top.
        QVERIFY(frm_->x() > 0 && frm_->y() > 0);
    }

    void AboutBoxIsAFixedDialogWithItsIconAndRaisedPanel()
    {
        // The box exists as soon as the main window does and is examined without being shown, so
        // modality, flags and sizes must be set at construction and not on opening.
        TAboutBox& about = frm_->AboutBox();
        QCOMPARE(about.objectName(), QStringLiteral("AboutBox"));
        QCOMPARE(about.windowTitle(), QStringLiteral("关于本软件About"));
        QCOMPARE(about.minimumSize(), QSize(298, 263));
        QCOMPARE(about.maximumSize(), QSize(298, 263));
        QVERIFY(!about.isVisible());
        QVERIFY(about.isModal());
        const Qt::WindowFlags flags = about.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(about.font().family(), QStringLiteral("宋体"));

        auto* panel = Find<QFrame>("Panel1");
        QCOMPARE(panel->frameShape(), QFrame::Box);  // sunken box: a lowered outer and a raised inner edge
        QCOMPARE(panel->frameShadow(), QFrame::Sunken);
        auto* icon = Find<QLabel>("ProgramIcon");
        QVERIFY(icon->hasScaledContents());
        // The pixmap is as large as the label's rectangle in the table, 33 by 33, so scaling the
        // contents does not distort the icon.
        QCOMPARE(icon->pixmap().size(), QSize(33, 33));
        // These two have heights of 33 and 49 in the table, room for several lines of 12 pixel
        // text; without wrapping, a long notice would be cut off at the label's width of 257.
        for (const char* wrapped : {"NoticeLine3", "NoticeLine4"}) {
            QVERIFY(Find<QLabel>(wrapped)->wordWrap());
        }
    }
};

// Creates the QApplication that initTestCase fetches, then runs the slots. The moc file included
// below is needed because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
