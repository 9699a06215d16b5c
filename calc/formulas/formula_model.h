// The five formula panels and their nineteen operations, free of any window
// toolkit: a box is anything that can give and take a text.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvikal {

class Box {
public:
    virtual ~Box() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

// A box that is just a string: the panels' own boxes until a window binds
// real edit boxes in their place.
class TextBox final : public Box {
public:
    std::string Text() const override { return text_; }
    void SetText(const std::string& text) override { text_ = text; }

private:
    std::string text_;
};

struct SlotNames {
    const char* quantity;  // stored quantity, e.g. "Omiga"
    const char* box;       // the box that mirrors it, e.g. "EditOmiga"
    const char* symbol;    // its letter in the formulas' working, e.g. "ω"
};

// An ordered list of stored quantities, each mirrored in a box. The slot order
// is the order of reading and showing, which is not the on-screen order.
class FormulaPanel {
public:
    FormulaPanel(const char* name, const std::vector<SlotNames>& slots);

    const char* Name() const { return name_; }
    std::size_t Size() const { return slots_.size(); }
    const SlotNames& Names(std::size_t slot) const { return slots_[slot].names; }

    double Value(std::size_t slot) const { return slots_[slot].value; }
    void SetValue(std::size_t slot, double value) { slots_[slot].value = value; }
    Box& BoxOf(std::size_t slot) const { return *slots_[slot].box; }
    void Bind(std::size_t slot, Box& box) { slots_[slot].box = &box; }

    // Every quantity becomes 1.0; the boxes are not touched.
    void Reset();
    // Box texts into quantities in slot order; the first failure ends it and
    // leaves the failing slot and those after it as they were.
    void Read();
    // Quantities into box texts in slot order; every box is rewritten.
    void Show() const;

private:
    struct Slot {
        SlotNames names;
        double value = 1.0;
        Box* box = nullptr;
        std::unique_ptr<TextBox> ownBox;
    };
    const char* name_;
    std::vector<Slot> slots_;
};

enum class PanelId { CommArgs, DintJu, Momentum, Bluntquantity, Luo };
inline constexpr std::size_t kPanelCount = 5;

// The operations, named after the button whose click runs each: one list, from
// which the ids here and the window's handlers and connections are made.
// X(button).
#define ORVIKAL_CALCULATION_BUTTONS(X) \
    X(BtnCalcOmiga)                    \
    X(BtnCalcRotateSpeed)              \
    X(BtnCalcT)                        \
    X(BtnCalcR)                        \
    X(BtnCalcV)                        \
    X(BtnCalcR3)                       \
    X(BtnCalcF3)                       \
    X(EditCalcM3)                      \
    X(BtnCalcM)                        \
    X(BtnCalcSpeed)                    \
    X(BtnCalcMom)                      \
    X(BtnCalcF)                        \
    X(BtnCalcT1)                       \
    X(BtnCalcPt)                       \
    X(BtnCalcV2)                       \
    X(BtnCalcM2)                       \
    X(EditCalcLuo2)

#define ORVIKAL_TRANSFER_BUTTONS(X) \
    X(BtnPtToP)                     \
    X(BtnPToPt)

#define ORVIKAL_ID_ENTRY(button) button,
enum class CalcId { ORVIKAL_CALCULATION_BUTTONS(ORVIKAL_ID_ENTRY) };
enum class TransferId { ORVIKAL_TRANSFER_BUTTONS(ORVIKAL_ID_ENTRY) };
#undef ORVIKAL_ID_ENTRY
#define ORVIKAL_CALC_ID(button) CalcId::button,
#define ORVIKAL_TRANSFER_ID(button) TransferId::button,
inline constexpr CalcId kCalcIds[] = {ORVIKAL_CALCULATION_BUTTONS(ORVIKAL_CALC_ID)};
inline constexpr TransferId kTransferIds[] = {ORVIKAL_TRANSFER_BUTTONS(ORVIKAL_TRANSFER_ID)};
#undef ORVIKAL_TRANSFER_ID
#undef ORVIKAL_CALC_ID
inline constexpr std::size_t kCalculationCount = std::size(kCalcIds);
inline constexpr std::size_t kTransferCount = std::size(kTransferIds);

enum class Operator { Divide, Multiply };

// One operand of a formula: a slot of the formula's own panel, or a constant.
struct Operand {
    int slot;          // kConstant for a constant operand
    double constant;   // used when slot == kConstant
    const char* name;  // how the working writes the constant, e.g. "2π"
    static constexpr int kConstant = -1;
};

// target = left op right, all within one panel.
struct Calculation {
    CalcId id;
    PanelId panel;
    int target;
    Operand left;
    Operator op;
    Operand right;
};

// The source slot's quantity copied into the target slot.
struct Transfer {
    TransferId id;
    PanelId source;
    int sourceSlot;
    PanelId target;
    int targetSlot;
};

// The double nearest to 2 pi, the constant of the rotation formulas.
inline constexpr double kTwoPi = 6.283185307179586;

namespace formula_slots {

// Slot numbers of each panel, in reading order.
enum CommArgs { Omiga, T, RotateSpeed, R, V };
enum DintJu { M3, F3, R3 };
enum Momentum { M, V1, P };
enum Bluntquantity { F, T1, Pt };
enum Luo { V2, M2, Luo2 };

constexpr Operand S(int slot)
{
    return {slot, 0.0, nullptr};
}
constexpr Operand C(double constant, const char* name)
{
    return {Operand::kConstant, constant, name};
}

}  // namespace formula_slots

// Indexed by CalcId.
inline constexpr std::array<Calculation, kCalculationCount> kCalculations = [] {
    using namespace formula_slots;
    using enum CalcId;
    using enum Operator;
    // clang-format off
    return std::array<Calculation, kCalculationCount>{{
        {BtnCalcOmiga,       PanelId::CommArgs,      Omiga,       C(kTwoPi, "2π"), Divide,   S(T)},
        {BtnCalcRotateSpeed, PanelId::CommArgs,      RotateSpeed, C(1.0, "1"),    Divide,   S(T)},
        {BtnCalcT,           PanelId::CommArgs,      T,           C(kTwoPi, "2π"), Divide,   S(Omiga)},
        {BtnCalcR,           PanelId::CommArgs,      R,           S(V),      Divide,   S(Omiga)},
        {BtnCalcV,           PanelId::CommArgs,      V,           S(R),      Multiply, S(Omiga)},
        {BtnCalcR3,          PanelId::DintJu,        R3,          S(M3),     Divide,   S(F3)},
        {BtnCalcF3,          PanelId::DintJu,        F3,          S(M3),     Divide,   S(R3)},
        {EditCalcM3,         PanelId::DintJu,        M3,          S(F3),     Multiply, S(R3)},
        {BtnCalcM,           PanelId::Momentum,      M,           S(P),      Divide,   S(V1)},
        {BtnCalcSpeed,       PanelId::Momentum,      V1,          S(P),      Divide,   S(M)},
        {BtnCalcMom,         PanelId::Momentum,      P,           S(M),      Multiply, S(V1)},
        {BtnCalcF,           PanelId::Bluntquantity, F,           S(Pt),     Divide,   S(T1)},
        {BtnCalcT1,          PanelId::Bluntquantity, T1,          S(Pt),     Divide,   S(F)},
        {BtnCalcPt,          PanelId::Bluntquantity, Pt,          S(F),      Multiply, S(T1)},
        {BtnCalcV2,          PanelId::Luo,           V2,          S(M2),     Divide,   S(Luo2)},
        {BtnCalcM2,          PanelId::Luo,           M2,          S(V2),     Multiply, S(Luo2)},
        {EditCalcLuo2,       PanelId::Luo,           Luo2,        S(M2),     Divide,   S(V2)},
    }};
    // clang-format on
}();

// Indexed by TransferId.
inline constexpr std::array<Transfer, kTransferCount> kTransfers = [] {
    using namespace formula_slots;
    return std::array<Transfer, kTransferCount>{{
        {TransferId::BtnPtToP, PanelId::Momentum, P, PanelId::Bluntquantity, Pt},
        {TransferId::BtnPToPt, PanelId::Bluntquantity, Pt, PanelId::Momentum, P},
    }};
}();

template <typename Row, std::size_t N>
constexpr bool RowsFollowTheirIds(const std::array<Row, N>& rows)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(rows[i].id) != i) {
            return false;
        }
    }
    return true;
}
static_assert(RowsFollowTheirIds(kCalculations), "kCalculations: row i must be the calculation whose id is i");
static_assert(RowsFollowTheirIds(kTransfers), "kTransfers: row i must be the transfer whose id is i");

// What the main window owns: five panels and their operations.
class FormulaModel {
public:
    FormulaModel();

    FormulaPanel& Panel(PanelId id) { return panels_[static_cast<std::size_t>(id)]; }
    const FormulaPanel& Panel(PanelId id) const { return panels_[static_cast<std::size_t>(id)]; }

    // Binds the box named boxName (e.g. "EditOmiga") to every slot it mirrors;
    // false when no slot has that box.
    bool Bind(std::string_view boxName, Box& box);
    // The names of every box of every panel, in panel and slot order.
    std::vector<std::string> BoxNames() const;
    // The stored quantity named, e.g. "Omiga"; for tests and diagnostics.
    double Quantity(std::string_view name) const;

    void Calculate(CalcId id);
    void RunTransfer(TransferId id);

    // An operation's formula in the symbols of its boxes: "ω = 2π ÷ T".
    std::string Formula(CalcId id) const;
    std::string Formula(TransferId id) const;
    // The working of an operation just run, its formula with the numbers the
    // boxes now show in their places and the result: "ω = 2π ÷ T = 2π ÷ 2 =
    // 3.14159265358979". Constants keep their names. The boxes show each
    // stored quantity in full, so the numbers are the ones a student reads
    // off the window and can check by hand.
    std::string WorkingText(CalcId id) const;
    std::string WorkingText(TransferId id) const;

private:
    struct SlotRef {
        std::size_t panel;
        std::size_t slot;
    };
    // How the working writes an operand: a constant's name, or the symbol
    // or the shown number of a slot of the panel.
    std::string OperandText(const FormulaPanel& panel, const Operand& operand, bool number) const;
    // The slot whose box or quantity name (field) equals name.
    std::optional<SlotRef> Find(const char* SlotNames::*field, std::string_view name) const;

    std::array<FormulaPanel, kPanelCount> panels_;
};

}  // namespace orvikal
