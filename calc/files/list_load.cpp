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
#include <utility>

namespace orvikal {

namespace {

constexpr std::size_t kReadChunk = std::size_t{1} << 16;

// --- Load --------------------------------------------------------------------

// Turns CR LF, lone CR and lone LF into CR LF while the file is read in
// pieces, and stops at the first zero byte. A multi-byte character passes
// whole: neither UTF-8 nor the double-byte code pages use CR, LF or zero as a
// byte of a longer character.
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

class LoadedText {
public:
    // Lone CRs and LFs grow the text; an eighth more covers a list of short lines
    // written with single-byte breaks without a second allocation.
    explicit LoadedText(std::size_t fileSize) { text_.reserve(std::min(fileSize + fileSize / 8, kListCapacity + 2)); }

    // False once the zero byte is met: nothing after it belongs to the text.
    bool Append(const char* p, const char* end)
    {
        const bool more = breaks_.Append(text_, p, end);
        CheckCapacity();
        return more;
    }

    std::string Finish()
    {
        breaks_.Finish(text_);
        CheckCapacity();
        return std::move(text_);
    }

private:
    void CheckCapacity() const
    {
        if (text_.size() > kListCapacity) {
            throw EInvalidOperation("Text exceeds memo capacity");
        }
    }

    std::string text_;
    LineBreakNormaliser breaks_;
};

}  // namespace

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
    // Non-blocking, so that a pipe picked by mistake cannot hang the open.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        ThrowCannotOpen(path);
    }
    LoadedText loaded(static_cast<std::size_t>(info.st_size));
    auto chunk = std::make_unique<char[]>(kReadChunk);
    for (;;) {
        const ssize_t got = ::read(fd.Get(), chunk.get(), kReadChunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ThrowCannotOpen(path);
        }
        if (got == 0 || !loaded.Append(chunk.get(), chunk.get() + got)) {
            break;
        }
    }
    return loaded.Finish();
}

std::string ListTextOfBytes(std::string_view bytes)
{
    LoadedText loaded(bytes.size());
    loaded.Append(bytes.data(), bytes.data() + bytes.size());
    return loaded.Finish();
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
