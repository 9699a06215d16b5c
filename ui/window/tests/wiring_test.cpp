// Where the model's box names meet the window's edit boxes: a mismatch is
// reported once, when the window is built, naming both sides.
#include "calc/formulas/formula_model.h"
#include "ui/window/panel_binding.h"
#include "window_test_support.h"

#include <QLineEdit>
#include <QTest>

#include <memory>
#include <vector>

using namespace orvikal;
using namespace orvikal::ui;

namespace {

// One edit for every box the model names, the edits owned by the fixture.
struct Edits {
    Edits()
    {
        const FormulaModel model;
        for (const std::string& name : model.BoxNames()) {
            // Each edit is allocated on its own, so the plain pointers in `edits` stay valid while
            // `owned` grows.
            owned.push_back(std::make_unique<QLineEdit>());
            owned.back()->setObjectName(QString::fromStdString(name));
            // Every input starts as a usable number, and a box that a calculation leaves alone can
            // be recognised by its "1".
            owned.back()->setText(QStringLiteral("1"));
            edits.push_back(owned.back().get());
        }
    }
    QLineEdit& Named(const QString& name) const
    {
        for (QLineEdit* edit : edits) {
            if (edit->objectName() == name) {
                return *edit;
            }
        }
        // Ends the program, so no reference to a missing edit is ever returned.
        qFatal("no edit %s", qPrintable(name));
    }
    std::vector<std::unique_ptr<QLineEdit>> owned;
    std::vector<QLineEdit*> edits;
};

}  // namespace

class WiringTest : public QObject {
    Q_OBJECT

private slots:
    void EveryBoxBindsAndACalculationReachesItsEdits()
    {
        FormulaModel model;
        Edits edits;
        // Declared after the edits and so destroyed before them: the boxes never outlast the edits
        // they were bound to.
        std::vector<std::unique_ptr<Box>> bound;
        QCOMPARE(BindPanelBoxes(model, edits.edits, bound), QStringList());
        edits.Named("EditT").setText("0.5");
        model.Calculate(CalcId::BtnCalcOmiga);
        // 2π / 0.5 = 12.5663706143592, shown to 15 significant digits.
        QCOMPARE(edits.Named("EditOmiga").text(), QStringLiteral("12.5663706143592"));
        // The calculation must write its own result and leave other boxes as they were.
        QCOMPARE(edits.Named("EditV").text(), QStringLiteral("1"));
    }

    void AMisnamedEditIsReportedFromBothSides()
    {
        FormulaModel model;
        Edits edits;
        edits.Named("EditOmiga").setObjectName("EditOmega");
        std::vector<std::unique_ptr<Box>> bound;
        const QStringList faults = BindPanelBoxes(model, edits.edits, bound);
        QCOMPARE(faults, QStringList({"no panel box is named EditOmega", "panel box EditOmiga has no edit"}));
        // Only the renamed edit goes without a box. A fault does not stop the others from being
        // bound.
        QCOMPARE(bound.size(), edits.edits.size() - 1);
    }

    void TheWindowIsWiredWithoutFaults()
    {
        // Declared before the window, so the recorders outlive it.
        test::RecordedServices services;
        const TFrmMain frm(services.Services());
        QCOMPARE(frm.BindingFaults(), QStringList());
    }
};

QTEST_MAIN(WiringTest)
#include "wiring_test.moc"
