// Saving a list text to a file: whole or not at all, keeping the file's
// identity. Texts are byte strings; the window converts them from what it
// shows.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orvikal {

// Writes exactly the bytes of `text` to `path`, nothing added. The new bytes
// go into a file only the saving user can read, unnamed where the file system
// allows, which replaces the old file only once every byte is written: a
// failed or killed save leaves the old file whole and nothing beside it. A
// file that a replacement would not be (one with other names, another owner,
// bits or attributes a new file cannot be given) and a symbolic link to a
// missing file are written in place, with the room for the text taken first.
// Throws EFCreateError "Cannot create file <path>" when the file cannot be
// created or is not writable (a loop of links among them), EWriteError
// "Stream write error" when not all bytes can be written or there is no room
// for them.
void SaveListFile(const std::string& path, std::string_view text);

// For tests: called at each step of a save into a new file with its
// descriptor, so a test can look at the file as others would see it then, or
// end the process there. Empty by default.
enum class SaveStep { Created, Written };
using SaveStepHook = std::function<void(SaveStep step, int fd)>;
void SetSaveStepHook(SaveStepHook hook);

}  // namespace orvikal
