// Pressing a list group's button: the calculation and what it shows.
#include "ui/window/main_window.h"

#include "calc/files/list_load.h"
#include "calc/files/list_save.h"
#include "calc/lists/text_readings.h"
#include "calc/number/errors.h"
#include "ui/desktop/busy_cursor.h"
#include "ui/desktop/exception_guard.h"
#include "ui/desktop/palette_colours.h"
#include "ui/list_box/box_bytes.h"
#include "ui/list_box/list_drop.h"
#include "ui/list_box/list_marks.h"
#include "ui/list_box/list_memory.h"
#include "ui/list_box/list_text.h"
#include "ui/views/centroid_view.h"
#include "ui/views/torque_view.h"
#include "ui/window/list_groups.h"
#include "ui/window/list_results.h"
#include "ui/window/list_undo.h"
#include "ui/window/panel_binding.h"
#include "ui/window/working_line.h"
#include "ui_UMain.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvikal::ui {

// The working line is reset before the run, so a press that fails does not leave the last one's
// working on show.
void TFrmMain::Calculate(ListGroup group)
{
    working_->Ready();
    WithinListMemory([this, group] { CalculateList(group); });
}

// The group's row supplies all that differs between the lists: the calculation, the result boxes,
// the picture and the note.
void TFrmMain::CalculateList(ListGroup group)
{
    const ListGroupRow& row = RowOf(group);
    QPlainTextEdit& memo = Memo(group);
    // The lines need no CR LF: a bare LF breaks a line for the calculations
    // too, so the box's bytes are read as they are, without another copy.
    const BoxBytes bytes(memo);
    // Only a view, so `bytes` must live until the run has finished with it.
    const std::string_view text = bytes.Text();
    // Held in an optional so that it can end before a message box opens or an exception leaves,
    // not only at the end of the function.
    std::optional<BusyCursor> busy(std::in_place, static_cast<std::int64_t>(text.size()));
    ListFailure failure = ListFailure::None;
    PressReadings readings;
    try {
        failure = row.run(text, TextReadOptions{ReadingThreads(), scratchGate_}, records_, readings);
    } catch (const EMathError&) {
        busy.reset();
        // The readings gathered before the fault can still be noted in the window; the same
        // exception then goes on to the caller.
        if (row.noteFault != nullptr) {
            row.noteFault(readings, records_, *ui_);
        }
        throw;
    }
    busy.reset();
    if (failure != ListFailure::None) {
        const ListFailureTexts texts = FailureTexts(failure);
        const QString caption = QStringLiteral("系统错误提示");
        const auto show = [&](std::string_view message) {
            messages_.Show(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())), caption,
                           MessageKind::Error);
        };
        show(texts.message);
        if (!texts.followUp.empty()) {
            show(texts.followUp);
        }
        // With no lines to calculate, the focus goes to the list box, where they are entered.
        if (failure == ListFailure::NoLines) {
            memo.setFocus(Qt::OtherFocusReason);
        }
        // Leaves before any result box or picture is updated.
        return;
    }
    for (const ResultRow& result : row.results) {
        ShowFromStart(*(ui_.get()->*result.box), QString::fromLocal8Bit(result.text(records_)));
    }
    const BusyCursor drawing(static_cast<std::int64_t>(text.size()));
    // Comes before the working, which is built from the sums returned here.
    const std::optional<WeightedSums> sums = row.showReadings(readings, records_, *ui_);
    std::vector<WorkingOfBox> working;
    for (const ResultRow& result : row.results) {
        working.push_back({ui_.get()->*result.box, QString::fromUtf8(ResultWorking(result, records_, sums))});
    }
    // From here `group` is the group box and hides the parameter of that name.
    if (QGroupBox* group = GroupOf(&memo)) {
        working_->Show(*group, working);
        // The results and a note, if there is one, are joined into a single announcement; an empty
        // note is left out so that no separator trails.
        QStringList heard;
        for (const ResultRow& result : row.results) {
            heard << ResultAnnouncement(*(ui_.get()->*result.box));
        }
        if (const QString note = (ui_.get()->*row.note)->text(); !note.isEmpty()) {
            heard << note;
        }
        Announce(*group, heard.join(QStringLiteral("; ")));
    }
}

}  // namespace orvikal::ui
