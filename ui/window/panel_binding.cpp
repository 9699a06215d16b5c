/*
 * Wraps each edit of a panel in a LineEditBox and offers it to the formula model under the edit's
 * object name, then looks for model boxes left without an edit. Text crosses the boundary in the
 * local 8-bit encoding in both directions.
 */
#include "ui/window/panel_binding.h"

#include <QLineEdit>

#include <algorithm>

namespace orvikal::ui {

std::string LineEditBox::Text() const
{
    return edit_.text().toLocal8Bit().toStdString();
}

void ShowFromStart(QLineEdit& edit, const QString& text)
{
    edit.setText(text);
    edit.setCursorPosition(0);
}

void LineEditBox::SetText(const std::string& text)
{
    ShowFromStart(edit_, QString::fromLocal8Bit(text));
}

QStringList BindPanelBoxes(FormulaModel& model, std::span<QLineEdit* const> edits,
                           std::vector<std::unique_ptr<Box>>& bound)
{
    QStringList faults;
    std::vector<std::string> given;
    for (QLineEdit* edit : edits) {
        const std::string name = edit->objectName().toStdString();
        auto box = std::make_unique<LineEditBox>(*edit);
        if (!model.Bind(name, *box)) {
            faults << QStringLiteral("no panel box is named %1").arg(edit->objectName());
            // The rejected box is destroyed here and never reaches `bound`.
            continue;
        }
        given.push_back(name);
        // Moving the pointer leaves the box itself at the address Bind was given.
        bound.push_back(std::move(box));
    }
    for (const std::string& name : model.BoxNames()) {
        if (std::find(given.begin(), given.end(), name) == given.end()) {
            faults << QStringLiteral("panel box %1 has no edit").arg(QString::fromStdString(name));
        }
    }
    return faults;
}

}  // namespace orvikal::ui
