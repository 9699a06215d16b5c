// What a screen reader finds and hears, read through the accessibility
// interfaces: result boxes described as results, and after each press the
// announcement of the new results, the part-read note or the error, as the
// description of the group pressed in. (The alert that asks a reader to say
// it needs the desktop's accessibility bus, which the headless platform
// lacks.)
#include "window_test_support.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace orvikal;
using namespace orvikal::ui;

class AccessibilityTest : public test::WindowTest {
    Q_OBJECT

private:
    QString Description(const QString& name) const
    {
        return QAccessible::queryAccessibleInterface(Widget(name))->text(QAccessible::Description);
    }

private slots:
    void initTestCase()
    {
        ORVIKAL_REQUIRE_CJK_FACE();
        SetUpApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    }
    void init()
    {
        MakeWindow();
        ShowWindow();
    }
    void cleanup() { frm_.reset(); }

    void ResultBoxesAreDescribedAsResults()
    {
        for (const char* box : {"EditTotalJu", "EditTotalJuItemCounter", "EditTotalM", "EditTotalCount", "EditTotalX",
                                "EditTotalY", "EditTotalZ"}) {
            QCOMPARE(Description(box), QStringLiteral("计算结果 Calculated result"));
        }
        // A box the user types in is no result.
        QVERIFY(Description("EditT").isEmpty());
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
