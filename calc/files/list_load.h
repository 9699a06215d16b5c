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

// How a file's characters sit in its bytes. An 8-bit text (the desktop's
// encoding, UTF-8, GB18030) never holds a zero byte but as the end of its
// text; a UTF-16 text (a spreadsheet's "Unicode text", a shell's redirected
// output) has one in nearly every other byte, and is read by 16-bit units.
enum class TextLayout { Bytes, Utf16Le, Utf16Be };

struct TextForm {
    TextLayout layout = TextLayout::Bytes;
    bool byteOrderMark = false;  // a UTF-16 text that starts with FF FE or FE FF

    bool operator==(const TextForm&) const = default;
};

// The form of a file of `size` bytes that starts with `head` (the loader's
// first piece). UTF-16 needs an even size and either its byte order mark or,
// without one, a text whose characters before any zero unit are mostly
// those below U+0100 (digits, signs, separators) in that byte order: a
// text with no zero byte at all, as any UTF-8 or GB18030 text is, is never
// taken for UTF-16. Line breaks take no part, so a file and its load step's
// text have the same form.
TextForm FormOfBytes(std::string_view head, std::size_t size);

// What the load step gives: the list text, in the form the file had (a
// UTF-16 text stays UTF-16, its byte order mark kept), and where it ended at
// a zero.
struct LoadedList {
    std::string text;
    TextForm form;
    // The line, from 1, on which a zero byte (a zero unit in UTF-16) ended
    // the text; 0 when none did.
    std::size_t zeroLine = 0;
};

// Reads `path` as a list text in its form: line breaks (CR LF, lone CR, lone
// LF) become CR LF, and the text ends before the first zero byte (zero unit).
// Throws as LoadListFile does.
LoadedList LoadList(const std::string& path);
// The same over bytes already read (the old content a cut-short save left in
// its copy).
LoadedList ListOfBytes(std::string_view bytes);

// Reads `path` as a list text: line breaks (CR LF, lone CR, lone LF) become
// CR LF, and the text ends before the first zero byte (LoadList: a UTF-16
// file by its units). Gives nothing when the
// result equals `currentText`, so the caller can leave its list untouched.
// Throws EFOpenError "Cannot open file <path>" when the file cannot be opened
// or read (a folder, a missing or unreadable file), EInvalidOperation when the
// text exceeds kListCapacity.
std::optional<std::string> LoadListFile(const std::string& path, std::string_view currentText);
// The same, always giving the text: for a caller that knows otherwise
// whether it holds it already.
std::string LoadListFile(const std::string& path);
// The text of ListOfBytes.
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
