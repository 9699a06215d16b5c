// The busy cursor over the whole application while a long load or list
// calculation runs. The event loop is not turning meanwhile, so whether a
// step will take longer than a blink is told beforehand from its size.
#pragma once

#include <cstdint>

namespace orvikal::ui {

// About this many bytes of list take a tenth of a second to load or compute.
inline constexpr std::int64_t kBusyFromBytes = std::int64_t{2} * 1024 * 1024;

class BusyCursor {
public:
    // Shows the busy cursor when `bytes` is kBusyFromBytes or more; gives
    // the cursor back when the scope ends, however it ends.
    explicit BusyCursor(std::int64_t bytes);
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    bool Shown() const { return shown_; }

private:
    bool shown_;
};

}  // namespace orvikal::ui
