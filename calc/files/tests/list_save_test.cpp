// What a save keeps from others and from the old file: no one else can read
// the new bytes before they are complete, a save cut short leaves nothing,
// and a file keeps its identity (other names, owner, bits, attributes).
#include "calc/files/list_save.h"

#include "calc/files/list_load.h"
#include "calc/number/errors.h"
#include "calc/testing/file_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace orvikal {
namespace {

namespace fs = std::filesystem;
using test::Folder;
using test::kNobody;
using test::Outcome;
using test::ReadBytes;
using test::WriteBytes;

constexpr char kSecret[] = "secret list\r\n";
constexpr int kWatchedSaves = 20;

bool IsRoot()
{
    return ::geteuid() == 0;
}

// Clears the save hook however the test ends.
class StepHook {
public:
    explicit StepHook(SaveStepHook hook) { SetSaveStepHook(std::move(hook)); }
    StepHook(const StepHook&) = delete;
    StepHook& operator=(const StepHook&) = delete;
    ~StepHook() { SetSaveStepHook({}); }
};

struct stat StatOf(const std::string& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

std::string ModeOf(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);  // through a link, as the descriptor's entry in /proc is one
    char mode[8];
    std::snprintf(mode, sizeof mode, "%o", info.st_mode & 07777);
    return std::string("mode ") + mode;
}

// Another user who, each time he is asked, opens every entry of the folder
// but the one named, keeps what he could open, and reads all he holds open:
// a file opened while its mode let him stays readable to him afterwards.
// He answers with what he read.
class Watcher {
public:
    Watcher(const std::string& folder, const std::string& skip)
    {
        if (::pipe(ask_) != 0 || ::pipe(answer_) != 0) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ask_[1]);
            ::close(answer_[0]);
            if (::setgroups(0, nullptr) != 0 || ::setgid(test::kNogroup) != 0 || ::setuid(kNobody) != 0) {
                ::_exit(2);
            }
            Watch(folder, skip);
            ::_exit(0);
        }
        ::close(ask_[0]);
        ::close(answer_[1]);
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;
    ~Watcher()
    {
        ::close(ask_[1]);
        ::close(answer_[0]);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

    // What the watcher could read right now.
    std::string Look()
    {
        if (::write(ask_[1], "g", 1) != 1) {
            return "<watcher gone>";
        }
        std::string read;
        for (char c = 0; ::read(answer_[0], &c, 1) == 1 && c != '\n';) {
            read.push_back(c);
        }
        return read;
    }

private:
    void Watch(const std::string& folder, const std::string& skip) const
    {
        std::vector<int> held;
        for (char request = 0; ::read(ask_[0], &request, 1) == 1 && request == 'g';) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                const int fd = entry.path().filename() == skip ? -1 : ::open(entry.path().c_str(), O_RDONLY);
                if (fd >= 0) {
                    held.push_back(fd);
                }
            }
            std::string read;
            for (const int fd : held) {
                char buffer[256];
                const ssize_t got = ::pread(fd, buffer, sizeof buffer, 0);
                read.append(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
            }
            read.push_back('\n');
            if (::write(answer_[1], read.data(), read.size()) != static_cast<ssize_t>(read.size())) {
                ::_exit(3);
            }
        }
    }

    int ask_[2] = {-1, -1};
    int answer_[2] = {-1, -1};
    pid_t pid_ = -1;
};

// Every step of a save into a new file, looked at through the descriptor and
// by another user who opens whatever the folder shows at that moment: the
// bytes are the saving user's alone until the file is complete.
TEST(ListFileSave, NoOtherUserReadsTheBytesBeforeTheFileIsComplete)
{
    if (!IsRoot()) {
        GTEST_SKIP() << "another user's view takes root to arrange";
    }
    Folder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 01777), 0);
    const std::string path = folder / "secret.txt";
    WriteBytes(path, kSecret, 0600);
    const mode_t savedMask = ::umask(0);
    Watcher watcher(folder.Path(), "secret.txt");
    std::vector<std::string> seen;
    const StepHook hook([&](SaveStep step, int fd) {
        seen.push_back(std::string(step == SaveStep::Created ? "created, " : "written, ") +
                       ModeOf("/proc/self/fd/" + std::to_string(fd)) + ", read '" + watcher.Look() + "'");
    });
    for (int save = 0; save < kWatchedSaves; ++save) {
        SaveListFile(path, kSecret);
    }
    ::umask(savedMask);
    ASSERT_EQ(seen.size(), std::size_t{2} * kWatchedSaves);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], std::string(i % 2 == 0 ? "created" : "written") + ", mode 600, read ''");
    }
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0600u);
    EXPECT_EQ(ReadBytes(path), kSecret);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"secret.txt"});
}

// A save killed part-way, in a child: the old file stays whole, and the
// folder holds nothing else.
TEST(ListFileSave, ASaveKilledPartWayLeavesNothingBehind)
{
    for (const SaveStep step : {SaveStep::Created, SaveStep::Written}) {
        Folder folder;
        const std::string path = folder / "list.txt";
        WriteBytes(path, "10\r\n-15\r\n");
        const pid_t pid = ::fork();
        if (pid == 0) {
            SetSaveStepHook([step](SaveStep reached, int) {
                if (reached == step) {
                    ::raise(SIGKILL);
                }
            });
            SaveListFile(path, std::string(std::size_t{1} << 20, '7'));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save was not cut short";
        EXPECT_EQ(ReadBytes(path), "10\r\n-15\r\n");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"list.txt"});
    }
}

// Where no unnamed file can be made a temporary has a name; one of ours that
// a process long gone left is removed by the next save there. Others' files
// and temporaries of running saves stay.
TEST(ListFileSave, TheNextSaveRemovesTemporariesOfEndedSaves)
{
    const pid_t ended = ::fork();
    if (ended == 0) {
        ::_exit(0);
    }
    ::waitpid(ended, nullptr, 0);
    Folder folder;
    const std::string stale = ".orvikal-save-" + std::to_string(ended) + "-1f.tmp";
    const std::string running = ".orvikal-save-" + std::to_string(::getppid()) + "-2f.tmp";
    const std::string notOurs = ".orvikal-save-x.tmp";
    for (const std::string& name : {stale, running, notOurs}) {
        WriteBytes(folder / name, "partial");
    }
    std::vector<std::string> expected{running, notOurs, "list.txt"};
    if (IsRoot()) {
        const std::string othersStale = ".orvikal-save-" + std::to_string(ended) + "-3f.tmp";
        WriteBytes(folder / othersStale, "partial");
        ASSERT_EQ(::chown((folder / othersStale).c_str(), kNobody, test::kNogroup), 0);
        expected.push_back(othersStale);
    }
    std::sort(expected.begin(), expected.end());
    SaveListFile(folder / "list.txt", "1\r\n");
    EXPECT_EQ(folder.Names(), expected);
}

// --- Identity -----------------------------------------------------------------

struct IdentityCase {
    const char* name;
    // Makes the file to save over; run as the saving user, in `folder`.
    // False when it could not.
    std::function<bool(const Folder& folder)> setUp;
    const char* saved;     // the name saved to
    std::string outcome;   // of the save, %s standing for the path
    // What shows the file kept what it was, as text; compared with `kept`.
    std::function<std::string(const Folder& folder)> look;
    std::string kept;
    bool needsOtherOwner = false;  // the file belongs to root, the saver is another user
};

std::string InodeOf(const std::string& path)
{
    return std::to_string(StatOf(path).st_ino);
}

std::string AttributeOf(const std::string& path)
{
    char value[64];
    const ssize_t got = ::getxattr(path.c_str(), "user.orvikal", value, sizeof value);
    return got < 0 ? "none" : std::string(value, static_cast<std::size_t>(got));
}

std::string OwnerAndMode(const std::string& path)
{
    return "owner " + std::to_string(StatOf(path).st_uid) + " " + ModeOf(path);
}

std::vector<IdentityCase> IdentityCases(std::string& inode)
{
    const auto remember = [&inode](const std::string& path) { inode = InodeOf(path); };
    const auto same = [&inode](const std::string& path) {
        return inode == InodeOf(path) ? std::string("same file") : std::string("another file");
    };
    return {
        {"second hard link",
         [=](const Folder& f) {
             WriteBytes(f / "list.txt", "old");
             remember(f / "list.txt");
             return ::link((f / "list.txt").c_str(), (f / "other.txt").c_str()) == 0;
         },
         "list.txt", "ok", [=](const Folder& f) { return same(f / "list.txt") + ", other name " + ReadBytes(f / "other.txt"); },
         "same file, other name new"},
        {"set-user and set-group bits",
         [](const Folder& f) {
             WriteBytes(f / "tool.txt", "old", 06755);
             return true;
         },
         "tool.txt", "ok",
         [](const Folder& f) { return ModeOf(f / "tool.txt"); },
         "mode 6755"},
        {"extended attribute",
         [](const Folder& f) {
             WriteBytes(f / "tagged.txt", "old");
             return ::setxattr((f / "tagged.txt").c_str(), "user.orvikal", "kept", 4, 0) == 0 || errno == ENOTSUP;
         },
         "tagged.txt", "ok", [](const Folder& f) { return AttributeOf(f / "tagged.txt"); }, "kept"},
        {"link to a file not made yet",
         [](const Folder& f) { return ::symlink("made.txt", (f / "link.txt").c_str()) == 0; }, "link.txt",
         "EFCreateError: Cannot create file %s (a link to a file that does not exist)",
         [](const Folder& f) {
             return std::string(S_ISLNK(StatOf(f / "link.txt").st_mode) ? "link" : "no link") + ", " +
                    (fs::exists(f / "made.txt") ? "target made" : "no target");
         },
         "link, no target"},
        {"loop of links",
         [](const Folder& f) {
             return ::symlink("b.txt", (f / "a.txt").c_str()) == 0 && ::symlink("a.txt", (f / "b.txt").c_str()) == 0;
         },
         "a.txt", "EFCreateError: Cannot create file %s", [](const Folder& f) {
             return std::string(S_ISLNK(StatOf(f / "a.txt").st_mode) && S_ISLNK(StatOf(f / "b.txt").st_mode)
                                    ? "both links"
                                    : "replaced");
         },
         "both links"},
        {"another user's file",
         [=](const Folder& f) {
             remember(f / "root.txt");
             return true;
         },
         "root.txt", "ok",
         [=](const Folder& f) { return same(f / "root.txt") + ", " + OwnerAndMode(f / "root.txt"); },
         "same file, owner 0 mode 666", true},
        {"another user's file in a sticky folder",
         [=](const Folder& f) {
             remember(f / "sticky/root.txt");
             return true;
         },
         "sticky/root.txt", "ok",
         [=](const Folder& f) { return same(f / "sticky/root.txt") + ", " + OwnerAndMode(f / "sticky/root.txt"); },
         "same file, owner 0 mode 666", true},
    };
}

// Each case in a fresh folder, saved by an unprivileged user where the tests
// run as root (who may do what a user cannot: keep set-user bits through a
// write, give files away). The files of another owner are root's.
TEST(ListFileSave, SaveKeepsTheFilesIdentity)
{
    std::string inode;
    for (const IdentityCase& c : IdentityCases(inode)) {
        if (c.needsOtherOwner && !IsRoot()) {
            continue;  // no file of another owner can be made
        }
        Folder folder;
        ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
        ASSERT_EQ(::mkdir((folder / "sticky").c_str(), 0777), 0);
        ASSERT_EQ(::chmod((folder / "sticky").c_str(), 01777), 0);
        for (const char* name : {"root.txt", "sticky/root.txt"}) {
            WriteBytes(folder / name, "old", 0666);
        }
        const std::string report = test::InChild(
            [&] {
                if (!c.setUp(folder)) {
                    return std::string("set-up failed");
                }
                if (std::string(c.name) == "extended attribute" && AttributeOf(folder / "tagged.txt") != "kept") {
                    return std::string("skipped");
                }
                const std::string outcome = Outcome([&] { SaveListFile(folder / c.saved, "new"); });
                return outcome + " | " + c.look(folder);
            },
            true);
        if (report == "skipped") {
            continue;  // this file system keeps no user attributes
        }
        std::string expectedOutcome = c.outcome;
        if (const std::size_t at = expectedOutcome.find("%s"); at != std::string::npos) {
            expectedOutcome.replace(at, 2, folder / c.saved);
        }
        EXPECT_EQ(report, expectedOutcome + " | " + c.kept) << c.name;
        if (c.outcome == "ok") {
            EXPECT_EQ(ReadBytes(folder / c.saved), "new") << c.name;
        }
    }
}

// --- No room ------------------------------------------------------------------

// A small memory file system on a folder, taken away again when done. Only
// root may mount one.
class SmallTmpfs {
public:
    SmallTmpfs(const std::string& folder, const std::string& options) : folder_(folder)
    {
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;
    ~SmallTmpfs()
    {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    bool Mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

// Fills the folder's file system: with files until no inode is left, or one
// file until no block is.
void FillInodes(const std::string& folder)
{
    for (int i = 0; ::open((folder + "/fill" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644) >= 0;
         ++i) {
    }
}

void FillBlocks(const std::string& folder)
{
    const int fd = ::open((folder + "/fill").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
}

// Lack of room at any step is a write error, never "Cannot create file" for
// a file that can be written, and the old file stays whole.
TEST(ListFileSave, NoRoomIsAWriteErrorAndKeepsTheOldFile)
{
    const struct {
        const char* name;
        const char* options;
        bool hardLink;  // saved in place
        void (*fill)(const std::string& folder);
    } cases[] = {
        {"no inode for the new file", "size=1m,nr_inodes=16", false, FillInodes},
        {"no block for the new file", "size=64k", false, FillBlocks},
        {"no block for a file saved in place", "size=64k", true, FillBlocks},
    };
    const std::string old = "10\r\n-15\r\n25\r\n30\r\n\r\n";
    for (const auto& c : cases) {
        Folder folder;
        const std::string base = folder / "disk";
        ASSERT_EQ(::mkdir(base.c_str(), 0755), 0);
        const SmallTmpfs tmpfs(base, c.options);
        if (!tmpfs.Mounted()) {
            GTEST_SKIP() << "no tmpfs can be mounted here (it takes root)";
        }
        const std::string path = base + "/list.txt";
        WriteBytes(path, old);
        if (c.hardLink) {
            ASSERT_EQ(::link(path.c_str(), (base + "/other.txt").c_str()), 0);
        }
        c.fill(base);
        EXPECT_EQ(Outcome([&] { SaveListFile(path, std::string(std::size_t{256} * 1024, '7')); }),
                  "EWriteError: Stream write error")
            << c.name;
        EXPECT_EQ(ReadBytes(path), old) << c.name;
    }
}

}  // namespace
}  // namespace orvikal
