/*
 * Tests the formula model through plain string boxes, from typed text to shown text. Tables of
 * cases run each calculation on success, and failing ones check the message, the untouched boxes
 * and the quantities read before the fault. Single tests cover the written working, the transfers
 * and the rounding between a stored quantity and its box. Most tests first show every panel,
 * because the boxes start empty and an empty box cannot be read, and then type over the few boxes
 * that matter.
 */
#include "calc/formulas/formula_model.h"
#include "calc/number/errors.h"

#include "calc/testing/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace orvikal {
namespace {

// What a case runs: one calculation or one transfer.
using Operation = std::variant<CalcId, TransferId>;

// Lets calculations and transfers share one case table: get_if gives null when the variant holds a
// transfer, which leads to the other branch.
void RunOperation(FormulaModel& model, Operation operation)
{
    if (const CalcId* calc = std::get_if<CalcId>(&operation)) {
        model.Calculate(*calc);
    } else {
        model.RunTransfer(std::get<TransferId>(operation));
    }
}

using Texts = std::vector<std::pair<const char*, const char*>>;
using Values = std::vector<std::pair<const char*, double>>;

// A model whose boxes are plain strings reachable by their box names, as the
// window will later reach its edit boxes.
class Panels : public ::testing::Test {
protected:
    Panels()
    {
        // Indexing the map creates the box, and the model keeps its address. A std::map does not
        // move its elements when others are added, so the earlier bindings stay good; a container
        // that moves its elements would break them.
        for (const std::string& name : model.BoxNames()) {
            EXPECT_TRUE(model.Bind(name, boxes[name]));
        }
    }

    void Type(const Texts& texts)
    {
        for (const auto& [box, text] : texts) {
            // Checked before indexing, because a misspelt name would otherwise create a new box
            // that no slot is bound to, and the typed text would have no effect. The assertion
            // leaves Type only, not the test that called it.
            ASSERT_TRUE(boxes.count(box)) << box;
            boxes[box].SetText(text);
        }
    }
    // On a fresh model this puts "1" in every box, which makes each panel readable.
    void ShowAll()
    {
        for (PanelId id :
             {PanelId::CommArgs, PanelId::DintJu, PanelId::Momentum, PanelId::Bluntquantity, PanelId::Luo}) {
            model.Panel(id).Show();
        }
    }
    std::string Text(const char* box) { return boxes[box].Text(); }
    // Copies the texts, so that a later comparison is against what the boxes held at this moment.
    std::map<std::string, std::string> Snapshot()
    {
        std::map<std::string, std::string> texts;
        for (auto& [name, box] : boxes) {
            texts[name] = box.Text();
        }
        return texts;
    }

    FormulaModel model;
    std::map<std::string, TextBox> boxes;
};

TEST_F(Panels, StartWithEveryQuantityOneAndEveryBoxEmpty)
{
    for (const std::string& name : model.BoxNames()) {
        EXPECT_EQ(Text(name.c_str()), "") << name;
        // Dropping the four letters of "Edit" turns a box name into its quantity name: "EditOmiga"
        // becomes "Omiga".
        EXPECT_EQ(model.Quantity(name.substr(4)), 1.0) << name;
    }
    // Five slots in CommArgs and three in each of the other four panels make 17.
    EXPECT_EQ(model.BoxNames().size(), 17U);
    ShowAll();
    for (const std::string& name : model.BoxNames()) {
        EXPECT_EQ(Text(name.c_str()), "1") << name;
    }
}

// One successful run: the boxes not typed into keep "1", so a case lists only the inputs that
// differ and the boxes it wants checked.
struct CalcCase {
    const char* name;
    Operation operation;
    Texts typed;  // after every box shows 1
    Texts shown;  // boxes checked afterwards
    // googletest finds this function by argument lookup and prints the case name in its messages
    // instead of the raw bytes of the struct.
    friend void PrintTo(const CalcCase& c, std::ostream* os) { *os << c.name; }
};

class Calculations : public Panels, public ::testing::WithParamInterface<CalcCase> {};

TEST_P(Calculations, ReadComputeAndShowTheWholePanel)
{
    ShowAll();
    Type(GetParam().typed);
    RunOperation(model, GetParam().operation);
    for (const auto& [box, text] : GetParam().shown) {
        EXPECT_EQ(Text(box), text) << box;
    }
}

// The expected texts have at most 15 significant digits, so 1 ÷ 3 shows as 0.333333333333333. In
// PeriodReadsTheShownDigits the typed 6.28318530717959 is a little more than kTwoPi, so the
// quotient falls just short of 1 and shows as 0.999999999999999. In RadiusUnderflowsToZero, 1e-200
// ÷ 1e200 is far below the smallest double and gives 0 without a failure. Typed forms such as "
// 1.0 ", "2.50" and "7.8e3" come back as "1", "2.5" and "7800", since the whole panel is
// rewritten.
INSTANTIATE_TEST_SUITE_P(
    EveryPanel, Calculations,
    ::testing::Values(
        // clang-format off
        CalcCase{"OmigaFromOnes", CalcId::BtnCalcOmiga, {}, {{"EditOmiga", "6.28318530717959"}}},
        CalcCase{"OmigaFromHalfSecond", CalcId::BtnCalcOmiga, {{"EditT", "0.5"}}, {{"EditOmiga", "12.5663706143592"}, {"EditT", "0.5"}}},
        CalcCase{"OmigaRewritesTheOthers", CalcId::BtnCalcOmiga, {{"EditT", "2"}, {"EditR", " 1.0 "}}, {{"EditOmiga", "3.14159265358979"}, {"EditT", "2"}, {"EditRotateSpeed", "1"}, {"EditR", "1"}, {"EditV", "1"}}},
        CalcCase{"NegativePeriod", CalcId::BtnCalcOmiga, {{"EditT", "-1"}}, {{"EditOmiga", "-6.28318530717959"}}},
        CalcCase{"RotateSpeedThird", CalcId::BtnCalcRotateSpeed, {{"EditT", "3"}}, {{"EditRotateSpeed", "0.333333333333333"}}},
        CalcCase{"RotateSpeedNormalisesPeriod", CalcId::BtnCalcRotateSpeed, {{"EditT", "2.50"}}, {{"EditRotateSpeed", "0.4"}, {"EditT", "2.5"}}},
        CalcCase{"PeriodReadsTheShownDigits", CalcId::BtnCalcT, {{"EditOmiga", "6.28318530717959"}}, {{"EditT", "0.999999999999999"}}},
        CalcCase{"Radius", CalcId::BtnCalcR, {{"EditV", "10"}, {"EditOmiga", "4"}}, {{"EditR", "2.5"}}},
        CalcCase{"RadiusUnderflowsToZero", CalcId::BtnCalcR, {{"EditV", "1e-200"}, {"EditOmiga", "1e200"}}, {{"EditR", "0"}}},
        CalcCase{"SpeedOfZeroRadius", CalcId::BtnCalcV, {{"EditR", "0"}, {"EditOmiga", "3"}}, {{"EditV", "0"}}},
        CalcCase{"Arm", CalcId::BtnCalcR3, {{"EditM3", "10"}, {"EditF3", "4"}}, {{"EditR3", "2.5"}}},
        CalcCase{"Force", CalcId::BtnCalcF3, {{"EditM3", "10"}, {"EditR3", "5"}}, {{"EditF3", "2"}}},
        CalcCase{"Moment", CalcId::EditCalcM3, {{"EditF3", "3"}, {"EditR3", "1e3"}}, {{"EditM3", "3000"}, {"EditR3", "1000"}}},
        CalcCase{"Mass", CalcId::BtnCalcM, {{"EditP", "9"}, {"EditV1", "3"}}, {{"EditM", "3"}}},
        CalcCase{"Speed", CalcId::BtnCalcSpeed, {{"EditP", "1"}, {"EditM", "3"}}, {{"EditV1", "0.333333333333333"}}},
        CalcCase{"Momentum", CalcId::BtnCalcMom, {{"EditM", "5"}, {"EditV1", "1.5"}}, {{"EditP", "7.5"}}},
        CalcCase{"ImpulseForce", CalcId::BtnCalcF, {{"EditPt", "8"}, {"EditT1", "2"}}, {{"EditF", "4"}}},
        CalcCase{"ImpulseTime", CalcId::BtnCalcT1, {{"EditPt", "8"}, {"EditF", "2"}}, {{"EditT1", "4"}}},
        CalcCase{"Impulse", CalcId::BtnCalcPt, {{"EditF", "2"}, {"EditT1", "0.25"}}, {{"EditPt", "0.5"}}},
        CalcCase{"Volume", CalcId::BtnCalcV2, {{"EditM2", "7800"}, {"EditLuo2", "7.8e3"}}, {{"EditV2", "1"}, {"EditLuo2", "7800"}}},
        CalcCase{"MassFromDensity", CalcId::BtnCalcM2, {{"EditV2", "0.5"}, {"EditLuo2", "1000"}}, {{"EditM2", "500"}}},
        CalcCase{"Density", CalcId::EditCalcLuo2, {{"EditM2", "1"}, {"EditV2", "3"}}, {{"EditLuo2", "0.333333333333333"}}}
        // clang-format on
        ),
    [](const ::testing::TestParamInfo<CalcCase>& info) { return std::string(info.param.name); });

// The working names each number by the box it came from and shows it as the
// box does after the run: typed "2.50" is worked with as 2.5, a constant
// keeps its name, E notation and the decimal symbol are the boxes' own.
TEST_F(Panels, WorkingShowsTheNumbersAsTheBoxesShowThem)
{
    ShowAll();
    Type({{"EditT", "2.50"}});
    model.Calculate(CalcId::BtnCalcOmiga);
    EXPECT_EQ(model.Formula(CalcId::BtnCalcOmiga), "ω = 2π ÷ T");
    EXPECT_EQ(model.WorkingText(CalcId::BtnCalcOmiga), "ω = 2π ÷ T = 2π ÷ 2.5 = " + Text("EditOmiga"));
    // Pins the digits themselves, since the check above takes its result from the same box: 2π ÷
    // 2.5 is 2.51327412287183.
    EXPECT_EQ(Text("EditOmiga"), "2.51327412287183");

    Type({{"EditR", "1e-200"}, {"EditOmiga", "3"}});
    model.Calculate(CalcId::BtnCalcV);
    EXPECT_EQ(model.WorkingText(CalcId::BtnCalcV), "V = R × ω = 1E-200 × 3 = 3E-200");

    // Both operands are negative to show that only the one after the operator gets parentheses.
    Type({{"EditM3", "-5"}, {"EditF3", "-2"}});
    model.Calculate(CalcId::BtnCalcR3);
    EXPECT_EQ(model.WorkingText(CalcId::BtnCalcR3), "R = M ÷ F = -5 ÷ (-2) = 2.5");

    // The transfer named BtnPtToP takes P from the Momentum panel and stores it as Pt. Its working
    // has no operands, just the two symbols and the number.
    Type({{"EditP", "-7"}});
    model.RunTransfer(TransferId::BtnPtToP);
    EXPECT_EQ(model.WorkingText(TransferId::BtnPtToP), "Pt = P = -7");

    // Set only now, because the checks above expect a point. EditLuo2 still holds "1" from
    // ShowAll, which has no decimal symbol and so reads the same under a comma.
    const test_support::SeparatorScope comma(',');
    Type({{"EditM2", "1,5"}, {"EditV2", "3"}});
    model.Calculate(CalcId::EditCalcLuo2);
    EXPECT_EQ(model.WorkingText(CalcId::EditCalcLuo2), "ρ = M ÷ V = 1,5 ÷ 3 = 0,5");
}

TEST_F(Panels, EveryTableRowRunsThroughItsOwnPanel)
{
    // Each operation rewrites exactly the boxes of its own panel.
    for (const Calculation& calc : kCalculations) {
        // Every operand becomes 1 again before each row, so no row divides by zero or depends on
        // the results of the row before. Setting the boxes is enough, because Calculate reads its
        // quantities from them.
        for (auto& [name, box] : boxes) {
            box.SetText("1");
        }
        model.Calculate(calc.id);
        const FormulaPanel& panel = model.Panel(calc.panel);
        std::size_t rewritten = 0;
        for (std::size_t slot = 0; slot < panel.Size(); ++slot) {
            // Counts the boxes that show their stored quantity. After BtnCalcOmiga, EditOmiga
            // shows 6.28318530717959 and the other four show 1, which makes 5 of 5.
            rewritten += Text(panel.Names(slot).box) == FormatQuantity(panel.Value(slot)) ? 1 : 0;
        }
        EXPECT_EQ(rewritten, panel.Size()) << "calculation " << static_cast<int>(calc.id);
    }
}

// ---------------------------------------------------------------- failures

struct FailureCase {
    // One failing run. An empty list of quantities means that only the message and the boxes are
    // checked.
    const char* name;
    Operation operation;
    Texts typed;
    const char* message;
    Values quantities;  // stored quantities afterwards
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class Failures : public Panels, public ::testing::WithParamInterface<FailureCase> {};

// A failure may leave quantities changed, since those read before it keep their new values, but no
// box may differ from what was typed.
TEST_P(Failures, LeaveBoxesAsTypedAndQuantitiesAsRead)
{
    ShowAll();
    Type(GetParam().typed);
    const auto before = Snapshot();
    try {
        RunOperation(model, GetParam().operation);
        // Reached only when the operation did not throw; the checks below still run after it. An
        // exception of a type other than Exception is not caught here and fails the test by
        // itself.
        ADD_FAILURE() << "no failure";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
    EXPECT_EQ(Snapshot(), before) << "no box may change after a failure";
    for (const auto& [quantity, value] : GetParam().quantities) {
        // Compares bit patterns, because == holds -0.0 and 0.0 to be equal and would miss a lost
        // sign.
        EXPECT_EQ(test_support::Bits(model.Quantity(quantity)), test_support::Bits(value)) << quantity;
    }
}

constexpr const char* kZeroDivide = "Floating point division by zero";
constexpr const char* kInvalidOp = "Invalid floating point operation";
constexpr const char* kOverflow = "Floating point overflow";

// Zero divided by zero is an invalid operation, while any other number here divided by zero, even
// by -0, is a division by zero. OmigaByZeroPeriod ends with Omiga at 7, the value read from its
// box, because the target is stored only after a successful division. 1e200 × 1e200 would be
// 1e400, and 2π ÷ 1e-310 about 6.3e310, both above the largest double of about 1.8e308, so the
// target keeps the 1 it was read as.
INSTANTIATE_TEST_SUITE_P(
    ArithmeticFaults, Failures,
    ::testing::Values(
        // clang-format off
        FailureCase{"OmigaByZeroPeriod", CalcId::BtnCalcOmiga, {{"EditOmiga", "7"}, {"EditT", "0"}}, kZeroDivide, {{"Omiga", 7.0}, {"T", 0.0}}},
        FailureCase{"RotateSpeedByNegativeZero", CalcId::BtnCalcRotateSpeed, {{"EditT", "-0"}}, kZeroDivide, {{"T", -0.0}, {"RotateSpeed", 1.0}}},
        FailureCase{"PeriodByZeroOmiga", CalcId::BtnCalcT, {{"EditOmiga", "0"}}, kZeroDivide, {}},
        FailureCase{"RadiusByZero", CalcId::BtnCalcR, {{"EditOmiga", "0"}, {"EditV", "5"}}, kZeroDivide, {}},
        FailureCase{"RadiusZeroByZero", CalcId::BtnCalcR, {{"EditOmiga", "0"}, {"EditV", "0"}}, kInvalidOp, {{"R", 1.0}}},
        FailureCase{"MassZeroByZero", CalcId::BtnCalcM, {{"EditV1", "0"}, {"EditP", "0"}}, kInvalidOp, {}},
        FailureCase{"SpeedByZeroMass", CalcId::BtnCalcSpeed, {{"EditM", "0"}, {"EditP", "2"}}, kZeroDivide, {}},
        FailureCase{"ForceByZeroTime", CalcId::BtnCalcF, {{"EditT1", "0"}, {"EditPt", "3"}}, kZeroDivide, {}},
        FailureCase{"TimeZeroByZero", CalcId::BtnCalcT1, {{"EditF", "0"}, {"EditPt", "0"}}, kInvalidOp, {}},
        FailureCase{"VolumeByZeroDensity", CalcId::BtnCalcV2, {{"EditLuo2", "0"}, {"EditM2", "1"}}, kZeroDivide, {}},
        FailureCase{"DensityZeroByZero", CalcId::EditCalcLuo2, {{"EditV2", "0"}, {"EditM2", "0"}}, kInvalidOp, {}},
        FailureCase{"ArmByZeroForce", CalcId::BtnCalcR3, {{"EditF3", "0"}, {"EditM3", "2"}}, kZeroDivide, {}},
        FailureCase{"ForceByZeroArm", CalcId::BtnCalcF3, {{"EditR3", "0"}, {"EditM3", "2"}}, kZeroDivide, {}},
        FailureCase{"SpeedOverflows", CalcId::BtnCalcV, {{"EditR", "1e200"}, {"EditOmiga", "1e200"}}, kOverflow, {{"V", 1.0}, {"R", 1e200}}},
        FailureCase{"OmigaBySubnormalOverflows", CalcId::BtnCalcOmiga, {{"EditT", "1e-310"}}, kOverflow, {{"Omiga", 1.0}}}
        // clang-format on
        ),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The quantities show how far the reading got. In EmptyTargetBoxIsStillRead the first slot fails,
// so T stays 1 although its box says 2; in UnusedBoxIsStillRead T comes before R and is already 2.
// SlotOrderNotScreenOrder has two bad texts, and the message names "x" because T is read before
// RotateSpeed. In the transfer cases the source panel fails while being read, so Pt is never
// stored; an unreadable EditM is enough, though only P would be copied.
INSTANTIATE_TEST_SUITE_P(ReadFailures, Failures,
                         ::testing::Values(FailureCase{"EmptyTargetBoxIsStillRead",
                                                       CalcId::BtnCalcOmiga,
                                                       {{"EditOmiga", ""}, {"EditT", "2"}},
                                                       "'' is not a valid floating point value",
                                                       {{"T", 1.0}}},
                                           FailureCase{"UnusedBoxIsStillRead",
                                                       CalcId::BtnCalcOmiga,
                                                       {{"EditR", "abc"}, {"EditT", "2"}},
                                                       "'abc' is not a valid floating point value",
                                                       {{"T", 2.0}, {"R", 1.0}}},
                                           FailureCase{"SlotOrderNotScreenOrder",
                                                       CalcId::BtnCalcV,
                                                       {{"EditOmiga", "3"}, {"EditT", "x"}, {"EditRotateSpeed", "y"}},
                                                       "'x' is not a valid floating point value",
                                                       {{"Omiga", 3.0}, {"T", 1.0}, {"RotateSpeed", 1.0}}},
                                           FailureCase{"TorqueReadsMomentFirst",
                                                       CalcId::BtnCalcR3,
                                                       {{"EditM3", "a"}, {"EditR3", "b"}},
                                                       "'a' is not a valid floating point value",
                                                       {}},
                                           FailureCase{"CommaIsNoSeparator",
                                                       CalcId::BtnCalcT,
                                                       {{"EditT", "1,5"}},
                                                       "'1,5' is not a valid floating point value",
                                                       {}},
                                           FailureCase{"BoxBeyondDoubleRange",
                                                       CalcId::BtnCalcMom,
                                                       {{"EditM", "2"}, {"EditV1", "3"}, {"EditP", "1e400"}},
                                                       kOverflow,
                                                       {{"M", 2.0}, {"V1", 3.0}, {"P", 1.0}}},
                                           FailureCase{"TransferSourceUnreadable",
                                                       TransferId::BtnPtToP,
                                                       {{"EditM", "abc"}},
                                                       "'abc' is not a valid floating point value",
                                                       {{"Pt", 1.0}}},
                                           FailureCase{"TransferSourceOverflows",
                                                       TransferId::BtnPtToP,
                                                       {{"EditM", "4"}, {"EditP", "1e400"}},
                                                       kOverflow,
                                                       {{"M", 4.0}, {"P", 1.0}, {"Pt", 1.0}}}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             // The returned text becomes part of the test's name, so the case
                             // names must be unique within one instantiation and keep to letters,
                             // digits and underscores.
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- transfers

TEST_F(Panels, TransferReadsOnlyTheSourcePanel)
{
    ShowAll();
    // EditPt and EditF hold texts that could not be read as numbers, so the transfer would throw
    // if it read the target panel as well.
    Type({{"EditP", "2.50"}, {"EditPt", "abc"}, {"EditF", "typed"}, {"EditT1", "9"}});
    model.RunTransfer(TransferId::BtnPtToP);
    EXPECT_EQ(Text("EditPt"), "2.5");
    EXPECT_EQ(Text("EditF"), "1") << "rewritten from the stored F, typed text lost";
    EXPECT_EQ(Text("EditT1"), "1");
    EXPECT_EQ(Text("EditP"), "2.50") << "the source panel is read, not shown";
    EXPECT_EQ(model.Quantity("Pt"), 2.5);
}

// The same rules in the other direction: "typed" in EditM causes no failure, because Momentum is
// the target here and is shown without being read.
TEST_F(Panels, TransferBackRewritesMomentum)
{
    ShowAll();
    Type({{"EditPt", "4"}, {"EditM", "typed"}});
    model.RunTransfer(TransferId::BtnPToPt);
    EXPECT_EQ(Text("EditP"), "4");
    EXPECT_EQ(Text("EditM"), "1");
    EXPECT_EQ(Text("EditV1"), "1");
}

TEST_F(Panels, TransferCopiesTheBitsUnchanged)
{
    ShowAll();
    // A negative zero and two subnormal numbers, the last of them the negative one nearest to
    // zero: values whose sign or last bits are easily lost on the way.
    for (const char* text : {"-0", "1e-310", "-4.9406564584124654E-324"}) {
        Type({{"EditP", text}});
        model.RunTransfer(TransferId::BtnPtToP);
        EXPECT_EQ(test_support::Bits(model.Quantity("Pt")), test_support::Bits(model.Quantity("P"))) << text;
    }
    Type({{"EditP", "-0"}});
    model.RunTransfer(TransferId::BtnPtToP);
    EXPECT_TRUE(std::signbit(model.Quantity("Pt")));
    // The box drops the sign that the stored quantity keeps, so Pt is negative zero while its box
    // shows a plain "0".
    EXPECT_EQ(Text("EditPt"), "0");
}

TEST_F(Panels, LaterOperationsReadTheShownDigitsNotTheFullDouble)
{
    ShowAll();
    Type({{"EditT", "3"}});
    model.Calculate(CalcId::BtnCalcRotateSpeed);
    EXPECT_EQ(Text("EditRotateSpeed"), "0.333333333333333");
    // The stored quantity is still the full quotient 1 ÷ 3, which differs from the double nearest
    // to the 15 digits shown.
    EXPECT_NE(model.Quantity("RotateSpeed"), 0.333333333333333);
    // This formula does not use RotateSpeed, yet it reads the whole panel, so the shown digits
    // replace the fuller stored value.
    model.Calculate(CalcId::BtnCalcOmiga);
    EXPECT_EQ(model.Quantity("RotateSpeed"), 0.333333333333333);
}

}  // namespace
}  // namespace orvikal
