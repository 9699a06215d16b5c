// The entry point: the only place that knows both front ends. The command
// line answers without a window; otherwise the window runs.
#include "cli/command_line.h"
#include "ui/desktop/desktop_opener.h"
#include "ui/desktop/display_check.h"
#include "ui/desktop/exception_guard.h"
#include "ui/desktop/file_dialogs.h"
#include "ui/desktop/fonts.h"
#include "ui/desktop/message_service.h"
#include "ui/desktop/program_identity.h"
#include "ui/window/main_window.h"

#include <QApplication>

#include <malloc.h>

#include <memory>
#include <optional>

namespace orvikal::ui {
namespace {

// Each thread that allocates would get a malloc arena of its own, 64 MiB of
// address space each: with a reading thread per core that alone can exceed
// an address-space limit under which the window would run. A few shared
// arenas cost little for threads that mostly read.
constexpr int kMallocArenas = 4;

// The command line answers with its own exit status; with no display the one
// line and status 1; with limits too low for the window the line, a box where
// one can be shown, and status 1; otherwise: set up, build both windows, run the event
// loop, where a start-up failure is shown in one error box and the status
// is 0.
int RunApplication(int& argc, char** argv)
{
    // Answers on the terminal come before any display is looked for.
    if (cli::WantsCommandLine(argc, argv)) {
        return cli::RunCommandLine(argc, argv);
    }
    if (!DisplayNamed(argc, argv)) {
        ReportNoDisplay();
        return kNoDisplayStatus;
    }
    ::mallopt(M_ARENA_MAX, kMallocArenas);
    // Too few open files for even the application object: the terminal only.
    const std::optional<QString> limit = StartUpLimitProblem();
    if (limit && !RoomForAMessageBox()) {
        ReportStartUpLimit(*limit, nullptr);
        return kStartUpLimitStatus;
    }
    auto displayGuard = std::make_unique<DisplayConnectionGuard>();
    QApplication app(argc, argv);
    displayGuard.reset();
    if (limit) {
        MessageBoxService box;
        ReportStartUpLimit(*limit, &box);
        return kStartUpLimitStatus;
    }
    if (const int status = cli::CheckWindowArguments(QCoreApplication::arguments()); status != 0) {
        return status;
    }
    MessageBoxService messages;
    QtFileDialogService files;
    QtDesktopService desktop;
    RunGuarded(messages, [&] {
        SetUpApplication(app);
        // The main window builds the About box; both live until the end.
        TFrmMain frmMain({messages, files, desktop});
        frmMain.show();
        WarnWhenNoChineseFace(messages);
        QApplication::exec();
    });
    return 0;
}

}  // namespace
}  // namespace orvikal::ui

int main(int argc, char** argv)
{
    return orvikal::ui::RunApplication(argc, argv);
}
