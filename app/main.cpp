// The entry point: the only place that knows both front ends. The command
// line answers without a window; otherwise the window runs.
//
// The program itself links the command line and QtCore alone, and the
// window is a module beside it, opened only when the window is wanted.
// Linked into the program, Qt Gui and Widgets (and through them GL,
// fontconfig, X and some forty libraries more) were loaded and relocated
// before every command-line answer: three times the start-up of QtCore
// alone, all of the time a small list takes and a tenth of a large one's.
#include "window_entry.h"

#include "calc/lists/list_report.h"
#include "cli/command_line.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace orvikal::app {
namespace {

constexpr int kWindowFailedStatus = 1;

// The module lies beside the executable, wherever the program was started
// from: the kernel's link to the executable is followed rather than argv[0],
// which may be a bare name found on PATH or the link in bin/.
bool WindowModulePath(std::string& path, std::string& problem)
{
    const char self[] = "/proc/self/exe";
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(self, target.data(), target.size());
        if (length < 0) {
            problem = std::string(self) + ": " + std::strerror(errno);
            return false;
        }
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            break;
        }
        target.resize(target.size() * 2);
    }
    path = target.substr(0, target.rfind('/') + 1) + ORVIKAL_WINDOW_MODULE;
    return true;
}

int CannotStartWindow(const std::string& problem)
{
    const std::string line = "orvikal: 无法打开窗口 The window cannot start: " + PrintableText(problem) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    return kWindowFailedStatus;
}

// Opens the window module and hands it the arguments. It stays loaded for
// the rest of the process: its objects live until exit. A module that is
// missing, cannot be loaded or lacks its entry is a message and status 1.
int RunWindow(int& argc, char** argv)
{
    std::string path;
    std::string problem;
    if (!WindowModulePath(path, problem)) {
        return CannotStartWindow(problem);
    }
    // Every symbol bound now, so that a module missing a library fails here
    // with a message instead of on its first call; local, so that nothing of
    // it can stand in for the program's own.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* error = ::dlerror();
        return CannotStartWindow(error != nullptr ? error : path);
    }
    auto* entry = reinterpret_cast<decltype(&OrvikalRunWindow)>(::dlsym(module, kWindowEntryName));
    if (entry == nullptr) {
        const char* error = ::dlerror();
        return CannotStartWindow(error != nullptr ? error : path + ": " + kWindowEntryName);
    }
    return entry(&argc, argv);
}

}  // namespace
}  // namespace orvikal::app

int main(int argc, char** argv)
{
    // Answers on the terminal come before any display is looked for.
    if (orvikal::cli::WantsCommandLine(argc, argv)) {
        return orvikal::cli::RunCommandLine(argc, argv);
    }
    return orvikal::app::RunWindow(argc, argv);
}
