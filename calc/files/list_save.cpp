// The save step. A list is written into a new file beside the old one, which
// takes the old one's place only when complete: a full disk or a crash never
// leaves the user with half a list. Where putting a new file in its place
// would lose something the old file has (other names for it, its owner, bits
// or attributes we cannot give a new file), the file is written in place.
#include "calc/files/list_save.h"

#include "calc/files/file_descriptor.h"
#include "calc/files/list_load.h"
#include "calc/number/errors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvikal {

namespace {

// What any program gives a file it creates; the umask takes away the rest.
constexpr mode_t kNewFileMode = 0666;
// A file being written is the saving user's alone until it is complete.
constexpr mode_t kPrivateMode = 0600;
constexpr mode_t kPermissionBits = 07777;
constexpr int kTemporaryNameAttempts = 100;
constexpr char kTemporaryPrefix[] = ".orvikal-save-";
constexpr char kTemporarySuffix[] = ".tmp";

SaveStepHook& StepHook()
{
    static SaveStepHook hook;
    return hook;
}

void Reached(SaveStep step, int fd)
{
    if (StepHook()) {
        StepHook()(step, fd);
    }
}

[[noreturn]] void ThrowCannotCreate(const std::string& path)
{
    throw EFCreateError("Cannot create file " + path);
}

[[noreturn]] void ThrowWriteError()
{
    throw EWriteError("Stream write error");
}

bool IsOutOfRoom(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// A file that cannot be made for lack of room is a write error: the target
// itself may well be writable.
[[noreturn]] void ThrowForError(int error, const std::string& path)
{
    if (IsOutOfRoom(error)) {
        ThrowWriteError();
    }
    ThrowCannotCreate(path);
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;  // disk full, quota, file size limit
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t CurrentUmask()
{
    // Setting the mask to read it back would race any thread creating a file.
    FileDescriptor status(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    if (status.Valid()) {
        char buffer[4096];
        const ssize_t got = ::read(status.Get(), buffer, sizeof buffer);
        const std::string_view text(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
        const std::string_view key = "\nUmask:\t";
        const std::size_t at = text.find(key);
        unsigned mask = 0;
        if (at != std::string_view::npos &&
            std::from_chars(text.data() + at + key.size(), text.data() + text.size(), mask, 8).ec == std::errc()) {
            return static_cast<mode_t>(mask);
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// --- Where the bytes go -------------------------------------------------------

enum class SaveWay { Replace, InPlace };

struct SaveTarget {
    std::string file;  // links resolved
    SaveWay way = SaveWay::Replace;
    bool exists = false;
    struct stat old {};
};

// A symbolic link is saved through, as writing into it would. One whose
// target does not exist yet gets it created, the old way; a loop of links
// cannot be saved.
SaveTarget ResolveTarget(const std::string& path)
{
    SaveTarget target{path};
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
        if (!resolved) {
            if (errno != ENOENT) {
                ThrowCannotCreate(path);
            }
            target.way = SaveWay::InPlace;
            return target;
        }
        target.file = resolved.get();
    }
    target.exists = ::stat(target.file.c_str(), &target.old) == 0;
    return target;
}

// A new file would not be the same file to anyone holding another name for
// it, and would belong to us instead of its owner.
bool OnlyInPlaceKeepsIdentity(const struct stat& old)
{
    return !S_ISREG(old.st_mode) || old.st_nlink > 1 || old.st_uid != ::geteuid();
}

// --- The old way ----------------------------------------------------------------

// Writes over the file itself. Room for the whole text is taken first, so a
// full disk fails before a byte of the old list is lost.
void SaveInPlace(const std::string& file, const std::string& path, std::string_view text)
{
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, kNewFileMode));
    if (!fd.Valid()) {
        ThrowForError(errno, path);
    }
    struct stat info {};
    const bool regular = ::fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode);
    if (regular && !text.empty() && ::fallocate(fd.Get(), 0, 0, static_cast<off_t>(text.size())) != 0 &&
        IsOutOfRoom(errno)) {
        ThrowWriteError();  // a file system that cannot reserve room is written all the same
    }
    if (!WriteAll(fd.Get(), text) || (regular && ::ftruncate(fd.Get(), static_cast<off_t>(text.size())) != 0) ||
        !fd.Close()) {
        ThrowWriteError();
    }
}

// --- A new file beside the old one ---------------------------------------------

std::string TemporaryName()
{
    static std::uint64_t counter = 0;
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::uint64_t mix = now ^ (++counter * 0x9E3779B97F4A7C15u);
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, mix, 16).ptr;
    return kTemporaryPrefix + std::to_string(::getpid()) + "-" + std::string(digits, end) + kTemporarySuffix;
}

// The process that made a temporary file of ours, from its name; 0 for a
// name that is not one.
pid_t TemporaryOwner(std::string_view name)
{
    const std::string_view prefix = kTemporaryPrefix;
    const std::string_view suffix = kTemporarySuffix;
    if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - suffix.size()) != suffix) {
        return 0;
    }
    pid_t pid = 0;
    const char* const digits = name.data() + prefix.size();
    const auto [end, error] = std::from_chars(digits, name.data() + name.size(), pid);
    return error == std::errc() && *end == '-' && pid > 0 ? pid : 0;
}

// Removes what a save of ours that never finished left in the folder: a
// temporary file of this user whose process has ended.
void RemoveStaleTemporaries(const std::string& folder)
{
    const auto close = [](DIR* d) { ::closedir(d); };
    std::unique_ptr<DIR, decltype(close)> dir(::opendir(folder.c_str()), close);
    if (!dir) {
        return;
    }
    const int dirFd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        const pid_t owner = TemporaryOwner(entry->d_name);
        struct stat info {};
        if (owner == 0 || ::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
            continue;
        }
        if (::kill(owner, 0) != 0 && errno == ESRCH) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
}

// Where the file system allows it the new file has no name until it is
// complete, so a save cut short leaves nothing behind; elsewhere it has a
// hidden name of ours beside the target, removed unless it takes the
// target's place.
class NewFile {
public:
    explicit NewFile(const std::string& folder) : folder_(folder)
    {
        if (CanNameUnnamed()) {
            fd_.Reset(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kPrivateMode));
            error_ = fd_.Valid() ? 0 : errno;
            if (fd_.Valid() || !IsUnsupported(error_)) {
                return;
            }
        }
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            name_ = folder + "/" + TemporaryName();
            fd_.Reset(::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateMode));
            error_ = fd_.Valid() ? 0 : errno;
            if (error_ != EEXIST) {
                break;
            }
        }
        if (!fd_.Valid()) {
            name_.clear();
        }
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile()
    {
        if (!name_.empty()) {
            ::unlink(name_.c_str());
        }
    }

    bool Valid() const { return fd_.Valid(); }
    int Error() const { return error_; }
    FileDescriptor& Descriptor() { return fd_; }

    // Puts the complete file in the target's place and closes it.
    void ReplaceTarget(const std::string& target, const std::string& path)
    {
        if (name_.empty() && !GiveName()) {
            ThrowForError(errno, path);
        }
        if (!fd_.Close()) {
            ThrowWriteError();
        }
        if (::rename(name_.c_str(), target.c_str()) != 0) {
            ThrowForError(errno, path);
        }
        name_.clear();
    }

private:
    // An unnamed file gets a name through its /proc entry; without /proc only
    // a process that may look up any file can name it.
    static bool CanNameUnnamed() { return ::access("/proc/self/fd", X_OK) == 0 || ::geteuid() == 0; }
    static bool IsUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

    bool GiveName()
    {
        const std::string procEntry = "/proc/self/fd/" + std::to_string(fd_.Get());
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            const std::string name = folder_ + "/" + TemporaryName();
            if (::linkat(AT_FDCWD, procEntry.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                ::linkat(fd_.Get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
                name_ = name;
                return true;
            }
            if (errno != EEXIST) {
                return false;
            }
        }
        return false;
    }

    std::string folder_;
    std::string name_;
    FileDescriptor fd_;
    int error_ = 0;
};

// Gives the new file the old one's extended attributes (access lists among
// them); false when one cannot be read or set.
bool CopyExtendedAttributes(int from, int to)
{
    const ssize_t listSize = ::flistxattr(from, nullptr, 0);
    if (listSize <= 0) {
        return listSize == 0 || errno == ENOTSUP;
    }
    std::vector<char> names(static_cast<std::size_t>(listSize));
    const ssize_t got = ::flistxattr(from, names.data(), names.size());
    if (got < 0) {
        return false;
    }
    std::vector<char> value;
    for (const char* name = names.data(); name < names.data() + got; name += std::char_traits<char>::length(name) + 1) {
        const ssize_t size = ::fgetxattr(from, name, nullptr, 0);
        if (size < 0) {
            return false;
        }
        value.resize(static_cast<std::size_t>(size));
        if (::fgetxattr(from, name, value.data(), value.size()) != size ||
            ::fsetxattr(to, name, value.data(), value.size(), 0) != 0) {
            return false;
        }
    }
    return true;
}

// Makes the complete new file what the old one was to its users: its group,
// its permissions (set-user and set-group bits included) and its extended
// attributes. False when any of it cannot be given.
bool TakeOverIdentity(int fd, int oldFd, const struct stat& old)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0 || (now.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)) {
        return false;
    }
    // After the owner change, which clears set-user and set-group bits.
    if (::fchmod(fd, old.st_mode & kPermissionBits) != 0 || !CopyExtendedAttributes(oldFd, fd)) {
        return false;
    }
    return ::fstat(fd, &now) == 0 && (now.st_mode & kPermissionBits) == (old.st_mode & kPermissionBits);
}

void SyncFolder(const std::string& folder)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid()) {
        ::fsync(fd.Get());  // the rename is done; this only hastens it to disk
    }
}

}  // namespace

void SetSaveStepHook(SaveStepHook hook)
{
    StepHook() = std::move(hook);
}

void SaveListFile(const std::string& path, std::string_view text)
{
    SaveTarget target = ResolveTarget(path);
    FileDescriptor old;
    if (target.exists) {
        // The rename would get round a read-only file's protection, so ask
        // first whether the file itself may be written, as a cutting save would.
        old.Reset(::open(target.file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (!old.Valid()) {
            ThrowCannotCreate(path);
        }
        if (OnlyInPlaceKeepsIdentity(target.old)) {
            target.way = SaveWay::InPlace;
        }
    }
    if (target.way == SaveWay::InPlace) {
        SaveInPlace(target.file, path, text);
        return;
    }
    const std::string folder = FolderOf(target.file);
    RemoveStaleTemporaries(folder);
    NewFile file(folder);
    if (!file.Valid()) {
        // A writable file in a folder we may not add to can still be saved,
        // though only the old way.
        if (target.exists && (file.Error() == EACCES || file.Error() == EPERM)) {
            SaveInPlace(target.file, path, text);
            return;
        }
        ThrowForError(file.Error(), path);
    }
    FileDescriptor& fd = file.Descriptor();
    Reached(SaveStep::Created, fd.Get());
    if (!WriteAll(fd.Get(), text) || ::fsync(fd.Get()) != 0) {
        ThrowWriteError();
    }
    Reached(SaveStep::Written, fd.Get());
    const bool identityKept = target.exists ? TakeOverIdentity(fd.Get(), old.Get(), target.old)
                                            : ::fchmod(fd.Get(), kNewFileMode & ~CurrentUmask()) == 0;
    if (!identityKept) {
        SaveInPlace(target.file, path, text);
        return;
    }
    file.ReplaceTarget(target.file, path);
    SyncFolder(folder);
}

}  // namespace orvikal
