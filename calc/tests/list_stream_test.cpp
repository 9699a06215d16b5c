/*
 * Holds the streamed and the multi-threaded list calculations to the results of the plain
 * line-by-line ones, bit for bit. Each run goes through Capture, which turns its failure, fault,
 * record and part-read count into one Outcome, and the tests compare Outcomes over many thread
 * counts, chunk sizes and read sizes. The first half feeds bytes through a ByteSource or a file on
 * disk, the second passes whole texts in memory. Further tests cover threads that cannot start,
 * refused scratch storage and files that cannot be opened. The scratch gate is shared by the whole
 * process, so the test that sets it also clears it.
 */
#include "calc/list_stream.h"

#include "calc/errors.h"
#include "calc/list_file.h"
#include "calc/list_readings.h"
#include "calc/tests/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace orvikal {
namespace {

using test_support::Bits;

// A source that hands out at most `piece` bytes a read, as a pipe may.
class TextSource final : public ByteSource {
public:
    explicit TextSource(std::string text, std::size_t piece = 1 << 20) : text_(std::move(text)), piece_(piece) {}
    std::size_t Read(char* buffer, std::size_t size) override
    {
        // Comes to 0 once at_ has reached the end of the text, and stays 0 on further calls.
        const std::size_t n = std::min({size, piece_, text_.size() - at_});
        std::copy_n(text_.data() + at_, n, buffer);
        at_ += n;
        return n;
    }

private:
    std::string text_;
    std::size_t piece_;
    std::size_t at_ = 0;
};

// Everything a run leaves behind, so two runs compare in one expression.
struct Outcome {
    ListFailure failure = ListFailure::None;
    std::string fault;  // the fault's message, empty without one
    // Held as bit patterns, so that a negative zero differs from a positive one and a NaN equals
    // itself, neither of which holds when doubles are compared.
    std::vector<std::uint64_t> record;
    std::uint64_t partRead = 0;

    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    out << "failure " << static_cast<int>(o.failure) << " fault '" << o.fault << "' part-read " << o.partRead
        << " record";
    for (const std::uint64_t bits : o.record) {
        // Switches back to decimal after each value, so the stream's next user does not print its
        // numbers in hexadecimal.
        out << ' ' << std::hex << bits << std::dec;
    }
    return out;
}

std::vector<std::uint64_t> RecordBits(const DintSumRecord& r)
{
    return {Bits(r.TotalJu), static_cast<std::uint64_t>(r.TotalJuItemCounter)};
}

std::vector<std::uint64_t> RecordBits(const CentroidRecord& r)
{
    return {Bits(r.TotalM), Bits(r.TotalX), Bits(r.TotalY), Bits(r.TotalZ), static_cast<std::uint64_t>(r.TotalCount)};
}

// Runs one calculation and gathers what it left. The record's first two members start at 7 rather
// than zero, so a run that clears them differs from one that leaves them alone. Only EMathError
// becomes part of the Outcome; other exceptions, such as std::bad_alloc, pass through to the
// caller, and the test with too few threads relies on that.
template <typename Record, typename Run>
Outcome Capture(Run run)
{
    Outcome outcome;
    Record record{7, 7};
    try {
        outcome.failure = run(record, outcome.partRead);
    } catch (const EMathError& e) {
        outcome.fault = e.Message();
        outcome.partRead = 0;  // a fault ends the reading wherever it happens
    }
    // Taken after a fault as well, so two runs must also agree on what they had stored by the time
    // they failed.
    outcome.record = RecordBits(record);
    return outcome;
}

// What the window computes after loading the same bytes from a file.
template <typename Record>
Outcome LoadedAndPressed(const std::string& bytes, ListPattern pattern,
                         ListFailure (*calculate)(const LineList&, Record&))
{
    // The bytes first pass through the line break normaliser, in one piece, and only then are cut
    // into lines. The result is what the streamed readers must match however their input is cut.
    std::string text;
    LineBreakNormaliser breaks;
    breaks.Append(text, bytes.data(), bytes.data() + bytes.size());
    breaks.Finish(text);
    const LineList lines = ListLines(text);
    return Capture<Record>([&](Record& record, std::uint64_t& partRead) {
        // Counted before the calculation, which may throw; Capture then sets the count back to
        // zero, as it does for a streamed run.
        partRead = CountPartRead(lines, pattern);
        return calculate(lines, record);
    });
}

// Reads the bytes through a fresh TextSource, so each run starts at the first byte. The part-read
// count is copied from the statistics only when the call returns; if it throws, the count keeps
// its initial zero.
template <typename Record>
Outcome Streamed(const std::string& bytes, ListReadOptions options, std::size_t piece,
                 ListFailure (*stream)(ByteSource&, const ListReadOptions&, Record&, ListReadStats&))
{
    return Capture<Record>([&](Record& record, std::uint64_t& partRead) {
        TextSource source(bytes, piece);
        ListReadStats stats;
        const ListFailure failure = stream(source, options, record, stats);
        partRead = stats.partReadLines;
        return failure;
    });
}

// Every thread count and chunk sizes from one byte up, each with reads of
// a few bytes and of whole chunks, against the window over the same bytes.
void ExpectSameAsWindow(const std::string& bytes, const std::string& what)
{
    // The expected outcomes do not depend on threads or chunks, so they are computed once. Four
    // thread counts, six chunk sizes and two read sizes then make 48 combinations, each run for
    // both calculations. With chunks of one byte, every break and every number of more than one
    // character is cut somewhere.
    const Outcome torque = LoadedAndPressed<DintSumRecord>(bytes, ListPattern::Torque, &DintSum);
    const Outcome centroid = LoadedAndPressed<CentroidRecord>(bytes, ListPattern::PointMass, &Centroid);
    for (const unsigned threads : {1U, 2U, 3U, 8U}) {
        for (const std::size_t chunk :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64}, kListChunkBytes}) {
            for (const std::size_t piece : {std::size_t{5}, std::size_t{1} << 20}) {
                const ListReadOptions options{threads, chunk};
                const std::string where = what + ", " + std::to_string(threads) + " threads, chunks of " +
                                          std::to_string(chunk) + ", reads of " + std::to_string(piece);
                EXPECT_EQ(Streamed<DintSumRecord>(bytes, options, piece, &StreamDintSum), torque) << where;
                EXPECT_EQ(Streamed<CentroidRecord>(bytes, options, piece, &StreamCentroid), centroid) << where;
            }
        }
    }
}

// The bytes are a std::string rather than a C string, as some cases carry a zero byte in the
// middle.
struct StreamCase {
    const char* name;
    std::string bytes;
};

TEST(StreamList, GivesTheWindowsResultsForEveryThreadCountAndChunkSize)
{
    using namespace std::string_literals;
    // Some literals are split right after an escape because the digits that follow would join it:
    // "\010" is one octal character, not a zero byte and "10", and a hexadecimal escape takes
    // every hexadecimal digit after it. The s suffix keeps the full length where a plain literal
    // would end at its zero byte. Each list goes through both calculations, so point-mass lines
    // are also read as torques and the other way round.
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
    // Pieces are joined without regard to sense, so a line may be "1e3083e2" or ",x". Among them
    // are an infinity, a value near the top of the double range, one below its normal range, and
    // characters of several bytes that a chunk may cut in two.
    static const char* const kPieces[] = {"1",  "-2.5", "3e2", "0.125",        ",",     ", ",
                                          " ",  "x",    "中",  "\xef\xbc\x8c", "+INF",  "1e308",
                                          "\t", "7.",   ".5",  "-0",           "1e-320"};
    static const char* const kBreaks[] = {"\r\n", "\r", "\n", "\n\r", "\r\n\r\n"};
    std::string text;
    const int lines = std::uniform_int_distribution<int>(0, 40)(rng);
    for (int i = 0; i < lines; ++i) {
        // May be zero, which leaves a line with nothing but its break. Together with the double
        // breaks below this gives runs of empty lines.
        const int pieces = std::uniform_int_distribution<int>(0, 8)(rng);
        for (int j = 0; j < pieces; ++j) {
            text += kPieces[std::uniform_int_distribution<std::size_t>(0, std::size(kPieces) - 1)(rng)];
        }
        text += kBreaks[std::uniform_int_distribution<std::size_t>(0, std::size(kBreaks) - 1)(rng)];
    }
    // About one list in ten gets a zero byte at a random place, the very start and the very end
    // included.
    if (std::uniform_int_distribution<int>(0, 9)(rng) == 0) {
        text.insert(std::uniform_int_distribution<std::size_t>(0, text.size())(rng), 1, '\0');
    }
    return text;
}

TEST(StreamList, RandomListsGiveTheWindowsResults)
{
    // The fixed seed gives the same lists on every run, so the number in a failure message is
    // enough to find the list again.
    std::mt19937_64 rng(20211222);
    for (int i = 0; i < 100; ++i) {
        ExpectSameAsWindow(RandomList(rng), "random list " + std::to_string(i));
    }
}

TEST(StreamList, CountsTheLinesReadOnlyInPart)
{
    // Six lines, of which the empty one takes no part. Of the other five, "1,2", "abc" and the
    // blanks hold fewer than four numbers, which gives 5 and 3.
    TextSource source("1,2,3,4\r\n1,2\r\n\r\nabc\r\n   \r\n5,6,7,8");
    CentroidRecord record;
    ListReadStats stats;
    ASSERT_EQ(StreamCentroid(source, {}, record, stats), ListFailure::None);
    EXPECT_EQ(stats.linesTakingPart, 5U);
    EXPECT_EQ(stats.partReadLines, 3U);
}

// Address-space limits do not hold under AddressSanitizer, which reserves
// terabytes of shadow memory up front.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

// The bytes of address space the process holds now.
std::size_t AddressSpaceInUse()
{
    // The first field of statm is the process's whole virtual size in pages, the quantity
    // RLIMIT_AS limits. The result is 0 when the file cannot be opened or parsed.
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
    // Each line takes 9 to 11 bytes, so the text comes to about 200 kB, or some fifty chunks of
    // 4096 bytes: enough work to share among many threads.
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += std::to_string(i % 97) + ",1," + std::to_string(i % 13) + ",2\r\n";
    }
    // Computed before the fork, while memory is not yet limited, so the child inherits a finished
    // result to compare with.
    const Outcome alone = Streamed<CentroidRecord>(text, {1, 4096}, 1 << 20, &StreamCentroid);
    // The limit is set in a child because it holds for a whole process: the test program itself
    // keeps its address space, and if the reading ends the program, only the child dies.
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
            // Either the right result or one of the two exceptions counts as survival.
            // std::system_error is what std::thread throws when it cannot start. Another kind of
            // exception is not caught here and so does not end as a success.
            status = Streamed<CentroidRecord>(text, {64, 4096}, 1 << 20, &StreamCentroid) == alone ? 0 : 1;
        } catch (const std::system_error&) {
            status = 0;
        } catch (const std::bad_alloc&) {
            status = 0;
        }
        // Leaves without returning into GoogleTest, which would otherwise carry on with the
        // remaining tests in the child, and without running exit handlers or flushing output
        // buffers copied from the parent.
        std::_Exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // False when a signal ended the child, as when std::terminate aborts it; only after this check
    // does the exit status mean anything.
    ASSERT_TRUE(WIFEXITED(status)) << "the reading ended the program with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another result than one thread's, 3: no limit could be set";
}

// A file the list box cannot hold, read from disk with every core: every
// line is counted and the sum is exact.
TEST(StreamList, ReadsAFileLargerThanTheListCapacity)
{
    // The process number keeps test programs that run at the same time from writing to each
    // other's file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("orvikal-stream-" + std::to_string(::getpid()) + ".txt");
    const std::string block = [] {
        std::string b;
        for (int i = 0; i < 4096; ++i) {
            // "2\n\r\n" ends one line with LF and then holds an empty line ended by CR LF, so the
            // third line is there but is not counted.
            b += "1\r\n2\n\r\n";  // three lines, two of them taking part
        }
        return b;
    }();
    // The division rounds down, so one more block already passes the capacity and the second
    // leaves a margin.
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
        // The source lives until the end of this statement, so each thread count opens the file
        // anew and reads it from the start.
        ASSERT_EQ(StreamDintSum(*OpenListSource(path.string()), {threads}, record, stats), ListFailure::None);
        const std::uint64_t lines = std::uint64_t{blocks} * 4096 * 2;
        EXPECT_EQ(stats.linesTakingPart, lines);
        EXPECT_EQ(record.TotalJuItemCounter, static_cast<std::int32_t>(lines));
        // Each pair of lines adds 1 + 2 = 3, or 1.5 a line. The running sums are whole numbers far
        // below 2^53, where doubles are exact, so equality can be asked for without a tolerance.
        EXPECT_EQ(record.TotalJu, 1.5 * static_cast<double>(lines));
    }
    std::filesystem::remove(path);
}

TEST(OpenListSource, NamesTheFileItCannotOpen)
{
    // One path does not exist and the other is a directory, which a plain read-only open on Linux
    // accepts; both must end in the same error.
    for (const std::string path : {"/nonexistent/list.txt", "/"}) {
        try {
            OpenListSource(path);
            ADD_FAILURE() << path << " opened";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), "Cannot open file " + path);
        }
    }
}

// --- The window's texts in memory ----------------------------------------------

template <typename Record>
Outcome Pressed(const std::string& text, ListFailure (*calculate)(const LineList&, Record&))
{
    // Unlike LoadedAndPressed, this cuts the text as it stands, without normalising its breaks.
    // The part-read count stays zero here and in InParallel, so the comparison covers failure,
    // fault and record.
    const LineList lines = ListLines(text);
    return Capture<Record>([&](Record& record, std::uint64_t&) { return calculate(lines, record); });
}

// The counterpart of Pressed: the calculation gets the whole text and a thread count, and does the
// cutting into lines itself.
template <typename Record>
Outcome InParallel(const std::string& text, unsigned threads,
                   ListFailure (*calculate)(std::string_view, Record&, unsigned))
{
    return Capture<Record>([&](Record& record, std::uint64_t&) { return calculate(text, record, threads); });
}

// Long enough to be cut into pieces, with a fault or an odd line at the end.
std::string LongText(std::mt19937_64& rng, std::size_t lines, const std::string& tail)
{
    // Values within 999 of zero cannot overflow a sum or a product over these line counts, so a
    // fault from an overflow or an infinity has to come from the tail.
    std::uniform_real_distribution<double> value(-999.0, 999.0);
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        for (int j = 0; j < 4; ++j) {
            text += std::to_string(value(rng));
            text += j < 3 ? "," : "";
        }
        // LF and CR LF are mixed, and every thousandth line is followed by an empty one, so a
        // count of breaks differs from the count of lines taking part.
        text += i % 3 == 0 ? "\n" : "\r\n";
        if (i % 1000 == 0) {
            text += "\r\n";
        }
    }
    return text + tail;
}

TEST(ListOfText, GivesTheSameBitsAsTheLineListOnEveryThreadCount)
{
    std::mt19937_64 rng(7);
    // The short texts cover nothing at all, a single break and lone CRs. The long ones end
    // cleanly, in an infinity with zero mass, in masses that add up past the double range, and in
    // a line without its mass, so the odd part lies behind 50,000 ordinary lines.
    const std::string texts[] = {
        "",
        "\r\n",
        "10\r\n-15\r\n25\r\n30\r\n\r\n",
        "1,0,0,1\r\n0,2,0,2\r\n0,0,3,3\r\n\r\n",
        "a\rb\r\n5\r",
        LongText(rng, 50'000, ""),
        LongText(rng, 50'000, "\r\n+INF,0,0,0\r\n"),
        LongText(rng, 50'000, "0,0,0,1e308\r\n0,0,0,1e308"),
        LongText(rng, 50'000, "\r\n\r\n7,7,7"),
    };
    for (const std::string& text : texts) {
        const Outcome torque = Pressed<DintSumRecord>(text, &DintSum);
        const Outcome centroid = Pressed<CentroidRecord>(text, &Centroid);
        for (const unsigned threads : {1U, 2U, 3U, 8U}) {
            const std::string what = text.substr(0, 20) + ", " + std::to_string(threads) + " threads";
            EXPECT_EQ(InParallel<DintSumRecord>(text, threads, &DintSumOfText), torque) << what;
            EXPECT_EQ(InParallel<CentroidRecord>(text, threads, &CentroidOfText), centroid) << what;
        }
    }
    // Every scratch sequence must have been given back, also by the runs that ended in a fault.
    EXPECT_EQ(ScratchSequencesInUse(), 0U);
}

TEST(ListOfText, ObtainsTheSameStorageAndFailsTheSameWay)
{
    std::mt19937_64 rng(9);
    const std::string text = LongText(rng, 30'000, "");
    const std::size_t lines = ListLines(text).size();
    // Refuses one request by its position: 0 to 3 hit x, y, z and mass in turn, and 4 lies past
    // the centroid's last request, so that run succeeds.
    for (int refused = 0; refused < 5; ++refused) {
        std::vector<std::size_t> asked;
        // The gate holds a reference to asked, which lives for one pass of the loop, so it has to
        // be removed before the pass ends.
        SetScratchGate([&](std::size_t slots) {
            asked.push_back(slots);
            return static_cast<int>(asked.size()) - 1 != refused;
        });
        CentroidRecord record;
        const ListFailure failure = CentroidOfText(text, record, 4);
        const std::vector<std::size_t> centroidAsked = asked;
        // Starts the numbering again, so the torque sum's single request is number 0 and is
        // refused only in the first pass.
        asked.clear();
        DintSumRecord sum;
        const ListFailure sumFailure = DintSumOfText(text, sum, 4);
        // Removed before the checks, so nothing that runs later is refused storage.
        SetScratchGate(nullptr);
        static constexpr ListFailure kCentroid[] = {ListFailure::XStorage, ListFailure::YStorage, ListFailure::ZStorage,
                                                    ListFailure::MassStorage, ListFailure::None};
        EXPECT_EQ(failure, kCentroid[refused]) << refused;
        // The requests stop at the refused one: with refused at 2 there are three, x and y granted
        // and z not. Each asks for one slot per line, empty lines included.
        EXPECT_EQ(centroidAsked, std::vector<std::size_t>(std::min(refused + 1, 4), lines)) << refused;
        EXPECT_EQ(sumFailure, refused == 0 ? ListFailure::TorqueStorage : ListFailure::None) << refused;
        EXPECT_EQ(ScratchSequencesInUse(), 0U);
    }
}

TEST(ListOfText, ReadingsAreThoseOfTheLineList)
{
    std::mt19937_64 rng(11);
    const std::string texts[] = {
        "",
        "10\r\n-15\r\n25\r\n30\r\n\r\n",
        "1,0,0,1\r\nabc\r\n\r\n1,2\r\n0,0,3,3",
        LongText(rng, 40'000, "\r\n1,2\r\n   \r\n"),
    };
    for (const std::string& text : texts) {
        const LineList lines = ListLines(text);
        const PointMassReadings points = ReadPointMasses(lines);
        const TorqueReadings torques = ReadTorques(lines);
        for (const unsigned threads : {1U, 3U, 8U}) {
            const PointMassReadings parallelPoints = ReadPointMassesOfText(text, threads);
            // An ASSERT, since the loop below indexes both lists by the length of one.
            ASSERT_EQ(parallelPoints.points.size(), points.points.size());
            EXPECT_EQ(parallelPoints.partRead, points.partRead);
            for (std::size_t i = 0; i < points.points.size(); ++i) {
                const PointMass& a = parallelPoints.points[i];
                const PointMass& b = points.points[i];
                ASSERT_EQ(std::vector({Bits(a.x), Bits(a.y), Bits(a.z), Bits(a.m)}),
                          std::vector({Bits(b.x), Bits(b.y), Bits(b.z), Bits(b.m)}))
                    << i;
            }
            const TorqueReadings parallelTorques = ReadTorquesOfText(text, threads);
            EXPECT_EQ(parallelTorques.partRead, torques.partRead);
            // Each side is flattened over its own length, so lists of different lengths compare as
            // unequal instead of being read past their end. Each torque is followed by its running
            // sum, which checks the order of the additions as well as the values.
            std::vector<std::uint64_t> got;
            std::vector<std::uint64_t> want;
            for (std::size_t i = 0; i < torques.torques.size(); ++i) {
                want.insert(want.end(), {Bits(torques.torques[i]), Bits(torques.runningSums[i])});
            }
            for (std::size_t i = 0; i < parallelTorques.torques.size(); ++i) {
                got.insert(got.end(), {Bits(parallelTorques.torques[i]), Bits(parallelTorques.runningSums[i])});
            }
            EXPECT_EQ(got, want);
        }
    }
    // The first line makes the running sum infinite and the second adds the opposite infinity, an
    // invalid operation. The fault must reach the caller as an exception, not as a NaN among the
    // readings.
    EXPECT_THROW(ReadTorquesOfText("+INF\r\n-INF\r\n", 2), EInvalidOp);
}

}  // namespace
}  // namespace orvikal
