// The two list groups as data, shared by the window's files that calculate,
// load and save lists: each group's box, note line, calculation, result boxes
// and what it shows after a run.
#pragma once

#include "calc/files/list_load.h"
#include "calc/lists/list_lines.h"
#include "calc/lists/list_results.h"
#include "calc/lists/text_readings.h"
#include "ui/list_box/list_text.h"
#include "ui/window/list_results.h"
#include "ui/window/main_window.h"

#include <QString>

#include <optional>
#include <span>
#include <string>
#include <string_view>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace Ui {
class TFrmMain;
}

namespace orvikal::ui {

class PlotView;

// A result box, how its text comes from the records, and its working: the
// formula, and for a quotient the axis whose weighted sum is divided by the
// total mass.
struct ResultRow {
    QLineEdit* Ui::TFrmMain::*box;
    const char* field;  // as the command line names it
    std::string (*text)(const ListRecords& records);
    const char* formula;
    int axis = kNoAxis;
    static constexpr int kNoAxis = -1;
};

// One list group: its list box, its note line, its line pattern, its calculation, its
// result boxes in the order they are written, and what it shows of the lines
// after a successful run.
struct ListGroupRow {
    ListBox* Ui::TFrmMain::*memo;
    QLabel* Ui::TFrmMain::*note;
    ListPattern pattern;
    // The one reading of the list: the record, and what the press shows
    // beside it into `readings`.
    ListFailure (*run)(std::string_view text, const TextReadOptions& options, ListRecords& records,
                       PressReadings& readings);
    std::span<const ResultRow> results;
    // Gives the weighted sums where the group has them.
    std::optional<WeightedSums> (*showReadings)(PressReadings& readings, const ListRecords& records, Ui::TFrmMain& ui);
    // What the group says after an arithmetic fault; nothing for a group
    // whose faults need no word beside their box.
    void (*noteFault)(const PressReadings& readings, const ListRecords& records, Ui::TFrmMain& ui);
};

const ListGroupRow& RowOf(ListGroup group);
PlotView& ViewOf(ListGroup group, Ui::TFrmMain& ui);
// The name a list's next picture carries: its file's, or none.
void NameList(ListGroup group, Ui::TFrmMain& ui, const QString& fileName);
// The group a control sits in, if any.
QGroupBox* GroupOf(QWidget* control);
// What a screen reader hears of a result: the box's name and its new text.
QString ResultAnnouncement(const QLineEdit& box);
inline constexpr const char* kResultDescription = "计算结果 Calculated result";
// A result's working from the records and, for a quotient, the weighted
// sums; without them the quotient's working skips its numbers.
std::string ResultWorking(const ResultRow& row, const ListRecords& records, const std::optional<WeightedSums>& sums);
// A file name as the file system has it.
std::string PathBytes(const QString& path);
// The UTF-16 kind of a text the load step read by its units; Desktop for an
// 8-bit one, whose encoding ShownText tells from its bytes.
ListEncoding Utf16KindOf(const TextForm& form);

}  // namespace orvikal::ui
