/*
 * Two passes over one menu share a table of used letters: the first records the marks
 * MarkedAccelerator finds, the second gives unmarked entries a free letter from their own caption.
 * ShownCaption then turns an automatic result into a marked caption. It must get the same caption
 * the result came from, because the position is an index into it.
 */
#include "ui/window/menu_accelerators.h"

#include <algorithm>
#include <array>
#include <optional>

namespace orvikal::ui {

namespace {

constexpr char kMark = '&';
constexpr unsigned char kFirstMultiByte = 0x80;

// ASCII only on purpose: the rule counts A to Z and digits, whatever the locale.
char AcceleratorKey(char c)
{
    if (c >= 'a' && c <= 'z') {
        return static_cast<char>(c - 'a' + 'A');
    }
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return c;
    }
    return 0;
}

bool IsMultiByte(char c)
{
    return static_cast<unsigned char>(c) >= kFirstMultiByte;
}

// The character after a single "&"; "&&" is a literal ampersand.
std::optional<MenuAccelerator> MarkedAccelerator(const std::string& caption)
{
    // The bound leaves out the last byte, so a trailing lone "&" marks nothing. In "A&&B&C" the
    // pair at 1 and 2 is stepped over and the result is C at position 5.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != kMark) {
            continue;
        }
        if (caption[i + 1] == kMark) {
            ++i;
            continue;
        }
        // The letter is 0 when the marked character is no ASCII letter or digit; the entry still
        // counts as marked and gets no automatic letter.
        return MenuAccelerator{AcceleratorKey(caption[i + 1]), i + 1, false};
    }
    return std::nullopt;
}

}  // namespace

std::vector<MenuAccelerator> AssignAccelerators(const std::vector<std::string>& captions)
{
    std::array<bool, 256> used{};
    std::vector<MenuAccelerator> result(captions.size());
    std::vector<bool> marked(captions.size());
    for (std::size_t i = 0; i < captions.size(); ++i) {
        if (captions[i] == kSeparatorCaption) {
            continue;
        }
        if (const std::optional<MenuAccelerator> mark = MarkedAccelerator(captions[i])) {
            marked[i] = true;
            result[i] = *mark;
            if (mark->letter != 0) {
                used[static_cast<unsigned char>(mark->letter)] = true;
            }
        }
    }
    // Runs after all marks are known, so a later mark beats an earlier caption: "File", "&Find",
    // "Format" give I, F and O.
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const std::string& caption = captions[i];
        if (caption == kSeparatorCaption || marked[i]) {
            continue;
        }
        for (std::size_t pos = 0; pos < caption.size(); ++pos) {
            const char key = IsMultiByte(caption[pos]) ? '\0' : AcceleratorKey(caption[pos]);
            if (key != 0 && !used[static_cast<unsigned char>(key)]) {
                used[static_cast<unsigned char>(key)] = true;
                result[i] = {key, pos, true};
                break;
            }
        }
    }
    return result;
}

std::string ShownCaption(const std::string& caption, const MenuAccelerator& accelerator, bool doubleByteDesktop)
{
    if (!accelerator.automatic) {
        return caption;
    }
    if (doubleByteDesktop && std::any_of(caption.begin(), caption.end(), IsMultiByte)) {
        return caption + "(&" + accelerator.letter + ")";
    }
    std::string shown = caption;
    shown.insert(accelerator.position, 1, kMark);
    return shown;
}

}  // namespace orvikal::ui
