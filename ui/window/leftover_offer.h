// A load of a list file that a save cut short: the old content left in the
// save's copy is offered back before the file is read.
#pragma once

#include "ui/desktop/question_service.h"

#include "calc/files/list_load.h"

#include <QString>

#include <functional>
#include <string>

namespace orvikal::ui {

// The question's captions.
inline constexpr const char* kRestoreCopyCaption = "恢复副本 Restore the copy";
inline constexpr const char* kLoadAsItIsCaption = "按原样装入 Load the file as it is";

// Loads the list at `path` through `show`, which puts the load step's text in
// the box. Where a save of that file left a copy of its old content, the
// user is asked first: the copy (read by the load step's rules), the file as
// it is, or nothing at all. Declined (the file as it is), the copy goes once
// `show` has returned; restored, it stays until the next save of the file
// removes it; a cancel, a failed read or a throwing `show` leaves it for the
// next load.
void LoadOfferingLeftover(QuestionService& questions, const std::string& path, const QString& shownName,
                          const std::function<void(std::string)>& show);
// The same, giving `show` the whole load: the text, its form, its end at a
// zero.
void LoadListOfferingLeftover(QuestionService& questions, const std::string& path, const QString& shownName,
                              const std::function<void(LoadedList)>& show);

}  // namespace orvikal::ui
