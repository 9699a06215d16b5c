#include "ui/window/leftover_offer.h"

#include "calc/files/list_load.h"
#include "calc/files/whole_file.h"
#include "calc/number/errors.h"
#include "ui/desktop/message_service.h"

namespace orvikal::ui {

namespace {

Question LeftoverQuestion(const QString& shownName)
{
    return {QStringLiteral("上次保存文件%1时中断，留下了原来内容的副本。\n"
                           "恢复副本、按原样载入文件，还是取消？\n"
                           "A save of %1 was cut short and left a copy of its old content.\n"
                           "Restore the copy, load the file as it is, or cancel?")
                .arg(shownName),
            QString::fromUtf8(kSystemHintCaption), QString::fromUtf8(kRestoreCopyCaption),
            QString::fromUtf8(kLoadAsItIsCaption)};
}

// The copy read as the load step reads a file: its line breaks, its end at a
// zero byte, its capacity.
LoadedList CopyAsLoaded(const std::string& copy, std::string_view currentText)
{
    std::string text;
    text.reserve(copy.size());
    LineBreakNormaliser breaks;
    if (breaks.Append(text, copy.data(), copy.data() + copy.size())) {
        breaks.Finish(text);
    }
    if (text.size() > kListCapacity) {
        throw EInvalidOperation("Text exceeds memo capacity");
    }
    if (text == currentText) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

void LoadOfferingLeftover(QuestionService& questions, const std::string& path, const QString& shownName,
                          const std::function<std::string()>& currentText, const std::function<void(LoadedList)>& show)
{
    std::optional<std::string> copy = LeftoverCopyOf(path);
    // Without a copy the file is loaded as it is, and nothing is asked.
    const Answer answer = copy ? questions.Ask(LeftoverQuestion(shownName)) : Answer::Second;
    if (answer == Answer::Cancel) {
        return;
    }
    LoadedList loaded =
        answer == Answer::First ? CopyAsLoaded(*copy, currentText()) : LoadListFile(path, currentText());
    copy.reset();
    show(std::move(loaded));
    // A restored copy stays until the list is saved: the file itself may
    // still hold a cut-short save's mix, and a window closed before the
    // next save must find the copy again at the next load.
    if (answer == Answer::Second) {
        DiscardLeftoverCopy(path);
    }
}

}  // namespace orvikal::ui
