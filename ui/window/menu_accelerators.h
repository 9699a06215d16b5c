// The accelerator letters of a menu's entries. Entries whose caption marks a
// letter with "&" keep it; the others get one assigned the way the desktop
// menus of the original platform assign it, so the keyboard reaches every
// navigation command. Plain C++ on UTF-8 captions, free of Qt.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvikal::ui {

// A caption that stands for a separator line instead of an entry.
inline constexpr std::string_view kSeparatorCaption = "-";

struct MenuAccelerator {
    char letter = 0;           // upper-case letter or digit; 0 when the entry has none
    std::size_t position = 0;  // byte index of that character in the caption
    bool automatic = false;    // assigned here, not marked in the caption

    bool operator==(const MenuAccelerator&) const = default;
};

// One result for each caption of one menu, in the same order. Marked letters
// are reserved first; then each entry without one, in menu order, takes the
// first ASCII letter or digit of its caption (case ignored, multi-byte
// characters skipped) that no entry of the menu uses yet. Separators get none.
std::vector<MenuAccelerator> AssignAccelerators(const std::vector<std::string>& captions);

// The caption as the menu shows it, with Qt's "&" mark. An automatic letter of
// a caption holding multi-byte characters goes after it in parentheses on a
// desktop whose language writes with such characters (Chinese, Japanese,
// Korean), where the letter may not occur in the words the user reads; it is
// marked in place otherwise.
std::string ShownCaption(const std::string& caption, const MenuAccelerator& accelerator, bool doubleByteDesktop);

}  // namespace orvikal::ui
