#include "ui/desktop/file_dialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSettings>

namespace orvikal::ui {

namespace {

// Both dialogs' second file type, which shows every file.
constexpr int kAllFilesFilter = 1;

QString AllFilesFilter()
{
    return QStringLiteral("所有文件(*.*)");
}

// Qt's file dialog keeps its folder, history and view in the user's settings
// when it closes and reads them back when it opens. The program keeps nothing
// between runs, so the user's settings are put where no file can be: below a
// device, which no folder can be made in.
void KeepNoSettings()
{
    static const bool kept = [] {
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
        }
        return true;
    }();
    Q_UNUSED(kept);
}

struct FileTypes {
    QStringList filters;
    QString suffix;
};

FileTypes ListFileTypes()
{
    return {ListFileFilters(), ListFileSuffix()};
}

std::optional<FileDialogState> RunFileDialog(QWidget* owner, const FileDialogState& offered,
                                             QFileDialog::AcceptMode mode, const FileTypes& types = ListFileTypes())
{
    KeepNoSettings();
    const QStringList& filters = types.filters;
    QFileDialog dialog(owner);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(mode);
    // Also when opening: a typed name of a missing file is taken, and fails
    // only when the file is read.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(types.suffix);
    dialog.setNameFilters(filters);
    // "*.*" means every file to the user; Qt would hide names without a dot.
    const auto showEveryFileFor = [&dialog, filters](const QString& filter) {
        auto* model = dialog.findChild<QFileSystemModel*>();
        if (model != nullptr && filter == filters.value(kAllFilesFilter)) {
            model->setNameFilters({QStringLiteral("*")});
        }
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, showEveryFileFor);
    dialog.selectNameFilter(filters.value(offered.filterIndex, filters.first()));
    showEveryFileFor(dialog.selectedNameFilter());
    if (!offered.fileName.isEmpty()) {
        const QFileInfo offeredFile(offered.fileName);
        dialog.setDirectory(offeredFile.absolutePath());
        dialog.selectFile(offeredFile.fileName());
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return FileDialogState{dialog.selectedFiles().first(),
                           static_cast<int>(std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())))};
}

}  // namespace

QStringList ListFileFilters()
{
    return {QStringLiteral("文本数据文件(*.txt)"), AllFilesFilter()};
}

QString ListFileSuffix()
{
    return QStringLiteral("txt");
}

QStringList PictureFileFilters()
{
    return {QStringLiteral("PNG 图片 PNG Picture(*.png)"), AllFilesFilter()};
}

QString PictureFileSuffix()
{
    return QStringLiteral("png");
}

std::optional<FileDialogState> QtFileDialogService::GetOpenFileName(QWidget* owner, const FileDialogState& offered)
{
    return RunFileDialog(owner, offered, QFileDialog::AcceptOpen);
}

std::optional<FileDialogState> QtFileDialogService::GetSaveFileName(QWidget* owner, const FileDialogState& offered)
{
    return RunFileDialog(owner, offered, QFileDialog::AcceptSave);
}

std::optional<FileDialogState> QtFileDialogService::GetSavePictureName(QWidget* owner, const FileDialogState& offered)
{
    return RunFileDialog(owner, offered, QFileDialog::AcceptSave, {PictureFileFilters(), PictureFileSuffix()});
}

}  // namespace orvikal::ui
