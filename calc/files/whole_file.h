// The one way the program writes a file, for every save it makes (lists and
// pictures): whole or not at all, through the kernel's own rules for links
// and shared folders, and never over an old file without a way back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvikal {

// Writes exactly `bytes` to `path`, nothing added.
//
// The path is never resolved by the program: the folder is opened, and the
// last name looked up in it by the kernel, whose link rules then hold. A
// link that another user put in a world-writable sticky folder (the folder's
// owner aside), a dangling link, anything but a regular file (a device, a
// FIFO, a socket) and, in such a folder, a file of a third user are refused.
// The file opened for the checks is the one written.
//
// The new bytes go into a file only the saving user can read, unnamed where
// the file system allows, which takes the old file's place only once every
// byte is on the disk. A file that a replacement would not be (one reached
// through a link, one with other names, another owner, bits or attributes a
// new file cannot be given) is written in place, but only after a copy of
// its old content is on the disk, beside it or else among the user's own
// files; the copy goes once the new content is on the disk, so a crash at any
// point leaves the old content, the new one, or the old one in the copy,
// which LeftoverCopyOf finds.
//
// Throws EFCreateError "Cannot create file <path>" when the file cannot be
// created, opened or written, with the reason in parentheses for a refusal;
// EWriteError "Stream write error" when there is no room for all bytes or the
// disk fails. A file that was not written is as it was.
void WriteWholeFile(const std::string& path, std::string_view bytes);

// The old content that an in-place save of `path` cut short left in its copy;
// nothing when there is none of the saving user's.
std::optional<std::string> LeftoverCopyOf(const std::string& path);
// Removes that copy, once the user has taken it back or declined it.
void DiscardLeftoverCopy(const std::string& path);

// For tests: called at each step of a save into a new file with its
// descriptor, so a test can look at the file as others would see it then, or
// end the process there. Empty by default.
enum class SaveStep { Created, Written };
using SaveStepHook = std::function<void(SaveStep step, int fd)>;
void SetSaveStepHook(SaveStepHook hook);

}  // namespace orvikal
