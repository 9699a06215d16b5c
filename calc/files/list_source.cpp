#include "calc/files/list_source.h"

#include "calc/files/file_descriptor.h"
#include "calc/files/list_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
            const ssize_t got = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
            if (got >= 0) {
                return static_cast<std::size_t>(got);
            }
            if (errno != EINTR) {
                ThrowCannotOpen(name_);
            }
        }
    }

    // Only a plain file's bytes stay where they are for pread.
    void ReadAnywhere() { anywhere_ = true; }

private:
    int fd_;
    bool anywhere_ = false;
    std::string name_;
    FileDescriptor owned_;
};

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
        return std::make_unique<FileSource>(STDIN_FILENO, path);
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
    }
    return source;
}

}  // namespace orvikal
