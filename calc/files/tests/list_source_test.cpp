/*
 * Checks how the source opened for "-" reads standard input, by pointing descriptor 0 at a file or
 * a pipe and summing the list through it. A file must offer reads from any place, start at the
 * descriptor's current offset and leave that offset past what was read; a pipe can only be read in
 * turn. Descriptor 0 belongs to the whole process, so each test holds a guard that restores it.
 */
#include "calc/files/list_source.h"

#include "calc/lists/list_stream.h"
#include "calc/testing/file_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace orvikal {
namespace {

using test::Folder;
using test::WriteBytes;

// Standard input pointed at `path` for the test's length, put back after.
class StandardInputFrom {
public:
    // The duplicate is taken before the body runs, while descriptor 0 still names the original
    // input.
    explicit StandardInputFrom(const std::string& path) : saved_(::dup(STDIN_FILENO))
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        ::dup2(fd, STDIN_FILENO);
        ::close(fd);
    }
    explicit StandardInputFrom(int fd) : saved_(::dup(STDIN_FILENO)) { ::dup2(fd, STDIN_FILENO); }
    ~StandardInputFrom()
    {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }
    StandardInputFrom(const StandardInputFrom&) = delete;
    StandardInputFrom& operator=(const StandardInputFrom&) = delete;

private:
    // Owned duplicate of the original standard input, closed once it is back in place.
    int saved_;
};

// Moves the descriptor's offset to the end; a read error ends it like end of file.
std::string Rest(int fd)
{
    std::string rest;
    char buffer[256];
    for (ssize_t got = 0; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        rest.append(buffer, static_cast<std::size_t>(got));
    }
    return rest;
}

// A shell's `< file` is a file: read side by side from where the descriptor
// stands, and left past what was read, as reading in turn would leave it.
TEST(StandardInput, AFileRedirectedIsReadFromWhereItStands)
{
    const Folder folder;
    const std::string path = folder / "list.txt";
    WriteBytes(path, "header\n1\n2\n3.5\n");
    const StandardInputFrom input(path);
    char header[7];
    ASSERT_EQ(::read(STDIN_FILENO, header, sizeof header), 7);

    for (const unsigned threads : {1U, 4U}) {
        SCOPED_TRACE(threads);
        // The previous pass left the offset at 15, so each pass starts again after the 7 header
        // bytes.
        ASSERT_EQ(::lseek(STDIN_FILENO, 7, SEEK_SET), 7);
        {
            const auto source = OpenListSource("-");
            EXPECT_TRUE(source->ReadsAnywhere());
            DintSumRecord record;
            ListReadStats stats;
            ListReadOptions options;
            options.threads = threads;
            options.chunkBytes = 2;  // several chunks, side by side
            ASSERT_EQ(StreamDintSum(*source, options, record, stats), ListFailure::None);
            EXPECT_EQ(record.TotalJu, 6.5);
            EXPECT_EQ(stats.linesTakingPart, 3U);
        }
        EXPECT_EQ(Rest(STDIN_FILENO), "");
    }
}

TEST(StandardInput, APipeIsReadInTurn)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // Four bytes fit in the pipe's buffer, so this returns with no reader yet.
    ASSERT_EQ(::write(ends[1], "1\n2\n", 4), 4);
    ::close(ends[1]);
    const StandardInputFrom input(ends[0]);
    ::close(ends[0]);
    const auto source = OpenListSource("-");
    EXPECT_FALSE(source->ReadsAnywhere());
    DintSumRecord record;
    ListReadStats stats;
    ASSERT_EQ(StreamDintSum(*source, {}, record, stats), ListFailure::None);
    EXPECT_EQ(record.TotalJu, 3.0);
}

}  // namespace
}  // namespace orvikal
