// Loading a list file: the load step's line rules, its capacity and its
// failures. Texts are byte strings; the window converts them to and from
// what it shows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvikal {

// The most text a list box takes. A file that would load to more fails with
// EInvalidOperation "Text exceeds memo capacity".
inline constexpr std::size_t kListCapacity = std::size_t{64} * 1024 * 1024;

// Reads `path` as a list text: line breaks (CR LF, lone CR, lone LF) become
// CR LF, and the text ends before the first zero byte. Gives nothing when the
// result equals `currentText`, so the caller can leave its list untouched.
// Throws EFOpenError "Cannot open file <path>" when the file cannot be opened
// or read (a folder, a missing or unreadable file), EInvalidOperation when the
// text exceeds kListCapacity.
std::optional<std::string> LoadListFile(const std::string& path, std::string_view currentText);
// The same, always giving the text: for a caller that knows otherwise
// whether it holds it already.
std::string LoadListFile(const std::string& path);
// The load step's rules over bytes already read (the old content a
// cut-short save left in its copy): its line breaks, its end at a zero byte,
// its capacity.
std::string ListTextOfBytes(std::string_view bytes);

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
