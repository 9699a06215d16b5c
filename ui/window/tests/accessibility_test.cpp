// What a screen reader finds and hears, read through the accessibility
// interfaces: every control it can reach by its own name, result boxes
// described as results, and after each press the announcement of the new
// results, the part-read note or the error, as the description of the group
// pressed in, with the alert that asks the reader to say it. (The alert
// reaches a reader over the desktop's accessibility bus, which the headless
// platform lacks; an update handler records it instead.)
#include "window_test_support.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <map>
#include <vector>

using namespace orvikal;
using namespace orvikal::ui;

namespace {

// The alerts raised while a recorder is installed, by the object raised on.
std::vector<QObject*>& RecordedAlerts()
{
    static std::vector<QObject*> alerts;
    return alerts;
}

void RecordAlert(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::Alert) {
        RecordedAlerts().push_back(event->object());
    }
}

class AlertRecorder {
public:
    // Qt hands no event on while no reader is active.
    AlertRecorder() : wasActive_(QAccessible::isActive()), previous_(QAccessible::installUpdateHandler(&RecordAlert))
    {
        RecordedAlerts().clear();
        QAccessible::setActive(true);
    }
    ~AlertRecorder()
    {
        QAccessible::setActive(wasActive_);
        QAccessible::installUpdateHandler(previous_);
    }
    AlertRecorder(const AlertRecorder&) = delete;
    AlertRecorder& operator=(const AlertRecorder&) = delete;

private:
    bool wasActive_;
    QAccessible::UpdateHandler previous_;
};

struct Reachable {
    QString name;
    QString description;
    QObject* object;
    bool focusable;
};

// Every control shown in the tree below `node`; the items inside a control
// (a tab bar's tabs) are heard with their control.
void CollectShown(QAccessibleInterface* node, std::vector<Reachable>& found, int depth = 0)
{
    if (node == nullptr || depth > 64) {
        return;
    }
    if (!node->state().invisible && qobject_cast<QWidget*>(node->object()) != nullptr) {
        found.push_back({node->text(QAccessible::Name), node->text(QAccessible::Description), node->object(),
                         node->state().focusable != 0});
    }
    for (int i = 0; i < node->childCount(); ++i) {
        CollectShown(node->child(i), found, depth + 1);
    }
}

}  // namespace

class AccessibilityTest : public test::WindowTest {
    Q_OBJECT

private:
    QString Description(const QString& name) const
    {
        return QAccessible::queryAccessibleInterface(Widget(name))->text(QAccessible::Description);
    }

private slots:

    void ResultBoxesAreDescribedAsResults()
    {
        for (const char* box : {"EditTotalJu", "EditTotalJuItemCounter", "EditTotalM", "EditTotalCount", "EditTotalX",
                                "EditTotalY", "EditTotalZ"}) {
            QCOMPARE(Description(box), QStringLiteral("计算结果 Calculated result"));
        }
        // A box the user types in is no result.
        QVERIFY(Description("EditT").isEmpty());
    }

    // On both pages: a reader that hears two controls by one name cannot
    // tell which box it is in.
    void EveryReachableControlHasANameOfItsOwn()
    {
        QStringList results;
        for (const char* page : {"TabKine", "TabComm"}) {
            frm_->ActivatePage(Widget(page));
            std::vector<Reachable> found;
            CollectShown(QAccessible::queryAccessibleInterface(frm_.get()), found);
            QVERIFY2(found.size() > 20, qPrintable(QString::number(found.size())));
            std::map<QString, QObject*> byName;
            for (const Reachable& control : found) {
                const QString who = control.object->objectName();
                if (control.description == QStringLiteral("计算结果 Calculated result")) {
                    results << who;
                }
                if (!control.focusable) {
                    continue;
                }
                QVERIFY2(!control.name.trimmed().isEmpty(), qPrintable(who + QStringLiteral(" has no name")));
                const auto [at, added] = byName.emplace(control.name, control.object);
                QVERIFY2(added, qPrintable(who + QStringLiteral(" and ") + at->second->objectName() +
                                           QStringLiteral(" are both heard as ") + control.name));
            }
        }
        // The list groups' results, and no box the user types in.
        results.sort();
        QCOMPARE(results, (QStringList{"EditTotalCount", "EditTotalJu", "EditTotalJuItemCounter", "EditTotalM",
                                       "EditTotalX", "EditTotalY", "EditTotalZ"}));
    }

    void BoxesOfOneCaptionAreNamedWithTheirGroup()
    {
        QCOMPARE(Widget("EditM")->accessibleName(), QStringLiteral("动量计算 Momentum: 质量M(kg)"));
        QCOMPARE(Widget("EditM2")->accessibleName(),
                 QStringLiteral("体积和密度 Physical volume and density: 质量M(kg)"));
        // A caption heard once keeps its name as it is.
        QCOMPARE(Widget("EditT")->accessibleName(), Widget("EditT")->property("accessibleName").toString());
        QVERIFY(!Widget("EditT")->accessibleName().contains(QLatin1Char(':')));
    }

    // The alert that makes a reader say the description, on the group.
    void APressRaisesAnAlertOnItsGroup_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("group");
        QTest::newRow("torque list") << "MemoJu"
                                     << "BtnCalcTotalJuArgs"
                                     << "GrpDintJuSum";
        QTest::newRow("the error of an empty list") << "MemoM"
                                                    << "BtnCalcArrayM"
                                                    << "GrpMArray";
        QTest::newRow("a formula") << ""
                                   << "BtnCalcOmiga"
                                   << "GroupBox1";
    }
    void APressRaisesAnAlertOnItsGroup()
    {
        QFETCH(QString, memo);
        QFETCH(QString, button);
        QFETCH(QString, group);
        // A reader is there once the desktop's accessibility bus answers,
        // which only a desktop session has (ui.accessibility_atspi).
        if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000)) {
            QVERIFY2(!qEnvironmentVariableIsSet("ORVIKAL_READER_EXPECTED"), "the accessibility bus never answered");
            QSKIP("no accessibility bus: no reader to hear an alert");
        }
        if (memo == QLatin1String("MemoJu")) {
            Memo(memo)->setPlainText("1\n2\n");
        } else if (!memo.isEmpty()) {
            Memo(memo)->clear();
        }
        Widget(button)->setFocus();
        const AlertRecorder recorder;
        Click(button);
        QCOMPARE(std::count(RecordedAlerts().begin(), RecordedAlerts().end(), Widget(group)), 1);
    }

    void EachPressIsAnnounced_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("heard");
        QTest::newRow("torques") << "MemoJu"
                                 << "10\n-15\n25\n30\n"
                                 << "BtnCalcTotalJuArgs"
                                 << "GrpDintJuSum"
                                 << QStringList{QStringLiteral("总力矩Total DInt Ju(N*m) 50"),
                                                QStringLiteral("计算的元素个数 Items Counter 4")};
        QTest::newRow("centroid") << "MemoM"
                                  << "1,0,0,1\n0,2,0,3\n"
                                  << "BtnCalcArrayM"
                                  << "GrpMArray"
                                  << QStringList{QStringLiteral("总质量Total M(kg) 4"),
                                                 QStringLiteral("质心的Y坐标 Y position(m) 1.5")};
        QTest::newRow("no lines: the error") << "MemoM"
                                             << ""
                                             << "BtnCalcArrayM"
                                             << "GrpMArray" << QStringList{};
    }
    void EachPressIsAnnounced()
    {
        QFETCH(QString, memo);
        QFETCH(QString, list);
        QFETCH(QString, button);
        QFETCH(QString, group);
        QFETCH(QStringList, heard);
        Memo(memo)->setPlainText(list);
        Widget(button)->setFocus();
        Click(button);
        const QString said = Description(group);
        if (heard.isEmpty()) {
            // The error's own text, as its box shows it.
            QVERIFY(!Messages().shown.empty());
            QCOMPARE(said, Messages().shown.back().text);
        }
        for (const QString& part : heard) {
            QVERIFY2(said.contains(part), qPrintable(said));
        }
    }

    void APartReadNoteIsHeardWithTheResults()
    {
        Memo("MemoJu")->setPlainText("10\nabc\n20\n");
        Click("BtnCalcTotalJuArgs");
        const QString note = Label("LabelPartReadJu")->text();
        QVERIFY(!note.isEmpty());
        QVERIFY2(Description("GrpDintJuSum").endsWith(note), qPrintable(Description("GrpDintJuSum")));
    }

    void AFormulaPressAnnouncesItsResultAndTheSameResultAgain()
    {
        Type("EditT", "0.5");
        for (int press = 0; press < 2; ++press) {
            Widget("GroupBox1")->setAccessibleDescription({});
            Click("BtnCalcOmiga");
            QCOMPARE(Description("GroupBox1"), QStringLiteral("角速度Omiga(rad/s) 12.5663706143592"));
        }
    }

    void AFormulaErrorIsAnnouncedInItsGroup()
    {
        Type("EditT", "2");
        Type("EditV", "abc");
        Widget("BtnCalcOmiga")->setFocus();
        Click("BtnCalcOmiga");
        QCOMPARE(Description("GroupBox1"), QStringLiteral("'abc' is not a valid floating point value."));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
