/*
 * Decides whether the window can start and puts each failure on standard error. Limits are raised
 * first and then held against fixed minimums, while a display is looked for by name in the
 * environment and the arguments. During the connection a message handler collects Qt's messages in
 * one process-wide list, which the guard's destructor replays through the handler installed before
 * it.
 */
#include "ui/desktop/display_check.h"

#include "ui/desktop/message_service.h"
#include "ui/desktop/program_identity.h"

#include <QByteArray>
#include <QString>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace orvikal::ui {

namespace {

const char kNoDisplayLine[] = "cannot open a display: set DISPLAY or WAYLAND_DISPLAY\n";

// A variable set to an empty string counts as unset.
bool EnvironmentSet(const char* name)
{
    return !qEnvironmentVariableIsEmpty(name);
}

struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

// Qt may call a message handler from any thread, so the list is touched only under this lock.
std::mutex gHeldMutex;
std::vector<HeldMessage>& Held()
{
    static std::vector<HeldMessage> held;
    return held;
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Qt aborts once the handler returns from a fatal message, so the process ends here; _Exit
    // runs no destructors, and messages held so far are dropped.
    if (type == QtFatalMsg) {
        ReportNoDisplay();
        std::_Exit(kNoDisplayStatus);
    }
    const std::lock_guard lock(gHeldMutex);
    Held().push_back({type, context.category != nullptr ? context.category : "", text});
}

constexpr unsigned long long kMebibyte = 1ull << 20;

rlim_t SoftLimit(int resource)
{
    // A limit that can't be read counts as unlimited, so a failed query doesn't stop the start.
    rlimit limit{};
    return ::getrlimit(resource, &limit) == 0 ? limit.rlim_cur : RLIM_INFINITY;
}

void RaiseSoftLimitToHard(int resource)
{
    rlimit limit{};
    if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(resource, &limit);
    }
}

}  // namespace

std::optional<QString> StartUpLimitProblem()
{
    RaiseSoftLimitToHard(RLIMIT_NOFILE);
    RaiseSoftLimitToHard(RLIMIT_AS);
    const rlim_t files = SoftLimit(RLIMIT_NOFILE);
    if (files != RLIM_INFINITY && files < kFilesNeeded) {
        return QStringLiteral(
                   "打开文件数上限太低 The limit on open files (%1) is too low to run the window: "
                   "it needs at least %2 (ulimit -n).")
            .arg(files)
            .arg(kFilesNeeded);
    }
    const rlim_t space = SoftLimit(RLIMIT_AS);
    // With a hard limit of 512 MiB, 536870912 is below 805306368, and the text names 512 and 768.
    if (space != RLIM_INFINITY && space < kAddressSpaceNeeded) {
        return QStringLiteral(
                   "地址空间上限太低 The address-space limit (%1 MiB) is too low to run the window: "
                   "it needs at least %2 MiB (ulimit -v).")
            .arg(space / kMebibyte)
            .arg(kAddressSpaceNeeded / kMebibyte);
    }
    return std::nullopt;
}

bool RoomForAMessageBox()
{
    const rlim_t files = SoftLimit(RLIMIT_NOFILE);
    // A limit of 100 files is below the window's 256 but passes here, leaving room for a box.
    return files == RLIM_INFINITY || files >= kFilesForABox;
}

void ReportStartUpLimit(const QString& problem, MessageService* messages)
{
    std::fputs(problem.toLocal8Bit().append('\n').constData(), stderr);
    std::fflush(stderr);
    if (messages != nullptr) {
        messages->Show(problem, ApplicationTitle(), MessageKind::Error);
    }
}

bool DisplayNamed(int argc, char** argv)
{
    if (EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY") || EnvironmentSet("QT_QPA_PLATFORM")) {
        return true;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return true;
        }
    }
    return false;
}

void ReportNoDisplay()
{
    std::fputs(kNoDisplayLine, stderr);
    std::fflush(stderr);
}

DisplayConnectionGuard::DisplayConnectionGuard() : previous_(qInstallMessageHandler(&HoldMessage)) {}

DisplayConnectionGuard::~DisplayConnectionGuard()
{
    // Restored before the replay: qt_message_output calls the installed handler, which would
    // otherwise hold each message again.
    qInstallMessageHandler(previous_);
    std::vector<HeldMessage> held;
    {
        const std::lock_guard lock(gHeldMutex);
        held.swap(Held());
    }
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        qt_message_output(message.type, context, message.text);
    }
}

}  // namespace orvikal::ui
