#include "calc/lists/list_stream.h"

#include "calc/lists/byte_scan.h"
#include "calc/lists/inertia.h"
#include "calc/lists/list_readings.h"
#include "calc/lists/list_sums.h"
#include "calc/lists/long_line.h"
#include "calc/lists/parallel_for.h"
#include "calc/number/errors.h"
#include "calc/number/number_text.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace orvikal {

namespace {

using namespace list_sums;

// --- Line rules --------------------------------------------------------------

// The first CR or LF from p on, or end. Kept inside each line loop: called,
// it costs the short lines of a torque list a tenth more time.
[[gnu::always_inline]] inline const char* FindBreak(const char* p, const char* end)
{
    return FindLowByte(p, end, [](char c) { return c == kCr || c == kLf; });
}

// The lines of a piece of a file that take part, each with the number of
// line breaks before it in the piece, and gives the piece's line breaks.
// Every CR and every LF ends a line, so a CR LF pair leaves an empty piece
// between its two bytes, which takes no part, like any empty line; as a line
// break the pair counts once, as the load step reads it. A multi-byte
// character never holds a CR or an LF byte, so it always lies whole within
// one line.
// Counting the breaks costs a look back at every line, which the short
// lines of a torque list feel: it is done only where their numbers are asked
// for (kCountBreaks), and gives 0 otherwise.
template <bool kCountBreaks, typename OnLine>
std::uint64_t ForEachFileLine(const char* p, const char* end, OnLine onLine)
{
    const char* const first = p;
    std::uint64_t breaks = 0;
    while (p != end) {
        const char* const stop = FindBreak(p, end);
        if (stop != p) {
            onLine(std::string_view(p, static_cast<std::size_t>(stop - p)), breaks);
        }
        if (stop == end) {
            break;
        }
        if constexpr (kCountBreaks) {
            breaks += *stop == kLf && stop != first && stop[-1] == kCr ? 0 : 1;
        }
        p = stop + 1;
    }
    return breaks;
}

// --- A file's bytes, chunk by chunk -----------------------------------------------

// One chunk of whole lines, and what its lines yielded.
struct Chunk {
    std::vector<char> bytes;
    const char* mapped = nullptr;  // the bytes in place, instead, where the text is mapped
    std::size_t start = 0;         // where its text starts among the bytes
    std::size_t size = 0;
    bool last = false;         // the text ends with this chunk
    std::size_t sequence = 0;  // its place among the chunks
    std::exception_ptr readError;

    std::array<std::vector<double>, kMaxNumbersPerLine> numbers;
    ExactParts exact{};     // for the exact sums, instead of the columns
    std::size_t lines = 0;  // lines that took part
    std::uint64_t partRead = 0;
    // The line breaks in the text, and before each part-read line, when the
    // part-read lines' numbers are asked for.
    std::uint64_t breaks = 0;
    bool placePartRead = false;
    std::vector<std::uint64_t> partReadAt;
    // The moments of the chunk's points, and where they are merged (on the
    // thread that adds the chunks in order); none when not asked for.
    PointMoments moments;
    PointMoments* mergeMomentsInto = nullptr;

    const char* Text() const { return (mapped != nullptr ? mapped : bytes.data()) + start; }

    Columns View()
    {
        Columns c;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            c.column[i] = numbers[i].data();
        }
        c.exact = exact.data();
        return c;
    }
};

void NotePartRead(Chunk& chunk, std::uint64_t breaksBefore)
{
    ++chunk.partRead;
    if (chunk.placePartRead) {
        chunk.partReadAt.push_back(breaksBefore);
    }
}

// The chunk's lines, their breaks counted when its part-read lines are placed.
template <typename OnLine>
void ForEachChunkLine(Chunk& chunk, OnLine onLine)
{
    const char* const text = chunk.Text();
    chunk.breaks = chunk.placePartRead ? ForEachFileLine<true>(text, text + chunk.size, onLine)
                                       : ForEachFileLine<false>(text, text + chunk.size, onLine);
}

// Sums that take each chunk's exact sums rather than its numbers.
template <typename Sums>
constexpr bool kTakesExactParts = requires
{
    Sums::kTakesExactParts;
};

// The exact sums of a chunk's lines, worked out by its reader.
void ParseChunkExactly(Chunk& chunk, ListPattern pattern)
{
    chunk.exact = ExactParts{};
    chunk.partRead = 0;
    chunk.lines = 0;
    const bool keepColumns = chunk.mergeMomentsInto != nullptr;
    for (std::vector<double>& column : chunk.numbers) {
        column.clear();
    }
    LineNumbers numbers;
    chunk.partReadAt.clear();
    ForEachChunkLine(chunk, [&](std::string_view line, std::uint64_t at) {
        if (IsPartRead(line, pattern, ScanLine(line, pattern, numbers))) {
            NotePartRead(chunk, at);
        }
        ++chunk.lines;
        AddExactly(pattern, numbers, chunk.exact);
        for (std::size_t i = 0; keepColumns && i < numbers.size(); ++i) {
            chunk.numbers[i].push_back(numbers[i]);
        }
    });
}

// The chunk's own moments of inertia, when they are asked for.
void GatherMoments(Chunk& chunk)
{
    if (chunk.mergeMomentsInto != nullptr) {
        const auto& n = chunk.numbers;
        chunk.moments = PointMoments::OfColumns(n[0].data(), n[1].data(), n[2].data(), n[3].data(), chunk.lines);
    }
}

// The numbers of a chunk's lines, or their exact sums. The products are left
// to the sums: worked out beside each running sum they cost next to nothing,
// while columns of them cost the readers more time than they save.
void ParseChunk(Chunk& chunk, ListPattern pattern, bool exact)
{
    if (exact) {
        ParseChunkExactly(chunk, pattern);
        GatherMoments(chunk);
        return;
    }
    const int wanted = PatternNumbers(pattern);
    for (int i = 0; i < wanted; ++i) {
        chunk.numbers[static_cast<std::size_t>(i)].clear();
    }
    chunk.partRead = 0;
    chunk.partReadAt.clear();
    LineNumbers numbers;
    ForEachChunkLine(chunk, [&](std::string_view line, std::uint64_t at) {
        if (IsPartRead(line, pattern, ScanLine(line, pattern, numbers))) {
            NotePartRead(chunk, at);
        }
        for (int i = 0; i < wanted; ++i) {
            chunk.numbers[static_cast<std::size_t>(i)].push_back(numbers[static_cast<std::size_t>(i)]);
        }
    });
    chunk.lines = chunk.numbers[0].size();
    GatherMoments(chunk);
}

// Cuts a source's bytes into chunks that end at a line break. The piece of a
// line that a read leaves over is carried to the front of the next chunk. A
// line longer than a chunk is read as it streams by: its numbers are taken,
// the rest of it is skipped, and its chunk holds a short line of the same
// numbers; so no line makes a chunk grow.
class ChunkReader {
public:
    ChunkReader(ByteSource& source, std::size_t chunkBytes, ListPattern pattern, PointMoments* moments,
                bool placePartRead)
        : source_(source),
          chunkBytes_(std::max<std::size_t>(chunkBytes, 1)),
          pattern_(pattern),
          moments_(moments),
          placePartRead_(placePartRead)
    {
    }

    bool Done() const { return done_; }
    bool SawText() const { return sawText_; }

    // The readers take turns at a stream: one at a time, in order.
    static constexpr bool kSideBySide = false;
    void Added(std::size_t /*sequence*/) {}

    // Fills the next chunk; a read failure is kept in the chunk, which then
    // ends the text.
    void Fill(Chunk& chunk, std::size_t /*sequence*/)
    {
        chunk.last = false;
        chunk.readError = nullptr;
        chunk.mergeMomentsInto = moments_;
        chunk.placePartRead = placePartRead_;
        chunk.mapped = nullptr;
        chunk.start = 0;
        try {
            FillLines(chunk);
        } catch (...) {
            chunk.readError = std::current_exception();
            chunk.last = true;
            done_ = true;
        }
        sawText_ = sawText_ || chunk.size > 0;
    }

private:
    void FillLines(Chunk& chunk)
    {
        const std::size_t wanted = carry_.size() + chunkBytes_;
        chunk.bytes.resize(std::max(chunk.bytes.size(), wanted));
        std::copy(carry_.begin(), carry_.end(), chunk.bytes.begin());
        chunk.size = carry_.size();
        carry_.clear();
        if (chunk.size >= chunkBytes_ &&
            FindBreak(chunk.bytes.data(), chunk.bytes.data() + chunk.size) == chunk.bytes.data() + chunk.size) {
            ReadLongLine(chunk);  // the line a read left over is longer than a chunk
            return;
        }
        if (ReadUntilFull(chunk, wanted)) {
            chunk.last = true;
            done_ = true;
            return;
        }
        const char* const begin = chunk.bytes.data();
        const char* p = begin + chunk.size;
        while (p != begin && p[-1] != kCr && p[-1] != kLf) {
            --p;
        }
        if (p == begin) {
            ReadLongLine(chunk);  // one line fills the chunk
            return;
        }
        carry_.assign(p, begin + chunk.size);
        chunk.size = static_cast<std::size_t>(p - begin);
    }

    // The chunk holds the start of a line without its end: the rest is read
    // through the same bytes, and the chunk then holds the line's numbers.
    void ReadLongLine(Chunk& chunk)
    {
        LongLineMatcher matcher(pattern_);
        matcher.Feed(chunk.bytes.data(), chunk.bytes.data() + chunk.size);
        std::string lineBreak;
        for (;;) {
            chunk.size = 0;
            const bool atEnd = ReadUntilFull(chunk, chunkBytes_);
            const char* const begin = chunk.bytes.data();
            const char* const end = begin + chunk.size;
            const char* const stop = FindBreak(begin, end);
            if (!matcher.Done()) {
                matcher.Feed(begin, stop);
            }
            if (stop != end) {
                lineBreak.assign(1, *stop);
                carry_.assign(stop + 1, end);  // the line ends at its break
                break;
            }
            if (atEnd) {
                chunk.last = true;
                done_ = true;
                break;
            }
        }
        // The line keeps its break, so that the chunk ends as the text does
        // there (a CR whose LF starts the next chunk is one line break).
        const std::string line = matcher.Finish() + lineBreak;
        chunk.bytes.resize(std::max(chunk.bytes.size(), line.size()));
        std::copy(line.begin(), line.end(), chunk.bytes.begin());
        chunk.size = line.size();
    }

    // Reads until the chunk holds `wanted` bytes; true at the end of the
    // text: the end of the source or its first zero byte, after which the
    // source is never read again.
    bool ReadUntilFull(Chunk& chunk, std::size_t wanted)
    {
        while (!ended_ && chunk.size < wanted) {
            char* const into = chunk.bytes.data() + chunk.size;
            const std::size_t got = source_.Read(into, wanted - chunk.size);
            if (got == 0) {
                ended_ = true;
            } else if (const void* zero = std::memchr(into, 0, got); zero != nullptr) {
                chunk.size += static_cast<std::size_t>(static_cast<const char*>(zero) - into);
                ended_ = true;
            } else {
                chunk.size += got;
            }
        }
        return ended_;
    }

    ByteSource& source_;
    std::size_t chunkBytes_;
    ListPattern pattern_;
    PointMoments* moments_;
    bool placePartRead_;
    std::vector<char> carry_;
    bool ended_ = false;
    bool done_ = false;
    bool sawText_ = false;
};

// Reads a file's chunks side by side, each from its own place in the file:
// chunk k holds the lines that start among the bytes [k * C, (k + 1) * C),
// C the chunk size, each to its end. A chunk reads a little beyond its span
// to end its last line; a line longer than that is read on as it streams
// by, as ChunkReader does. So no chunk waits for the one before it, and the
// lines, taken chunk by chunk in order, are those the file holds in order.
class PlacedReader {
public:
    PlacedReader(ByteSource& source, std::size_t chunkBytes, ListPattern pattern, PointMoments* moments,
                 bool placePartRead)
        : source_(source),
          chunkBytes_(std::max<std::size_t>(chunkBytes, 1)),
          lookAhead_(std::max(chunkBytes_ / kLookAheadShare, kLeastLookAhead)),
          pattern_(pattern),
          moments_(moments),
          placePartRead_(placePartRead)
    {
    }

    static constexpr bool kSideBySide = true;

    // The chunks up to this one are added up: the text of their spans is
    // not needed again.
    void Added(std::size_t sequence)
    {
        source_.DoneWithMapped((static_cast<std::uint64_t>(sequence) + 1) * chunkBytes_);
    }

    // True once a chunk was found to end the text: those after it hold none.
    bool Done() const { return done_.load(std::memory_order_relaxed); }
    bool SawText() const { return sawText_; }

    // Fills chunk `sequence`; safe on several threads at once, each with
    // its own chunk. A read failure is kept in the chunk, which then ends
    // the text.
    void Fill(Chunk& chunk, std::size_t sequence)
    {
        chunk.last = false;
        chunk.readError = nullptr;
        chunk.mergeMomentsInto = moments_;
        chunk.placePartRead = placePartRead_;
        chunk.mapped = nullptr;
        chunk.start = 0;
        chunk.size = 0;
        try {
            FillSpan(chunk, static_cast<std::uint64_t>(sequence) * chunkBytes_);
        } catch (...) {
            chunk.readError = std::current_exception();
            chunk.last = true;
        }
        if (chunk.last) {
            done_.store(true, std::memory_order_relaxed);
        }
        if (sequence == 0) {
            sawText_ = chunk.size > 0;
        }
    }

private:
    // The bytes read past a span to end its last line: lines are short, so a
    // sixteenth of a chunk ends nearly every one.
    static constexpr std::size_t kLookAheadShare = 16;
    static constexpr std::size_t kLeastLookAhead = 64;

    static bool IsBreak(char c) { return c == kCr || c == kLf; }

    // The text among `got` bytes, which end it where `atEnd`: it also ends
    // at the first zero byte.
    static std::pair<std::size_t, bool> TextBeforeZero(const char* bytes, std::size_t got, bool atEnd)
    {
        if (const void* zero = std::memchr(bytes, 0, got); zero != nullptr) {
            return {static_cast<std::size_t>(static_cast<const char*>(zero) - bytes), true};
        }
        return {got, atEnd};
    }

    // Reads from `offset` until `size` bytes or the end of the text (the
    // end of the source or its first zero byte); gives the bytes of text
    // and whether the text ends there.
    std::pair<std::size_t, bool> ReadText(std::uint64_t offset, char* into, std::size_t size)
    {
        std::size_t got = 0;
        bool atEnd = false;
        while (got < size && !atEnd) {
            const std::size_t n = source_.ReadAt(offset + got, into + got, size - got);
            atEnd = n == 0;
            got += n;
        }
        return TextBeforeZero(into, got, atEnd);
    }

    // The bytes from `offset` on, up to `size` or the end of the text, and
    // whether the text ends there: in place where the text is mapped, read
    // into the chunk otherwise.
    struct Span {
        const char* begin;
        std::size_t size;
        bool textEnds;
    };
    Span SpanBytes(Chunk& chunk, std::uint64_t offset, std::size_t size)
    {
        const std::string_view mapped = source_.Mapped();
        if (mapped.empty()) {
            chunk.bytes.resize(std::max(chunk.bytes.size(), size));
            const auto [got, textEnds] = ReadText(offset, chunk.bytes.data(), size);
            return {chunk.bytes.data(), got, textEnds};
        }
        const std::size_t at = std::min<std::uint64_t>(offset, mapped.size());
        const char* const begin = mapped.data() + at;
        const std::size_t got = std::min(size, mapped.size() - at);
        chunk.mapped = begin;
        const auto [text, textEnds] = TextBeforeZero(begin, got, at + got == mapped.size());
        return {begin, text, textEnds};
    }

    void FillSpan(Chunk& chunk, std::uint64_t from)
    {
        // One byte before the span says whether a line starts at its first.
        const std::size_t lead = from == 0 ? 0 : 1;
        const std::size_t wanted = lead + chunkBytes_ + lookAhead_;
        const auto [begin, got, textEnds] = SpanBytes(chunk, from - lead, wanted);
        const char* const end = begin + got;
        const char* const spanLast = begin + lead + chunkBytes_ - 1;  // the span's last byte
        // The first line that starts within the span: after the first break
        // from the byte before it on, that break before the span's last byte.
        const char* first = begin;
        if (lead != 0) {
            const char* const stop = std::min(spanLast, end);
            first = FindBreak(begin, stop);
            if (first == stop) {
                chunk.last = textEnds && end <= spanLast + 1;  // no line starts here
                return;
            }
            ++first;
        }
        // The last line runs to the first break from the span's last byte on.
        const char* const lastBreak = spanLast < end ? FindBreak(spanLast, end) : end;
        if (lastBreak != end || textEnds) {
            const char* const stop = lastBreak == end ? end : lastBreak + 1;
            chunk.start = static_cast<std::size_t>(first - begin);
            chunk.size = static_cast<std::size_t>(stop - first);
            chunk.last = textEnds && stop == end;
            return;
        }
        // The last line goes on past what was read: the lines before it
        // stay, and it is read on from the file as it streams by.
        const char* lineStart = spanLast;
        while (lineStart != first && !IsBreak(lineStart[-1])) {
            --lineStart;
        }
        const auto whole = static_cast<std::size_t>(lineStart - first);
        chunk.bytes.resize(std::max(chunk.bytes.size(), wanted));
        char* const own = chunk.bytes.data();
        std::memmove(own, first, whole);  // from the mapping, or within the chunk: before the long line
        chunk.mapped = nullptr;
        LongLineMatcher matcher(pattern_);
        matcher.Feed(lineStart, end);
        std::uint64_t at = from - lead + got;
        char* const room = own + whole;
        const std::size_t roomBytes = wanted - whole;  // at least the look-ahead
        std::string lineBreak;
        for (;;) {
            const auto [n, ends] = ReadText(at, room, roomBytes);
            at += n;
            const char* const stop = FindBreak(room, room + n);
            if (!matcher.Done()) {
                matcher.Feed(room, stop);
            }
            if (stop != room + n) {
                lineBreak.assign(1, *stop);
                break;  // the line ends at its break; what follows is the next chunk's
            }
            if (ends) {
                chunk.last = true;
                break;
            }
        }
        const std::string line = matcher.Finish() + lineBreak;  // its break kept, as ChunkReader does
        chunk.bytes.resize(std::max(chunk.bytes.size(), whole + line.size()));
        std::copy(line.begin(), line.end(), chunk.bytes.begin() + static_cast<std::ptrdiff_t>(whole));
        chunk.size = whole + line.size();
    }

    ByteSource& source_;
    std::size_t chunkBytes_;
    std::size_t lookAhead_;
    ListPattern pattern_;
    PointMoments* moments_;
    bool placePartRead_;
    std::atomic<bool> done_{false};
    bool sawText_ = false;
};

// The numbers of the part-read lines, from 1 counting every line, as the
// chunks come in order. A CR LF pair may be cut between two chunks: it is
// one line break all the same.
class PartReadNumbering {
public:
    explicit PartReadNumbering(std::vector<std::uint64_t>* into) : into_(into) {}

    void Add(const Chunk& chunk)
    {
        if (into_ == nullptr || chunk.size == 0) {
            return;
        }
        const char* const text = chunk.Text();
        const std::uint64_t pairCut = afterCr_ && text[0] == kLf ? 1 : 0;
        for (const std::uint64_t at : chunk.partReadAt) {
            into_->push_back(linesBefore_ + at - pairCut + 1);
        }
        linesBefore_ += chunk.breaks - pairCut;
        afterCr_ = text[chunk.size - 1] == kCr;
    }

private:
    std::vector<std::uint64_t>* into_;
    std::uint64_t linesBefore_ = 0;
    bool afterCr_ = false;
};

template <typename Sums>
void AddChunk(Chunk& chunk, Sums& sums, ListReadStats& stats, PartReadNumbering& numbering, bool firstLaneOnly = false)
{
    if (firstLaneOnly) {
        sums.AddLane(0, chunk.View(), chunk.lines);
    } else {
        sums.Add(chunk.View(), chunk.lines);
    }
    stats.linesTakingPart += chunk.lines;
    stats.partReadLines += chunk.partRead;
    if (chunk.readError) {
        std::rethrow_exception(chunk.readError);
    }
    numbering.Add(chunk);
    if (chunk.mergeMomentsInto != nullptr) {
        chunk.mergeMomentsInto->Merge(chunk.moments);
    }
}

// Reads and adds up the chunks from the one already filled on.
template <typename Reader, typename Sums>
void ReadOnThisThread(Reader& reader, Chunk& chunk, ListPattern pattern, Sums& sums, ListReadStats& stats,
                      PartReadNumbering& numbering)
{
    for (std::size_t sequence = 1;; ++sequence) {
        ParseChunk(chunk, pattern, kTakesExactParts<Sums>);
        AddChunk(chunk, sums, stats, numbering);
        reader.Added(sequence - 1);
        if (reader.Done()) {
            return;
        }
        reader.Fill(chunk, sequence);
    }
}

// Readers take turns at the source, each filling the next chunk in order,
// then read their chunk's lines at the same time; the calling thread adds
// the chunks up in order. A ring of chunks bounds what is in flight: a
// reader waits for its chunk until the sums are done with the one before.
template <typename Reader, typename Sums>
class ParallelReading {
public:
    // Goes on from the text's first chunk, filled on the calling thread.
    ParallelReading(Reader& reader, ListPattern pattern, unsigned threads, Chunk first)
        : reader_(reader),
          pattern_(pattern),
          ring_(kChunksPerReader * threads + kSpareChunks),
          state_(ring_.size(), State::Free),
          lanesDone_(ring_.size(), 0),
          slotTurn_(ring_.size()),
          wasRead_(ring_.size()),
          wasFreed_(ring_.size())
    {
        ring_[0] = std::move(first);
        ParseChunk(ring_[0], pattern_, kTakesExactParts<Sums>);
        ring_[0].sequence = 0;
        state_[0] = State::Read;
        for (std::size_t slot = 0; slot < ring_.size(); ++slot) {
            slotTurn_[slot] = slot == 0 ? ring_.size() : slot;
        }
        next_ = 1;
        workers_.reserve(threads);
        for (unsigned i = 0; i < threads; ++i) {
            try {
                workers_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                // The system gives no more threads: those started read it all.
                if (workers_.empty()) {
                    throw;
                }
                break;
            }
        }
    }
    ParallelReading(const ParallelReading&) = delete;
    ParallelReading& operator=(const ParallelReading&) = delete;
    ~ParallelReading()
    {
        {
            const std::lock_guard lock(stateMutex_);
            cancelled_ = true;
        }
        NotifyEveryone();
        for (std::thread& worker : workers_) {
            worker.join();
        }
    }

    // Lane 0 runs here and raises every fault and read failure in its turn;
    // the other lanes run beside it and keep theirs in the sums.
    void AddUp(Sums& sums, ListReadStats& stats, PartReadNumbering& numbering)
    {
        // Every lane is needed, so a lane that cannot start ends the reading;
        // those started are cancelled and joined on the way out.
        std::vector<std::thread> lanes;
        lanes.reserve(Sums::kLanes - 1);
        const JoinOnExit joined{lanes, *this};
        for (int lane = 1; lane < Sums::kLanes; ++lane) {
            lanes.emplace_back([this, &sums, lane] { AddLane(sums, lane); });
        }
        for (std::size_t sequence = 0;; ++sequence) {
            const std::size_t slot = sequence % ring_.size();
            if (!WaitUntilRead(sequence)) {
                return;
            }
            Chunk& chunk = ring_[slot];
            const bool last = chunk.last;
            AddChunk(chunk, sums, stats, numbering, true);
            if (last) {
                return;
            }
            LaneDone(slot);
        }
    }

private:
    // Free: the sums are done with it; Reading: a reader fills it and reads
    // its lines; Read: its lines wait to be added.
    enum class State { Free, Reading, Read };
    // Two chunks per reader, so that a reader finds a free chunk while the
    // lanes are still adding up the ones before, and beyond those: one being
    // added up, the rest waiting. On a loaded machine a lane that loses its
    // core for a moment would otherwise stop every reader.
    static constexpr std::size_t kChunksPerReader = 2;
    static constexpr std::size_t kSpareChunks = 4;

    // Ends the other lanes however lane 0 ends: at the last chunk they end
    // by themselves, after a fault they are cancelled.
    struct JoinOnExit {
        std::vector<std::thread>& lanes;
        ParallelReading& reading;
        JoinOnExit(std::vector<std::thread>& threads, ParallelReading& owner) : lanes(threads), reading(owner) {}
        JoinOnExit(const JoinOnExit&) = delete;
        JoinOnExit& operator=(const JoinOnExit&) = delete;
        ~JoinOnExit()
        {
            if (std::uncaught_exceptions() > 0) {
                reading.Cancel();
            }
            for (std::thread& lane : lanes) {
                lane.join();
            }
        }
    };

    void Cancel()
    {
        {
            const std::lock_guard lock(stateMutex_);
            cancelled_ = true;
        }
        NotifyEveryone();
    }

    void NotifyEveryone()
    {
        for (std::size_t slot = 0; slot < ring_.size(); ++slot) {
            wasRead_[slot].notify_all();
            wasFreed_[slot].notify_all();
        }
    }

    // Waits until the chunk of that place in the sequence is read; false
    // when the reading was cancelled. A lane ahead of another may find the
    // slot still holding the chunk before.
    bool WaitUntilRead(std::size_t sequence)
    {
        const std::size_t slot = sequence % ring_.size();
        const auto ready = [&] { return state_[slot] == State::Read && ring_[slot].sequence == sequence; };
        std::unique_lock lock(stateMutex_);
        wasRead_[slot].wait(lock, [&] { return ready() || cancelled_; });
        return !cancelled_;
    }

    // A chunk is free for the readers once every lane has added it.
    void LaneDone(std::size_t slot)
    {
        {
            const std::lock_guard lock(stateMutex_);
            if (++lanesDone_[slot] < Sums::kLanes) {
                return;
            }
            lanesDone_[slot] = 0;
            state_[slot] = State::Free;
        }
        wasFreed_[slot].notify_all();
    }

    void AddLane(Sums& sums, int lane)
    {
        for (std::size_t sequence = 0;; ++sequence) {
            const std::size_t slot = sequence % ring_.size();
            if (!WaitUntilRead(sequence)) {
                return;
            }
            Chunk& chunk = ring_[slot];
            const bool last = chunk.last;
            sums.AddLane(lane, chunk.View(), chunk.lines);
            if (last) {
                return;
            }
            LaneDone(slot);
        }
    }

    void Work()
    {
        for (;;) {
            std::unique_lock turn(readMutex_, std::defer_lock);
            if constexpr (!Reader::kSideBySide) {
                turn.lock();
            }
            if (reader_.Done()) {
                return;
            }
            const std::size_t sequence = next_++;
            const std::size_t slot = sequence % ring_.size();
            {
                // Readers side by side may reach a slot out of turn: each
                // waits for the chunk a round before its own to be added.
                std::unique_lock lock(stateMutex_);
                wasFreed_[slot].wait(
                    lock, [&] { return (state_[slot] == State::Free && slotTurn_[slot] == sequence) || cancelled_; });
                if (cancelled_) {
                    return;
                }
                state_[slot] = State::Reading;
                slotTurn_[slot] = sequence + ring_.size();
            }
            // The chunk a round before this one is added up. Its text is let
            // go here, on a reader: the adding thread is the one the others
            // wait for, and letting pages go costs it most.
            if (sequence >= ring_.size()) {
                reader_.Added(sequence - ring_.size());
            }
            Chunk& chunk = ring_[slot];
            reader_.Fill(chunk, sequence);
            chunk.sequence = sequence;
            if (turn.owns_lock()) {
                turn.unlock();
            }
            try {
                ParseChunk(chunk, pattern_, kTakesExactParts<Sums>);
            } catch (...) {
                chunk.readError = std::current_exception();  // memory for the numbers ran short
            }
            {
                const std::lock_guard lock(stateMutex_);
                state_[slot] = State::Read;
            }
            wasRead_[slot].notify_all();
        }
    }

    Reader& reader_;
    ListPattern pattern_;
    std::vector<Chunk> ring_;
    std::vector<State> state_;
    std::vector<int> lanesDone_;
    std::vector<std::size_t> slotTurn_;  // the sequence each slot takes next
    std::atomic<std::size_t> next_ = 0;
    bool cancelled_ = false;
    std::mutex readMutex_;
    std::mutex stateMutex_;
    // One pair a slot, so that a hand-over wakes only the threads waiting
    // for that slot: with every thread on one, each chunk woke them all.
    std::vector<std::condition_variable> wasRead_;
    std::vector<std::condition_variable> wasFreed_;
    std::vector<std::thread> workers_;
};

// The summing lanes beyond the calling thread's are busy threads too: where
// the readers would take every core, they leave the lanes theirs.
template <typename Sums>
unsigned ReadersBeside(unsigned threads)
{
    constexpr unsigned kLaneThreads = Sums::kLanes - 1;
    const unsigned cores = std::max(std::thread::hardware_concurrency(), 1U);
    if (kLaneThreads == 0 || threads + kLaneThreads <= cores) {
        return threads;
    }
    return std::max(std::min(threads, cores > kLaneThreads ? cores - kLaneThreads : 1U), 1U);
}

template <typename Reader, typename Sums>
bool ReadChunks(Reader& reader, const ListReadOptions& options, ListPattern pattern, Sums& sums, ListReadStats& stats)
{
    const unsigned threads = ThreadsFor(options.threads);
    PartReadNumbering numbering(options.partReadLineNumbers);
    Chunk first;
    reader.Fill(first, 0);
    // A text that ends within its first chunk, like most of many small files
    // in one call, is read on this thread: starting threads for it would
    // cost more than reading it.
    if (threads == 1 || reader.Done()) {
        ReadOnThisThread(reader, first, pattern, sums, stats, numbering);
    } else {
        ParallelReading<Reader, Sums> reading(reader, pattern, ReadersBeside<Sums>(threads), std::move(first));
        reading.AddUp(sums, stats, numbering);
    }
    return reader.SawText();
}

// Gives false when the text was empty.
template <typename Sums>
bool StreamList(ByteSource& source, const ListReadOptions& options, ListPattern pattern, Sums& sums,
                ListReadStats& stats)
{
    stats = ListReadStats{};
    if (options.inertia != nullptr) {
        *options.inertia = PointMoments{};
    }
    PointMoments* const moments = pattern == ListPattern::PointMass ? options.inertia : nullptr;
    const bool placePartRead = options.partReadLineNumbers != nullptr;
    if (placePartRead) {
        options.partReadLineNumbers->clear();
    }
    if (source.ReadsAnywhere()) {
        PlacedReader reader(source, options.chunkBytes, pattern, moments, placePartRead);
        const bool sawText = ReadChunks(reader, options, pattern, sums, stats);
        source.CheckMapped();
        return sawText;
    }
    ChunkReader reader(source, options.chunkBytes, pattern, moments, placePartRead);
    return ReadChunks(reader, options, pattern, sums, stats);
}

template <typename Sums>
ListFailure StreamTorques(ByteSource& source, const ListReadOptions& options, DintSumRecord& record,
                          ListReadStats& stats)
{
    record = DintSumRecord{};
    Sums sums;
    if (!StreamList(source, options, ListPattern::Torque, sums, stats)) {
        return ListFailure::NoLines;
    }
    sums.Finish(record);
    return ListFailure::None;
}

template <typename Sums>
ListFailure StreamPointMasses(ByteSource& source, const ListReadOptions& options, CentroidRecord& record,
                              ListReadStats& stats)
{
    record = CentroidRecord{};
    Sums sums(record);
    if (!StreamList(source, options, ListPattern::PointMass, sums, stats)) {
        record = CentroidRecord{};
        return ListFailure::NoLines;
    }
    sums.Finish();
    return ListFailure::None;
}

}  // namespace

ListFailure StreamDintSum(ByteSource& source, const ListReadOptions& options, DintSumRecord& record,
                          ListReadStats& stats)
{
    return options.exact ? StreamTorques<ExactTorqueSum>(source, options, record, stats)
                         : StreamTorques<TorqueSum>(source, options, record, stats);
}

ListFailure StreamCentroid(ByteSource& source, const ListReadOptions& options, CentroidRecord& record,
                           ListReadStats& stats)
{
    return options.exact ? StreamPointMasses<ExactCentroidSums>(source, options, record, stats)
                         : StreamPointMasses<CentroidSums>(source, options, record, stats);
}

}  // namespace orvikal
