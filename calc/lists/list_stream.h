// The two list calculations over list files of any size, streamed and read on
// every core.
//
// A stream's bytes are cut into chunks at line breaks as they arrive, a
// file's chunks are read side by side, each from its own place; the chunks
// are read in parallel (the numbers of each line), and the sums are added on
// one thread in line order, so every thread count gives the same bits. The load step's line rules apply, with no
// capacity limit and a few megabytes in flight.
#pragma once

#include "calc/lists/list_lines.h"
#include "calc/lists/list_results.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvikal {

class PointMoments;

// Bytes held per chunk of a streamed file: big enough that handing a chunk
// over costs nothing against reading it, small enough that every thread's
// chunks together stay within a few megabytes.
inline constexpr std::size_t kListChunkBytes = std::size_t{256} * 1024;

struct ListReadOptions {
    unsigned threads = 0;  // 0: every core
    std::size_t chunkBytes = kListChunkBytes;
    // The correctly rounded values of the exact sums (each product exact,
    // each result rounded once) instead of the window's running sums.
    bool exact = false;
    // When set, a centroid reading also gathers the moments of inertia of the
    // points here, each chunk's on the core that read it, merged in order.
    PointMoments* inertia = nullptr;
    // When set, the line numbers (from 1, counting every line) of the lines
    // read only in part are gathered here, in order.
    std::vector<std::uint64_t>* partReadLineNumbers = nullptr;
};

// What a reading saw besides its record.
struct ListReadStats {
    std::uint64_t linesTakingPart = 0;
    // Lines that took part but were read only in part (IsPartRead): fewer
    // numbers than the pattern asks, or an unread rest that looks like more.
    std::uint64_t partReadLines = 0;
};

// Where a list file's bytes come from (calc/files/list_source.h opens one).
class ByteSource {
public:
    ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;
    virtual ~ByteSource() = default;
    // Fills up to `size` bytes and gives how many; 0 at the end. Throws
    // EFOpenError when the bytes cannot be read.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;

    // True when ReadAt works: the bytes stay where they are (a file), so
    // that the readers need not take turns at the source.
    virtual bool ReadsAnywhere() const { return false; }
    // Fills up to `size` bytes from `offset` on and gives how many; 0 past
    // the end. Called from several threads at once; throws as Read does.
    virtual std::size_t ReadAt(std::uint64_t /*offset*/, char* /*buffer*/, std::size_t /*size*/) { return 0; }

    // The whole text, mapped, where the source reads anywhere and has it so:
    // the readers then read it in place. Empty otherwise.
    virtual std::string_view Mapped() const { return {}; }
    // The readers are done with the mapped text before `end`: its pages may
    // leave the process's memory, to come back from the file if touched.
    // Called from several threads at once.
    virtual void DoneWithMapped(std::uint64_t /*end*/) {}
    // Called once the reading is done: throws as Read does where the mapped
    // text was found to have changed under the reading.
    virtual void CheckMapped() const {}
};

// A file's lines as the load step gives them: cut at CR LF, a lone CR and a
// lone LF; the text ends before the first zero byte; no capacity limit. The
// record and the faults are those of the calculations over the loaded text.
// The only failure is an empty text (NoLines): nothing is kept per line, so
// no storage can run short. With options.exact the record holds the exact
// sums' results, the count and the part-read lines are the same, and a fault
// is raised only where a result itself faults.
ListFailure StreamDintSum(ByteSource& source, const ListReadOptions& options, DintSumRecord& record,
                          ListReadStats& stats);
ListFailure StreamCentroid(ByteSource& source, const ListReadOptions& options, CentroidRecord& record,
                           ListReadStats& stats);

}  // namespace orvikal
