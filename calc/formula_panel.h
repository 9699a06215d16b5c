// The five formula panels and their nineteen operations, free of any window
// toolkit: a box is anything that can give and take a text.
#pragma once

#include <array>
#include <cstddef>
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

// The operations, named after the button whose click runs each. X(name).
#define ORVIKAL_CALCULATIONS(X) \
    X(BtnCalcOmigaClick)        \
    X(BtnCalcRotateSpeedClick)  \
    X(BtnCalcTClick)            \
    X(BtnCalcRClick)            \
    X(BtnCalcVClick)            \
    X(BtnCalcR3Click)           \
    X(BtnCalcF3Click)           \
    X(EditCalcM3Click)          \
    X(BtnCalcMClick)            \
    X(BtnCalcSpeedClick)        \
    X(BtnCalcMomClick)          \
    X(BtnCalcFClick)            \
    X(BtnCalcT1Click)           \
    X(BtnCalcPtClick)           \
    X(BtnCalcV2Click)           \
    X(BtnCalcM2Click)           \
    X(EditCalcLuo2Click)

#define ORVIKAL_TRANSFERS(X) \
    X(BtnPtToPClick)         \
    X(BtnPToPtClick)

enum class CalcId {
#define ORVIKAL_ENUM_ENTRY(name) name,
    ORVIKAL_CALCULATIONS(ORVIKAL_ENUM_ENTRY)
};
enum class TransferId { ORVIKAL_TRANSFERS(ORVIKAL_ENUM_ENTRY) };
#undef ORVIKAL_ENUM_ENTRY

enum class Operator { Divide, Multiply };

// One operand of a formula: a slot of the formula's own panel, or a constant.
struct Operand {
    int slot;         // kConstant for a constant operand
    double constant;  // used when slot == kConstant
    static constexpr int kConstant = -1;
};

struct Calculation {
    const char* operation;  // handler name, e.g. "BtnCalcOmigaClick"
    const char* button;     // object name of its button
    const char* caption;    // the button's caption
    PanelId panel;
    int target;
    Operand left;
    Operator op;
    Operand right;
};

struct Transfer {
    const char* operation;
    const char* button;
    const char* caption;
    PanelId source;
    int sourceSlot;
    PanelId target;
    int targetSlot;
};

extern const std::array<Calculation, 17> kCalculations;
extern const std::array<Transfer, 2> kTransfers;

// The double nearest to 2 pi, the constant of the rotation formulas.
inline constexpr double kTwoPi = 6.283185307179586;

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

#define ORVIKAL_NAMED_CALC(name) \
    void name()                  \
    {                            \
        Calculate(CalcId::name); \
    }
    ORVIKAL_CALCULATIONS(ORVIKAL_NAMED_CALC)
#undef ORVIKAL_NAMED_CALC
#define ORVIKAL_NAMED_TRANSFER(name)   \
    void name()                        \
    {                                  \
        RunTransfer(TransferId::name); \
    }
    ORVIKAL_TRANSFERS(ORVIKAL_NAMED_TRANSFER)
#undef ORVIKAL_NAMED_TRANSFER

private:
    struct SlotRef {
        std::size_t panel;
        std::size_t slot;
    };
    // The slot whose box or quantity name (field) equals name.
    std::optional<SlotRef> Find(const char* SlotNames::*field, std::string_view name) const;

    std::array<FormulaPanel, kPanelCount> panels_;
};

}  // namespace orvikal
