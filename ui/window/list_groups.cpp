/*
 * Keeps what differs between the two lists in one table of rows, so that callers ask RowOf for a
 * group's row instead of branching on the group. On a run, a row's run lambda fills the record and
 * the press readings from the text, and its showReadings lambda then passes those readings to the
 * note line and the picture. Any weighted sums that come back go into ResultWorking, which spells
 * out a quotient with its numbers. The small functions at the end find a control's group or a
 * list's view and turn names and encodings into the form other code takes.
 */
#include "ui/window/list_groups.h"

#include "calc/number/number_text.h"
#include "ui/views/centroid_view.h"
#include "ui/views/torque_view.h"
#include "ui_UMain.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>

namespace orvikal::ui {

namespace {

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr. Neither row names an axis, so their workings show the formula and the value only.
constexpr ResultRow kTorqueResults[] = {
    {&Ui::TFrmMain::EditTotalJu, "TotalJu", [](const ListRecords& r) { return FormatQuantity(r.torque.TotalJu); },
     "ΣM"},
    {&Ui::TFrmMain::EditTotalJuItemCounter, "TotalJuItemCounter",
     [](const ListRecords& r) { return FormatCount(r.torque.TotalJuItemCounter); }, "n"},
};

// The last number of a coordinate row is its index in WeightedSums: 0 for Σm·x, 1 for Σm·y and 2
// for Σm·z.
constexpr ResultRow kCentroidResults[] = {
    {&Ui::TFrmMain::EditTotalM, "TotalM", [](const ListRecords& r) { return FormatQuantity(r.centroid.TotalM); }, "Σm"},
    {&Ui::TFrmMain::EditTotalCount, "TotalCount",
     [](const ListRecords& r) { return FormatCount(r.centroid.TotalCount); }, "n"},
    {&Ui::TFrmMain::EditTotalX, "TotalX", [](const ListRecords& r) { return FormatQuantity(r.centroid.TotalX); },
     "X = Σm·x ÷ Σm", 0},
    {&Ui::TFrmMain::EditTotalY, "TotalY", [](const ListRecords& r) { return FormatQuantity(r.centroid.TotalY); },
     "Y = Σm·y ÷ Σm", 1},
    {&Ui::TFrmMain::EditTotalZ, "TotalZ", [](const ListRecords& r) { return FormatQuantity(r.centroid.TotalZ); },
     "Z = Σm·z ÷ Σm", 2},
};

// Indexed by ListGroup.
constexpr ListGroupRow kListGroups[] = {
    {&Ui::TFrmMain::MemoJu, &Ui::TFrmMain::LabelPartReadJu, ListPattern::Torque,
     [](std::string_view text, const TextReadOptions& o, ListRecords& r, PressReadings& p) {
         return DintSumOfText(text, r.torque, o, p.torque);
     },
     kTorqueResults,
     [](PressReadings& p, const ListRecords& r, Ui::TFrmMain& ui) -> std::optional<WeightedSums> {
         ShowTorqueReadings(p, r.torque, *ui.ViewDintSum, *ui.LabelPartReadJu);
         // A torque sum divides nothing, so there are no weighted sums to give.
         return std::nullopt;
     },
     nullptr},
    {&Ui::TFrmMain::MemoM, &Ui::TFrmMain::LabelPartReadM, ListPattern::PointMass,
     [](std::string_view text, const TextReadOptions& o, ListRecords& r, PressReadings& p) {
         return CentroidOfText(text, r.centroid, o, p.centroid);
     },
     kCentroidResults,
     [](PressReadings& p, const ListRecords& r, Ui::TFrmMain& ui) {
         return ShowCentroidReadings(p, r.centroid, *ui.ViewCentroid, *ui.LabelPartReadM);
     },
     [](const PressReadings& p, const ListRecords& r, Ui::TFrmMain& ui) {
         NoteCentroidFault(p, r.centroid, *ui.ViewCentroid, *ui.LabelPartReadM);
     }},
};

}  // namespace

// With Σm·x at 10 and a total mass of 4, the X row reads "X = Σm·x ÷ Σm = 10 ÷ 4 = 2.5", the
// numbers as FormatQuantity writes them. A row with no axis, or a call without sums, skips the
// middle part.
std::string ResultWorking(const ResultRow& row, const ListRecords& records, const std::optional<WeightedSums>& sums)
{
    std::string working = std::string(row.formula) + " = ";
    if (row.axis != ResultRow::kNoAxis && sums) {
        working += FormatQuantity((*sums)[static_cast<std::size_t>(row.axis)]) + " ÷ " +
                   FormatQuantity(records.centroid.TotalM) + " = ";
    }
    return working + row.text(records);
}

const ListGroupRow& RowOf(ListGroup group)
{
    // The enum's value is the index, so ListGroup and kListGroups must keep the same order.
    return kListGroups[static_cast<int>(group)];
}

PlotView& ViewOf(ListGroup group, Ui::TFrmMain& ui)
{
    if (group == ListGroup::Torque) {
        return *ui.ViewDintSum;
    }
    return *ui.ViewCentroid;
}

void NameList(ListGroup group, Ui::TFrmMain& ui, const QString& fileName)
{
    ViewOf(group, ui).SetListName(fileName.isEmpty() ? QString() : QFileInfo(fileName).fileName());
}

// The search starts at the control itself, so a group box is its own answer. Null, or a control
// with no group box above it, gives null.
QGroupBox* GroupOf(QWidget* control)
{
    while (control != nullptr && qobject_cast<QGroupBox*>(control) == nullptr) {
        control = control->parentWidget();
    }
    return qobject_cast<QGroupBox*>(control);
}

QString ResultAnnouncement(const QLineEdit& box)
{
    return box.accessibleName() + QLatin1Char(' ') + box.text();
}

std::string PathBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

ListEncoding Utf16KindOf(const TextForm& form)
{
    // The byte order mark matters only for the two UTF-16 layouts. With no default case, the
    // compiler can warn when a layout is added here without an answer.
    switch (form.layout) {
        case TextLayout::Utf16Le:
            return form.byteOrderMark ? ListEncoding::Utf16LeBom : ListEncoding::Utf16Le;
        case TextLayout::Utf16Be:
            return form.byteOrderMark ? ListEncoding::Utf16BeBom : ListEncoding::Utf16Be;
        case TextLayout::Bytes:
            break;
    }
    return ListEncoding::Desktop;
}

}  // namespace orvikal::ui
