#include "ui/window/leftover_offer.h"

#include "calc/files/list_load.h"
#include "calc/files/whole_file.h"
#include "ui/desktop/message_service.h"

#include <utility>

namespace orvikal::ui {

namespace {

Question LeftoverQuestion(const QString& shownName)
{
    return {QStringLiteral("上次保存文件%1时中断，留下了原来内容的副本。\n"
                           "恢复副本、按原样装入文件，还是取消？\n"
                           "A save of %1 was cut short and left a copy of its old content.\n"
                           "Restore the copy, load the file as it is, or cancel?")
                .arg(shownName),
            QString::fromUtf8(kSystemHintCaption), QString::fromUtf8(kRestoreCopyCaption),
            QString::fromUtf8(kLoadAsItIsCaption)};
}

}  // namespace

void LoadOfferingLeftover(QuestionService& questions, const std::string& path, const QString& shownName,
                          const std::function<void(std::string)>& show)
{
    LoadListOfferingLeftover(questions, path, shownName, [&show](LoadedList loaded) { show(std::move(loaded.text)); });
}

void LoadListOfferingLeftover(QuestionService& questions, const std::string& path, const QString& shownName,
                              const std::function<void(LoadedList)>& show)
{
    std::optional<std::string> copy = LeftoverCopyOf(path);
    const bool offered = copy.has_value();
    // Without a copy the file is loaded as it is, and nothing is asked.
    const Answer answer = offered ? questions.Ask(LeftoverQuestion(shownName)) : Answer::Second;
    if (answer == Answer::Cancel) {
        return;
    }
    LoadedList loaded = answer == Answer::First ? ListOfBytes(*copy) : LoadList(path);
    copy.reset();
    show(std::move(loaded));
    // A restored copy stays until the list is saved: the file itself may
    // still hold a cut-short save's mix, and a window closed before the
    // next save must find the copy again at the next load.
    if (offered && answer == Answer::Second) {
        DiscardLeftoverCopy(path);
    }
}

}  // namespace orvikal::ui
