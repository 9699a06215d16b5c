// A list box's text as the desktop's bytes, converted on every core: a
// million-line box takes longer to convert on one thread than its list takes
// to calculate on all of them.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

class QPlainTextEdit;

namespace orvikal::ui {

// The bytes of one conversion; they live as long as this.
class BoxBytes {
public:
    // Exactly BoxText(memo).toLocal8Bit(): a line feed for each line break,
    // none at a seam, every other character in the desktop's encoding.
    explicit BoxBytes(const QPlainTextEdit& memo);
    std::string_view Text() const { return {bytes_.get(), size_}; }

private:
    struct Release {
        std::size_t bytes;
        void operator()(char* block) const noexcept;
    };
    std::unique_ptr<char[], Release> bytes_;
    std::size_t size_ = 0;
};

}  // namespace orvikal::ui
