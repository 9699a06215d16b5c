#include "calc/list_stream.h"

#include "calc/byte_scan.h"
#include "calc/errors.h"
#include "calc/file_descriptor.h"
#include "calc/list_file.h"
#include "calc/number_text.h"
#include "calc/parallel_for.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace orvikal {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

unsigned ThreadsFor(unsigned asked)
{
    return std::clamp(asked == 0 ? AvailableCores() : asked, 1U, kMaxListThreads);
}

// --- Line rules --------------------------------------------------------------

// The first CR or LF from p on, or end.
const char* FindBreak(const char* p, const char* end)
{
    return FindLowByte(p, end, [](char c) { return c == kCr || c == kLf; });
}

// The lines of a piece of a file that take part: every CR and every LF ends
// a line, so a CR LF pair leaves an empty piece between its two bytes, which
// takes no part, like any empty line. A multi-byte character never holds a
// CR or an LF byte, so it always lies whole within one line.
template <typename OnLine>
void ForEachFileLine(const char* p, const char* end, OnLine onLine)
{
    while (p != end) {
        const char* const stop = FindBreak(p, end);
        if (stop != p) {
            onLine(std::string_view(p, static_cast<std::size_t>(stop - p)));
        }
        if (stop == end) {
            return;
        }
        p = stop + 1;
    }
}

// The lines of a piece of a list text, as ListLines cuts them: at each LF, a
// CR just before it dropped. `onLine` gets every line, empty or not.
template <typename OnLine>
void ForEachTextLine(std::string_view piece, OnLine onLine)
{
    const char* p = piece.data();
    const char* const end = p + piece.size();
    while (p != end) {
        const auto* lf = static_cast<const char*>(std::memchr(p, kLf, static_cast<std::size_t>(end - p)));
        if (lf == nullptr) {
            onLine(std::string_view(p, static_cast<std::size_t>(end - p)));
            return;
        }
        const char* const lineEnd = lf > p && lf[-1] == kCr ? lf - 1 : lf;
        onLine(std::string_view(p, static_cast<std::size_t>(lineEnd - p)));
        p = lf + 1;
    }
}

// --- Sums, in line order on one thread ----------------------------------------

// The numbers of the lines that took part, one column per pattern number.
// The products of mass and coordinate may come along, worked out while the
// lines were read; without them the sums work them out.
struct Columns {
    std::array<double*, kMaxNumbersPerLine> column{};
    std::array<const Working*, 3> products{};
};

class TorqueSum {
public:
    // One running sum: one thread adds it up.
    static constexpr int kLanes = 1;
    void AddLane(int /*lane*/, const Columns& c, std::size_t lines) { Add(c, lines); }

    void Add(const Columns& c, std::size_t lines)
    {
        const double* const torques = c.column[0];
        for (std::size_t i = 0; i < lines; ++i) {
            StoreQuantity(sum_, orvikal::Add(torques[i], sum_));
        }
        count_ += lines;
    }

    void Finish(DintSumRecord& record) const
    {
        record.TotalJuItemCounter = static_cast<std::int32_t>(count_);
        record.TotalJu = sum_;
    }

private:
    double sum_ = 0.0;
    std::uint64_t count_ = 0;
};

// The total mass runs ahead of the weighted sums: Centroid adds every mass
// before the first product, so a fault of the total mass anywhere in the list
// wins over a fault of a weighted sum earlier in it. A weighted-sum fault is
// kept until the masses are all added, then raised. Of several, the one
// Centroid meets first is raised: the earliest line, x before y before z.
class CentroidSums {
public:
    explicit CentroidSums(CentroidRecord& record) : record_(record) {}

    // The four sums run side by side, one line at a time, so that one
    // thread keeps up with the readers of several cores.
    void Add(const Columns& c, std::size_t lines)
    {
        const double* const m = c.column[3];
        for (std::size_t i = 0; i < lines; ++i) {
            StoreQuantity(record_.TotalM, orvikal::Add(m[i], record_.TotalM));
            if (!weightedFault_) {
                weightedFault_ = !AddProduct(0, c, i) || !AddProduct(1, c, i) || !AddProduct(2, c, i);
            }
        }
        count_ += lines;
        for (Axis& axis : axes_) {
            axis.lines += lines;
        }
    }

    // With readers on every core one thread cannot keep up with all four
    // sums: the total mass (lane 0, whose fault is raised at once) and each
    // weighted sum (lanes 1 to 3, whose faults wait) then run on threads of
    // their own.
    static constexpr int kLanes = 4;
    void AddLane(int lane, const Columns& c, std::size_t lines)
    {
        if (lane == 0) {
            const double* const m = c.column[3];
            for (std::size_t i = 0; i < lines; ++i) {
                StoreQuantity(record_.TotalM, orvikal::Add(m[i], record_.TotalM));
            }
            count_ += lines;
            return;
        }
        const auto axis = static_cast<std::size_t>(lane - 1);
        for (std::size_t i = 0; i < lines && !axes_[axis].fault; ++i) {
            AddProduct(axis, c, i);
        }
        axes_[axis].lines += lines;
    }

    void Finish()
    {
        record_.TotalCount = static_cast<std::int32_t>(count_);
        const Axis* first = nullptr;
        for (const Axis& axis : axes_) {
            if (axis.fault && (first == nullptr || axis.faultLine < first->faultLine)) {
                first = &axis;
            }
        }
        if (first != nullptr) {
            std::rethrow_exception(first->fault);
        }
        // A fault in any quotient leaves all three results at zero.
        std::array<double, kAxes> quotients{};
        for (std::size_t axis = 0; axis < kAxes; ++axis) {
            StoreQuantity(quotients[axis], Divide(axes_[axis].sum, record_.TotalM));
        }
        record_.TotalX = quotients[0];
        record_.TotalY = quotients[1];
        record_.TotalZ = quotients[2];
    }

private:
    static constexpr std::size_t kAxes = 3;
    static constexpr std::size_t kCacheLine = 64;

    // One weighted sum, on a cache line of its own: its lane writes it at
    // every line.
    struct alignas(kCacheLine) Axis {
        double sum = 0.0;
        std::uint64_t lines = 0;  // added before the current chunk
        std::uint64_t faultLine = 0;
        std::exception_ptr fault;
    };

    // Each product stays in working precision until it has been added.
    // False once the weighted sum has faulted.
    bool AddProduct(std::size_t axis, const Columns& c, std::size_t i)
    {
        Axis& a = axes_[axis];
        try {
            const Working product =
                c.products[axis] != nullptr ? c.products[axis][i] : Multiply(c.column[3][i], c.column[axis][i]);
            StoreQuantity(a.sum, orvikal::Add(product, a.sum));
            return true;
        } catch (const EMathError&) {
            a.fault = std::current_exception();
            a.faultLine = a.lines + i;
            return false;
        }
    }

    CentroidRecord& record_;
    std::uint64_t count_ = 0;
    bool weightedFault_ = false;
    std::array<Axis, kAxes> axes_{};
};

// --- A file's bytes, chunk by chunk -----------------------------------------------

// One chunk of whole lines, and what its lines yielded.
struct Chunk {
    std::vector<char> bytes;
    std::size_t size = 0;
    bool last = false;         // the text ends with this chunk
    std::size_t sequence = 0;  // its place among the chunks
    std::exception_ptr readError;

    std::array<std::vector<double>, kMaxNumbersPerLine> numbers;
    std::array<std::vector<Working>, 3> products;
    bool hasProducts = false;
    std::size_t lines = 0;  // lines that took part
    std::uint64_t partRead = 0;

    Columns View()
    {
        Columns c;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            c.column[i] = numbers[i].data();
        }
        for (std::size_t i = 0; i < products.size() && hasProducts; ++i) {
            c.products[i] = products[i].data();
        }
        return c;
    }
};

// The products of a point-mass chunk, worked out by its reader. A product
// that faults is left to the sums, which raise its fault in its turn.
void MultiplyChunk(Chunk& chunk)
{
    const std::vector<double>& m = chunk.numbers[3];
    chunk.hasProducts = false;
    for (std::size_t axis = 0; axis < chunk.products.size(); ++axis) {
        const std::vector<double>& coordinate = chunk.numbers[axis];
        std::vector<Working>& products = chunk.products[axis];
        products.resize(chunk.lines);
        try {
            for (std::size_t i = 0; i < chunk.lines; ++i) {
                products[i] = Multiply(m[i], coordinate[i]);
            }
        } catch (const EMathError&) {
            return;
        }
    }
    chunk.hasProducts = true;
}

// Readers beside the sums work out the products too, which takes that work
// off the threads that add up; on one thread it would only be done twice.
void ParseChunk(Chunk& chunk, ListPattern pattern, bool withProducts)
{
    const int wanted = PatternNumbers(pattern);
    for (int i = 0; i < wanted; ++i) {
        chunk.numbers[static_cast<std::size_t>(i)].clear();
    }
    chunk.partRead = 0;
    LineNumbers numbers;
    ForEachFileLine(chunk.bytes.data(), chunk.bytes.data() + chunk.size, [&](std::string_view line) {
        const int got = MatchLine(line, pattern, numbers);
        chunk.partRead += got < wanted ? 1 : 0;
        for (int i = 0; i < wanted; ++i) {
            chunk.numbers[static_cast<std::size_t>(i)].push_back(numbers[static_cast<std::size_t>(i)]);
        }
    });
    chunk.lines = chunk.numbers[0].size();
    chunk.hasProducts = false;
    if (withProducts && pattern == ListPattern::PointMass) {
        MultiplyChunk(chunk);
    }
}

// Cuts a source's bytes into chunks that end at a line break. The piece of a
// line that a read leaves over is carried to the front of the next chunk; a
// line longer than a chunk makes its chunk grow until the line is whole.
class ChunkReader {
public:
    ChunkReader(ByteSource& source, std::size_t chunkBytes)
        : source_(source), chunkBytes_(std::max<std::size_t>(chunkBytes, 1))
    {
    }

    bool Done() const { return done_; }
    bool SawText() const { return sawText_; }

    // Fills the chunk; a read failure is kept in the chunk, which then ends
    // the text.
    void Fill(Chunk& chunk)
    {
        chunk.last = false;
        chunk.readError = nullptr;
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
        chunk.bytes.resize(std::max(chunk.bytes.size(), carry_.size() + chunkBytes_));
        std::copy(carry_.begin(), carry_.end(), chunk.bytes.begin());
        chunk.size = carry_.size();
        carry_.clear();
        for (;;) {
            const bool atEnd = ReadUntilFull(chunk);
            if (atEnd) {
                chunk.last = true;
                done_ = true;
                return;
            }
            const char* const begin = chunk.bytes.data();
            const char* p = begin + chunk.size;
            while (p != begin && p[-1] != kCr && p[-1] != kLf) {
                --p;
            }
            if (p != begin) {
                carry_.assign(p, begin + chunk.size);
                chunk.size = static_cast<std::size_t>(p - begin);
                return;
            }
            chunk.bytes.resize(chunk.bytes.size() * 2);  // one line fills the chunk
        }
    }

    // Reads until the chunk's bytes are full; true at the end of the text:
    // the end of the source or its first zero byte.
    bool ReadUntilFull(Chunk& chunk)
    {
        while (chunk.size < chunk.bytes.size()) {
            char* const into = chunk.bytes.data() + chunk.size;
            const std::size_t got = source_.Read(into, chunk.bytes.size() - chunk.size);
            if (got == 0) {
                return true;
            }
            if (const void* zero = std::memchr(into, 0, got); zero != nullptr) {
                chunk.size += static_cast<std::size_t>(static_cast<const char*>(zero) - into);
                return true;
            }
            chunk.size += got;
        }
        return false;
    }

    ByteSource& source_;
    std::size_t chunkBytes_;
    std::vector<char> carry_;
    bool done_ = false;
    bool sawText_ = false;
};

template <typename Sums>
void AddChunk(Chunk& chunk, Sums& sums, ListReadStats& stats, bool firstLaneOnly = false)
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
}

template <typename Sums>
void ReadOnOneThread(ChunkReader& reader, ListPattern pattern, Sums& sums, ListReadStats& stats)
{
    Chunk chunk;
    while (!reader.Done()) {
        reader.Fill(chunk);
        ParseChunk(chunk, pattern, false);
        AddChunk(chunk, sums, stats);
    }
}

// Readers take turns at the source, each filling the next chunk in order,
// then read their chunk's lines at the same time; the calling thread adds
// the chunks up in order. A ring of chunks bounds what is in flight: a
// reader waits for its chunk until the sums are done with the one before.
template <typename Sums>
class ParallelReading {
public:
    ParallelReading(ChunkReader& reader, ListPattern pattern, unsigned threads)
        : reader_(reader),
          pattern_(pattern),
          ring_(threads + kSpareChunks),
          state_(ring_.size(), State::Free),
          lanesDone_(ring_.size(), 0)
    {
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
        changed_.notify_all();
        for (std::thread& worker : workers_) {
            worker.join();
        }
    }

    // Lane 0 runs here and raises every fault and read failure in its turn;
    // the other lanes run beside it and keep theirs in the sums.
    void AddUp(Sums& sums, ListReadStats& stats)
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
            AddChunk(chunk, sums, stats, true);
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
    // Beyond one chunk per reader: one being added up, the rest waiting.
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
        changed_.notify_all();
    }

    // Waits until the chunk of that place in the sequence is read; false
    // when the reading was cancelled. A lane ahead of another may find the
    // slot still holding the chunk before.
    bool WaitUntilRead(std::size_t sequence)
    {
        const std::size_t slot = sequence % ring_.size();
        const auto ready = [&] { return state_[slot] == State::Read && ring_[slot].sequence == sequence; };
        std::unique_lock lock(stateMutex_);
        changed_.wait(lock, [&] { return ready() || cancelled_; });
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
        changed_.notify_all();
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
            std::unique_lock turn(readMutex_);
            if (reader_.Done()) {
                return;
            }
            const std::size_t sequence = next_++;
            const std::size_t slot = sequence % ring_.size();
            {
                std::unique_lock lock(stateMutex_);
                changed_.wait(lock, [&] { return state_[slot] == State::Free || cancelled_; });
                if (cancelled_) {
                    return;
                }
                state_[slot] = State::Reading;
            }
            Chunk& chunk = ring_[slot];
            reader_.Fill(chunk);
            chunk.sequence = sequence;
            turn.unlock();
            try {
                ParseChunk(chunk, pattern_, true);
            } catch (...) {
                chunk.readError = std::current_exception();  // memory for the numbers ran short
            }
            {
                const std::lock_guard lock(stateMutex_);
                state_[slot] = State::Read;
            }
            changed_.notify_all();
        }
    }

    ChunkReader& reader_;
    ListPattern pattern_;
    std::vector<Chunk> ring_;
    std::vector<State> state_;
    std::vector<int> lanesDone_;
    std::size_t next_ = 0;
    bool cancelled_ = false;
    std::mutex readMutex_;
    std::mutex stateMutex_;
    std::condition_variable changed_;
    std::vector<std::thread> workers_;
};

// Gives false when the text was empty.
template <typename Sums>
bool StreamList(ByteSource& source, const ListReadOptions& options, ListPattern pattern, Sums& sums,
                ListReadStats& stats)
{
    stats = ListReadStats{};
    ChunkReader reader(source, options.chunkBytes);
    const unsigned threads = ThreadsFor(options.threads);
    if (threads == 1) {
        ReadOnOneThread(reader, pattern, sums, stats);
    } else {
        ParallelReading<Sums> reading(reader, pattern, threads);
        reading.AddUp(sums, stats);
    }
    return reader.SawText();
}

// --- A list text in memory ------------------------------------------------------

// Below this a list is read on the calling thread alone: starting a thread
// costs more than reading the lines.
constexpr std::size_t kMinPieceBytes = std::size_t{64} * 1024;
constexpr unsigned kPiecesPerThread = 4;

struct TextPiece {
    std::string_view text;
    std::size_t lines = 0;       // every line, empty or not
    std::size_t takingPart = 0;  // the lines with at least one byte
    std::size_t firstSlot = 0;   // where its first taking-part line goes
    std::size_t partRead = 0;
};

// Pieces of whole lines: each but the last ends just after an LF.
std::vector<TextPiece> CutIntoPieces(std::string_view text, unsigned threads)
{
    const std::size_t wanted =
        std::clamp<std::size_t>(text.size() / kMinPieceBytes, 1, std::size_t{threads} * kPiecesPerThread);
    std::vector<TextPiece> pieces;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= wanted && start < text.size(); ++i) {
        std::size_t end = text.size();
        if (i < wanted) {
            const std::size_t target = std::max(start, text.size() / wanted * i);
            const std::size_t lf = text.find(kLf, target);
            end = lf == std::string_view::npos ? text.size() : lf + 1;
        }
        pieces.push_back(TextPiece{text.substr(start, end - start)});
        start = end;
    }
    return pieces;
}

void CountLines(TextPiece& piece)
{
    ForEachTextLine(piece.text, [&](std::string_view line) {
        ++piece.lines;
        piece.takingPart += line.empty() ? 0 : 1;
    });
}

// Reads the piece's taking-part lines into their slots and counts those
// read in part.
template <typename Store>
void ReadPieceInto(TextPiece& piece, ListPattern pattern, Store store)
{
    const int wanted = PatternNumbers(pattern);
    std::size_t slot = piece.firstSlot;
    LineNumbers numbers;
    ForEachTextLine(piece.text, [&](std::string_view line) {
        if (line.empty()) {
            return;
        }
        piece.partRead += MatchLine(line, pattern, numbers) < wanted ? 1 : 0;
        store(slot, numbers);
        ++slot;
    });
}

// A list text cut into pieces of whole lines, each counted on its own core,
// and where each piece's taking-part lines go among those of the whole text.
class PiecesOfText {
public:
    PiecesOfText(std::string_view text, unsigned threads)
        : threads_(ThreadsFor(threads)), pieces_(CutIntoPieces(text, threads_))
    {
        ForEachPart(pieces_.size(), threads_, [&](std::size_t i) { CountLines(pieces_[i]); });
        for (TextPiece& piece : pieces_) {
            piece.firstSlot = takingPart_;
            takingPart_ += piece.takingPart;
            lines_ += piece.lines;
        }
    }

    // Every line, empty or not; the lines with at least one byte.
    std::size_t Lines() const { return lines_; }
    std::size_t TakingPart() const { return takingPart_; }

    // Hands store(slot, numbers) every taking-part line's numbers, the pieces
    // on every core; gives how many lines were read in part.
    template <typename Store>
    std::size_t ReadInto(ListPattern pattern, Store store)
    {
        ForEachPart(pieces_.size(), threads_, [&](std::size_t i) { ReadPieceInto(pieces_[i], pattern, store); });
        std::size_t partRead = 0;
        for (const TextPiece& piece : pieces_) {
            partRead += piece.partRead;
        }
        return partRead;
    }

    // The pattern's numbers of every taking-part line into the columns.
    void ReadColumns(ListPattern pattern, const Columns& into)
    {
        const auto wanted = static_cast<std::size_t>(PatternNumbers(pattern));
        ReadInto(pattern, [&](std::size_t slot, const LineNumbers& numbers) {
            for (std::size_t i = 0; i < wanted; ++i) {
                into.column[i][slot] = numbers[i];
            }
        });
    }

private:
    unsigned threads_;
    std::vector<TextPiece> pieces_;
    std::size_t lines_ = 0;
    std::size_t takingPart_ = 0;
};

}  // namespace

unsigned AvailableCores()
{
    return std::max(std::thread::hardware_concurrency(), 1U);
}

// --- Sources ------------------------------------------------------------------

namespace {

// Standard input is read but never closed: it is not ours.
class FileSource final : public ByteSource {
public:
    FileSource(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    FileSource(FileDescriptor owned, std::string name)
        : fd_(owned.Get()), name_(std::move(name)), owned_(std::move(owned))
    {
    }

    std::size_t Read(char* buffer, std::size_t size) override
    {
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, size);
            if (got >= 0) {
                return static_cast<std::size_t>(got);
            }
            if (errno != EINTR) {
                ThrowCannotOpen(name_);
            }
        }
    }

private:
    int fd_;
    std::string name_;
    FileDescriptor owned_;
};

}  // namespace

std::unique_ptr<ByteSource> OpenListSource(const std::string& path)
{
    if (path == "-") {
        return std::make_unique<FileSource>(STDIN_FILENO, path);
    }
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0 || S_ISDIR(info.st_mode)) {
        ThrowCannotOpen(path);
    }
    if (S_ISREG(info.st_mode)) {
        ::posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    return std::make_unique<FileSource>(std::move(fd), path);
}

// --- The calculations ---------------------------------------------------------

ListFailure StreamDintSum(ByteSource& source, const ListReadOptions& options, DintSumRecord& record,
                          ListReadStats& stats)
{
    record = DintSumRecord{};
    TorqueSum sums;
    if (!StreamList(source, options, ListPattern::Torque, sums, stats)) {
        return ListFailure::NoLines;
    }
    sums.Finish(record);
    return ListFailure::None;
}

ListFailure StreamCentroid(ByteSource& source, const ListReadOptions& options, CentroidRecord& record,
                           ListReadStats& stats)
{
    record = CentroidRecord{};
    CentroidSums sums(record);
    if (!StreamList(source, options, ListPattern::PointMass, sums, stats)) {
        record = CentroidRecord{};
        return ListFailure::NoLines;
    }
    sums.Finish();
    return ListFailure::None;
}

ListFailure DintSumOfText(std::string_view text, DintSumRecord& record, unsigned threads)
{
    record = DintSumRecord{};
    PiecesOfText pieces(text, threads);
    const std::size_t n = pieces.Lines();
    if (n == 0) {
        return ListFailure::NoLines;
    }
    ScratchSequence torques;
    if (!torques.Obtain(n)) {
        return ListFailure::TorqueStorage;
    }
    Columns columns;
    columns.column[0] = torques.Data();
    pieces.ReadColumns(ListPattern::Torque, columns);
    TorqueSum sums;
    sums.Add(columns, pieces.TakingPart());
    sums.Finish(record);
    return ListFailure::None;
}

ListFailure CentroidOfText(std::string_view text, CentroidRecord& record, unsigned threads)
{
    record = CentroidRecord{};
    PiecesOfText pieces(text, threads);
    const std::size_t n = pieces.Lines();
    if (n == 0) {
        return ListFailure::NoLines;
    }
    ScratchSequence x;
    ScratchSequence y;
    ScratchSequence z;
    if (!x.Obtain(n)) {
        return ListFailure::XStorage;
    }
    if (!y.Obtain(n)) {
        return ListFailure::YStorage;
    }
    if (!z.Obtain(n)) {
        return ListFailure::ZStorage;
    }
    ScratchSequence m;
    if (!m.Obtain(n)) {
        return ListFailure::MassStorage;
    }
    const Columns columns{{x.Data(), y.Data(), z.Data(), m.Data()}};
    pieces.ReadColumns(ListPattern::PointMass, columns);
    CentroidSums sums(record);
    sums.Add(columns, pieces.TakingPart());
    sums.Finish();
    return ListFailure::None;
}

TorqueReadings ReadTorquesOfText(std::string_view text, unsigned threads)
{
    PiecesOfText pieces(text, threads);
    TorqueReadings readings;
    readings.torques.resize(pieces.TakingPart());
    readings.partRead = pieces.ReadInto(ListPattern::Torque,
                                        [&](std::size_t slot, const LineNumbers& n) { readings.torques[slot] = n[0]; });
    // The same steps as the torque sum, so its last running sum is the total.
    readings.runningSums.resize(readings.torques.size());
    double sum = 0.0;
    for (std::size_t i = 0; i < readings.torques.size(); ++i) {
        StoreQuantity(sum, Add(readings.torques[i], sum));
        readings.runningSums[i] = sum;
    }
    return readings;
}

PointMassReadings ReadPointMassesOfText(std::string_view text, unsigned threads)
{
    PiecesOfText pieces(text, threads);
    PointMassReadings readings;
    readings.points.resize(pieces.TakingPart());
    readings.partRead = pieces.ReadInto(ListPattern::PointMass, [&](std::size_t slot, const LineNumbers& n) {
        readings.points[slot] = {n[0], n[1], n[2], n[3]};
    });
    return readings;
}

}  // namespace orvikal
