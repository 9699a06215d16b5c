#include "ui/services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QProcess>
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

// The desktop's opener, which reports its end only while it lives: when its
// context goes first, it ends the opener without a word.
class OpenerProcess final : public QProcess {
public:
    explicit OpenerProcess(QObject& context) : QProcess(&context) {}
    OpenerProcess(const OpenerProcess&) = delete;
    OpenerProcess& operator=(const OpenerProcess&) = delete;
    ~OpenerProcess() override
    {
        // QProcess's own destructor would report a killed opener as ended.
        disconnect();
        if (state() != QProcess::NotRunning) {
            kill();
            waitForFinished();
        }
    }
};

}  // namespace

void MessageBoxService::Show(const QString& text, const QString& caption, MessageKind kind)
{
    const QMessageBox::Icon icon = kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::Warning;
    // Messages break their lines with CR LF; a label shows a CR as a glyph.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(icon, caption, shown, QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void ShowHint(MessageService& messages, const QString& text)
{
    messages.Show(text, QStringLiteral("系统提示System Hint"), MessageKind::Warning);
}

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

QString QtDesktopService::ExecutablePath() const
{
    const QString resolved = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return resolved.isEmpty() ? QCoreApplication::applicationFilePath() : resolved;
}

void QtDesktopService::Open(const QUrl& url, QObject& context, std::function<void()> failed)
{
    // Qt's own openUrl starts the opener detached and so only knows whether
    // it started; the opener's exit status says whether anything opened.
    // Parented to the context, the process and its report go with it.
    auto* opener = new OpenerProcess(context);
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(opener, &QProcess::finished, opener, [opener, failed](int exitCode, QProcess::ExitStatus status) {
        opener->deleteLater();
        if (status != QProcess::NormalExit || exitCode != 0) {
            failed();
        }
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, failed](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            opener->deleteLater();
            failed();
        }
    });
    opener->start();
}

}  // namespace orvikal::ui
