
#include "calc/lists/list_stream.h"

#include "calc/files/list_load.h"
#include "calc/files/list_source.h"
#include "calc/lists/list_readings.h"
#include "calc/lists/list_report.h"
#include "calc/number/errors.h"
#include "calc/testing/reference_readers.h"
#include "calc/testing/run_outcome.h"
#include "calc/testing/sanitizers.h"
#include "calc/testing/test_support.h"
#include "calc/testing/text_source.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace orvikal {
namespace {

using test_support::Bits;
using test_support::Capture;
using test_support::kAddressSanitizer;
using test_support::Outcome;

using test::Reads;
using test::TextSource;

// What the window computes after loading the same bytes from a file.
template <typename Record>
Outcome LoadedAndPressed(const std::string& bytes, ListPattern pattern,
                         ListFailure (*calculate)(const LineList&, Record&))
{
    std::string text;
    LineBreakNormaliser breaks;
    breaks.Append(text, bytes.data(), bytes.data() + bytes.size());
    breaks.Finish(text);
    const LineList lines = ListLines(text);
    return Capture<Record>([&](Record& record, std::uint64_t& partRead) {
        partRead = CountPartReadPlainly(lines, pattern);
        return calculate(lines, record);
    });
}

template <typename Record>
Outcome Streamed(const std::string& bytes, ListReadOptions options, std::size_t piece,
                 ListFailure (*stream)(ByteSource&, const ListReadOptions&, Record&, ListReadStats&),
                 Reads reads = Reads::InTurn)
{
    return Capture<Record>([&](Record& record, std::uint64_t& partRead) {
        TextSource source(bytes, piece, reads);
        ListReadStats stats;
        const ListFailure failure = stream(source, options, record, stats);
        partRead = stats.partReadLines;
        return failure;
    });
}

// An emulator keeps memory of every thread it ran (gigabytes over these
// sweeps, which start hundreds of thousands), so there the sweeps take a
// part of their lists and thread counts; the native run takes them whole.
#if defined(ORVIKAL_TESTS_EMULATED)
constexpr int kSweepShare = 10;
constexpr unsigned kSweepThreads[] = {1U, 3U};
#else
constexpr int kSweepShare = 1;
constexpr unsigned kSweepThreads[] = {1U, 2U, 3U, 8U};
#endif

const char* ReadsName(Reads reads)
{
    switch (reads) {
        case Reads::InTurn:
            return ", in turn";
        case Reads::Anywhere:
            return ", from any place";
        case Reads::InPlace:
            return ", in place";
    }
    return "";
}

// Every thread count and chunk sizes from one byte up, each with reads of
// a few bytes and of whole chunks, read as a stream and from any place,
// against the window over the same bytes.
void ExpectSameAsWindow(const std::string& bytes, const std::string& what)
{
    const Outcome torque = LoadedAndPressed<DintSumRecord>(bytes, ListPattern::Torque, &DintSum);
    const Outcome centroid = LoadedAndPressed<CentroidRecord>(bytes, ListPattern::PointMass, &Centroid);
    for (const Reads reads : {Reads::InTurn, Reads::Anywhere, Reads::InPlace}) {
        for (const unsigned threads : kSweepThreads) {
            for (const std::size_t chunk :
                 {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64}, kListChunkBytes}) {
                for (const std::size_t piece : {std::size_t{5}, std::size_t{1} << 20}) {
                    const ListReadOptions options{threads, chunk};
                    const std::string where = what + ReadsName(reads) + ", " + std::to_string(threads) +
                                              " threads, chunks of " + std::to_string(chunk) + ", reads of " +
                                              std::to_string(piece);
                    EXPECT_EQ(Streamed<DintSumRecord>(bytes, options, piece, &StreamDintSum, reads), torque) << where;
                    EXPECT_EQ(Streamed<CentroidRecord>(bytes, options, piece, &StreamCentroid, reads), centroid)
                        << where;
                }
            }
        }
    }
}

struct StreamCase {
    const char* name;
    std::string bytes;
};

TEST(StreamList, GivesTheWindowsResultsForEveryThreadCountAndChunkSize)
{
    using namespace std::string_literals;
    const StreamCase cases[] = {
        {"default torque list", "10\r\n-15\r\n25\r\n30\r\n\r\n"},
        {"default point-mass list", "1,0,0,1\r\n0,2,0,2\r\n0,0,3,3\r\n\r\n"},
        {"empty file", ""},
        {"zero byte first",
         "\0"
         "10\r\n"s},
        {"one CR LF", "\r\n"},
        {"lone CRs", "1,0,0,1\r0,2,0,2\r0,0,3,3\r"},
        {"lone LFs", "1,0,0,1\n0,2,0,2\n\n0,0,3,3"},
        {"LF CR is two breaks", "1,1,1,1\n\r2,2,2,2\n\r"},
        {"mixed breaks", "1,0,0,1\r\n2,0,1,1\r3,1,1,1\n\r\n\n4,4,4,4"},
        {"text ends at a zero byte",
         "1,2,3,4\r\n5,6,7,8\0"
         "9,9,9,9\r\n"s},
        {"blanks and words take part", "1,0,0,1\r\n   \r\nabc\r\n1 ,2,3,4\r\n2,4,6,2"},
        {"multi-byte characters",
         "1\xef\xbc\x8c"
         "2,3,4\r\n中,文\r\n2,4,6,2\r\n\xe4\xb8\xad"
         "5,5,5,5"},
        {"byte-order mark",
         "\xef\xbb\xbf"
         "1,2,3,4\r\n2,2,2,2"},
        {"decimal comma and text after", "2,5\r\n10 N*m\r\n1,0,0,1;x"},
        {"rests that look like more numbers", "0,5,0,0,2\r\n1;2;3;4\r\n1\t2\r\n1,2,3,4 铁块\r\n1,2,3,4 \r\n5x"},
        {"both infinities", "+INF\r\n-INF\r\n"},
        {"zero mass", "1,0,0,1\r\n2,0,0,-1"},
        {"running mass overflows", "0,0,0,1e308\r\n0,0,0,1e308\r\n0,0,0,1"},
        {"zero times infinity", "+INF,0,0,0\r\n0,0,0,1"},
        // A weighted-sum fault early, then the total mass overflows later,
        // in another chunk: the total mass is added first, so it wins.
        {"mass fault after a weighted fault", "+INF,0,0,0\r\n1,1,1,1\r\n0,0,0,1e308\r\n0,0,0,1e308"},
        // Each weighted sum may run on a thread of its own: the fault the
        // line-by-line order meets first is the one raised.
        {"y faults on a line before x", "1,+INF,0,0\r\n1e308,0,0,1e10"},
        {"z and x fault on one line", "1e308,0,1e308,1e10\r\n1,1,1,1"},
        {"long line", std::string(300, '0') + "1.5,2,3,4\r\n" + std::string(200, ' ') + "7"},
    };
    for (const StreamCase& c : cases) {
        ExpectSameAsWindow(c.bytes, c.name);
    }
}

// Lines of every kind with every break, cut anywhere by the chunk sizes.
std::string RandomList(std::mt19937_64& rng)
{
    static const char* const kPieces[] = {"1",  "-2.5", "3e2",          "0.125", ",",     ", ",  " ",
                                          "x",  "中",   "\xef\xbc\x8c", "+INF",  "1e308", "\t",  "7.",
                                          ".5", "-0",   "1e-320",       ";",     " N*m",  "铁块"};
    static const char* const kBreaks[] = {"\r\n", "\r", "\n", "\n\r", "\r\n\r\n"};
    std::string text;
    const int lines = std::uniform_int_distribution<int>(0, 40)(rng);
    for (int i = 0; i < lines; ++i) {
        const int pieces = std::uniform_int_distribution<int>(0, 8)(rng);
        for (int j = 0; j < pieces; ++j) {
            text += kPieces[std::uniform_int_distribution<std::size_t>(0, std::size(kPieces) - 1)(rng)];
        }
        text += kBreaks[std::uniform_int_distribution<std::size_t>(0, std::size(kBreaks) - 1)(rng)];
    }
    if (std::uniform_int_distribution<int>(0, 9)(rng) == 0) {
        text.insert(std::uniform_int_distribution<std::size_t>(0, text.size())(rng), 1, '\0');
    }
    return text;
}

TEST(StreamList, RandomListsGiveTheWindowsResults)
{
    std::mt19937_64 rng(20211222);
    for (int i = 0; i < 100 / kSweepShare; ++i) {
        ExpectSameAsWindow(RandomList(rng), "random list " + std::to_string(i));
    }
}

// The line numbers (from 1) of the part-read lines of the text the load step
// makes of the bytes, as the window walks them.
std::vector<std::uint64_t> LoadedPartReadNumbers(const std::string& bytes, ListPattern pattern)
{
    std::string text;
    LineBreakNormaliser breaks;
    breaks.Append(text, bytes.data(), bytes.data() + bytes.size());
    breaks.Finish(text);
    std::vector<std::uint64_t> numbers;
    for (const std::size_t index : PartReadLineIndexes(ListLines(text), pattern)) {
        numbers.push_back(index + 1);
    }
    return numbers;
}

struct StreamedNumbers {
    std::vector<std::uint64_t> numbers;
    bool faulted = false;
};

StreamedNumbers StreamedPartReadNumbers(const std::string& bytes, ListPattern pattern, ListReadOptions options,
                                        std::size_t piece, Reads reads)
{
    StreamedNumbers got{{99}};  // a reading starts them afresh
    options.partReadLineNumbers = &got.numbers;
    TextSource source(bytes, piece, reads);
    ListReadStats stats;
    try {
        if (pattern == ListPattern::Torque) {
            DintSumRecord record;
            StreamDintSum(source, options, record, stats);
        } else {
            CentroidRecord record;
            StreamCentroid(source, options, record, stats);
        }
    } catch (const EMathError&) {
        got.faulted = true;
    }
    return got;
}

// A CR LF pair cut between two chunks, and a line longer than its chunk
// ending in a CR whose LF starts the next, each count as one line break.
void ExpectPartReadNumbersOfTheLoadedText(const std::string& bytes, const std::string& what)
{
    for (const ListPattern pattern : {ListPattern::Torque, ListPattern::PointMass}) {
        const std::vector<std::uint64_t> want = LoadedPartReadNumbers(bytes, pattern);
        for (const Reads reads : {Reads::InTurn, Reads::Anywhere, Reads::InPlace}) {
            for (const unsigned threads : kSweepThreads) {
                for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                                std::size_t{64}, kListChunkBytes}) {
                    for (const bool exact : {false, true}) {
                        const ListReadOptions options{threads, chunk, exact};
                        const std::string where = what + (pattern == ListPattern::Torque ? ", torque" : ", centroid") +
                                                  ReadsName(reads) + ", " + std::to_string(threads) +
                                                  " threads, chunks of " + std::to_string(chunk) +
                                                  (exact ? ", exact" : "");
                        const StreamedNumbers got = StreamedPartReadNumbers(bytes, pattern, options, 5, reads);
                        if (got.faulted) {
                            // A fault ends the reading: the lines up to it, in order.
                            EXPECT_TRUE(got.numbers.size() <= want.size() &&
                                        std::equal(got.numbers.begin(), got.numbers.end(), want.begin()))
                                << where;
                        } else {
                            EXPECT_EQ(got.numbers, want) << where;
                        }
                    }
                }
            }
        }
    }
}

TEST(StreamList, NumbersThePartReadLinesAsTheLoadedTextCountsThem)
{
    using namespace std::string_literals;
    const std::string longLine = std::string(150, ' ') + "1,2";
    const StreamCase cases[] = {
        {"no part-read line", "10\r\n-15\r\n25\r\n"},
        {"every kind of break before them", "x\r\n\r\n1\ry\n\nz\n\r\r\nw"},
        {"empty lines count", "\r\n\r\n\n\r\rabc\r\n"},
        {"a CR LF pair on every cut", "a\r\nb\r\nc\r\nd\r\n1,2,3,4\r\ne\r\n"},
        {"long lines", longLine + "\r\n" + longLine + "\r" + longLine + "\n\r" + longLine + "\r\n\r\nq\r\n" + longLine},
        {"text ends at a zero byte",
         "a\r\nb\0"
         "c\r\n"s},
        {"multi-byte characters", "中,文\r\n1,2,3,4\r\n\xef\xbc\x8c\r\n"},
    };
    for (const StreamCase& c : cases) {
        ExpectPartReadNumbersOfTheLoadedText(c.bytes, c.name);
    }
    std::mt19937_64 rng(20261222);
    for (int i = 0; i < 60 / kSweepShare; ++i) {
        ExpectPartReadNumbersOfTheLoadedText(RandomList(rng), "random list " + std::to_string(i));
    }
}

// The exact sums merge in any order: every thread count and chunk size
// gives the same bits, faults included.
TEST(StreamList, ExactSumsAreTheSameForEveryThreadCountAndChunkSize)
{
    std::mt19937_64 rng(26);
    for (int i = 0; i < 60 / kSweepShare; ++i) {
        const std::string bytes = RandomList(rng);
        const ListReadOptions alone{1, kListChunkBytes, true};
        const Outcome torque = Streamed<DintSumRecord>(bytes, alone, 1 << 20, &StreamDintSum);
        const Outcome centroid = Streamed<CentroidRecord>(bytes, alone, 1 << 20, &StreamCentroid);
        for (const unsigned threads : kSweepThreads) {
            for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{64}, kListChunkBytes}) {
                const ListReadOptions options{threads, chunk, true};
                const std::string where = "random list " + std::to_string(i) + ", " + std::to_string(threads) +
                                          " threads, chunks of " + std::to_string(chunk);
                for (const Reads reads : {Reads::InTurn, Reads::Anywhere, Reads::InPlace}) {
                    EXPECT_EQ(Streamed<DintSumRecord>(bytes, options, 5, &StreamDintSum, reads), torque) << where;
                    EXPECT_EQ(Streamed<CentroidRecord>(bytes, options, 5, &StreamCentroid, reads), centroid) << where;
                }
            }
        }
    }
}

// Where the running sums lose what cancels, the exact sums keep it; the
// default keeps the window's digits.
TEST(StreamList, ExactSumsKeepWhatTheRunningSumsLose)
{
    const std::string torques = "1e16\r\n1\r\n-1e16\r\n";
    for (const unsigned threads : {1U, 4U}) {
        DintSumRecord record;
        ListReadStats stats;
        TextSource exactSource(torques);
        ASSERT_EQ(StreamDintSum(exactSource, {threads, 2, true}, record, stats), ListFailure::None);
        EXPECT_EQ(record.TotalJu, 1.0);
        EXPECT_EQ(record.TotalJuItemCounter, 3);
        TextSource defaultSource(torques);
        ASSERT_EQ(StreamDintSum(defaultSource, {threads, 2}, record, stats), ListFailure::None);
        EXPECT_EQ(record.TotalJu, 0.0);
    }
    // Three unit masses at 1e16, 1 and -1e16: the centre is at 1/3, rounded
    // once; a weighted sum beyond the largest double is no fault when the
    // quotient is not.
    const struct {
        const char* points;
        double x;
    } cases[] = {
        {"1e16,0,0,1\r\n1,0,0,1\r\n-1e16,0,0,1", 1.0 / 3.0},
        {"1e10,0,0,1e300\r\n1e10,0,0,1e300", 1e10},
    };
    for (const auto& c : cases) {
        TextSource source(c.points);
        CentroidRecord record;
        ListReadStats stats;
        ASSERT_EQ(StreamCentroid(source, {3, 4, true}, record, stats), ListFailure::None) << c.points;
        EXPECT_EQ(Bits(record.TotalX), Bits(c.x)) << c.points;
        EXPECT_EQ(record.TotalCount, 2 + (c.x < 1 ? 1 : 0));
    }
}

TEST(StreamList, CountsTheLinesReadOnlyInPart)
{
    TextSource source("1,2,3,4\r\n1,2\r\n\r\nabc\r\n   \r\n5,6,7,8");
    CentroidRecord record;
    ListReadStats stats;
    ASSERT_EQ(StreamCentroid(source, {}, record, stats), ListFailure::None);
    EXPECT_EQ(stats.linesTakingPart, 5U);
    EXPECT_EQ(stats.partReadLines, 3U);
}

// A rest that looks like more numbers marks a line, in a chunk and in a
// line longer than any chunk; a remark does not.
TEST(StreamList, CountsTheLinesWithARestThatLooksLikeMoreNumbers)
{
    const std::string remark(3000, ' ');
    const std::string text = "2,5\r\n10 N*m\r\n1,5\r\n7" + remark + "N*m\r\n8" + remark + "9\r\n1e5";
    for (const std::size_t chunk : {std::size_t{64}, kListChunkBytes}) {
        TextSource source(text);
        DintSumRecord record;
        ListReadStats stats;
        std::vector<std::uint64_t> numbers;
        ListReadOptions options{1, chunk};
        options.partReadLineNumbers = &numbers;
        ASSERT_EQ(StreamDintSum(source, options, record, stats), ListFailure::None);
        EXPECT_EQ(stats.linesTakingPart, 6U);
        EXPECT_EQ(stats.partReadLines, 3U) << chunk;
        EXPECT_EQ(numbers, (std::vector<std::uint64_t>{1, 3, 5})) << chunk;
        EXPECT_EQ(Bits(record.TotalJu), Bits(2.0 + 10 + 1 + 7 + 8 + 1e5));
    }
}

// The bytes of address space the process holds now.
std::size_t AddressSpaceInUse()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (statm != nullptr) {
        if (std::fscanf(statm, "%lu", &pages) != 1) {
            pages = 0;
        }
        std::fclose(statm);
    }
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// When the system gives fewer threads than asked for (here: no address space
// left for their stacks), a reading goes on with those it got or fails with
// an exception; it never ends the program.
TEST(StreamList, SurvivesThreadsThatCannotStart)
{
    if (kAddressSanitizer) {
        GTEST_SKIP() << "address-space limits do not apply under AddressSanitizer";
    }
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += std::to_string(i % 97) + ",1," + std::to_string(i % 13) + ",2\r\n";
    }
    const Outcome alone = Streamed<CentroidRecord>(text, {1, 4096}, 1 << 20, &StreamCentroid);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Room for the chunks but not for many eight-megabyte thread stacks.
        const std::size_t room = AddressSpaceInUse() + (std::size_t{20} << 20);
        const rlimit limit{room, room};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) {
            std::_Exit(3);
        }
        int status = 0;
        try {
            status = Streamed<CentroidRecord>(text, {64, 4096}, 1 << 20, &StreamCentroid) == alone ? 0 : 1;
        } catch (const std::system_error&) {
            status = 0;
        } catch (const std::bad_alloc&) {
            status = 0;
        }
        std::_Exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the reading ended the program with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another result than one thread's, 3: no limit could be set";
}

// A file the list box cannot hold, read from disk with every core: every
// line is counted and the sum is exact.
TEST(StreamList, ReadsAFileLargerThanTheListCapacity)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("orvikal-stream-" + std::to_string(::getpid()) + ".txt");
    const std::string block = [] {
        std::string b;
        for (int i = 0; i < 4096; ++i) {
            b += "1\r\n2\n\r\n";  // three lines, two of them taking part
        }
        return b;
    }();
    const std::size_t blocks = kListCapacity / block.size() + 2;
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        for (std::size_t i = 0; i < blocks; ++i) {
            ASSERT_EQ(::write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
        }
        ::close(fd);
    }
    ASSERT_GT(std::filesystem::file_size(path), kListCapacity);
    for (const unsigned threads : {1U, 0U}) {
        DintSumRecord record;
        ListReadStats stats;
        ASSERT_EQ(StreamDintSum(*OpenListSource(path.string()), {threads}, record, stats), ListFailure::None);
        const std::uint64_t lines = std::uint64_t{blocks} * 4096 * 2;
        EXPECT_EQ(stats.linesTakingPart, lines);
        EXPECT_EQ(record.TotalJuItemCounter, static_cast<std::int32_t>(lines));
        EXPECT_EQ(record.TotalJu, 1.5 * static_cast<double>(lines));
    }
    std::filesystem::remove(path);
}

// A text made up as it is read, never held whole: `head`, then `count`
// copies of `body`, then `tail`.
class MadeUpSource final : public ByteSource {
public:
    MadeUpSource(std::string head, std::string body, std::uint64_t count, std::string tail, Reads reads = Reads::InTurn)
        : head_(std::move(head)),
          body_(std::move(body)),
          count_(count),
          tail_(std::move(tail)),
          reads_(reads),
          bodyBytes_(body_.size() * count)
    {
    }
    bool ReadsAnywhere() const override { return reads_ == Reads::Anywhere; }
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override
    {
        std::size_t n = 0;
        for (std::uint64_t at = offset; n < size; at = offset + n) {
            const char* from = nullptr;
            std::size_t left = 0;
            if (at < head_.size()) {
                from = head_.data() + at;
                left = head_.size() - at;
            } else if (at - head_.size() < bodyBytes_) {
                const std::uint64_t inBody = (at - head_.size()) % body_.size();
                from = body_.data() + inBody;
                left = body_.size() - inBody;
            } else if (at - head_.size() - bodyBytes_ < tail_.size()) {
                const std::uint64_t inTail = at - head_.size() - bodyBytes_;
                from = tail_.data() + inTail;
                left = tail_.size() - inTail;
            } else {
                break;
            }
            const std::size_t take = std::min(size - n, left);
            std::copy_n(from, take, buffer + n);
            n += take;
        }
        return n;
    }
    std::size_t Read(char* buffer, std::size_t size) override
    {
        std::size_t n = 0;
        while (n < size && part_ < 3) {
            const std::string& from = part_ == 0 ? head_ : part_ == 1 ? body_ : tail_;
            if (part_ == 1 && count_ == 0) {
                ++part_;
                continue;
            }
            const std::size_t take = std::min(size - n, from.size() - at_);
            std::copy_n(from.data() + at_, take, buffer + n);
            n += take;
            at_ += take;
            if (at_ == from.size()) {
                at_ = 0;
                if (part_ == 1 && --count_ > 0) {
                    continue;
                }
                ++part_;
            }
        }
        return n;
    }

private:
    std::string head_;
    std::string body_;
    std::uint64_t count_;
    std::string tail_;
    Reads reads_;
    std::uint64_t bodyBytes_;
    int part_ = 0;
    std::size_t at_ = 0;
};

// The most resident memory the process has held since the last reset, or 0
// where the system does not say.
std::size_t PeakResidentBytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    std::size_t kib = 0;
    if (status != nullptr) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "VmHWM: %zu kB", &kib) == 1) {
                break;
            }
        }
        std::fclose(status);
    }
    return kib * 1024;
}

bool ResetPeakResident()
{
    std::FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (refs == nullptr) {
        return false;
    }
    const bool reset = std::fputs("5", refs) >= 0;
    return std::fclose(refs) == 0 && reset;
}

// A line of 64 MiB and more is read as it streams by: the memory stays that
// of the chunks, and its numbers are those of the whole line.
TEST(StreamList, ReadsALineLongerThanAnyChunkInBoundedMemory)
{
    constexpr std::uint64_t kZeroBlocks = std::uint64_t{64} * 1024;  // 64 MiB of zeros, a KiB at a time
    const std::string zeros(1024, '0');
    const std::string exponent = "e-" + std::to_string(kZeroBlocks * zeros.size());
    const Outcome expected =
        LoadedAndPressed<CentroidRecord>("2,2,3,4\r\n1,1,1,1\r\n", ListPattern::PointMass, &Centroid);
    for (const auto& [runThreads, runReads] : {std::pair{1U, Reads::InTurn}, std::pair{4U, Reads::InTurn},
                                               std::pair{1U, Reads::Anywhere}, std::pair{4U, Reads::Anywhere}}) {
        // A lambda cannot capture a structured binding in this language level.
        const unsigned threads = runThreads;
        const Reads reads = runReads;
        const bool measured = !kAddressSanitizer && ResetPeakResident();
        const std::size_t before = PeakResidentBytes();
        const Outcome streamed = Capture<CentroidRecord>([&](CentroidRecord& record, std::uint64_t& partRead) {
            MadeUpSource source("2", zeros, kZeroBlocks,
                                exponent + ",2,3," + std::string(1 << 20, ' ') + "4\r\n1,1,1,1\r\n", reads);
            ListReadStats stats;
            const ListFailure failure = StreamCentroid(source, {threads}, record, stats);
            partRead = stats.partReadLines;
            return failure;
        });
        const std::string where =
            std::to_string(threads) + (reads == Reads::Anywhere ? " threads, from any place" : " threads");
        EXPECT_EQ(streamed, expected) << where;
        if (measured) {
            EXPECT_LT(PeakResidentBytes() - before, std::size_t{32} << 20) << where;
        }
    }
}

// Beyond 2^31 lines, as a 100 GB export has, the count is exact and the
// report shows it whole.
TEST(StreamList, CountsPastTwoToTheThirtyFirstLines)
{
    if (kAddressSanitizer) {
        GTEST_SKIP() << "four billion bytes take minutes under AddressSanitizer; the count is the same";
    }
#if defined(ORVIKAL_TESTS_EMULATED)
    GTEST_SKIP() << "four billion bytes take most of an hour under an emulator; the count is the same";
#endif
    constexpr std::uint64_t kLines = (std::uint64_t{1} << 31) + 3;
    MadeUpSource source("", "1\n", kLines, "");
    DintSumRecord record;
    ListReadStats stats;
    ASSERT_EQ(StreamDintSum(source, {}, record, stats), ListFailure::None);
    EXPECT_EQ(stats.linesTakingPart, kLines);
    EXPECT_EQ(record.TotalJu, static_cast<double>(kLines));
    EXPECT_EQ(ReportLines(TorqueReport(record, stats)), "TotalJu\t2147483651\nTotalJuItemCounter\t2147483651\n");
}

TEST(StreamList, NumbersPartReadLinesPastTwoToTheThirtyFirst)
{
    if (kAddressSanitizer) {
        GTEST_SKIP() << "four billion bytes take minutes under AddressSanitizer; the numbers are the same";
    }
#if defined(ORVIKAL_TESTS_EMULATED)
    GTEST_SKIP() << "four billion bytes take most of an hour under an emulator; the numbers are the same";
#endif
    constexpr std::uint64_t kLines = (std::uint64_t{1} << 31) + 3;
    MadeUpSource source("x\r\n", "1\r\n", kLines, "y\r\n\r\nz", Reads::Anywhere);
    std::vector<std::uint64_t> numbers;
    ListReadOptions options;
    options.partReadLineNumbers = &numbers;
    DintSumRecord record;
    ListReadStats stats;
    ASSERT_EQ(StreamDintSum(source, options, record, stats), ListFailure::None);
    EXPECT_EQ(numbers, (std::vector<std::uint64_t>{1, kLines + 2, kLines + 4}));
    EXPECT_EQ(stats.partReadLines, 3U);
}

TEST(OpenListSource, NamesTheFileItCannotOpen)
{
    for (const std::string path : {"/nonexistent/list.txt", "/"}) {
        try {
            OpenListSource(path);
            ADD_FAILURE() << path << " opened";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), "Cannot open file " + path);
        }
    }
}

// A file of `lines` torques, each "1", ending with "2", in the temporary folder.
std::filesystem::path WriteTorqueFile(const std::string& name, std::size_t lines)
{
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("orvikal-" + name + "-" + std::to_string(::getpid()) + ".txt");
    std::string bytes;
    for (std::size_t i = 0; i < lines; ++i) {
        bytes += "1\r\n";
    }
    bytes += "2";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    return path;
}

// A named file of tens of megabytes is read in place; its lines and sums
// are those of the same bytes read piece by piece, and its pages leave the
// process's memory once read.
TEST(OpenListSource, ReadsALargeFileInPlaceAsItReadsItPieceByPiece)
{
    constexpr std::size_t kLines = 1 << 24;  // 48 MiB
    const std::filesystem::path path = WriteTorqueFile("in-place", kLines);
    const std::unique_ptr<ByteSource> source = OpenListSource(path.string());
    if (source->Mapped().empty()) {
        std::filesystem::remove(path);
        GTEST_SKIP() << "the address space is limited here: files are read piece by piece";
    }
    EXPECT_EQ(source->Mapped().size(), std::filesystem::file_size(path));
    // An emulator holds pages of its own for the program's, and lets them go
    // as it sees fit: there only the sums are checked.
#if defined(ORVIKAL_TESTS_EMULATED)
    constexpr bool kEmulated = true;
#else
    constexpr bool kEmulated = false;
#endif
    for (const unsigned threads : {1U, 4U}) {
        const bool measured = !kAddressSanitizer && !kEmulated && ResetPeakResident();
        const std::size_t before = PeakResidentBytes();
        DintSumRecord record;
        ListReadStats stats;
        ASSERT_EQ(StreamDintSum(*OpenListSource(path.string()), {threads}, record, stats), ListFailure::None);
        EXPECT_EQ(stats.linesTakingPart, kLines + 1);
        EXPECT_EQ(record.TotalJu, static_cast<double>(kLines) + 2.0);
        if (measured) {
            EXPECT_LT(PeakResidentBytes() - before, std::size_t{24} << 20) << threads << " threads";
        }
    }
    std::filesystem::remove(path);
}

// Another program cuts the file short while it is read in place: the pages
// past its new end would end the process with a bus error; the reading
// instead ends with a message that names the file. Cut at a page's start,
// the next byte is on a page past the end; cut within a page, the rest of
// that page reads as zeros.
TEST(OpenListSource, AFileCutShortWhileReadInPlaceEndsTheReadingWithAMessage)
{
    constexpr std::size_t kLines = 1 << 20;
    const auto page = static_cast<off_t>(::sysconf(_SC_PAGESIZE));
    for (const auto& [threads, cutAt] : {std::pair{1U, off_t{0}}, std::pair{1U, 16 * page}, std::pair{4U, 16 * page},
                                         std::pair{1U, 16 * page + 7}, std::pair{4U, 100 * page + 7}}) {
        const std::filesystem::path path = WriteTorqueFile("cut-short", kLines);
        const std::unique_ptr<ByteSource> source = OpenListSource(path.string());
        if (source->Mapped().empty()) {
            std::filesystem::remove(path);
            GTEST_SKIP() << "the address space is limited here: files are read piece by piece";
        }
        ASSERT_EQ(::truncate(path.c_str(), cutAt), 0);
        DintSumRecord record;
        ListReadStats stats;
        try {
            StreamDintSum(*source, {threads}, record, stats);
            ADD_FAILURE() << "a file cut short was read as whole, " << threads << " threads, cut at " << cutAt;
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), "Cannot open file " + path.string() + " (it was cut short while it was read)");
        }
        std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace orvikal
