/*
 * Each call reaches the system through Run, which first asks one process-wide hook whether the
 * call should fail, and repeats it while it ends in EINTR. Callers see the usual convention, a
 * negative result with the reason in errno, whether the system or the hook gave it. Close stays
 * out of that loop, because a repeat could close a descriptor another thread has just been given.
 * The hook is read without a lock, so set it before other threads make calls here.
 */
#include "calc/files/system_calls.h"

#include <fcntl.h>
#include <stdio.h>  // renameat, renameat2
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace orvikal::sys {

namespace {

SystemCallHook& Hook()
{
    static SystemCallHook hook;
    return hook;
}

// The error the test asks this call to fail with, 0 to let it run.
int InjectedError(const char* call)
{
    return Hook() ? Hook()(call) : 0;
}

// Runs `call` as the system would, or fails it as the hook asks; an
// interruption, real or injected, is retried.
template <typename Call>
auto Run(const char* name, Call call) -> decltype(call())
{
    for (;;) {
        const int injected = InjectedError(name);
        if (injected == EINTR) {
            // The hook is asked again on the next turn, so one that answers EINTR without end
            // keeps the caller here for ever.
            continue;
        }
        if (injected != 0) {
            errno = injected;
            return -1;
        }
        const auto result = call();
        if (result < 0 && errno == EINTR) {
            continue;
        }
        return result;
    }
}

}  // namespace

void SetSystemCallHook(SystemCallHook hook)
{
    Hook() = std::move(hook);
}

int OpenAt(int dirFd, const char* name, int flags, mode_t mode)
{
    // O_TMPFILE is several bits, on Linux those of O_DIRECTORY among them, so a plain non-zero
    // test would take the opening of a folder for an unnamed file.
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
    return Run(unnamed ? "openat O_TMPFILE" : "openat", [&] { return ::openat(dirFd, name, flags, mode); });
}

int FstatAt(int dirFd, const char* name, struct stat& info, int flags)
{
    return Run("fstatat", [&] { return ::fstatat(dirFd, name, &info, flags); });
}

int Fstat(int fd, struct stat& info)
{
    return Run("fstat", [&] { return ::fstat(fd, &info); });
}

ssize_t Read(int fd, void* buffer, std::size_t size)
{
    return Run("read", [&] { return ::read(fd, buffer, size); });
}

ssize_t PWrite(int fd, const void* bytes, std::size_t size, off_t offset)
{
    return Run("pwrite", [&] { return ::pwrite(fd, bytes, size, offset); });
}

int Fsync(int fd)
{
    return Run("fsync", [&] { return ::fsync(fd); });
}

int Fallocate(int fd, off_t offset, off_t length)
{
    return Run("fallocate", [&] { return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, length); });
}

int Ftruncate(int fd, off_t length)
{
    return Run("ftruncate", [&] { return ::ftruncate(fd, length); });
}

int Fchmod(int fd, mode_t mode)
{
    return Run("fchmod", [&] { return ::fchmod(fd, mode); });
}

int Fchown(int fd, uid_t owner, gid_t group)
{
    return Run("fchown", [&] { return ::fchown(fd, owner, group); });
}

int LinkAt(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    return Run("linkat", [&] { return ::linkat(fromDir, from, toDir, to, flags); });
}

int RenameAt(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    return Run("renameat", [&] {
        // Without flags the plain renameat does, so an ordinary rename does not depend on
        // renameat2 being supported.
        return flags == 0 ? ::renameat(fromDir, from, toDir, to) : ::renameat2(fromDir, from, toDir, to, flags);
    });
}

int UnlinkAt(int dirFd, const char* name)
{
    return Run("unlinkat", [&] { return ::unlinkat(dirFd, name, 0); });
}

int MkdirAt(int dirFd, const char* name, mode_t mode)
{
    return Run("mkdirat", [&] { return ::mkdirat(dirFd, name, mode); });
}

ssize_t FlistXattr(int fd, char* names, std::size_t size)
{
    return Run("flistxattr", [&] { return ::flistxattr(fd, names, size); });
}

ssize_t FgetXattr(int fd, const char* name, void* value, std::size_t size)
{
    return Run("fgetxattr", [&] { return ::fgetxattr(fd, name, value, size); });
}

int FsetXattr(int fd, const char* name, const void* value, std::size_t size)
{
    return Run("fsetxattr", [&] { return ::fsetxattr(fd, name, value, size, 0); });
}

int Close(int fd)
{
    // The real close below runs even when a failure is injected, so a test of a failing close
    // leaks no descriptor.
    const int injected = InjectedError("close");
    const int result = ::close(fd);  // never retried: the descriptor is gone either way
    if (injected != 0 && injected != EINTR) {
        errno = injected;
        return -1;
    }
    // An interrupted close has still let the descriptor go on Linux, so EINTR counts as success.
    return result < 0 && errno != EINTR ? -1 : 0;
}

}  // namespace orvikal::sys
