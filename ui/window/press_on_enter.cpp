/*
 * An event filter that turns Enter on a watched, enabled push button into a click. Other keys and
 * disabled buttons keep their usual handling.
 */
#include "ui/window/press_on_enter.h"

#include <QKeyEvent>
#include <QPushButton>

namespace orvikal::ui {

namespace {

bool IsEnter(const QKeyEvent& key)
{
    // The keypad's Enter carries the keypad modifier; any other modifier
    // makes a different command.
    const Qt::KeyboardModifiers others = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && others == Qt::NoModifier;
}

}  // namespace

void PressOnEnter::Watch(QPushButton& button)
{
    button.installEventFilter(this);
}

bool PressOnEnter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return false;
    }
    auto* button = qobject_cast<QPushButton*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (button == nullptr || !IsEnter(*key) || !button->isEnabled()) {
        return false;
    }
    // Only the first key press clicks; repeats and the release are swallowed below, so the button
    // does not handle them as well.
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
        button->click();
    }
    return true;
}

}  // namespace orvikal::ui
