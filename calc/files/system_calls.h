// The system calls of the save step, each behind one function, so that a test
// can stop a save at any one of them: make it fail with an error of its
// choice, or end the process there. Interrupted calls are retried here, once
// for all callers.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>

namespace orvikal::sys {

// Called before each system call with its name ("openat O_TMPFILE" for the
// open of an unnamed file, which a file system may not offer); gives 0 to let it run, or the
// error number the call is to fail with instead. Empty by default.
using SystemCallHook = std::function<int(const char* call)>;
void SetSystemCallHook(SystemCallHook hook);

int OpenAt(int dirFd, const char* name, int flags, mode_t mode = 0);
int FstatAt(int dirFd, const char* name, struct stat& info, int flags);
int Fstat(int fd, struct stat& info);
ssize_t Read(int fd, void* buffer, std::size_t size);
ssize_t PWrite(int fd, const void* bytes, std::size_t size, off_t offset);
int Fsync(int fd);
// Reserves room without changing the file's size.
int Fallocate(int fd, off_t offset, off_t length);
int Ftruncate(int fd, off_t length);
int Fchmod(int fd, mode_t mode);
int Fchown(int fd, uid_t owner, gid_t group);
int LinkAt(int fromDir, const char* from, int toDir, const char* to, int flags);
int RenameAt(int fromDir, const char* from, int toDir, const char* to, unsigned flags = 0);
int UnlinkAt(int dirFd, const char* name);
int MkdirAt(int dirFd, const char* name, mode_t mode);
ssize_t FlistXattr(int fd, char* names, std::size_t size);
ssize_t FgetXattr(int fd, const char* name, void* value, std::size_t size);
int FsetXattr(int fd, const char* name, const void* value, std::size_t size);
// Closes `fd` whatever happens; 0 unless the close reported an error, as a
// network file system may do for data it could not write.
int Close(int fd);

}  // namespace orvikal::sys
