// The one guard every handler runs through, so that no exception ever unwinds
// through a Qt frame, and the error display it hands escaped errors to.
#pragma once

#include "ui/desktop/message_service.h"

#include <QObject>

#include <functional>
#include <string>

namespace orvikal::ui {

// The error display: an escaped error's message, given its closing full stop,
// in an error box captioned with the application title.
void ShowError(MessageService& messages, const std::string& message);

// Runs a handler so that no exception leaves it: a library error shows its
// message, any other standard exception its what(), anything else an empty
// message. State the handler changed before the throw stays changed.
void RunGuarded(MessageService& messages, const std::function<void()>& handler) noexcept;

// Connects a signal to an argument-less member function through RunGuarded.
// Every handler of the windows is connected this way.
template <typename Sender, typename Signal, typename Receiver>
QMetaObject::Connection ExceptionSafeConnect(MessageService& messages, Sender* sender, Signal signal,
                                             Receiver* receiver, void (Receiver::*method)(),
                                             Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(
        sender, signal, receiver,
        [&messages, receiver, method] { RunGuarded(messages, [receiver, method] { (receiver->*method)(); }); }, type);
}

}  // namespace orvikal::ui
