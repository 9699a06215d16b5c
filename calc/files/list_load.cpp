#include "calc/files/list_load.h"

#include "calc/files/file_descriptor.h"
#include "calc/lists/byte_scan.h"
#include "calc/number/errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace orvikal {

namespace {

constexpr std::size_t kReadChunk = std::size_t{1} << 16;

// --- Load --------------------------------------------------------------------

// Turns CR LF, lone CR and lone LF into CR LF while the file is read in
// pieces, and stops at the first zero byte. A multi-byte character passes
// whole: neither UTF-8 nor the double-byte code pages use CR, LF or zero as a
// byte of a longer character (UTF-16 does, and is read by its units).
bool IsBreakOrZero(char c)
{
    return c == '\r' || c == '\n' || c == '\0';
}

// The first CR, LF or zero byte from p on, or end.
const char* FindBreakOrZero(const char* p, const char* end)
{
    return FindLowByte(p, end, IsBreakOrZero);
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

constexpr char16_t kCrUnit = u'\r';
constexpr char16_t kLfUnit = u'\n';
// How many characters of a text without a byte order mark tell its form;
// more would only cost time for a file that opened plainly enough.
constexpr std::size_t kFormSample = 2048;
// The share of them below U+0100 that makes a UTF-16 text: a list is digits,
// signs and separators, remarks aside.
constexpr std::size_t kNarrowShareOf4 = 3;

char16_t UnitAt(const char* p, bool bigEndian)
{
    const auto first = static_cast<unsigned char>(p[0]);
    const auto second = static_cast<unsigned char>(p[1]);
    return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
}

// Characters below U+0100 are the ones whose high byte is zero: an 8-bit
// text, which has no zero byte, has none of them in either byte order.
bool ReadsAsUtf16(std::string_view head, bool bigEndian)
{
    std::size_t looked = 0;
    std::size_t narrow = 0;
    for (std::size_t i = 0; i + 1 < head.size() && looked < kFormSample; i += 2) {
        const char16_t unit = UnitAt(head.data() + i, bigEndian);
        if (unit == 0) {
            break;
        }
        if (unit == kCrUnit || unit == kLfUnit) {
            continue;
        }
        ++looked;
        narrow += unit < 0x100 ? 1 : 0;
    }
    return narrow > 0 && narrow * 4 >= looked * kNarrowShareOf4;
}

// Line breaks and the end at a zero unit over a UTF-16 text that arrives in
// pieces, as LineBreakNormaliser does over bytes; a piece may end inside a
// unit.
class Utf16LineBreaks {
public:
    explicit Utf16LineBreaks(bool bigEndian) : bigEndian_(bigEndian) {}

    bool Append(std::string& out, const char* p, const char* end)
    {
        if (halfHeld_ && p != end) {
            const char pair[2] = {half_, *p++};
            halfHeld_ = false;
            if (!Take(out, UnitAt(pair, bigEndian_))) {
                return false;
            }
        }
        for (; end - p >= 2; p += 2) {
            if (!Take(out, UnitAt(p, bigEndian_))) {
                return false;
            }
        }
        if (p != end) {
            half_ = *p;
            halfHeld_ = true;
        }
        return true;
    }

    void Finish(std::string& out)
    {
        if (pendingCr_) {
            pendingCr_ = false;
            PutBreak(out);
        }
        if (halfHeld_) {
            // Only a file that grew while read ends inside a unit; kept, so
            // that the text is refused as UTF-16 rather than cut quietly.
            out.push_back(half_);
            halfHeld_ = false;
        }
    }

private:
    bool Take(std::string& out, char16_t unit)
    {
        if (pendingCr_) {
            pendingCr_ = false;
            PutBreak(out);
            if (unit == kLfUnit) {
                return true;
            }
        }
        if (unit == 0) {
            return false;
        }
        if (unit == kCrUnit) {
            pendingCr_ = true;
        } else if (unit == kLfUnit) {
            PutBreak(out);
        } else {
            Put(out, unit);
        }
        return true;
    }

    void PutBreak(std::string& out) const
    {
        Put(out, kCrUnit);
        Put(out, kLfUnit);
    }

    void Put(std::string& out, char16_t unit) const
    {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        out.push_back(bigEndian_ ? high : low);
        out.push_back(bigEndian_ ? low : high);
    }

    bool bigEndian_;
    bool pendingCr_ = false;
    bool halfHeld_ = false;
    char half_ = 0;
};

// The line a text cut at a zero ends on: one more than its breaks, each of
// which is CR LF by now.
std::size_t LastLine(const std::string& text, TextLayout layout)
{
    if (layout == TextLayout::Bytes) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    }
    std::size_t breaks = 0;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        breaks += UnitAt(text.data() + i, layout == TextLayout::Utf16Be) == kLfUnit ? 1 : 0;
    }
    return breaks + 1;
}

class LoadedText {
public:
    // Lone CRs and LFs grow the text; an eighth more covers a list of short lines
    // written with single-byte breaks without a second allocation.
    LoadedText(std::size_t fileSize, TextForm form) : form_(form)
    {
        text_.reserve(std::min(fileSize + fileSize / 8, kListCapacity + 2));
        if (form.layout != TextLayout::Bytes) {
            units_.emplace(form.layout == TextLayout::Utf16Be);
        }
    }

    // False once the zero is met: nothing after it belongs to the text.
    bool Append(const char* p, const char* end)
    {
        const bool more = units_ ? units_->Append(text_, p, end) : breaks_.Append(text_, p, end);
        CheckCapacity();
        zeroMet_ = zeroMet_ || !more;
        return more;
    }

    LoadedList Finish()
    {
        if (units_) {
            units_->Finish(text_);
        } else {
            breaks_.Finish(text_);
        }
        CheckCapacity();
        LoadedList loaded{std::move(text_), form_, 0};
        if (zeroMet_) {
            loaded.zeroLine = LastLine(loaded.text, form_.layout);
        }
        return loaded;
    }

private:
    void CheckCapacity() const
    {
        if (text_.size() > kListCapacity) {
            throw EInvalidOperation("Text exceeds memo capacity");
        }
    }

    std::string text_;
    TextForm form_;
    LineBreakNormaliser breaks_;
    std::optional<Utf16LineBreaks> units_;
    bool zeroMet_ = false;
};

}  // namespace

TextForm FormOfBytes(std::string_view head, std::size_t size)
{
    if (size % 2 != 0 || head.size() < 2) {
        return {};
    }
    if (head.starts_with("\xff\xfe")) {
        return {TextLayout::Utf16Le, true};
    }
    if (head.starts_with("\xfe\xff")) {
        return {TextLayout::Utf16Be, true};
    }
    if (ReadsAsUtf16(head, false)) {
        return {TextLayout::Utf16Le, false};
    }
    if (ReadsAsUtf16(head, true)) {
        return {TextLayout::Utf16Be, false};
    }
    return {};
}

std::optional<std::string> LoadListFile(const std::string& path, std::string_view currentText)
{
    std::string text = LoadListFile(path);
    if (text == currentText) {
        return std::nullopt;
    }
    return text;
}

std::string LoadListFile(const std::string& path)
{
    return LoadList(path).text;
}

LoadedList LoadList(const std::string& path)
{
    // Non-blocking, so that a pipe picked by mistake cannot hang the open.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        ThrowCannotOpen(path);
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    auto chunk = std::make_unique<char[]>(kReadChunk);
    std::optional<LoadedText> loaded;
    for (;;) {
        const ssize_t got = ::read(fd.Get(), chunk.get(), kReadChunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ThrowCannotOpen(path);
        }
        if (!loaded) {
            // The first piece tells the form, before any rule reads a byte.
            loaded.emplace(size, FormOfBytes(std::string_view(chunk.get(), static_cast<std::size_t>(got)), size));
        }
        if (got == 0 || !loaded->Append(chunk.get(), chunk.get() + got)) {
            break;
        }
    }
    return loaded->Finish();
}

LoadedList ListOfBytes(std::string_view bytes)
{
    LoadedText loaded(bytes.size(), FormOfBytes(bytes.substr(0, kReadChunk), bytes.size()));
    loaded.Append(bytes.data(), bytes.data() + bytes.size());
    return loaded.Finish();
}

std::string ListTextOfBytes(std::string_view bytes)
{
    return ListOfBytes(bytes).text;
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
