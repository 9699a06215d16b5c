// What the window benchmarks share: services where no box is expected, the
// open dialog answers with one file and there is no desktop; the window built
// with them; controls found or the run ended; a key typed and drawn, timed.
#pragma once

#include "ui/desktop/desktop_opener.h"
#include "ui/desktop/file_dialogs.h"
#include "ui/desktop/message_service.h"
#include "ui/window/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QWidget>

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

namespace orvikal::bench {

class SilentMessages final : public ui::MessageService {
public:
    void Show(const QString& text, const QString& /*caption*/, ui::MessageKind /*kind*/) override
    {
        std::fprintf(stderr, "unexpected message: %s\n", text.toLocal8Bit().constData());
        failed = true;
    }
    bool failed = false;
};

class ChosenFile final : public ui::FileDialogService {
public:
    explicit ChosenFile(QString path) : path_(std::move(path)) {}
    std::optional<ui::FileDialogState> GetOpenFileName(QWidget*, const ui::FileDialogState&) override
    {
        return ui::FileDialogState{path_, 0};
    }
    std::optional<ui::FileDialogState> GetSaveFileName(QWidget*, const ui::FileDialogState&) override { return {}; }

private:
    QString path_;
};

class NoDesktop final : public ui::DesktopService {
public:
    QString ExecutablePath() const override { return {}; }
    void Open(const QUrl&, QObject&, std::function<void()>) override {}
};

// The main window with the services above, the open dialog answering `path`.
struct BenchWindow {
    explicit BenchWindow(const QString& path) : files(path), window(ui::WindowServices{messages, files, desktop}) {}
    SilentMessages messages;
    ChosenFile files;
    NoDesktop desktop;
    ui::TFrmMain window;
};

template <typename T>
T* Find(QWidget& window, const char* name)
{
    T* widget = window.findChild<T*>(name);
    if (widget == nullptr) {
        std::fprintf(stderr, "no control named %s\n", name);
        std::exit(2);
    }
    return widget;
}

// Milliseconds from a key typed into the box to the box drawn again.
inline double KeyMilliseconds(QPlainTextEdit& memo, Qt::Key key, const QString& text)
{
    QElapsedTimer clock;
    clock.start();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&memo, &press);
    QApplication::sendEvent(&memo, &release);
    QApplication::processEvents();
    memo.viewport()->repaint();
    return static_cast<double>(clock.nsecsElapsed()) * 1e-6;
}

}  // namespace orvikal::bench
