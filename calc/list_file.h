// Saving a list text to a file and loading it back. Texts are byte strings;
// the window converts them to and from what it shows.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvikal {

// The most text a list box takes. A file that would load to more fails with
// EInvalidOperation "Text exceeds memo capacity".
inline constexpr std::size_t kListCapacity = std::size_t{64} * 1024 * 1024;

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

// Reads `path` as a list text: line breaks (CR LF, lone CR, lone LF) become
// CR LF, and the text ends before the first zero byte. Gives nothing when the
// result equals `currentText`, so the caller can leave its list untouched.
// Throws EFOpenError "Cannot open file <path>" when the file cannot be opened
// or read (a folder, a missing or unreadable file), EInvalidOperation when the
// text exceeds kListCapacity.
std::optional<std::string> LoadListFile(const std::string& path, std::string_view currentText);

// Throws EFOpenError "Cannot open file <path>", with the reason in
// parentheses after it when one is given.
[[noreturn]] void ThrowCannotOpen(const std::string& path, std::string_view reason = {});

// The load step's line-break rule over a text that arrives in pieces: CR LF,
// a lone CR and a lone LF each become CR LF, and the text ends before the
// first zero byte. A CR that ends a piece waits for the next one to tell
// whether an LF pairs with it.
class LineBreakNormaliser {
public:
    // Appends the normalised piece to `out`; false once the zero byte is met.
    bool Append(std::string& out, const char* p, const char* end);
    // Completes a CR left waiting by the last piece.
    void Finish(std::string& out);

private:
    bool pendingCr_ = false;
};

}  // namespace orvikal
