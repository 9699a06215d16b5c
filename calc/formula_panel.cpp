/*
 * Runs a calculator of five panels, each a row of named quantities paired with text boxes. Two
 * constant tables describe the work: a calculation names a panel, a target slot, two operands and
 * an operator, and a transfer names a source and a target slot. FormulaModel looks an entry up by
 * its id, has the panel read its boxes into stored values, sets the one target value and has the
 * panel write its values back to the boxes. Stored values therefore lag behind typed text until
 * the next calculation or transfer reads that panel.
 */
#include "calc/formula_panel.h"

#include "calc/number_text.h"

#include <stdexcept>

namespace orvikal {

// Each slot starts at 1.0 with a text box of its own, so Read and Show have a box to work on
// before Bind is called.
FormulaPanel::FormulaPanel(const char* name, const std::vector<SlotNames>& slots) : name_(name)
{
    slots_.reserve(slots.size());
    for (const SlotNames& names : slots) {
        Slot slot{names, 1.0, nullptr, std::make_unique<TextBox>()};
        // The plain pointer stays good when the slot is moved into the vector, because moving the
        // unique_ptr does not move the box it owns.
        slot.box = slot.ownBox.get();
        slots_.push_back(std::move(slot));
    }
}

// Changes the stored values only; the boxes keep their text until Show.
void FormulaPanel::Reset()
{
    for (Slot& slot : slots_) {
        slot.value = 1.0;
    }
}

void FormulaPanel::Read()
{
    for (Slot& slot : slots_) {
        StoreQuantity(slot.value, ParseQuantity(slot.box->Text()));
    }
}

// Rewrites the text of every box in the panel, so what the user typed comes back in the form
// FormatQuantity gives it.
void FormulaPanel::Show() const
{
    for (const Slot& slot : slots_) {
        slot.box->SetText(FormatQuantity(slot.value));
    }
}

namespace {

constexpr Operand S(int slot)
{
    // The 0.0 is a filler: Calculate looks at the constant only when the slot is kConstant.
    return {slot, 0.0};
}
constexpr Operand C(double constant)
{
    return {Operand::kConstant, constant};
}
constexpr Operator kDiv = Operator::Divide;
constexpr Operator kMul = Operator::Multiply;

// Slot numbers of each panel, in reading order.
enum CommArgsSlot { Omiga, T, RotateSpeed, R, V };
// These numbers index the slot lists in the FormulaModel constructor, so both must keep the same
// order: R3 is 2 here and "R3" stands third there.
enum DintJuSlot { M3, F3, R3 };
enum MomentumSlot { M, V1, P };
enum BluntquantitySlot { F, T1, Pt };
enum LuoSlot { V2, M2, Luo2 };

}  // namespace

// Order follows CalcId.
const std::array<Calculation, 17> kCalculations = {{
    {"BtnCalcOmigaClick", "BtnCalcOmiga", "用T计算Omiga use T Calc Omiga", PanelId::CommArgs, Omiga, C(kTwoPi), kDiv,
     S(T)},
    {"BtnCalcRotateSpeedClick", "BtnCalcRotateSpeed", "用T计算RotateSpeed use T Calc Rotate Speed", PanelId::CommArgs,
     RotateSpeed, C(1.0), kDiv, S(T)},
    {"BtnCalcTClick", "BtnCalcT", "用Omiga计算T use Omiga Calc T", PanelId::CommArgs, T, C(kTwoPi), kDiv, S(Omiga)},
    {"BtnCalcRClick", "BtnCalcR", "用V/Omiga计算R use V/Omiga Calc R", PanelId::CommArgs, R, S(V), kDiv, S(Omiga)},
    {"BtnCalcVClick", "BtnCalcV", "用R/Omiga计算V use R/Omiga Calc V", PanelId::CommArgs, V, S(R), kMul, S(Omiga)},
    {"BtnCalcR3Click", "BtnCalcR3", "用F/M计算R use F/M Calc R", PanelId::DintJu, R3, S(M3), kDiv, S(F3)},
    {"BtnCalcF3Click", "BtnCalcF3", "用R/M计算F use R/M Calc F", PanelId::DintJu, F3, S(M3), kDiv, S(R3)},
    {"EditCalcM3Click", "EditCalcM3", "用R/F计算M use R/F Calc M", PanelId::DintJu, M3, S(F3), kMul, S(R3)},
    {"BtnCalcMClick", "BtnCalcM", "用Speed/P计算质量M use Speed/P Calc M", PanelId::Momentum, M, S(P), kDiv, S(V1)},
    {"BtnCalcSpeedClick", "BtnCalcSpeed", "用M/P计算速度Speed  use M/P Calc Speed", PanelId::Momentum, V1, S(P), kDiv,
     S(M)},
    {"BtnCalcMomClick", "BtnCalcMom", "用M/Speed计算动量P use M/Speed Calc Momentum", PanelId::Momentum, P, S(M), kMul,
     S(V1)},
    {"BtnCalcFClick", "BtnCalcF", "用T/Pt计算F use T/Pt Calc F", PanelId::Bluntquantity, F, S(Pt), kDiv, S(T1)},
    {"BtnCalcT1Click", "BtnCalcT1", "用F/Pt计算T use F/Pt Calc T", PanelId::Bluntquantity, T1, S(Pt), kDiv, S(F)},
    {"BtnCalcPtClick", "BtnCalcPt", "用F/T计算Pt  use F/T Calc Pt", PanelId::Bluntquantity, Pt, S(F), kMul, S(T1)},
    {"BtnCalcV2Click", "BtnCalcV2", "用M/Luo计算V use M/Luo Calc V", PanelId::Luo, V2, S(M2), kDiv, S(Luo2)},
    {"BtnCalcM2Click", "BtnCalcM2", "用V/Luo计算M use V/Luo Calc M", PanelId::Luo, M2, S(V2), kMul, S(Luo2)},
    {"EditCalcLuo2Click", "EditCalcLuo2", "用V/M计算Luo Use V/M Calc Luo", PanelId::Luo, Luo2, S(M2), kDiv, S(V2)},
}};

// Order follows TransferId.
const std::array<Transfer, 2> kTransfers = {{
    {"BtnPtToPClick", "BtnPtToP", "Pt = P", PanelId::Momentum, P, PanelId::Bluntquantity, Pt},
    {"BtnPToPtClick", "BtnPToPt", "P = Pt", PanelId::Bluntquantity, Pt, PanelId::Momentum, P},
}};

FormulaModel::FormulaModel()
    : panels_{{
          {"CommArgs",
           {{"Omiga", "EditOmiga"},
            {"T", "EditT"},
            {"RotateSpeed", "EditRotateSpeed"},
            {"R", "EditR"},
            {"V", "EditV"}}},
          {"DintJu", {{"M3", "EditM3"}, {"F3", "EditF3"}, {"R3", "EditR3"}}},
          {"Momentum", {{"M", "EditM"}, {"V1", "EditV1"}, {"P", "EditP"}}},
          {"Bluntquantity", {{"F", "EditF"}, {"T1", "EditT1"}, {"Pt", "EditPt"}}},
          {"Luo", {{"V2", "EditV2"}, {"M2", "EditM2"}, {"Luo2", "EditLuo2"}}},
      }}
{
    for (const PanelId id :
         {PanelId::CommArgs, PanelId::Momentum, PanelId::Bluntquantity, PanelId::Luo, PanelId::DintJu}) {
        Panel(id).Reset();
    }
}

// The member pointer chooses which of a slot's two names is compared, so one search serves both
// Bind and Quantity. The match is exact and the first one wins, so names must be unique across all
// panels, not just within one.
std::optional<FormulaModel::SlotRef> FormulaModel::Find(const char* SlotNames::*field, std::string_view name) const
{
    for (std::size_t p = 0; p < panels_.size(); ++p) {
        for (std::size_t slot = 0; slot < panels_[p].Size(); ++slot) {
            if (name == panels_[p].Names(slot).*field) {
                return SlotRef{p, slot};
            }
        }
    }
    return std::nullopt;
}

// An unknown name returns false and leaves every panel as it was.
bool FormulaModel::Bind(std::string_view boxName, Box& box)
{
    const std::optional<SlotRef> found = Find(&SlotNames::box, boxName);
    if (found) {
        panels_[found->panel].Bind(found->slot, box);
    }
    return found.has_value();
}

// Lists the names panel by panel in slot order, each of them one that Bind accepts.
std::vector<std::string> FormulaModel::BoxNames() const
{
    std::vector<std::string> names;
    for (const FormulaPanel& panel : panels_) {
        for (std::size_t slot = 0; slot < panel.Size(); ++slot) {
            names.emplace_back(panel.Names(slot).box);
        }
    }
    return names;
}

// Gives the stored value, not the text now in the box, and throws std::out_of_range for an unknown
// name.
double FormulaModel::Quantity(std::string_view name) const
{
    const std::optional<SlotRef> found = Find(&SlotNames::quantity, name);
    if (!found) {
        throw std::out_of_range("no quantity named " + std::string(name));
    }
    return panels_[found->panel].Value(found->slot);
}

// The id is used directly as an index into kCalculations, so the enum and the table must change
// together. For example, with 6 in P and 2 in V1, the BtnCalcM entry divides 6 by 2 and puts 3 in
// M.
void FormulaModel::Calculate(CalcId id)
{
    const Calculation& calc = kCalculations[static_cast<std::size_t>(id)];
    FormulaPanel& panel = Panel(calc.panel);
    // Must come before the operands are fetched, or they would be the values of an earlier read.
    panel.Read();
    const auto operand = [&panel](const Operand& o) {
        return o.slot == Operand::kConstant ? o.constant : panel.Value(static_cast<std::size_t>(o.slot));
    };
    const double left = operand(calc.left);
    const double right = operand(calc.right);
    const Working result = calc.op == Operator::Divide ? Divide(left, right) : Multiply(left, right);
    // StoreQuantity takes its destination by reference, so it works on a local copy that starts
    // from the slot's present value and is then put back through SetValue.
    double target = panel.Value(static_cast<std::size_t>(calc.target));
    StoreQuantity(target, result);
    panel.SetValue(static_cast<std::size_t>(calc.target), target);
    panel.Show();
}

// Only the source panel is read. The target panel's other boxes are rewritten from its stored
// values.
void FormulaModel::RunTransfer(TransferId id)
{
    const Transfer& transfer = kTransfers[static_cast<std::size_t>(id)];
    FormulaPanel& source = Panel(transfer.source);
    source.Read();
    FormulaPanel& target = Panel(transfer.target);
    target.SetValue(static_cast<std::size_t>(transfer.targetSlot),
                    source.Value(static_cast<std::size_t>(transfer.sourceSlot)));
    target.Show();
}

}  // namespace orvikal
