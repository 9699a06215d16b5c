// Any file bytes: loading gives exactly the normalised text (every CR LF,
// lone CR and lone LF a CR LF, cut at the first zero byte; in a file the
// loader takes for UTF-16, the same by 16-bit units), saving that text
// writes exactly its bytes, and loading the saved file gives the same text.
// Each input is also loaded from behind a run of filler that puts its middle
// on the loader's 64 KiB read boundary, where a CR may wait for its LF.
#include "calc/files/list_load.h"
#include "calc/files/list_save.h"
#include "calc/number/errors.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace orvikal;

constexpr std::size_t kReadBoundary = std::size_t{1} << 16;

[[noreturn]] void Fail(const char* what, std::string_view bytes)
{
    std::fprintf(stderr, "%s (%zu bytes)\n", what, bytes.size());
    std::abort();
}

// The loader's rules by 16-bit units, written the plain way: the units in
// the file's byte order, a CR LF pair of units for each break.
std::string NormalisedUnits(std::string_view bytes, bool bigEndian)
{
    const auto unit = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (first << 8 | second) : (second << 8 | first);
    };
    const std::string crLf = bigEndian ? std::string("\0\r\0\n", 4) : std::string("\r\0\n\0", 4);
    std::string out;
    for (std::size_t i = 0; i + 1 < bytes.size() && unit(i) != 0; i += 2) {
        if (unit(i) == '\r') {
            out += crLf;
            i += i + 3 < bytes.size() && unit(i + 2) == '\n' ? 2 : 0;
        } else if (unit(i) == '\n') {
            out += crLf;
        } else {
            out.append(bytes.substr(i, 2));
        }
    }
    return out;
}

// The loader's rules, written the plain way; which layout a file has is the
// loader's own guess, taken from its first read as the loader takes it.
std::string Normalised(std::string_view bytes)
{
    const TextForm form = FormOfBytes(bytes.substr(0, kReadBoundary), bytes.size());
    if (form.layout != TextLayout::Bytes) {
        return NormalisedUnits(bytes, form.layout == TextLayout::Utf16Be);
    }
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        if (bytes[i] == '\r') {
            out += "\r\n";
            i += i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 1 : 0;
        } else if (bytes[i] == '\n') {
            out += "\r\n";
        } else {
            out += bytes[i];
        }
    }
    return out;
}

// A private folder for the run, on tmpfs when there is one: the save step
// syncs to disk every time. It goes again when the fuzzer exits.
class RunFolder {
public:
    RunFolder()
    {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path_ = std::string(base) + "/orvikal-list-file-fuzz-XXXXXX";
        if (::mkdtemp(path_.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    ~RunFolder()
    {
        for (const char* name : {kInput, kSaved}) {
            ::unlink(File(name).c_str());
        }
        ::rmdir(path_.c_str());
    }

    std::string File(const char* name) const { return path_ + "/" + name; }

    static constexpr const char* kInput = "input";
    static constexpr const char* kSaved = "saved.txt";

private:
    std::string path_;
};

const RunFolder& Folder()
{
    static const RunFolder folder;
    return folder;
}

void WriteFile(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::close(fd) != 0) {
        std::perror("writing the input file");
        std::abort();
    }
}

std::string ReadFile(const std::string& path)
{
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[4096];
    ssize_t got = 0;
    while (fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    if (fd < 0 || got < 0 || ::close(fd) != 0) {
        std::perror("reading the saved file");
        std::abort();
    }
    return bytes;
}

void CheckRoundTrip(std::string_view bytes, const std::string& expected)
{
    const std::string input = Folder().File(RunFolder::kInput);
    const std::string saved = Folder().File(RunFolder::kSaved);
    WriteFile(input, bytes);
    // A lone LF never survives loading, so this current text never matches.
    std::optional<std::string> loaded;
    try {
        loaded = LoadListFile(input, "\n");
    } catch (const Exception& error) {
        Fail(error.what(), bytes);
    }
    if (!loaded || *loaded != expected) {
        Fail("loaded text is not the normalised file", bytes);
    }
    try {
        SaveListFile(saved, *loaded);
    } catch (const Exception& error) {
        Fail(error.what(), bytes);
    }
    if (ReadFile(saved) != *loaded) {
        Fail("saved bytes are not the list text", bytes);
    }
    if (LoadListFile(saved, *loaded).has_value()) {
        Fail("a saved list loads back as a different text", bytes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string expected = Normalised(bytes);
    CheckRoundTrip(bytes, expected);
    if (size > 0 && size / 2 < kReadBoundary) {
        // The filler holds no break and no zero byte, so it passes unchanged
        // in an 8-bit text; with it, the file is what the loader says.
        const std::string filler(kReadBoundary - size / 2, 'x');
        const std::string behind = filler + std::string(bytes);
        CheckRoundTrip(behind, Normalised(behind));
    }
    return 0;
}
