#include "ui/desktop/display_check.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace orvikal::ui {

namespace {

const char kNoDisplayLine[] = "cannot open a display: set DISPLAY or WAYLAND_DISPLAY\n";

bool EnvironmentSet(const char* name)
{
    return !qEnvironmentVariableIsEmpty(name);
}

struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

std::mutex gHeldMutex;
std::vector<HeldMessage>& Held()
{
    static std::vector<HeldMessage> held;
    return held;
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        ReportNoDisplay();
        std::_Exit(kNoDisplayStatus);
    }
    const std::lock_guard lock(gHeldMutex);
    Held().push_back({type, context.category != nullptr ? context.category : "", text});
}

}  // namespace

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
