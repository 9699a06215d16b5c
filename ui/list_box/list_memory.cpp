#include "ui/list_box/list_memory.h"

#include "calc/number/errors.h"
#include "ui/list_box/list_box.h"

#include <QChar>

#include <cstdlib>
#include <memory>
#include <new>

namespace orvikal::ui {

namespace {

// What a list box takes for each character and each paragraph of its text,
// measured with room to spare: the document's copy of the text and its
// fragments, and the layouts and caches the first showing makes.
constexpr std::size_t kBytesPerCharacter = 12;
constexpr std::size_t kBytesPerParagraph = 512;

}  // namespace

void WithinListMemory(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::bad_alloc&) {
        throw EInvalidOperation(kNotEnoughMemory);
    }
}

void ReserveRoomToShow(QStringView shown)
{
    const auto characters = static_cast<std::size_t>(shown.size());
    // As a ListBox shows it: long lists grouped, long lines in pieces.
    const qsizetype lines = shown.count(u'\n') + 1;
    const auto paragraphs = static_cast<std::size_t>(
        (lines >= kGroupLinesFrom ? lines / kLinesPerParagraph + 1 : lines) + shown.size() / kLongLinePiece);
    const std::size_t room = characters * kBytesPerCharacter + paragraphs * kBytesPerParagraph;
    // Only asked for, never touched: the address space is what runs out.
    const std::unique_ptr<void, decltype(&std::free)> reserved(std::malloc(room), &std::free);
    if (!reserved) {
        throw std::bad_alloc();
    }
}

}  // namespace orvikal::ui
