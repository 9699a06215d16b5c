// Services for the window benchmarks: no box is expected, the open dialog
// answers with one file, and there is no desktop.
#pragma once

#include "ui/services.h"

#include <QString>

#include <cstdio>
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

}  // namespace orvikal::bench
