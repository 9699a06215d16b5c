/*
 * Gives menu captions their accelerator letters in two passes: marked captions claim theirs first,
 * then each unmarked one takes its first free letter or digit from the left. ShownCaption
 * afterwards writes an automatic choice into the text, so it needs the accelerator that was
 * assigned to that same caption.
 */
#include "ui/menu_accelerators.h"

#include <algorithm>
#include <array>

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

// The letter after a single "&"; "&&" is a literal ampersand.
MenuAccelerator MarkedAccelerator(const std::string& caption)
{
    // A trailing "&" has no letter after it and marks nothing.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != kMark) {
            continue;
        }
        if (caption[i + 1] == kMark) {
            ++i;
            continue;
        }
        return {AcceleratorKey(caption[i + 1]), i + 1, false};
    }
    return {};
}

bool HasMark(const std::string& caption)
{
    return caption.find(kMark) != std::string::npos;
}

}  // namespace

std::vector<MenuAccelerator> AssignAccelerators(const std::vector<std::string>& captions)
{
    std::array<bool, 256> used{};
    std::vector<MenuAccelerator> result(captions.size());
    for (std::size_t i = 0; i < captions.size(); ++i) {
        if (captions[i] != kSeparatorCaption) {
            result[i] = MarkedAccelerator(captions[i]);
            // Without a usable letter this writes false to slot 0 and reserves no key. Two
            // captions marked with the same letter both keep it.
            used[static_cast<unsigned char>(result[i].letter)] = result[i].letter != 0;
        }
    }
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const std::string& caption = captions[i];
        if (caption == kSeparatorCaption || HasMark(caption)) {
            continue;
        }
        for (std::size_t pos = 0; pos < caption.size(); ++pos) {
            const char key = IsMultiByte(caption[pos]) ? 0 : AcceleratorKey(caption[pos]);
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
    // The letter goes in brackets after such a caption: "打开Open" with O becomes "打开Open(&O)".
    if (doubleByteDesktop && std::any_of(caption.begin(), caption.end(), IsMultiByte)) {
        return caption + "(&" + accelerator.letter + ")";
    }
    std::string shown = caption;
    shown.insert(accelerator.position, 1, kMark);
    return shown;
}

}  // namespace orvikal::ui
