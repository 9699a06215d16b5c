// Any file bytes: the chunked reading, cut at chunk sizes and read sizes the
// input's first bytes pick, on one to three threads, gives exactly what the
// window gives after loading the same bytes (the whole-text reader): the
// same failure or fault, the same record bits, the same count of lines read
// in part. The in-memory parallel reading of the loaded text agrees too.
#include "calc/files/list_load.h"
#include "calc/files/list_source.h"
#include "calc/lists/list_readings.h"
#include "calc/lists/list_stream.h"
#include "calc/lists/text_readings.h"
#include "calc/number/errors.h"
#include "calc/testing/reference_readers.h"
#include "calc/testing/text_source.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace orvikal;

using BytesSource = test::TextSource;

struct Outcome {
    ListFailure failure = ListFailure::None;
    std::string fault;
    std::vector<std::uint64_t> record;
    std::uint64_t partRead = 0;
    bool operator==(const Outcome&) const = default;
};

std::vector<std::uint64_t> Bits(const DintSumRecord& r)
{
    return {std::bit_cast<std::uint64_t>(r.TotalJu), static_cast<std::uint64_t>(r.TotalJuItemCounter)};
}

std::vector<std::uint64_t> Bits(const CentroidRecord& r)
{
    return {std::bit_cast<std::uint64_t>(r.TotalM), std::bit_cast<std::uint64_t>(r.TotalX),
            std::bit_cast<std::uint64_t>(r.TotalY), std::bit_cast<std::uint64_t>(r.TotalZ),
            static_cast<std::uint64_t>(r.TotalCount)};
}

template <typename Record, typename Run>
Outcome Capture(Run run)
{
    Outcome outcome;
    Record record{};
    try {
        outcome.failure = run(record, outcome.partRead);
    } catch (const EMathError& e) {
        outcome.fault = e.Message();
        outcome.partRead = 0;
    }
    outcome.record = Bits(record);
    return outcome;
}

void Check(bool condition, const char* what, std::string_view bytes)
{
    if (!condition) {
        std::fprintf(stderr, "%s: [%.*s]\n", what, static_cast<int>(bytes.size()), bytes.data());
        std::abort();
    }
}

template <typename Record>
void Compare(std::string_view bytes, const std::string& loaded, ListPattern pattern,
             ListFailure (*whole)(const LineList&, Record&),
             ListFailure (*stream)(ByteSource&, const ListReadOptions&, Record&, ListReadStats&),
             ListFailure (*inMemory)(std::string_view, Record&, unsigned), const ListReadOptions& options,
             std::size_t piece)
{
    const LineList lines = ListLines(loaded);
    const Outcome expected = Capture<Record>([&](Record& record, std::uint64_t& partRead) {
        partRead = CountPartRead(lines, pattern);
        return whole(lines, record);
    });
    const auto streamed = [&](const ListReadOptions& how, std::size_t reads) {
        return Capture<Record>([&](Record& record, std::uint64_t& partRead) {
            BytesSource source(std::string(bytes), reads);
            ListReadStats stats;
            const ListFailure failure = stream(source, how, record, stats);
            partRead = stats.partReadLines;
            return failure;
        });
    };
    Check(streamed(options, piece) == expected, "the chunked reading differs from the whole text", bytes);
    // The exact sums merge in any order: any chunking on any threads gives
    // the bits of one chunk on one thread.
    ListReadOptions exact = options;
    exact.exact = true;
    Check(streamed(exact, piece) == streamed({1, kListChunkBytes, true}, bytes.size() + 1),
          "the exact sums differ between chunkings", bytes);
    Outcome parallel =
        Capture<Record>([&](Record& record, std::uint64_t&) { return inMemory(loaded, record, options.threads); });
    parallel.partRead = expected.partRead;
    Check(parallel == expected, "the parallel reading of the text differs from the line list", bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    // The first byte picks the chunk size and threads, the second the reads.
    const ListReadOptions options{static_cast<unsigned>(data[0] % 3) + 1, std::size_t{data[0] / 3U} % 64 + 1};
    const std::size_t piece = std::size_t{data[1]} % 32 + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

    std::string loaded;
    LineBreakNormaliser breaks;
    breaks.Append(loaded, bytes.data(), bytes.data() + bytes.size());
    breaks.Finish(loaded);

    Compare<DintSumRecord>(bytes, loaded, ListPattern::Torque, &DintSum, &StreamDintSum, &DintSumOfText, options,
                           piece);
    Compare<CentroidRecord>(bytes, loaded, ListPattern::PointMass, &Centroid, &StreamCentroid, &CentroidOfText, options,
                            piece);
    return 0;
}
