// Where the formula model's boxes meet the window's edit boxes: the only place
// a widget's name is matched, once, when the window is built.
#pragma once

#include "calc/formulas/formula_model.h"

#include <QStringList>

#include <memory>
#include <span>
#include <vector>

class QLineEdit;

namespace orvikal::ui {

// Writes a text the program made into a box and shows it from its first
// character: QLineEdit leaves the caret at the end, which scrolls a long
// result so that its leading digits are cut off.
void ShowFromStart(QLineEdit& edit, const QString& text);

// A panel's box as the model sees it: the text of a real edit box, in the
// desktop's 8-bit encoding.
class LineEditBox final : public Box {
public:
    explicit LineEditBox(QLineEdit& edit) : edit_(edit) {}
    std::string Text() const override;
    void SetText(const std::string& text) override;
    QLineEdit& Edit() const { return edit_; }

private:
    QLineEdit& edit_;
};

// Binds each edit to the model's slots its name mirrors, keeping the boxes in
// `bound`. Gives every mismatch, each as one line: an edit the model has no
// slot for, a model box no edit was given for.
QStringList BindPanelBoxes(FormulaModel& model, std::span<QLineEdit* const> edits,
                           std::vector<std::unique_ptr<Box>>& bound);

}  // namespace orvikal::ui
