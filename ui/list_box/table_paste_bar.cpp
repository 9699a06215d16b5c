/*
 * Builds the text and the widget of the offer. The free functions turn a table guess and its
 * reading into one string: how the rows are parted, which column gives which number, and which
 * lines cannot be read. The bar shows that string, repeats it to screen readers and fits its
 * buttons to the width it is given. It converts nothing and does not hide itself after a choice;
 * both outcomes leave as signals, keepChosen from the button or from Escape.
 */
#include "ui/list_box/table_paste_bar.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <array>

namespace orvikal::ui {

namespace {

// A few line numbers tell the user where to look; all of them would fill
// the box.
constexpr std::size_t kLinesNamed = 5;
// Shared by the layout's margins and the width sum in FitButtons, which must agree.
constexpr int kBarMargin = 4;

// The order is that of choices.columns: index 0 there holds the column that gives x, index 3 the
// one for m.
constexpr std::array<const char*, kMaxNumbersPerLine> kPointMassFields = {"x", "y", "z", "m"};
constexpr const char* kTorqueField = "torque";
constexpr const char* kUnusedColumn = "-";

// Torque has one name whatever the index; otherwise an index past the array makes at() throw.
const char* FieldName(ListPattern pattern, std::size_t field)
{
    return pattern == ListPattern::Torque ? kTorqueField : kPointMassFields.at(field);
}

QString SeparatorText(TableSeparator separator)
{
    switch (separator) {
        case TableSeparator::Comma:
            return QStringLiteral("comma-separated");
        case TableSeparator::Semicolon:
            return QStringLiteral("semicolon-separated");
        case TableSeparator::Tab:
            return QStringLiteral("tab-separated");
        case TableSeparator::Blanks:
            break;
    }
    return QStringLiteral("blank-separated");
}

QString CountOf(std::size_t count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? one : many));
}

// Each of the table's columns by the number it gives, then the numbers no
// column gives, which read as 0.
QString MappingText(const TableGuess& guess, ListPattern pattern)
{
    // Indexed by field, with the table column as the value, so each column searches it for its
    // fields. With four columns and {0, 1, 2, kNoColumn} for point masses this gives "x,y,z,- (m =
    // 0)".
    const std::vector<int>& columns = guess.choices.columns;
    QStringList byColumn;
    for (std::size_t column = 0; column < guess.columnCount; ++column) {
        QStringList names;
        for (std::size_t field = 0; field < columns.size(); ++field) {
            if (columns[field] == static_cast<int>(column)) {
                names << QString::fromLatin1(FieldName(pattern, field));
            }
        }
        // A column may give several numbers, as in "x/y".
        byColumn << (names.isEmpty() ? QString::fromLatin1(kUnusedColumn) : names.join(u'/'));
    }
    QStringList zero;
    for (std::size_t field = 0; field < columns.size(); ++field) {
        // An index past the table's last column counts as no column, so the field is still named.
        if (columns[field] == kNoColumn || columns[field] >= static_cast<int>(guess.columnCount)) {
            zero << QString::fromLatin1(FieldName(pattern, field));
        }
    }
    QString text = byColumn.join(u',');
    if (!zero.isEmpty()) {
        text += QStringLiteral(" (%1 = 0)").arg(zero.join(QStringLiteral(", ")));
    }
    return text;
}

QString LeftOutText(const std::vector<std::size_t>& lines)
{
    if (lines.empty()) {
        return {};
    }
    QStringList numbers;
    for (std::size_t i = 0; i < lines.size() && i < kLinesNamed; ++i) {
        numbers << QString::number(lines[i]);
    }
    if (lines.size() > kLinesNamed) {
        numbers << QStringLiteral("…");
    }
    const QString named = numbers.join(QStringLiteral(", "));
    return QStringLiteral("\n第 %1 行不能读入，转换时略去 %2 %3 cannot be read and would be left out")
        .arg(named, QString::fromLatin1(lines.size() == 1 ? "Line" : "Lines"), named);
}

}  // namespace

QString TableOfferText(const TableGuess& guess, const TableReading& reading, ListPattern pattern)
{
    QStringList how{CountOf(guess.columnCount, "column", "columns"), SeparatorText(guess.choices.separator)};
    if (guess.choices.decimal == DecimalMark::Comma) {
        how << QStringLiteral("decimal comma");
    }
    // The decimal mark and the header count are named only when they differ from a point and none:
    // "4 columns, semicolon-separated, decimal comma, 1 header line".
    if (guess.choices.skipLines > 0) {
        how << CountOf(guess.choices.skipLines, "header line", "header lines");
    }
    return QStringLiteral("%1: %2 -> %3")
               .arg(QString::fromUtf8(kReadAsTableName), how.join(QStringLiteral(", ")), MappingText(guess, pattern)) +
           LeftOutText(reading.unreadableLines);
}

TablePasteBar::TablePasteBar(QWidget& box)
    : QFrame(&box),
      text_(new QLabel(this)),
      convert_(new QPushButton(QString::fromUtf8(kConvertTableCaption), this)),
      keep_(new QPushButton(QString::fromUtf8(kKeepPastedCaption), this)),
      buttons_(new QBoxLayout(QBoxLayout::LeftToRight))
{
    setObjectName(QStringLiteral("tablePasteBar"));
    convert_->setObjectName(QStringLiteral("convertTable"));
    keep_->setObjectName(QStringLiteral("keepPasted"));
    setAccessibleName(QString::fromUtf8(kReadAsTableName));
    // The palette's own pair for a note set apart from the text it is
    // about: readable on a light desktop and a dark one alike.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    setForegroundRole(QPalette::Text);
    text_->setForegroundRole(QPalette::Text);
    setFrameShape(QFrame::StyledPanel);
    text_->setWordWrap(true);
    // Keeps the line feed before the left-out lines, which rich text would fold into a space.
    text_->setTextFormat(Qt::PlainText);
    for (QPushButton* button : {convert_, keep_}) {
        // Inside a dialog, Enter pressed elsewhere must not set off a button.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
    }
    buttons_->addWidget(convert_, 0, Qt::AlignLeft);
    buttons_->addWidget(keep_, 0, Qt::AlignLeft);
    buttons_->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBarMargin, kBarMargin, kBarMargin, kBarMargin);
    layout->addWidget(text_);
    layout->addLayout(buttons_);
    connect(convert_, &QPushButton::clicked, this, &TablePasteBar::convertChosen);
    connect(keep_, &QPushButton::clicked, this, &TablePasteBar::keepChosen);
    setTabOrder(&box, convert_);
    setTabOrder(convert_, keep_);
    // An explicit hide keeps the bar from appearing along with the box when that is shown.
    hide();
}

void TablePasteBar::Offer(const QString& text)
{
    text_->setText(text);
    // Set before the alert below, so a reader that asks on hearing it gets this offer's text.
    setAccessibleDescription(text);
    show();
    raise();
    // A reader hears the offer as it comes, the focus staying in the box.
    QAccessibleEvent shown(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&shown);
}

QString TablePasteBar::Text() const
{
    return text_->text();
}

int TablePasteBar::HeightAt(int width)
{
    // Must come first: the direction of the buttons decides the height the layout reports, so this
    // call changes the bar as well as measuring it.
    FitButtons(width);
    return hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
}

void TablePasteBar::FitButtons(int width)
{
    // Hints of 80 and 120, a spacing of 6 and a frame of 1 need 80 + 120 + 6 + 2 * (4 + 1) = 216:
    // side by side at 216, stacked at 215.
    const int sideBySide = convert_->sizeHint().width() + keep_->sizeHint().width() + buttons_->spacing() +
                           2 * (kBarMargin + frameWidth());
    buttons_->setDirection(width >= sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void TablePasteBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit keepChosen();
    }
    // Accepting stops Qt from passing the key on to the parent, which is the box.
    event->accept();
}

}  // namespace orvikal::ui
