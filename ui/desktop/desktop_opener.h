// What the desktop shell is asked: where the program lives, and to open a
// file or web address, behind a small interface so the window tests can put
// a recorder in its place.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QObject;

namespace orvikal::ui {

class DesktopService {
public:
    virtual ~DesktopService() = default;
    // The full path of the running program, links resolved.
    virtual QString ExecutablePath() const = 0;
    // Asks the desktop to open a file or web address in whatever handles it
    // and returns at once. When the desktop turns out to have nothing to open
    // it with, `failed` runs later from the event loop, and never once
    // `context` is gone.
    virtual void Open(const QUrl& url, QObject& context, std::function<void()> failed) = 0;
};

// The desktop's opener, xdg-open, which every Linux desktop provides and
// whose exit status says whether anything took the file or address.
class QtDesktopService final : public DesktopService {
public:
    QString ExecutablePath() const override;
    void Open(const QUrl& url, QObject& context, std::function<void()> failed) override;
};

}  // namespace orvikal::ui
