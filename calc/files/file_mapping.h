// A plain file's bytes mapped for the streamed calculations to read in
// place, with no copy out of the page cache. Should another program cut the
// file short while it is read, the pages past its new end would end the
// process with SIGBUS; instead they read as zeros, where the text ends, and
// the mapping says it was cut short.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace orvikal {

class FileMapping {
public:
    // The bytes of `fd` from `start` to `end`, mapped; none where they
    // cannot be: the address space is limited (the reading threads' budget
    // is counted without mappings) or the system refuses.
    static std::unique_ptr<FileMapping> Map(int fd, std::uint64_t start, std::uint64_t end);

    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;
    ~FileMapping();

    std::string_view Text() const { return {text_, size_}; }
    // True once a page was found past the file's end.
    bool CutShort() const;
    // Lets the pages before `end` of the text leave the process's memory:
    // they stay in the page cache, and come back if touched. So a reading
    // keeps no more of a large file resident than it has in hand. Safe on
    // several threads at once.
    void Release(std::uint64_t end);

private:
    FileMapping(void* pages, std::size_t pagesSize, const char* text, std::size_t size, int slot);

    void* pages_;
    std::size_t pagesSize_;
    const char* text_;
    std::size_t size_;
    int slot_;                              // its place among the mappings the SIGBUS handler knows
    std::atomic<std::size_t> released_{0};  // the pages before this have been let go
};

}  // namespace orvikal
