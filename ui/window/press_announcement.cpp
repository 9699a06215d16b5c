#include "ui/window/press_announcement.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QWidget>

namespace orvikal::ui {

namespace {

QWidget& GroupOfFocus(QWidget& window)
{
    for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<QGroupBox*>(w) != nullptr && window.isAncestorOf(w)) {
            return *w;
        }
    }
    return window;
}

}  // namespace

void Announce(QWidget& where, const QString& text)
{
    where.setAccessibleDescription(text);
    // The same outcome twice is still a press to hear: the alert goes out
    // even when the description did not change.
    QAccessibleEvent alert(&where, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void AnnouncedMessages::Show(const QString& text, const QString& caption, MessageKind kind)
{
    // Before the box: a modal box holds the press until it is closed.
    Announce(GroupOfFocus(window_), text);
    shown_.Show(text, caption, kind);
}

}  // namespace orvikal::ui
