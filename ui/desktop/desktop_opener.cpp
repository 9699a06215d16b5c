#include "ui/desktop/desktop_opener.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace orvikal::ui {

namespace {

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
