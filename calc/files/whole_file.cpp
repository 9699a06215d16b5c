// The safe writer. Every name is looked up by the kernel relative to the
// folder opened first, never turned into a path by us, and every check is
// made on the descriptor that is then written: no one can swap a name for a
// link between the check and the write.
#include "calc/files/whole_file.h"

#include "calc/files/file_descriptor.h"
#include "calc/files/system_calls.h"
#include "calc/number/errors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace orvikal {

namespace {

// What any program gives a file it creates; the umask takes away the rest.
constexpr mode_t kNewFileMode = 0666;
// A file being written, and a copy of an old one, are the saving user's alone.
constexpr mode_t kPrivateMode = 0600;
constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kPermissionBits = 07777;
constexpr int kTemporaryNameAttempts = 100;
constexpr char kTemporaryPrefix[] = ".orvikal-save-";
constexpr char kTemporarySuffix[] = ".tmp";
// The copy of a file saved in place is "." + its name + this, beside it.
constexpr char kCopySuffix[] = ".orvikal-old";
// A copy being written where no unnamed file can be made.
constexpr char kPartSuffix[] = ".part";
// Among the user's own files, under the state folder, when not beside it.
constexpr char kCopyFolder[] = "orvikal-old";
constexpr std::size_t kReadChunk = std::size_t{1} << 16;
constexpr int kReopenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

constexpr char kNotRegular[] = "not a regular file";
constexpr char kDanglingLink[] = "a link to a file that does not exist";
constexpr char kOthersLink[] = "a link another user put in a shared folder";
constexpr char kOthersFile[] = "another user's file in a shared folder";
constexpr char kNoCopy[] = "no copy of the old file could be kept";
constexpr char kChanged[] = "the file changed while it was saved";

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

[[noreturn]] void ThrowCannotCreate(const std::string& path, std::string_view reason = {})
{
    std::string message = "Cannot create file " + path;
    if (!reason.empty()) {
        message.append(" (").append(reason).append(")");
    }
    throw EFCreateError(message);
}

[[noreturn]] void ThrowWriteError()
{
    throw EWriteError("Stream write error");
}

bool IsOutOfRoom(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// A disk that fails or is full is a write error: the target itself may well
// be writable.
[[noreturn]] void ThrowForError(int error, const std::string& path)
{
    if (IsOutOfRoom(error) || error == EIO) {
        ThrowWriteError();
    }
    ThrowCannotCreate(path);
}

bool IsUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

bool WriteAt(int fd, std::string_view bytes, off_t offset)
{
    while (!bytes.empty()) {
        const ssize_t written = sys::PWrite(fd, bytes.data(), bytes.size(), offset);
        if (written <= 0) {
            if (written == 0) {
                errno = ENOSPC;
            }
            return false;  // disk full, quota, file size limit, a failing disk
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

bool ReadAll(int fd, std::string& bytes)
{
    auto chunk = std::make_unique<char[]>(kReadChunk);
    for (;;) {
        const ssize_t got = sys::Read(fd, chunk.get(), kReadChunk);
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        bytes.append(chunk.get(), static_cast<std::size_t>(got));
    }
}

bool CloseReported(FileDescriptor& fd)
{
    return sys::Close(fd.Release()) == 0;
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

// --- The folder and the name in it ----------------------------------------------

// A folder where anyone may add a name but only a name's owner may take it
// away: the kernel's protected links and files apply there.
bool IsSharedFolder(const struct stat& folder)
{
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

// Neither the saving user nor the shared folder's owner, whom the kernel
// trusts there.
bool IsThirdUser(uid_t owner, const struct stat& folder)
{
    return owner != ::geteuid() && owner != folder.st_uid;
}

struct Place {
    std::string path;  // as the user gave it, for the messages
    std::string name;  // the last name, looked up in the folder
    FileDescriptor folder;
    struct stat folderInfo {};
};

// The folder part of a path and its last name, as the user wrote them.
std::pair<std::string, std::string> SplitPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

Place OpenPlace(const std::string& path)
{
    Place place;
    place.path = path;
    std::string folder;
    std::tie(folder, place.name) = SplitPath(path);
    if (place.name.empty() || place.name == "." || place.name == "..") {
        ThrowCannotCreate(path);
    }
    place.folder.Reset(sys::OpenAt(AT_FDCWD, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!place.folder.Valid() || sys::Fstat(place.folder.Get(), place.folderInfo) != 0) {
        ThrowForError(errno, path);
    }
    return place;
}

// Makes the folder's new and removed names durable.
bool SyncFolder(int folder)
{
    FileDescriptor fd(sys::OpenAt(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.Valid() && sys::Fsync(fd.Get()) == 0;
}

// The file the kernel found, opened again for `flags` through the descriptor
// itself where /proc allows, else by its name and checked to be the same.
FileDescriptor Reopen(const Place& place, const FileDescriptor& found, const struct stat& info, int flags)
{
    const std::string entry = "/proc/self/fd/" + std::to_string(found.Get());
    FileDescriptor fd(sys::OpenAt(AT_FDCWD, entry.c_str(), flags | kReopenFlags));
    if (fd.Valid() || errno != ENOENT) {
        return fd;
    }
    fd.Reset(sys::OpenAt(place.folder.Get(), place.name.c_str(), flags | kReopenFlags));
    struct stat now {};
    if (fd.Valid() && (sys::Fstat(fd.Get(), now) != 0 || now.st_dev != info.st_dev || now.st_ino != info.st_ino)) {
        ThrowCannotCreate(place.path, kChanged);
    }
    return fd;
}

// --- A new file beside the old one ----------------------------------------------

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
// temporary file of this user (or of `alsoOwner`, to whom root gives the
// file it replaces) whose process has ended.
void RemoveStaleTemporaries(const Place& place, uid_t alsoOwner = ::geteuid())
{
    const int listing = sys::OpenAt(place.folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return;
    }
    const auto close = [](DIR* d) { ::closedir(d); };
    std::unique_ptr<DIR, decltype(close)> dir(::fdopendir(listing), close);
    if (!dir) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const pid_t owner = TemporaryOwner(entry->d_name);
        struct stat info {};
        if (owner == 0 || ::fstatat(place.folder.Get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || (info.st_uid != ::geteuid() && info.st_uid != alsoOwner)) {
            continue;
        }
        if (::kill(owner, 0) != 0 && errno == ESRCH) {
            ::unlinkat(place.folder.Get(), entry->d_name, 0);
        }
    }
}

// Where the file system allows it the new file has no name until it is
// complete, so a save cut short leaves nothing behind; elsewhere it has a
// hidden name of ours beside the target, removed unless it takes the
// target's place.
class NewFile {
public:
    explicit NewFile(const Place& place) : place_(place)
    {
        if (CanNameUnnamed()) {
            fd_.Reset(sys::OpenAt(place.folder.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kPrivateMode));
            error_ = fd_.Valid() ? 0 : errno;
            if (fd_.Valid() || !IsUnsupported(error_)) {
                return;
            }
        }
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            std::string name = TemporaryName();
            fd_.Reset(sys::OpenAt(place.folder.Get(), name.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateMode));
            error_ = fd_.Valid() ? 0 : errno;
            if (fd_.Valid()) {
                name_ = std::move(name);  // a copy could fail for memory with the file made
            }
            if (error_ != EEXIST) {
                break;
            }
        }
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile()
    {
        if (!name_.empty()) {
            ::unlinkat(place_.folder.Get(), name_.c_str(), 0);
        }
    }

    bool Valid() const { return fd_.Valid(); }
    int Error() const { return error_; }
    int Get() const { return fd_.Get(); }

    // Every byte, on the disk.
    void Write(std::string_view bytes)
    {
        Reached(SaveStep::Created, fd_.Get());
        if (!WriteAt(fd_.Get(), bytes, 0) || sys::Fsync(fd_.Get()) != 0) {
            ThrowWriteError();
        }
        Reached(SaveStep::Written, fd_.Get());
    }

    // Puts the complete file in the old one's place and closes it.
    void Replace()
    {
        if (name_.empty() && !GiveName(name_)) {
            ThrowForError(errno, place_.path);
        }
        Close();
        if (sys::RenameAt(place_.folder.Get(), name_.c_str(), place_.folder.Get(), place_.name.c_str()) != 0) {
            ThrowForError(errno, place_.path);
        }
        name_.clear();
        Synced();
    }

    // Gives the complete file the target's name, which must still be free:
    // whatever appeared there meanwhile is left alone.
    void PlaceAsNew()
    {
        if (name_.empty()) {
            std::string ignored;
            if (!GiveName(ignored, place_.name)) {
                ThrowForError(errno, place_.path);
            }
            Close();
        } else {
            Close();
            if (sys::RenameAt(place_.folder.Get(), name_.c_str(), place_.folder.Get(), place_.name.c_str(),
                              RENAME_NOREPLACE) != 0 &&
                (errno != EINVAL || !LinkInstead())) {
                ThrowForError(errno, place_.path);
            }
            name_.clear();
        }
        Synced();
    }

private:
    // An unnamed file gets a name through its /proc entry; without /proc only
    // a process that may look up any file can name it.
    static bool CanNameUnnamed() { return ::access("/proc/self/fd", X_OK) == 0 || ::geteuid() == 0; }

    bool GiveName(std::string& given, const std::string& name = {})
    {
        const std::string entry = "/proc/self/fd/" + std::to_string(fd_.Get());
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            std::string candidate = name.empty() ? TemporaryName() : name;
            if (sys::LinkAt(AT_FDCWD, entry.c_str(), place_.folder.Get(), candidate.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                sys::LinkAt(fd_.Get(), "", place_.folder.Get(), candidate.c_str(), AT_EMPTY_PATH) == 0) {
                if (name.empty()) {
                    given = std::move(candidate);  // a copy could fail for memory with the name made
                }
                return true;
            }
            if (errno != EEXIST || !name.empty()) {
                return false;
            }
        }
        return false;
    }

    // A file system that cannot rename without replacing can still add a
    // name only where there is none.
    bool LinkInstead()
    {
        if (sys::LinkAt(place_.folder.Get(), name_.c_str(), place_.folder.Get(), place_.name.c_str(), 0) != 0) {
            return false;
        }
        ::unlinkat(place_.folder.Get(), name_.c_str(), 0);
        return true;
    }

    void Close()
    {
        if (!CloseReported(fd_)) {
            ThrowWriteError();
        }
    }

    void Synced() const
    {
        if (!SyncFolder(place_.folder.Get())) {
            ThrowWriteError();  // the new content is in place, but may not stay there
        }
    }

    const Place& place_;
    std::string name_;
    FileDescriptor fd_;
    int error_ = 0;
};

// Gives the new file the old one's extended attributes (access lists among
// them); false when one cannot be read or set.
bool CopyExtendedAttributes(int from, int to)
{
    const ssize_t listSize = sys::FlistXattr(from, nullptr, 0);
    if (listSize <= 0) {
        return listSize == 0 || errno == ENOTSUP;
    }
    std::vector<char> names(static_cast<std::size_t>(listSize));
    const ssize_t got = sys::FlistXattr(from, names.data(), names.size());
    if (got < 0) {
        return false;
    }
    std::vector<char> value;
    for (const char* name = names.data(); name < names.data() + got; name += std::char_traits<char>::length(name) + 1) {
        const ssize_t size = sys::FgetXattr(from, name, nullptr, 0);
        if (size < 0) {
            return false;
        }
        value.resize(static_cast<std::size_t>(size));
        if (sys::FgetXattr(from, name, value.data(), value.size()) != size ||
            sys::FsetXattr(to, name, value.data(), value.size()) != 0) {
            return false;
        }
    }
    return true;
}

// Makes the complete new file what the old one was to its users: its owner
// (root may give it), its group, its permissions (set-user and set-group
// bits included) and its extended attributes. False when any of it cannot
// be given.
bool TakeOverIdentity(int fd, int oldFd, const struct stat& old)
{
    struct stat now {};
    if (sys::Fstat(fd, now) != 0) {
        return false;
    }
    const uid_t owner = now.st_uid == old.st_uid ? static_cast<uid_t>(-1) : old.st_uid;
    const gid_t group = now.st_gid == old.st_gid ? static_cast<gid_t>(-1) : old.st_gid;
    if ((owner != static_cast<uid_t>(-1) || group != static_cast<gid_t>(-1)) && sys::Fchown(fd, owner, group) != 0) {
        return false;
    }
    // After the owner change, which clears set-user and set-group bits.
    if (sys::Fchmod(fd, old.st_mode & kPermissionBits) != 0 || !CopyExtendedAttributes(oldFd, fd)) {
        return false;
    }
    return sys::Fstat(fd, now) == 0 && (now.st_mode & kPermissionBits) == (old.st_mode & kPermissionBits);
}

// The saving user may give a new file everything the old one is, and no
// other name of the old file would be left behind.
bool MayReplace(const struct stat& old)
{
    return old.st_nlink == 1 && (old.st_uid == ::geteuid() || ::geteuid() == 0);
}

void SaveNewFile(const Place& place, std::string_view bytes)
{
    RemoveStaleTemporaries(place);
    NewFile file(place);
    if (!file.Valid()) {
        ThrowForError(file.Error(), place.path);
    }
    file.Write(bytes);
    if (sys::Fchmod(file.Get(), kNewFileMode & ~CurrentUmask()) != 0) {
        ThrowForError(errno, place.path);
    }
    file.PlaceAsNew();
}

// False when the folder takes no new file or the new file cannot be what
// the old one was: then only an in-place save keeps it.
bool TryReplace(const Place& place, int oldFd, const struct stat& old, std::string_view bytes)
{
    RemoveStaleTemporaries(place, old.st_uid);
    NewFile file(place);
    if (!file.Valid()) {
        if (file.Error() == EACCES || file.Error() == EPERM || file.Error() == EROFS) {
            return false;
        }
        ThrowForError(file.Error(), place.path);
    }
    file.Write(bytes);
    if (!TakeOverIdentity(file.Get(), oldFd, old)) {
        return false;
    }
    file.Replace();
    return true;
}

// --- The copy of a file written in place ------------------------------------------

std::string CopyName(const std::string& name)
{
    return "." + name + kCopySuffix;
}

// The folder of the copies among the user's own state files, created when
// a copy is to be made.
FileDescriptor OpenOwnCopyFolder(bool create)
{
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
        base = state;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        base = std::string(home) + "/.local/state";
    } else {
        return FileDescriptor();
    }
    FileDescriptor folder(sys::OpenAt(AT_FDCWD, base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const char* name : {"orvikal", kCopyFolder}) {
        if (!folder.Valid() ||
            (create && sys::MkdirAt(folder.Get(), name, kPrivateFolderMode) != 0 && errno != EEXIST)) {
            return FileDescriptor();
        }
        folder.Reset(sys::OpenAt(folder.Get(), name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return folder;
}

// The name of the copy among the user's own files: the whole path, its
// slashes spelled out, so that copies of files of the same name differ.
std::string OwnCopyName(const std::string& path)
{
    std::string absolute = path;
    if (path.empty() || path[0] != '/') {
        std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
        absolute = std::string(cwd ? cwd.get() : "") + "/" + path;
    }
    std::string name;
    for (const char c : absolute) {
        if (c == '/' || c == '%') {
            name += c == '/' ? "%2F" : "%25";
        } else {
            name += c;
        }
    }
    return name;
}

// A copy of the saving user's own that nobody else can have put there.
bool IsOwnCopy(int folder, const std::string& name)
{
    struct stat info {};
    return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
           info.st_nlink == 1 && info.st_uid == ::geteuid();
}

// Where the copy of `place` is or would be: beside it first, else among the
// user's own files.
struct CopyPlace {
    int folder = -1;
    std::string name;
};

// A durable copy of the old content, removed once the new content is durable.
class OldCopy {
public:
    OldCopy(const Place& place, std::string_view old)
    {
        if (Keep(place.folder.Get(), CopyName(place.name), old)) {
            return;
        }
        own_.Reset(OpenOwnCopyFolder(true).Release());
        if (!own_.Valid() || !Keep(own_.Get(), OwnCopyName(place.path), old)) {
            if (IsOutOfRoom(error_) || error_ == EIO) {
                ThrowWriteError();
            }
            ThrowCannotCreate(place.path, kNoCopy);
        }
    }
    OldCopy(const OldCopy&) = delete;
    OldCopy& operator=(const OldCopy&) = delete;

    // The new content is durable: the copy is not needed any more. False
    // when it stays, to be offered back at the next load although the file
    // is whole: the save must then say that something went wrong.
    bool Remove() { return sys::UnlinkAt(at_.folder, at_.name.c_str()) == 0 && SyncFolder(at_.folder); }

private:
    // A copy left by a save cut short already holds the content from before
    // it, which the file itself may no longer hold whole: it is kept as it is.
    bool Keep(int folder, const std::string& name, std::string_view old)
    {
        at_ = {folder, name};
        if (IsOwnCopy(folder, name)) {
            return true;
        }
        if (WriteCopy(folder, name, old)) {
            return true;
        }
        error_ = errno;
        return false;
    }

    // The copy gets its name only once it is whole and on the disk, so that a
    // crash never leaves half a copy to be offered back: unnamed until then
    // where the file system allows, else under a name of its own, which the
    // next copy of the same file reuses.
    static bool WriteCopy(int folder, const std::string& name, std::string_view old)
    {
        FileDescriptor fd(sys::OpenAt(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kPrivateMode));
        std::string part;
        if (!fd.Valid()) {
            if (!IsUnsupported(errno)) {
                return false;
            }
            part = name + kPartSuffix;
            fd.Reset(
                sys::OpenAt(folder, part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, kPrivateMode));
            if (!fd.Valid() || !IsOwnCopy(folder, part)) {
                return false;
            }
        }
        if (!WriteAt(fd.Get(), old, 0) || sys::Fsync(fd.Get()) != 0) {
            return false;
        }
        bool named = false;
        if (part.empty()) {
            const std::string entry = "/proc/self/fd/" + std::to_string(fd.Get());
            if (sys::LinkAt(AT_FDCWD, entry.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
                return false;
            }
            named = true;
        }
        bool whole = CloseReported(fd);
        if (whole && !part.empty()) {
            named = sys::RenameAt(folder, part.c_str(), folder, name.c_str()) == 0;
            whole = named;
        }
        if (whole && SyncFolder(folder)) {
            return true;
        }
        if (named) {
            const int error = errno;
            ::unlinkat(folder, name.c_str(), 0);  // a copy that may not last is none
            errno = error;
        }
        return false;
    }

    FileDescriptor own_;
    CopyPlace at_;
    int error_ = 0;
};

// Puts the old content back after a failed write; false when the disk will
// not take even that, and the copy must stay.
bool PutBack(int fd, std::string_view old)
{
    return WriteAt(fd, old, 0) && sys::Ftruncate(fd, static_cast<off_t>(old.size())) == 0 && sys::Fsync(fd) == 0;
}

// Room for what goes beyond the old content, before any of it is touched.
// Where no room can be reserved, that part is written first instead: running
// out of room then cuts nothing of the old content.
bool TakeRoom(int fd, std::string_view old, std::string_view bytes)
{
    if (bytes.size() <= old.size()) {
        return true;
    }
    if (sys::Fallocate(fd, 0, static_cast<off_t>(bytes.size())) == 0) {
        return true;
    }
    if (!IsUnsupported(errno) && errno != ENOSYS) {
        return false;
    }
    const auto oldSize = static_cast<off_t>(old.size());
    return WriteAt(fd, bytes.substr(old.size()), oldSize);
}

void SaveInPlace(const Place& place, const FileDescriptor& found, const struct stat& info, std::string_view bytes)
{
    FileDescriptor fd = Reopen(place, found, info, O_RDWR);
    if (!fd.Valid()) {
        ThrowCannotCreate(place.path, errno == EACCES ? std::string_view(kNoCopy) : std::string_view());
    }
    std::string old;
    if (!ReadAll(fd.Get(), old)) {
        ThrowCannotCreate(place.path, kNoCopy);
    }
    OldCopy copy(place, old);
    if (!TakeRoom(fd.Get(), old, bytes)) {
        if (PutBack(fd.Get(), old)) {
            copy.Remove();
        }
        ThrowWriteError();
    }
    if (!WriteAt(fd.Get(), bytes, 0) || sys::Ftruncate(fd.Get(), static_cast<off_t>(bytes.size())) != 0 ||
        sys::Fsync(fd.Get()) != 0) {
        if (PutBack(fd.Get(), old)) {
            copy.Remove();
        }
        ThrowWriteError();
    }
    // After a failed close what the file holds is not known: the copy stays.
    if (!CloseReported(fd) || !copy.Remove()) {
        ThrowWriteError();
    }
}

// The two places a copy of `path` may be, for finding one a crash left.
class CopyPlaces {
public:
    explicit CopyPlaces(const std::string& path) : own_(OpenOwnCopyFolder(false))
    {
        const auto [folder, name] = SplitPath(path);
        beside_.Reset(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        candidates_ = {{beside_.Get(), CopyName(name)}, {own_.Get(), OwnCopyName(path)}};
    }

    // Those that hold a copy of the saving user's.
    std::vector<CopyPlace> Own() const
    {
        std::vector<CopyPlace> own;
        for (const CopyPlace& at : candidates_) {
            if (at.folder >= 0 && IsOwnCopy(at.folder, at.name)) {
                own.push_back(at);
            }
        }
        return own;
    }

private:
    FileDescriptor beside_;
    FileDescriptor own_;
    std::vector<CopyPlace> candidates_;
};

}  // namespace

void SetSaveStepHook(SaveStepHook hook)
{
    StepHook() = std::move(hook);
}

namespace {

void SaveWholeFile(const std::string& path, std::string_view bytes)
{
    const Place place = OpenPlace(path);
    struct stat entry {};
    if (sys::FstatAt(place.folder.Get(), place.name.c_str(), entry, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            ThrowForError(errno, path);
        }
        SaveNewFile(place, bytes);
        return;
    }
    const bool link = S_ISLNK(entry.st_mode);
    // The kernel refuses such a link too where its protection is on.
    if (link && IsSharedFolder(place.folderInfo) && IsThirdUser(entry.st_uid, place.folderInfo)) {
        ThrowCannotCreate(path, kOthersLink);
    }
    // Only looked at, not opened: opening a device or a FIFO may do something.
    const FileDescriptor found(sys::OpenAt(place.folder.Get(), place.name.c_str(), O_PATH | O_CLOEXEC));
    if (!found.Valid()) {
        ThrowCannotCreate(path, errno == ENOENT && link ? std::string_view(kDanglingLink) : std::string_view());
    }
    struct stat info {};
    if (sys::Fstat(found.Get(), info) != 0) {
        ThrowForError(errno, path);
    }
    if (!S_ISREG(info.st_mode)) {
        // A folder's name is a name the user may simply have mistyped.
        ThrowCannotCreate(path, S_ISDIR(info.st_mode) ? std::string_view() : std::string_view(kNotRegular));
    }
    if (!link && IsSharedFolder(place.folderInfo) && IsThirdUser(info.st_uid, place.folderInfo)) {
        ThrowCannotCreate(path, kOthersFile);
    }
    // The rename would get round a read-only file's protection, so ask first
    // whether the file itself may be written, as a cutting save would.
    const FileDescriptor writable = Reopen(place, found, info, O_WRONLY);
    if (!writable.Valid()) {
        ThrowCannotCreate(path);
    }
    if (!link && MayReplace(info) && TryReplace(place, writable.Get(), info, bytes)) {
        return;
    }
    SaveInPlace(place, found, info, bytes);
}

}  // namespace

void WriteWholeFile(const std::string& path, std::string_view bytes)
{
    SaveWholeFile(path, bytes);
    // A copy that an earlier save cut short left holds what the file held
    // before it; offered back after this save, it would put an older list
    // over the one just saved. The save itself is done: short memory here
    // leaves the copy, never a save reported as failed.
    try {
        DiscardLeftoverCopy(path);
    } catch (const std::bad_alloc&) {
    }
}

std::optional<std::string> LeftoverCopyOf(const std::string& path)
{
    const CopyPlaces places(path);
    for (const CopyPlace& at : places.Own()) {
        FileDescriptor fd(::openat(at.folder, at.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        std::string bytes;
        if (fd.Valid() && ReadAll(fd.Get(), bytes)) {
            return bytes;
        }
    }
    return std::nullopt;
}

void DiscardLeftoverCopy(const std::string& path)
{
    const CopyPlaces places(path);
    for (const CopyPlace& at : places.Own()) {
        ::unlinkat(at.folder, at.name.c_str(), 0);
    }
}

}  // namespace orvikal
