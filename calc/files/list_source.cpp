#include "calc/files/list_source.h"

#include "calc/files/file_descriptor.h"
#include "calc/files/file_mapping.h"
#include "calc/files/list_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

namespace orvikal {

namespace {

// Standard input is read but never closed: it is not ours.
class FileSource final : public ByteSource {
public:
    FileSource(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    FileSource(FileDescriptor owned, std::string name)
        : fd_(owned.Get()), name_(std::move(name)), owned_(std::move(owned))
    {
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // pread leaves the descriptor where it stood; a standard input that is
    // shared with what runs next in the shell is left past what was read,
    // as reading it in turn would have.
    ~FileSource() override
    {
        if (anywhere_ && !owned_.Valid()) {
            ::lseek(fd_, static_cast<off_t>(start_ + reached_.load()), SEEK_SET);
        }
    }

    std::size_t Read(char* buffer, std::size_t size) override
    {
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, size);
            if (got >= 0) {
                return static_cast<std::size_t>(got);
            }
            if (errno != EINTR) {
                ThrowCannotOpen(name_);
            }
        }
    }

    bool ReadsAnywhere() const override { return anywhere_; }

    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override
    {
        for (;;) {
            const ssize_t got = ::pread(fd_, buffer, size, static_cast<off_t>(start_ + offset));
            if (got >= 0) {
                Reached(offset + static_cast<std::uint64_t>(got));
                return static_cast<std::size_t>(got);
            }
            if (errno != EINTR) {
                ThrowCannotOpen(name_);
            }
        }
    }

    std::string_view Mapped() const override { return mapping_ ? mapping_->Text() : std::string_view(); }

    void DoneWithMapped(std::uint64_t end) override
    {
        if (mapping_) {
            mapping_->Release(end);
        }
    }

    // The page the file's new end falls in reads as zeros past it, which
    // end the text with no bus error: the file's size tells that too.
    void CheckMapped() const override
    {
        if (!mapping_) {
            return;
        }
        struct stat info {};
        const bool shorter =
            ::fstat(fd_, &info) == 0 && static_cast<std::uint64_t>(info.st_size) < start_ + mapping_->Text().size();
        if (shorter || mapping_->CutShort()) {
            ThrowCannotOpen(name_, "it was cut short while it was read");
        }
    }

    // A named file's bytes, from its start to its end as it stands, are read
    // in place where they can be mapped.
    void Map(std::uint64_t size) { mapping_ = FileMapping::Map(fd_, start_, size); }

    // Only a plain file's bytes stay where they are for pread. The list
    // starts where the descriptor stands: a shell's `< file` after a
    // `read` of its first line leaves it past the start.
    void ReadAnywhere(std::uint64_t start = 0)
    {
        anywhere_ = true;
        start_ = start;
    }

private:
    void Reached(std::uint64_t end)
    {
        std::uint64_t before = reached_.load(std::memory_order_relaxed);
        while (before < end && !reached_.compare_exchange_weak(before, end, std::memory_order_relaxed)) {
        }
    }

    int fd_;
    bool anywhere_ = false;
    std::uint64_t start_ = 0;
    std::atomic<std::uint64_t> reached_{0};
    std::string name_;
    FileDescriptor owned_;
    std::unique_ptr<FileMapping> mapping_;
};

// Below a few chunks, mapping and unmapping a file costs more than copying
// its bytes.
constexpr std::uint64_t kLeastMappedBytes = std::uint64_t{1} << 20;

// A pipe holds 64 KiB unless asked for more: the writer then waits for
// every 64 KiB the reading takes. A megabyte, which the system grants any
// process, lets it run ahead by four chunks.
constexpr int kPipeBytes = 1 << 20;

void WidenPipe(int fd)
{
#if defined(F_SETPIPE_SZ)
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode)) {
        ::fcntl(fd, F_SETPIPE_SZ, kPipeBytes);  // a refusal leaves the pipe as it was
    }
#else
    static_cast<void>(fd);
#endif
}

}  // namespace

std::unique_ptr<ByteSource> OpenListSource(const std::string& path)
{
    if (path == "-") {
        WidenPipe(STDIN_FILENO);
        auto source = std::make_unique<FileSource>(STDIN_FILENO, path);
        // `orvikal --centroid - < points.txt` is a file all the same, and
        // its chunks can be read side by side like a named one's.
        struct stat info {};
        if (::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode)) {
            const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
            if (at >= 0) {
                source->ReadAnywhere(static_cast<std::uint64_t>(at));
            }
        }
        return source;
    }
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0 || S_ISDIR(info.st_mode)) {
        ThrowCannotOpen(path);
    }
    if (S_ISREG(info.st_mode)) {
        ::posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    WidenPipe(fd.Get());
    auto source = std::make_unique<FileSource>(std::move(fd), path);
    if (S_ISREG(info.st_mode)) {
        source->ReadAnywhere();
        if (static_cast<std::uint64_t>(info.st_size) >= kLeastMappedBytes) {
            source->Map(static_cast<std::uint64_t>(info.st_size));
        }
    }
    return source;
}

}  // namespace orvikal
