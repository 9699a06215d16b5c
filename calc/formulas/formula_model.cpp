#include "calc/formulas/formula_model.h"

#include "calc/number/number_text.h"

#include <stdexcept>

namespace orvikal {

FormulaPanel::FormulaPanel(const char* name, const std::vector<SlotNames>& slots) : name_(name)
{
    slots_.reserve(slots.size());
    for (const SlotNames& names : slots) {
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
        StoreQuantity(slot.value, ParseQuantity(slot.box->Text()));
    }
}

void FormulaPanel::Show() const
{
    for (const Slot& slot : slots_) {
        slot.box->SetText(FormatQuantity(slot.value));
    }
}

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

bool FormulaModel::Bind(std::string_view boxName, Box& box)
{
    const std::optional<SlotRef> found = Find(&SlotNames::box, boxName);
    if (found) {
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
    panel.Read();
    const auto operand = [&panel](const Operand& o) {
        return o.slot == Operand::kConstant ? o.constant : panel.Value(static_cast<std::size_t>(o.slot));
    };
    const double left = operand(calc.left);
    const double right = operand(calc.right);
    const Working result = calc.op == Operator::Divide ? Divide(left, right) : Multiply(left, right);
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
    target.SetValue(static_cast<std::size_t>(transfer.targetSlot),
                    source.Value(static_cast<std::size_t>(transfer.sourceSlot)));
    target.Show();
}

}  // namespace orvikal
