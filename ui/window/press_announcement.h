// What a screen reader hears after a press: the new results, the part-read
// note and an error's text. A result box changing out of the focus, or a
// note line, is not read out by itself, so each press ends with one
// announcement: the text becomes the description of the group pressed in
// and an alert on that group asks the reader to say it.
#pragma once

#include "ui/desktop/message_service.h"

#include <QString>

class QWidget;

namespace orvikal::ui {

// Announces text about `where` (a group, or the window outside them).
void Announce(QWidget& where, const QString& text);

// The message service of the window: each message shown is also announced
// about the group that has the focus, so an error a press raises is heard
// with the group it came from.
class AnnouncedMessages final : public MessageService {
public:
    AnnouncedMessages(MessageService& shown, QWidget& window) : shown_(shown), window_(window) {}
    void Show(const QString& text, const QString& caption, MessageKind kind) override;

private:
    MessageService& shown_;
    QWidget& window_;
};

}  // namespace orvikal::ui
