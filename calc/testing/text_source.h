// A list's bytes from memory as the streamed readings take them: in pieces
// of at most `piece` bytes a read, as a pipe hands them over, and either in
// turn or from any place, as a file is read side by side, or in place, as a
// mapped file is.
#pragma once

#include "calc/lists/list_stream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace orvikal::test {

enum class Reads { InTurn, Anywhere, InPlace };

class TextSource final : public ByteSource {
public:
    explicit TextSource(std::string text, std::size_t piece = std::size_t{1} << 20, Reads reads = Reads::InTurn)
        : text_(std::move(text)), piece_(std::max<std::size_t>(piece, 1)), reads_(reads)
    {
    }
    std::size_t Read(char* buffer, std::size_t size) override
    {
        const std::size_t n = ReadAt(at_, buffer, size);
        at_ += n;
        return n;
    }
    bool ReadsAnywhere() const override { return reads_ != Reads::InTurn; }
    std::string_view Mapped() const override
    {
        return reads_ == Reads::InPlace ? std::string_view(text_) : std::string_view();
    }
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override
    {
        const std::size_t from = std::min<std::size_t>(offset, text_.size());
        const std::size_t n = std::min({size, piece_, text_.size() - from});
        std::copy_n(text_.data() + from, n, buffer);
        return n;
    }

private:
    std::string text_;
    std::size_t piece_;
    Reads reads_;
    std::size_t at_ = 0;
};

}  // namespace orvikal::test
