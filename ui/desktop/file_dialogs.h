// The file dialogs of the lists and their pictures, behind a small interface
// so the window tests can put a recorder in their place.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace orvikal::ui {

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

}  // namespace orvikal::ui
