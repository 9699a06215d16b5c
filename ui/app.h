// The application object's services: its title, the message boxes, the error
// display with the one guard every handler runs through, the window font and
// the desktop's decimal symbol.
#pragma once

#include <QFont>
#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QApplication;

namespace orvikal::ui {

// The application's own title: the caption of every error box. The main
// window's caption differs from it.
QString ApplicationTitle();

enum class MessageKind { Error, Warning };

// Shows one modal box with a single OK button and returns when it is closed.
// Windows take it by reference so tests can put a recorder in its place.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual void Show(const QString& text, const QString& caption, MessageKind kind) = 0;
};

// The desktop's box: modal to the whole application, one OK button.
class MessageBoxService final : public MessageService {
public:
    void Show(const QString& text, const QString& caption, MessageKind kind) override;
};

// The error display: an escaped error's message, given its closing full stop,
// in an error box captioned with the application title.
void ShowError(MessageService& messages, const std::string& message);

// Runs a handler so that no exception leaves it: a library error shows its
// message, any other standard exception its what(), anything else an empty
// message. State the handler changed before the throw stays changed.
void RunGuarded(MessageService& messages, const std::function<void()>& handler) noexcept;

// Connects a signal to an argument-less member function through RunGuarded, so
// no exception ever unwinds through a Qt frame. Every handler of the windows
// is connected this way.
template <typename Sender, typename Signal, typename Receiver>
QMetaObject::Connection ExceptionSafeConnect(MessageService& messages, Sender* sender, Signal signal,
                                             Receiver* receiver, void (Receiver::*method)(),
                                             Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(
        sender, signal, receiver,
        [&messages, receiver, method] { RunGuarded(messages, [receiver, method] { (receiver->*method)(); }); }, type);
}

// The window font: "宋体" at 12 pixels, drawn without anti-aliasing so the
// Ming face's built-in bitmaps are used. The family is mapped to installed
// CJK faces by InstallFontSubstitutions.
QFont WindowFont();
void InstallFontSubstitutions();
// True when one of the faces "宋体" maps to is installed; Qt 6.4 can crash
// drawing Chinese with no CJK face at all.
bool HasCjkFace();

// Reads the desktop's decimal symbol into the number rules.
void ApplyDesktopDecimalSeparator();

// The program icon at every size it is drawn in.
QIcon ProgramIcon();

// Everything the application object needs before a window is built: title,
// icon, fonts, decimal symbol, resources.
void SetUpApplication(QApplication& app);

// The entry point's body: set up, build both windows, run the event loop. A
// start-up failure is shown in one error box. Always returns 0.
int RunApplication(int& argc, char** argv);

}  // namespace orvikal::ui
