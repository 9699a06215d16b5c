/*
 * Reads, computes and shows the formulas of the five panels, and writes out their working as text.
 * A calculation looks up its table row by id, reads the row's whole panel from its boxes, works
 * out one quantity and shows the whole panel again. A transfer reads one panel and shows another.
 * The stored quantities are the shared state: they change in memory first and reach the boxes
 * last, so a failure on the way leaves the boxes as typed. The working text is built from the
 * stored quantities, so it has to be asked for after the operation has run.
 */
#include "calc/formulas/formula_model.h"

#include "calc/number/number_text.h"

#include <stdexcept>

namespace orvikal {

FormulaPanel::FormulaPanel(const char* name, const std::vector<SlotNames>& slots) : name_(name)
{
    slots_.reserve(slots.size());
    for (const SlotNames& names : slots) {
        // The own box lives on the heap, so the plain pointer to it stays good when the slot is
        // moved into the vector. Binding another box later changes the pointer and leaves the own
        // box in place.
        Slot slot{names, 1.0, nullptr, std::make_unique<TextBox>()};
        slot.box = slot.ownBox.get();
        slots_.push_back(std::move(slot));
    }
}

void FormulaPanel::Reset()
{
    for (Slot& slot : slots_) {
        slot.value = 1.0;
    }
}

void FormulaPanel::Read()
{
    for (Slot& slot : slots_) {
        // The text is parsed before the quantity is touched. With "1e400" in EditP the overflow is
        // raised here and P keeps its old value, while M and V1, read earlier, already have their
        // new ones.
        StoreQuantity(slot.value, ParseQuantity(slot.box->Text()));
    }
}

void FormulaPanel::Show() const
{
    for (const Slot& slot : slots_) {
        slot.box->SetText(FormatQuantity(slot.value));
    }
}

// The panels must stand in the order of PanelId, because Panel() uses the id as an index, and the
// slots of each in the order of its enum in formula_slots, because the tables refer to slots by
// number. Symbols repeat between panels, as with M and V, while quantity and box names do not.
FormulaModel::FormulaModel()
    : panels_{{
          {"CommArgs",
           {{"Omiga", "EditOmiga", "ω"},
            {"T", "EditT", "T"},
            {"RotateSpeed", "EditRotateSpeed", "n"},
            {"R", "EditR", "R"},
            {"V", "EditV", "V"}}},
          {"DintJu", {{"M3", "EditM3", "M"}, {"F3", "EditF3", "F"}, {"R3", "EditR3", "R"}}},
          {"Momentum", {{"M", "EditM", "M"}, {"V1", "EditV1", "v"}, {"P", "EditP", "P"}}},
          {"Bluntquantity", {{"F", "EditF", "F"}, {"T1", "EditT1", "T"}, {"Pt", "EditPt", "Pt"}}},
          {"Luo", {{"V2", "EditV2", "V"}, {"M2", "EditM2", "M"}, {"Luo2", "EditLuo2", "ρ"}}},
      }}
{
    for (const PanelId id :
         {PanelId::CommArgs, PanelId::Momentum, PanelId::Bluntquantity, PanelId::Luo, PanelId::DintJu}) {
        Panel(id).Reset();
    }
}

std::optional<FormulaModel::SlotRef> FormulaModel::Find(const char* SlotNames::*field, std::string_view name) const
{
    for (std::size_t p = 0; p < panels_.size(); ++p) {
        for (std::size_t slot = 0; slot < panels_[p].Size(); ++slot) {
            // The member pointer picks which name is compared, and string_view compares the
            // characters, not the addresses. The first match wins.
            if (name == panels_[p].Names(slot).*field) {
                return SlotRef{p, slot};
            }
        }
    }
    return std::nullopt;
}

bool FormulaModel::Bind(std::string_view boxName, Box& box)
{
    const std::optional<SlotRef> found = Find(&SlotNames::box, boxName);
    if (found) {
        // The slot keeps the address of the box, so the box must live as long as the model reads
        // or shows that panel.
        panels_[found->panel].Bind(found->slot, box);
    }
    return found.has_value();
}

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

double FormulaModel::Quantity(std::string_view name) const
{
    const std::optional<SlotRef> found = Find(&SlotNames::quantity, name);
    if (!found) {
        throw std::out_of_range("no quantity named " + std::string(name));
    }
    return panels_[found->panel].Value(found->slot);
}

void FormulaModel::Calculate(CalcId id)
{
    const Calculation& calc = kCalculations[static_cast<std::size_t>(id)];
    FormulaPanel& panel = Panel(calc.panel);
    // Every box of the panel is read, even the target's and those the formula does not use, so an
    // unreadable text in one of them stops the calculation.
    panel.Read();
    const auto operand = [&panel](const Operand& o) {
        return o.slot == Operand::kConstant ? o.constant : panel.Value(static_cast<std::size_t>(o.slot));
    };
    const double left = operand(calc.left);
    const double right = operand(calc.right);
    const Working result = calc.op == Operator::Divide ? Divide(left, right) : Multiply(left, right);
    // The result goes through a local copy. If the division or the store throws, the target keeps
    // the value just read and Show is not reached.
    double target = panel.Value(static_cast<std::size_t>(calc.target));
    StoreQuantity(target, result);
    panel.SetValue(static_cast<std::size_t>(calc.target), target);
    panel.Show();
}

void FormulaModel::RunTransfer(TransferId id)
{
    const Transfer& transfer = kTransfers[static_cast<std::size_t>(id)];
    FormulaPanel& source = Panel(transfer.source);
    source.Read();
    FormulaPanel& target = Panel(transfer.target);
    // The quantity passes as a double, not as text, so no digits are lost. The target panel is not
    // read first: what was typed there is replaced by its stored quantities.
    target.SetValue(static_cast<std::size_t>(transfer.targetSlot),
                    source.Value(static_cast<std::size_t>(transfer.sourceSlot)));
    target.Show();
}

namespace {

constexpr std::string_view kEquals = " = ";

// Here and in Calculate whatever is not Divide counts as Multiply, so a further Operator would
// need its own branch in both places.
std::string_view OperatorText(Operator op)
{
    return op == Operator::Divide ? " ÷ " : " × ";
}

std::string SlotSymbol(const FormulaPanel& panel, int slot)
{
    return panel.Names(static_cast<std::size_t>(slot)).symbol;
}

std::string SlotNumber(const FormulaPanel& panel, int slot)
{
    return FormatQuantity(panel.Value(static_cast<std::size_t>(slot)));
}

}  // namespace

// A constant gives its name even when numbers are asked for, which keeps "2π" in the working
// instead of its digits.
std::string FormulaModel::OperandText(const FormulaPanel& panel, const Operand& operand, bool number) const
{
    if (operand.slot == Operand::kConstant) {
        return operand.name;
    }
    return number ? SlotNumber(panel, operand.slot) : SlotSymbol(panel, operand.slot);
}

std::string FormulaModel::Formula(CalcId id) const
{
    const Calculation& calc = kCalculations[static_cast<std::size_t>(id)];
    const FormulaPanel& panel = Panel(calc.panel);
    return SlotSymbol(panel, calc.target) + std::string(kEquals) + OperandText(panel, calc.left, false) +
           std::string(OperatorText(calc.op)) + OperandText(panel, calc.right, false);
}

// No calculation has its target among its operands, so the stored operands are still the ones the
// result came from.
std::string FormulaModel::WorkingText(CalcId id) const
{
    const Calculation& calc = kCalculations[static_cast<std::size_t>(id)];
    const FormulaPanel& panel = Panel(calc.panel);
    std::string right = OperandText(panel, calc.right, true);
    // A negative number after an operator is written in parentheses, as on
    // paper: "5 ÷ (-2)", never "5 ÷ -2".
    if (right.starts_with('-')) {
        right = "(" + right + ")";
    }
    return Formula(id) + std::string(kEquals) + OperandText(panel, calc.left, true) +
           std::string(OperatorText(calc.op)) + right + std::string(kEquals) + SlotNumber(panel, calc.target);
}

std::string FormulaModel::Formula(TransferId id) const
{
    const Transfer& transfer = kTransfers[static_cast<std::size_t>(id)];
    return SlotSymbol(Panel(transfer.target), transfer.targetSlot) + std::string(kEquals) +
           SlotSymbol(Panel(transfer.source), transfer.sourceSlot);
}

std::string FormulaModel::WorkingText(TransferId id) const
{
    const Transfer& transfer = kTransfers[static_cast<std::size_t>(id)];
    return Formula(id) + std::string(kEquals) + SlotNumber(Panel(transfer.target), transfer.targetSlot);
}

}  // namespace orvikal
