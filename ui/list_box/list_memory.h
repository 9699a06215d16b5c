// Lists the memory cannot hold: a load, save or calculation that runs out
// fails with a message of the program's own and leaves the list as it was.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace orvikal::ui {

inline constexpr const char* kNotEnoughMemory = "内存不足 Not enough memory to hold this list";

// Runs `step`; running out of memory in it becomes EInvalidOperation with
// kNotEnoughMemory.
void WithinListMemory(const std::function<void()>& step);

// Throws std::bad_alloc unless the room a list box takes to hold and show
// `shown` can be had now. Qt's text document does not survive running out
// part-way through taking a text, so the room is asked for first, all at
// once, and given back for the box to use.
void ReserveRoomToShow(QStringView shown);

}  // namespace orvikal::ui
