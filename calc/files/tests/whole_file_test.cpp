// The safe writer against the hostile and the unlucky: planted links, things
// that are not files, other users' files in shared folders, and a save
// stopped at each of its system calls in turn, by a kill, a full disk, a
// failing disk or an interruption, on every way a save can go.
#include "calc/files/whole_file.h"

#include "calc/files/system_calls.h"
#include "calc/number/errors.h"
#include "calc/testing/file_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace orvikal {
namespace {

namespace fs = std::filesystem;
using test::Folder;
using test::kNobody;
using test::kNogroup;
using test::Outcome;
using test::ReadBytes;
using test::WriteBytes;

constexpr char kOld[] = "10\r\n-15\r\n25\r\n";
constexpr char kSecret[] = "root's own\r\n";

bool IsRoot()
{
    return ::geteuid() == 0;
}

void Own(const std::string& path, uid_t user, gid_t group)
{
    ASSERT_EQ(::lchown(path.c_str(), user, group), 0) << path;
}

void Share(const std::string& folder)
{
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0) << folder;
}

std::string Expand(std::string text, const std::string& path)
{
    if (const std::size_t at = text.find("%s"); at != std::string::npos) {
        text.replace(at, 2, path);
    }
    return text;
}

// --- Refusals -------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    bool needsRoot;
    // Makes what the save meets at `folder / "list.txt"`; run as root where
    // the tests run as root.
    std::function<void(const Folder& folder)> setUp;
    bool asNobody;        // the saver gives up root first
    std::string outcome;  // %s standing for the path saved to
    // What must not have changed: a file's path and its bytes, or a name
    // that must not exist afterwards (bytes "absent").
    const char* watched;
    std::string watchedBytes;
};

std::string WatchedState(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return "absent";
    }
    return S_ISREG(info.st_mode) ? ReadBytes(path) : "not a file";
}

const std::vector<RefusalCase>& RefusalCases()
{
    static const std::vector<RefusalCase> cases = {
        {"a link another user planted in a shared folder, saved by root", true,
         [](const Folder& f) {
             Share(f.Path());
             ASSERT_EQ(::mkdir((f / "root").c_str(), 0700), 0);
             WriteBytes(f / "root/victim.txt", kSecret, 0600);
             ASSERT_EQ(::symlink((f / "root/victim.txt").c_str(), (f / "list.txt").c_str()), 0);
             Own(f / "list.txt", kNobody, kNogroup);
         },
         false, "EFCreateError: Cannot create file %s (a link another user put in a shared folder)", "root/victim.txt",
         kSecret},
        {"a dangling link another user planted in a shared folder", true,
         [](const Folder& f) {
             Share(f.Path());
             ASSERT_EQ(::symlink((f / "made-by-root.txt").c_str(), (f / "list.txt").c_str()), 0);
             Own(f / "list.txt", kNobody, kNogroup);
         },
         false, "EFCreateError: Cannot create file %s (a link another user put in a shared folder)", "made-by-root.txt",
         "absent"},
        {"a world-writable file another user planted in a shared folder, saved by root", true,
         [](const Folder& f) {
             Share(f.Path());
             WriteBytes(f / "list.txt", kOld, 0666);
             Own(f / "list.txt", kNobody, kNogroup);
         },
         false, "EFCreateError: Cannot create file %s (another user's file in a shared folder)", "list.txt", kOld},
        {"a dangling link", false,
         [](const Folder& f) { ASSERT_EQ(::symlink("missing.txt", (f / "list.txt").c_str()), 0); }, false,
         "EFCreateError: Cannot create file %s (a link to a file that does not exist)", "missing.txt", "absent"},
        {"a FIFO", false, [](const Folder& f) { ASSERT_EQ(::mkfifo((f / "list.txt").c_str(), 0666), 0); }, false,
         "EFCreateError: Cannot create file %s (not a regular file)", "list.txt", "not a file"},
        {"a socket", false,
         [](const Folder& f) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string path = f / "list.txt";
             ASSERT_LT(path.size(), sizeof address.sun_path);
             std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
             ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         },
         false, "EFCreateError: Cannot create file %s (not a regular file)", "list.txt", "not a file"},
        {"a link to a device", false,
         [](const Folder& f) { ASSERT_EQ(::symlink("/dev/null", (f / "list.txt").c_str()), 0); }, false,
         "EFCreateError: Cannot create file %s (not a regular file)", "list.txt", "not a file"},
        {"a device", true,
         [](const Folder& f) { ASSERT_EQ(::mknod((f / "list.txt").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); }, false,
         "EFCreateError: Cannot create file %s (not a regular file)", "list.txt", "not a file"},
        // What the kernel lets through in a shared folder goes through here too.
        {"the saver's own link in a shared folder", false,
         [](const Folder& f) {
             Share(f.Path());
             WriteBytes(f / "target.txt", kOld);
             ASSERT_EQ(::symlink("target.txt", (f / "list.txt").c_str()), 0);
         },
         false, "ok", "target.txt", "new"},
        {"the shared folder's owner's file, saved by another user", true,
         [](const Folder& f) {
             Share(f.Path());
             WriteBytes(f / "list.txt", kOld, 0666);
         },
         true, "ok", "list.txt", "new"},
    };
    return cases;
}

TEST(WholeFileWrite, RefusesWhatASaveMustNotFollowOrWrite)
{
    for (const RefusalCase& c : RefusalCases()) {
        if (c.needsRoot && !IsRoot()) {
            continue;  // no other user's file or device can be made
        }
        Folder folder;
        c.setUp(folder);
        const std::string path = folder / "list.txt";
        const std::string outcome =
            test::InChild([&] { return Outcome([&] { WriteWholeFile(path, "new"); }); }, c.asNobody);
        EXPECT_EQ(outcome, Expand(c.outcome, path)) << c.name;
        EXPECT_EQ(WatchedState(folder / c.watched), c.watchedBytes) << c.name;
    }
}

// --- A save stopped at each system call -----------------------------------------

// A save long enough to need more room than the old file has, and the old
// file it replaces.
const std::string kNew = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n";

enum class Fault { Kill, NoRoom, DiskError, Interrupted };
constexpr Fault kFaults[] = {Fault::Kill, Fault::NoRoom, Fault::DiskError, Fault::Interrupted};

const char* FaultName(Fault fault)
{
    switch (fault) {
        case Fault::Kill:
            return "kill";
        case Fault::NoRoom:
            return "ENOSPC";
        case Fault::DiskError:
            return "EIO";
        case Fault::Interrupted:
            return "EINTR";
    }
    return "?";
}

int ErrorOf(Fault fault)
{
    return fault == Fault::NoRoom ? ENOSPC : fault == Fault::DiskError ? EIO : EINTR;
}

struct SavePath {
    const char* name;
    bool needsRoot;
    bool asNobody;
    // Makes the old state in the folder, as root where the tests run as
    // root; the name saved to is always "list.txt".
    std::function<void(const Folder& folder)> setUp;
    // Calls the file system here does not offer, failed whenever made.
    std::set<std::string> unsupported;
};

void OwnOldFile(const Folder& f)
{
    WriteBytes(f / "list.txt", kOld);
}

void HardLinkedOldFile(const Folder& f)
{
    OwnOldFile(f);
    ASSERT_EQ(::link((f / "list.txt").c_str(), (f / "other.txt").c_str()), 0);
}

void RootsOldFile(const Folder& f)
{
    WriteBytes(f / "list.txt", kOld, 0666);  // root's, the saver another user
}

const std::vector<SavePath>& SavePaths()
{
    static const std::set<std::string> noUnnamed{"openat O_TMPFILE"};
    static const std::set<std::string> noFallocate{"fallocate"};
    static const std::vector<SavePath> paths = {
        {"new file", false, false, [](const Folder&) {}, {}},
        {"new file, no unnamed files", false, false, [](const Folder&) {}, noUnnamed},
        {"replace", false, false, OwnOldFile, {}},
        {"replace, no unnamed files", false, false, OwnOldFile, noUnnamed},
        {"replace another user's file as root",
         true,
         false,
         [](const Folder& f) {
             WriteBytes(f / "list.txt", kOld, 0640);
             Own(f / "list.txt", kNobody, kNogroup);
         },
         {}},
        {"in place: a second hard link", false, false, HardLinkedOldFile, {}},
        {"in place: a second hard link, no fallocate", false, false, HardLinkedOldFile, noFallocate},
        {"in place: through a link",
         false,
         false,
         [](const Folder& f) {
             ASSERT_EQ(::mkdir((f / "lists").c_str(), 0777), 0);
             WriteBytes(f / "lists/list.txt", kOld, 0666);
             ASSERT_EQ(::symlink("lists/list.txt", (f / "list.txt").c_str()), 0);
         },
         {}},
        {"in place: another user's file, non-root", true, true, RootsOldFile, {}},
        {"in place: another user's file, non-root, no fallocate", true, true, RootsOldFile, noFallocate},
        {"in place: the owner's file in a sticky folder, non-root",
         true,
         true,
         [](const Folder& f) {
             Share(f.Path());
             RootsOldFile(f);
         },
         {}},
    };
    return paths;
}

// The content a reader finds at the path, as the saver sees it afterwards.
std::string StateOf(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return "absent";
    }
    ::close(fd);
    const std::string bytes = ReadBytes(path);
    return bytes == kOld ? "old" : bytes == kNew ? "new" : "mixed";
}

std::string NamesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names) {
        joined += (joined.empty() ? "" : " ") + name;
    }
    return joined;
}

// `names` with `added` among them, in order.
std::string NamesWith(const std::string& names, const std::string& added)
{
    std::vector<std::string> all{added};
    std::stringstream s(names);
    for (std::string name; s >> name;) {
        all.push_back(name);
    }
    std::sort(all.begin(), all.end());
    std::string joined;
    for (const std::string& name : all) {
        joined += (joined.empty() ? "" : " ") + name;
    }
    return joined;
}

// Fails the calls the file system does not offer and, from `stop` on (-1:
// never), stops the save at its `stop`-th call. Records the calls made.
void InstallFaults(const SavePath& path, int stop, Fault fault, std::vector<std::string>* calls)
{
    auto made = std::make_shared<int>(0);
    sys::SetSystemCallHook([=, &path](const char* call) {
        if (calls != nullptr) {
            calls->push_back(call);
        }
        // Counted like any other, so that the stops match the calls recorded.
        const bool stopHere = (*made)++ == stop;
        if (!stopHere) {
            return path.unsupported.count(call) != 0 ? EOPNOTSUPP : 0;
        }
        if (fault == Fault::Kill) {
            ::raise(SIGKILL);
        }
        return ErrorOf(fault);
    });
}

// One stopped save, told as its table cell; `problem` says what was wrong,
// if anything.
struct Stopped {
    std::string cell;
    std::string problem;
};

Stopped StopSave(const SavePath& path, int stop, Fault fault)
{
    Folder folder;
    if (path.asNobody) {
        EXPECT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    }
    path.setUp(folder);
    const std::string before = NamesOf(folder.Path());
    const std::string file = folder / "list.txt";
    const std::string outcome = test::InChild(
        [&] {
            InstallFaults(path, stop, fault, nullptr);
            return Outcome([&] { WriteWholeFile(file, kNew); });
        },
        path.asNobody);
    // What the saver finds afterwards, and what the next save leaves.
    const std::string report = test::InChild(
        [&] {
            const std::string state = StateOf(file);
            const std::optional<std::string> copy = LeftoverCopyOf(file);
            const std::string copyState = !copy ? "" : *copy == kOld ? "+copy" : "+bad copy";
            const std::string names = NamesOf(folder.Path());
            const std::string next = Outcome([&] { WriteWholeFile(file, kNew); });
            return state + copyState + "|" + names + "|" + next + " " + StateOf(file) + "|" + NamesOf(folder.Path()) +
                   (LeftoverCopyOf(file) ? " +copy" : "");
        },
        path.asNobody);
    std::vector<std::string> parts;
    std::stringstream split(report);
    for (std::string part; std::getline(split, part, '|');) {
        parts.push_back(part);
    }
    Stopped stopped;
    if (parts.size() != 4) {
        stopped.problem = "no report: " + report;
        stopped.cell = "?";
        return stopped;
    }
    const std::string& state = parts[0];
    const bool killed = outcome.find("[child ended abnormally]") != std::string::npos;
    const bool reported = !killed && outcome != "ok";
    // A save into a new name that did not happen leaves the name as it was.
    const bool wasAbsent = before.find("list.txt") == std::string::npos;
    const bool recoverable = state == "old" || state == "new" || (state == "absent" && wasAbsent) ||
                             state.find("+copy") != std::string::npos;
    const std::string after = wasAbsent ? NamesWith(before, "list.txt") : before;
    // What a crash or a failure may leave: the copy of the old content (to be
    // offered at the next load) and a named temporary of a killed save (removed
    // by the next save); nothing else.
    std::string left;
    std::stringstream names(parts[1]);
    const std::set<std::string> old = [&] {
        std::set<std::string> set;
        std::stringstream s(before);
        for (std::string name; s >> name;) {
            set.insert(name);
        }
        return set;
    }();
    for (std::string name; names >> name;) {
        const bool copy = name == ".list.txt.orvikal-old";
        const bool temporary = killed && name.rfind(".orvikal-save-", 0) == 0;
        if (old.count(name) == 0 && name != "list.txt" && !copy && !temporary) {
            left += " " + name;
        }
    }
    if (!recoverable || state.find("bad copy") != std::string::npos) {
        stopped.problem = "neither old nor new: " + state;
    } else if (fault == Fault::Interrupted && (outcome != "ok" || state != "new")) {
        stopped.problem = "an interruption was not retried: " + outcome;
    } else if (!killed && !reported && state != "new") {
        stopped.problem = "a failure reported as success: " + state;
    } else if (!left.empty()) {
        stopped.problem = "left behind:" + left;
    } else if (parts[2] != "ok new" || parts[3] != after) {
        stopped.problem = "the next save did not clean up: " + parts[2] + " | " + parts[3];
    }
    stopped.cell = state + (reported ? ", error" : "");
    if (!stopped.problem.empty()) {
        stopped.cell = "FAULT " + stopped.cell;
    }
    return stopped;
}

// Every save path, stopped at every system call it makes, by each fault:
// afterwards the file holds the old content or the new (or the old content
// is in the copy the next load offers), a failure is reported, nothing else
// is left, and the next save goes through. The table goes to standard output.
TEST(WholeFileWrite, ASaveStoppedAtAnySystemCallLeavesOldOrNew)
{
    std::ostringstream table;
    table << "| save path | stop at | kill | ENOSPC | EIO | EINTR |\n|---|---|---|---|---|---|\n";
    for (const SavePath& path : SavePaths()) {
        if (path.needsRoot && !IsRoot()) {
            continue;
        }
        // The calls of a save that nothing stops.
        Folder folder;
        if (path.asNobody) {
            ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
        }
        path.setUp(folder);
        const std::string calls = test::InChild(
            [&] {
                std::vector<std::string> made;
                InstallFaults(path, -1, Fault::Kill, &made);
                const std::string outcome = Outcome([&] { WriteWholeFile(folder / "list.txt", kNew); });
                sys::SetSystemCallHook({});
                std::string joined = outcome;
                for (const std::string& call : made) {
                    joined += "\n" + call;
                }
                return joined;
            },
            path.asNobody);
        std::stringstream read(calls);
        std::vector<std::string> made;
        for (std::string line; std::getline(read, line);) {
            made.push_back(line);
        }
        ASSERT_FALSE(made.empty());
        ASSERT_EQ(made.front(), "ok") << path.name << ": " << calls;
        made.erase(made.begin());
        for (int stop = 0; stop < static_cast<int>(made.size()); ++stop) {
            table << "| " << path.name << " | " << stop + 1 << " " << made[static_cast<std::size_t>(stop)];
            for (const Fault fault : kFaults) {
                const Stopped stopped = StopSave(path, stop, fault);
                table << " | " << stopped.cell;
                EXPECT_EQ(stopped.problem, "") << path.name << ", " << FaultName(fault) << " at call " << stop + 1
                                               << " (" << made[static_cast<std::size_t>(stop)] << ")";
            }
            table << " |\n";
        }
    }
    std::cout << table.str();
}

// A save in place killed after the copy was made: the next load finds the
// old content in the copy; the next save completes and removes it.
TEST(WholeFileWrite, ACopyLeftByAKilledSaveIsFoundAndTheNextSaveRemovesIt)
{
    Folder folder;
    const std::string file = folder / "list.txt";
    WriteBytes(file, kOld);
    ASSERT_EQ(::link(file.c_str(), (folder / "other.txt").c_str()), 0);
    test::InChild(
        [&] {
            int writes = 0;
            sys::SetSystemCallHook([&](const char* call) {
                // The copy's write, then the file's own: killed half-way through it.
                if (std::string(call) == "pwrite" && ++writes == 2) {
                    ::raise(SIGKILL);
                }
                return 0;
            });
            WriteWholeFile(file, kNew);
            return std::string("not killed");
        },
        false);
    EXPECT_EQ(LeftoverCopyOf(file), std::optional<std::string>(kOld));
    WriteWholeFile(file, kNew);
    EXPECT_EQ(ReadBytes(folder / "other.txt"), kNew);
    EXPECT_EQ(LeftoverCopyOf(file), std::nullopt);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"list.txt", "other.txt"}));
    // Declined at the load instead: the copy goes, the file stays.
    test::InChild(
        [&] {
            sys::SetSystemCallHook([](const char* call) {
                if (std::string(call) == "ftruncate") {
                    ::raise(SIGKILL);
                }
                return 0;
            });
            WriteWholeFile(file, kOld);
            return std::string("not killed");
        },
        false);
    ASSERT_TRUE(LeftoverCopyOf(file).has_value());
    DiscardLeftoverCopy(file);
    EXPECT_EQ(LeftoverCopyOf(file), std::nullopt);
}

}  // namespace
}  // namespace orvikal
