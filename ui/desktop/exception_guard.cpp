#include "ui/desktop/exception_guard.h"

#include "calc/number/errors.h"
#include "ui/desktop/fonts.h"
#include "ui/desktop/program_identity.h"

#include <QWidget>

#include <exception>

namespace orvikal::ui {

void ShowError(MessageService& messages, const std::string& message)
{
    // A button held down when its handler failed would otherwise keep the
    // mouse while the box is up.
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    messages.Show(QString::fromLocal8Bit(ErrorBoxText(message)), ApplicationTitle(), MessageKind::Error);
}

void RunGuarded(MessageService& messages, const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        try {
            ShowError(messages, MessageOfCurrentException());
        } catch (...) {
            // Nothing is left to report a failing error box with.
        }
    }
}

}  // namespace orvikal::ui
