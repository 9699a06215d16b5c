// The window half of the entry point, built as a module of its own beside
// the program, which opens it once the command line has found nothing to
// answer. The display check, the memory and start-up limits, the application
// object and the main window all live here, so that only a run that shows
// the window loads the graphical libraries.
#include "window_entry.h"

#include "cli/command_line.h"
#include "cli/thread_memory.h"
#include "ui/desktop/desktop_opener.h"
#include "ui/desktop/display_check.h"
#include "ui/desktop/exception_guard.h"
#include "ui/desktop/file_dialogs.h"
#include "ui/desktop/fonts.h"
#include "ui/desktop/message_service.h"
#include "ui/desktop/program_identity.h"
#include "ui/window/main_window.h"

#include <QApplication>
#include <QStringList>

#include <memory>
#include <optional>

namespace orvikal::ui {
namespace {

// What is left of the window's arguments once Qt has taken its own: the
// files the desktop hands over (a file manager's Open With, a drop on the
// launcher), and the options no one took, which the command line turns into
// its usage error. After "--" every argument is a file.
struct WindowArguments {
    QStringList options;
    QStringList files;
};

WindowArguments SplitWindowArguments(const QStringList& arguments)
{
    WindowArguments split{{arguments.value(0)}, {}};
    bool filesOnly = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!filesOnly && argument == QLatin1String("--")) {
            filesOnly = true;
        } else if (!filesOnly && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            split.options << argument;
        } else {
            split.files << argument;
        }
    }
    return split;
}

// With no display the one line and status 1; with limits too low for the window the line, a box where
// one can be shown, and status 1; otherwise: set up, build both windows, run the event
// loop, where a start-up failure is shown in one error box and the status
// is 0.
int RunApplication(int& argc, char** argv)
{
    if (!DisplayNamed(argc, argv)) {
        ReportNoDisplay();
        return kNoDisplayStatus;
    }
    // Each thread that allocates would get a malloc arena of its own, 64 MiB
    // of address space each, and a stack of the shell's size: with a reading
    // thread per core that alone can exceed an address-space limit under
    // which the window would run. One heap and small stacks, within the
    // budget the command line keeps too.
    cli::LimitThreadMemory();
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
    const WindowArguments arguments = SplitWindowArguments(QCoreApplication::arguments());
    if (const int status = cli::CheckWindowArguments(arguments.options); status != 0) {
        return status;
    }
    MessageBoxService messages;
    QtFileDialogService files;
    QtDesktopService desktop;
    RunGuarded(messages, [&] {
        SetUpApplication(app);
        // The main window builds the About box; both live until the end.
        WindowServices services{messages, files, desktop};
        // Measured at each reading: a loaded list takes address space too.
        services.readingThreads = cli::ThreadsWithinAddressSpace;
        TFrmMain frmMain(services);
        frmMain.show();
        WarnWhenNoChineseFace(messages);
        frmMain.OpenListFiles(arguments.files);
        QApplication::exec();
    });
    return 0;
}

}  // namespace
}  // namespace orvikal::ui

int OrvikalRunWindow(int* argc, char** argv)
{
    return orvikal::ui::RunApplication(*argc, argv);
}
