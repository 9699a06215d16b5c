#include "calc/list_file.h"

#include "calc/errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace orvikal {

namespace {

// What any program gives a file it creates; the umask takes away the rest.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 07777;
constexpr std::size_t kReadChunk = std::size_t{1} << 16;
constexpr int kTemporaryNameAttempts = 100;

[[noreturn]] void ThrowCannotCreate(const std::string& path)
{
    throw EFCreateError("Cannot create file " + path);
}

[[noreturn]] void ThrowWriteError()
{
    throw EWriteError("Stream write error");
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    bool Valid() const { return fd_ >= 0; }
    int Get() const { return fd_; }
    void Reset(int fd)
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }
    // Closes now and tells whether the close reported an error, as a network
    // file system may do for data it could not write.
    bool Close()
    {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// --- Save --------------------------------------------------------------------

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

// A symbolic link is saved through, as writing into it would, rather than
// being replaced by a plain file.
std::string FinalTarget(const std::string& path)
{
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
        return path;
    }
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string UniqueName()
{
    static std::uint64_t counter = 0;
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::uint64_t mix = now ^ (static_cast<std::uint64_t>(::getpid()) << 40) ^ (++counter * 0x9E3779B97F4A7C15u);
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, mix, 16).ptr;
    return ".orvikal-save-" + std::string(digits, end) + ".tmp";
}

// A file beside the target that is removed again unless it has taken the
// target's place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& folder)
    {
        for (int attempt = 0; attempt < kTemporaryNameAttempts && !fd_.Valid(); ++attempt) {
            path_ = folder + "/" + UniqueName();
            fd_.Reset(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
            error_ = fd_.Valid() ? 0 : errno;
            if (error_ != EEXIST) {
                break;
            }
        }
        if (!fd_.Valid()) {
            path_.clear();
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }

    bool Valid() const { return !path_.empty(); }
    int Error() const { return error_; }
    FileDescriptor& Descriptor() { return fd_; }
    bool ReplaceTarget(const std::string& target)
    {
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            return false;
        }
        path_.clear();
        return true;
    }

private:
    std::string path_;
    FileDescriptor fd_;
    int error_ = 0;
};

// The new file keeps the old one's permissions and, where we may, its owner.
void TakeOverIdentity(int fd, const struct stat& old)
{
    ::fchmod(fd, old.st_mode & kPermissionBits);
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Not ours to give away: the file stays ours, as any rewrite by us would.
    }
}

// Writes over the file itself. Used only where no file can be made beside it,
// so a failed write leaves the part that was written.
void SaveInPlace(const std::string& target, const std::string& path, std::string_view text)
{
    FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, kNewFileMode));
    if (!fd.Valid()) {
        ThrowCannotCreate(path);
    }
    if (!WriteAll(fd.Get(), text) || !fd.Close()) {
        ThrowWriteError();
    }
}

void SyncFolder(const std::string& folder)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid()) {
        ::fsync(fd.Get());  // the rename is done; this only hastens it to disk
    }
}

// --- Load --------------------------------------------------------------------

// Turns CR LF, lone CR and lone LF into CR LF while the file is read in
// pieces, and stops at the first zero byte. A multi-byte character passes
// whole: neither UTF-8 nor the double-byte code pages use CR, LF or zero as a
// byte of a longer character.
bool IsBreakOrZero(char c)
{
    return c == '\r' || c == '\n' || c == '\0';
}

// The first CR, LF or zero byte from p on, or end. Eight bytes at a time
// are tested for any byte below 14, which all three are; a list holds
// few such bytes apart from its breaks.
const char* FindBreakOrZero(const char* p, const char* end)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    constexpr std::uint64_t kBelow = 14;
    for (;;) {
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if (((word - kOnes * kBelow) & ~word & kHighBits) != 0) {
                break;
            }
            p += 8;
        }
        const char* const stop = std::min(p + 8, end);
        for (; p != stop; ++p) {
            if (IsBreakOrZero(*p)) {
                return p;
            }
        }
        if (p == end) {
            return end;
        }
    }
}

}  // namespace

bool LineBreakNormaliser::Append(std::string& out, const char* p, const char* end)
{
    static constexpr char kCrLf[] = "\r\n";
    if (pendingCr_ && p != end && *p != '\0') {
        pendingCr_ = false;
        out.append(kCrLf, 2);
        p += *p == '\n' ? 1 : 0;
    }
    while (p != end) {
        const char* const stop = FindBreakOrZero(p, end);
        out.append(p, static_cast<std::size_t>(stop - p));
        if (stop == end) {
            break;
        }
        if (*stop == '\0') {
            return false;
        }
        p = stop + 1;
        if (*stop == '\r' && p == end) {
            pendingCr_ = true;  // the next piece tells whether an LF pairs with it
            break;
        }
        out.append(kCrLf, 2);
        p += *stop == '\r' && *p == '\n' ? 1 : 0;
    }
    return true;
}

void LineBreakNormaliser::Finish(std::string& out)
{
    if (pendingCr_) {
        pendingCr_ = false;
        out.append("\r\n", 2);
    }
}

namespace {

class LoadedText {
public:
    // Lone CRs and LFs grow the text; an eighth more covers a list of short lines
    // written with single-byte breaks without a second allocation.
    explicit LoadedText(std::size_t fileSize) { text_.reserve(std::min(fileSize + fileSize / 8, kListCapacity + 2)); }

    // False once the zero byte is met: nothing after it belongs to the text.
    bool Append(const char* p, const char* end)
    {
        const bool more = breaks_.Append(text_, p, end);
        CheckCapacity();
        return more;
    }

    std::string Finish()
    {
        breaks_.Finish(text_);
        CheckCapacity();
        return std::move(text_);
    }

private:
    void CheckCapacity() const
    {
        if (text_.size() > kListCapacity) {
            throw EInvalidOperation("Text exceeds memo capacity");
        }
    }

    std::string text_;
    LineBreakNormaliser breaks_;
};

}  // namespace

// The old file is replaced only by a complete new one: written beside it,
// flushed to disk and then renamed over it. Cutting the old file first and
// writing after would leave the user with a stub when the disk fills up.
void SaveListFile(const std::string& path, std::string_view text)
{
    const std::string target = FinalTarget(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        // The rename would get round a read-only file's protection, so ask
        // first whether the file itself may be written, as a cutting save would.
        FileDescriptor probe(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (!probe.Valid()) {
            ThrowCannotCreate(path);
        }
        if (!S_ISREG(old.st_mode)) {
            SaveInPlace(target, path, text);  // a device or pipe is written, never replaced
            return;
        }
    }
    const std::string folder = FolderOf(target);
    TemporaryFile temporary(folder);
    if (!temporary.Valid()) {
        // A writable file in a folder we may not add to can still be saved,
        // though only the old way.
        if (exists && (temporary.Error() == EACCES || temporary.Error() == EPERM)) {
            SaveInPlace(target, path, text);
            return;
        }
        ThrowCannotCreate(path);
    }
    FileDescriptor& fd = temporary.Descriptor();
    if (exists) {
        TakeOverIdentity(fd.Get(), old);
    }
    if (!WriteAll(fd.Get(), text) || ::fsync(fd.Get()) != 0 || !fd.Close()) {
        ThrowWriteError();
    }
    if (!temporary.ReplaceTarget(target)) {
        ThrowCannotCreate(path);
    }
    SyncFolder(folder);
}

std::optional<std::string> LoadListFile(const std::string& path, std::string_view currentText)
{
    // Non-blocking, so that a pipe picked by mistake cannot hang the open.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        ThrowCannotOpen(path);
    }
    LoadedText loaded(static_cast<std::size_t>(info.st_size));
    auto chunk = std::make_unique<char[]>(kReadChunk);
    for (;;) {
        const ssize_t got = ::read(fd.Get(), chunk.get(), kReadChunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ThrowCannotOpen(path);
        }
        if (got == 0 || !loaded.Append(chunk.get(), chunk.get() + got)) {
            break;
        }
    }
    std::string text = loaded.Finish();
    if (text == currentText) {
        return std::nullopt;
    }
    return text;
}

void ThrowCannotOpen(const std::string& path, std::string_view reason)
{
    std::string message = "Cannot open file " + path;
    if (!reason.empty()) {
        message.append(" (").append(reason).append(")");
    }
    throw EFOpenError(message);
}

}  // namespace orvikal
