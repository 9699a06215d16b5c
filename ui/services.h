// Everything modal or outside the process the windows talk to: the message
// box, the file dialogs and the desktop shell, behind small interfaces so the
// window tests can put recorders in their place.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace orvikal::ui {

enum class MessageKind { Error, Warning };

// Shows one modal box with a single OK button and returns when it is closed.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual void Show(const QString& text, const QString& caption, MessageKind kind) = 0;
};

// The system's own warnings (a missing help file, a missing font, nothing to
// open it with), in a warning box with their fixed caption.
void ShowHint(MessageService& messages, const QString& text);

// The desktop's box: modal to the whole application, one OK button.
class MessageBoxService final : public MessageService {
public:
    void Show(const QString& text, const QString& caption, MessageKind kind) override;
};

// What a file dialog remembers between its uses: the file last chosen, which
// it offers again in its folder, and the file type last chosen.
struct FileDialogState {
    QString fileName;     // full path; empty until a file has been chosen
    int filterIndex = 0;  // into ListFileFilters()

    bool operator==(const FileDialogState&) const = default;
};

// The file types the list dialogs offer, in order, and the extension a name
// typed without one gets.
QStringList ListFileFilters();
QString ListFileSuffix();
// The same for the pictures of the list views.
QStringList PictureFileFilters();
QString PictureFileSuffix();

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // Each runs a modal dialog that offers `offered` and gives the file and
    // type the user chose, or nothing when the user cancelled.
    virtual std::optional<FileDialogState> GetOpenFileName(QWidget* owner, const FileDialogState& offered) = 0;
    virtual std::optional<FileDialogState> GetSaveFileName(QWidget* owner, const FileDialogState& offered) = 0;
    // The save dialog for a picture of a list view, offering PNG files. A
    // service that has none answers as a cancelled dialog.
    virtual std::optional<FileDialogState> GetSavePictureName(QWidget* /*owner*/, const FileDialogState& /*offered*/)
    {
        return std::nullopt;
    }
};

// Qt's own file dialog, not the desktop's: only it lets the open dialog take
// the name of a missing file and the save dialog replace a file unasked.
class QtFileDialogService final : public FileDialogService {
public:
    std::optional<FileDialogState> GetOpenFileName(QWidget* owner, const FileDialogState& offered) override;
    std::optional<FileDialogState> GetSaveFileName(QWidget* owner, const FileDialogState& offered) override;
    std::optional<FileDialogState> GetSavePictureName(QWidget* owner, const FileDialogState& offered) override;
};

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
