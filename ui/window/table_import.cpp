/*
 * Lets the user choose how a table file is read and shows the effect at once. EncodingsThatFit
 * ranks the encodings, TableText decodes the bytes to UTF-8 text, and GuessTable supplies the
 * first choices. In the dialog a changed choice leads to Reread, which reads the decoded text with
 * what the controls hold and has ShowPreview display the result. The flag showing_ mutes Reread
 * while code, not the user, fills the controls. TableImportDialogService runs the dialog and hands
 * back the choices only when it was accepted.
 */
#include "ui/window/table_import.h"

#include "ui/desktop/exception_guard.h"
#include "ui/desktop/palette_colours.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace orvikal::ui {

// The order matters twice: it settles ties in EncodingsThatFit, and EncodingCaption uses the index
// to look up kEncodingCaptions. A name added here needs a caption at the same place, or at()
// throws.
const std::vector<const char*> kTableEncodings = {"UTF-8",        "GB18030",   "UTF-16", "ISO-8859-1",
                                                  "windows-1252", "Shift_JIS", "Big5"};

namespace {

// What the user reads for each encoding, in the order of kTableEncodings.
constexpr std::array<const char*, 7> kEncodingCaptions = {"UTF-8",        "GB18030",   "UTF-16", "Latin-1",
                                                          "Windows-1252", "Shift-JIS", "Big5"};

// Besides filling the combo, this list and kDecimalMarks are the ways of reading that
// RefusalOfEveryChoice tries. An entry added here widens that search too.
constexpr std::array<std::pair<TableSeparator, const char*>, 4> kSeparators = {{
    {TableSeparator::Comma, "逗号 Comma (,)"},
    {TableSeparator::Semicolon, "分号 Semicolon (;)"},
    {TableSeparator::Tab, "制表符 Tab"},
    {TableSeparator::Blanks, "空白 Blanks"},
}};

constexpr std::array<std::pair<DecimalMark, const char*>, 2> kDecimalMarks = {{
    {DecimalMark::Point, "小数点 Point (1.5)"},
    {DecimalMark::Comma, "逗号 Comma (1,5)"},
}};

// The last word of the caption becomes part of the combo's object name in BuildChoices.
constexpr const char* kTorqueNumber = "力矩 Torque";
constexpr std::array<const char*, 4> kPointMassNumbers = {"x", "y", "z", "m"};

// The most header lines the dialog offers to skip.
constexpr int kMostSkippedLines = 10'000;
// Columns a table is searched for numbers in where its guess found none.
constexpr std::size_t kColumnsTried = 16;
// How many unreadable lines the counts name.
constexpr std::size_t kUnreadableNamed = 10;

constexpr char16_t kByteOrderMark = u'\uFEFF';

bool IsUtf16(const char* encoding)
{
    // The QByteArray makes this a comparison of contents, not of pointers.
    return QByteArray(encoding) == "UTF-16";
}

bool StartsWithUtf16Mark(const QByteArray& bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// A character that no text table holds: a control other than the line and
// field breaks, a replacement for bytes that were no character, or a
// character of the private use area, where bytes of another encoding land.
bool IsForeign(char16_t c)
{
    const bool control =
        (c < u' ' && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f') || (c >= u'\x7F' && c <= u'\x9F');
    return control || c == u'\uFFFD' || (c >= u'\uE000' && c <= u'\uF8FF');
}

// Gives nothing when this Qt build has no such decoder, when the bytes are invalid in the
// encoding, or when a foreign character comes out. The last test separates Latin-1 from
// Windows-1252: a byte such as 0x93 becomes a control character in the first and a quotation mark
// in the second.
std::optional<QString> Decoded(const QByteArray& bytes, const char* encoding)
{
    // Stateless makes a character cut off at the end of the bytes an error, instead of a state
    // kept for a next call that never comes.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) {
        return std::nullopt;
    }
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return IsForeign(c.unicode()); })) {
        return std::nullopt;
    }
    return text;
}

bool IsAsciiLetter(QChar c)
{
    return c.unicode() < 0x80 && c.isLetter();
}

// How unlike text a decoding reads: a lone ideograph between two Latin
// letters ("M黮ler", Latin-1 read as GB18030), or a run of accented letters
// ("ÖÊÁ¿", GB18030 read as Latin-1). Real text has neither often.
int Oddities(const QString& text)
{
    int odd = 0;
    // The first and last characters are not scored themselves, so that both neighbours exist.
    // "M黮ler" scores 1. "ÖÊÁ¿" alone scores 2, for its second and third characters.
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        const bool wide = text[i].unicode() >= 0x2E80;
        if (wide && IsAsciiLetter(text[i - 1]) && IsAsciiLetter(text[i + 1])) {
            ++odd;
        }
        const bool accented = text[i].unicode() >= 0xA0 && text[i].unicode() < 0x2E80;
        if (accented && text[i - 1].unicode() >= 0xA0 && text[i - 1].unicode() < 0x2E80) {
            ++odd;
        }
    }
    return odd;
}

QString EncodingCaption(const QString& encoding)
{
    for (std::size_t i = 0; i < kTableEncodings.size(); ++i) {
        if (encoding == QLatin1String(kTableEncodings[i])) {
            return QString::fromUtf8(kEncodingCaptions.at(i));
        }
    }
    return encoding;
}

// BuildChoices makes one column combo for each name, in this order, and Choice reads the columns
// back in the same order.
std::vector<QString> RecordNumbers(ListPattern pattern)
{
    if (pattern == ListPattern::Torque) {
        return {QString::fromUtf8(kTorqueNumber)};
    }
    std::vector<QString> names;
    names.reserve(std::size(kPointMassNumbers));
    for (const char* name : kPointMassNumbers) {
        names.push_back(QString::fromUtf8(name));
    }
    return names;
}

QString StateCaption(TableRowState state)
{
    switch (state) {
        case TableRowState::Read:
            return QStringLiteral("读入 Read");
        case TableRowState::Skipped:
            return QStringLiteral("跳过 Skipped");
        case TableRowState::Unreadable:
            return QStringLiteral("读不了 Unreadable");
    }
    return {};
}

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A text without a line break counts as one line, and so does an empty one; a final line break
// adds one, so "a\n" gives 2.
int LinesIn(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

}  // namespace

// Gives the names with the likeliest first, or an empty list when no encoding fits. The dialog
// starts with the first name.
QStringList EncodingsThatFit(const QByteArray& bytes)
{
    const bool utf16 = StartsWithUtf16Mark(bytes);
    std::vector<std::pair<int, QString>> fits;
    for (const char* encoding : kTableEncodings) {
        // A UTF-16 byte order mark leaves UTF-16 as the only candidate, and without the mark
        // UTF-16 is not tried: most pairs of bytes are valid UTF-16, so decoding without an error
        // would prove little.
        if (IsUtf16(encoding) != utf16) {
            continue;
        }
        if (const std::optional<QString> text = Decoded(bytes, encoding)) {
            // UTF-8 that decodes is UTF-8: no other encoding makes its
            // sequences by chance.
            const bool utf8 = QByteArray(encoding) == "UTF-8";
            // Oddities is never negative, so -1 puts UTF-8 ahead of every other fit.
            fits.emplace_back(utf8 ? -1 : Oddities(*text), QLatin1String(encoding));
        }
    }
    // Stable, so that equal scores keep the order of kTableEncodings: plain ASCII bytes fit
    // several encodings with a score of 0, and the table decides between those.
    std::stable_sort(fits.begin(), fits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList names;
    for (const auto& [odd, name] : fits) {
        names << name;
    }
    return names;
}

std::string TableText(const QByteArray& bytes, const QString& encoding)
{
    QStringDecoder decoder(encoding.toLatin1().constData(), QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // UTF-16's decoder takes its byte order mark; the reader still notices one.
    if (IsUtf16(encoding.toLatin1().constData()) && !text.startsWith(QChar(kByteOrderMark))) {
        text.prepend(QChar(kByteOrderMark));
    }
    return text.toStdString();
}

QString TableRefusalText(const QString& fileName, const QString& reason)
{
    // The reason is added after arg() has run, so a "%" in it is left as it is.
    return QStringLiteral("不能导入表格%1。\nCannot import the table %1.\n").arg(fileName) + reason;
}

// Gives nothing as soon as one way of reading works, otherwise the message of the guessed reading.
// Only NoNumericColumn leads to the wider search; any other refusal is returned at once.
std::optional<std::string> RefusalOfEveryChoice(const std::string& text, ListPattern pattern)
{
    const TableGuess guess = GuessTable(text, pattern);
    const TableReading guessed = ReadTable(text, pattern, guess.choices, 0);
    if (guessed.refusal != TableRefusal::NoNumericColumn) {
        return guessed.refusal == TableRefusal::None ? std::nullopt : std::optional(guessed.refusalMessage);
    }
    // The guess may have missed the one way of reading that finds numbers:
    // every separator and decimal mark, no line skipped, each column alone.
    const std::size_t columns = std::max(guess.columnCount, kColumnsTried);
    for (const auto& [separator, separatorCaption] : kSeparators) {
        for (const auto& [decimal, decimalCaption] : kDecimalMarks) {
            // Only the first number gets a column and the others stay at kNoColumn, so a single
            // column that reads is enough to accept the table.
            TableChoices alone{separator, decimal, 0,
                               std::vector<int>(static_cast<std::size_t>(PatternNumbers(pattern)), kNoColumn)};
            for (std::size_t column = 0; column < columns; ++column) {
                alone.columns.front() = static_cast<int>(column);
                if (ReadTable(text, pattern, alone, 0).refusal == TableRefusal::None) {
                    return std::nullopt;
                }
            }
        }
    }
    return guessed.refusalMessage;
}

TableImportDialog::TableImportDialog(const TableFile& file, MessageService& messages, QWidget* parent)
    : QDialog(parent), file_(file), messages_(messages)
{
    setObjectName(QStringLiteral("TableImportDlg"));
    setWindowTitle(QStringLiteral("导入表格 Import a table: ") + file_.name);
    // Must come before BuildChoices, which takes the upper limit of the skipped lines from this
    // text.
    text_ = TableText(file_.bytes, file_.encodings.value(0, QStringLiteral("UTF-8")));
    // Filling the combos changes them: nothing is read before all are there.
    showing_ = true;
    BuildChoices();
    const TableGuess guess = GuessTable(text_, file_.pattern);
    ShowChoices(guess);
    showing_ = false;
    // The one reading for the opening state, made after the guess is in all the controls.
    Reread();
}

void TableImportDialog::BuildChoices()
{
    auto* form = new QFormLayout;
    const auto combo = [this](const char* name) {
        auto* box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        ExceptionSafeConnect(messages_, box, &QComboBox::currentIndexChanged, this, &TableImportDialog::Reread);
        return box;
    };
    // Not made with the helper above, because a new encoding needs the text decoded again and so
    // goes to EncodingChanged instead of Reread.
    encoding_ = new QComboBox(this);
    encoding_->setObjectName(QStringLiteral("EncodingCombo"));
    for (const QString& encoding : file_.encodings) {
        // The encoding's real name travels as item data. Choice and EncodingChanged read that,
        // never the caption.
        encoding_->addItem(EncodingCaption(encoding), encoding);
    }
    // Offered where the bytes fit several; shown always, so the user sees
    // in which the file is read.
    encoding_->setEnabled(file_.encodings.size() > 1);
    // Connected after the items are in. EncodingChanged does not check showing_ and writes to
    // byteOrderMark_, which is created only further down, so a signal from the filling would reach
    // it too early.
    ExceptionSafeConnect(messages_, encoding_, &QComboBox::currentIndexChanged, this,
                         &TableImportDialog::EncodingChanged);
    form->addRow(QStringLiteral("编码 Encoding:"), encoding_);
    byteOrderMark_ = new QLabel(this);
    byteOrderMark_->setObjectName(QStringLiteral("ByteOrderMarkLabel"));
    form->addRow(QStringLiteral("字节顺序标记 Byte order mark:"), byteOrderMark_);

    separator_ = combo("SeparatorCombo");
    for (const auto& [separator, caption] : kSeparators) {
        separator_->addItem(QString::fromUtf8(caption), static_cast<int>(separator));
    }
    form->addRow(QStringLiteral("分隔符 Separator:"), separator_);
    decimal_ = combo("DecimalCombo");
    for (const auto& [mark, caption] : kDecimalMarks) {
        decimal_->addItem(QString::fromUtf8(caption), static_cast<int>(mark));
    }
    form->addRow(QStringLiteral("小数记号 Decimal mark:"), decimal_);
    skip_ = new QSpinBox(this);
    skip_->setObjectName(QStringLiteral("SkipLinesSpin"));
    skip_->setRange(0, std::min(kMostSkippedLines, LinesIn(text_)));
    ExceptionSafeConnect(messages_, skip_, &QSpinBox::valueChanged, this, &TableImportDialog::Reread);
    form->addRow(QStringLiteral("跳过的标题行 Header lines to skip:"), skip_);
    for (const QString& number : RecordNumbers(file_.pattern)) {
        // section() with -1 takes the last word, so "力矩 Torque" gives ColumnCombo_Torque and "x"
        // gives ColumnCombo_x.
        QComboBox* column = combo(qPrintable(QStringLiteral("ColumnCombo_") + number.section(QLatin1Char(' '), -1)));
        columns_.push_back(column);
        form->addRow(QStringLiteral("%1 的列 Column of %1:").arg(number), column);
    }

    preview_ = new QTableWidget(0, 4, this);
    preview_->setObjectName(QStringLiteral("PreviewTable"));
    preview_->setHorizontalHeaderLabels({QStringLiteral("行 Line"), QStringLiteral("状态 State"),
                                         QStringLiteral("字段 Fields"), QStringLiteral("读作 Read as")});
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->verticalHeader()->hide();
    preview_->horizontalHeader()->setStretchLastSection(true);
    preview_->setMinimumSize(640, 320);
    counts_ = new QLabel(this);
    counts_->setObjectName(QStringLiteral("CountsLabel"));
    counts_->setWordWrap(true);
    counts_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    buttons_ = new QDialogButtonBox(this);
    accept_ = buttons_->addButton(QStringLiteral("导入 Import"), QDialogButtonBox::AcceptRole);
    accept_->setObjectName(QStringLiteral("ImportButton"));
    buttons_->addButton(QStringLiteral("取消 Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(preview_, 1);
    layout->addWidget(counts_);
    layout->addWidget(buttons_);
}

void TableImportDialog::ShowChoices(const TableGuess& guess)
{
    // The old value is put back at the end instead of false, so a call made while the flag is
    // already set, as from the constructor, does not unmute Reread early.
    const bool was = std::exchange(showing_, true);
    separator_->setCurrentIndex(separator_->findData(static_cast<int>(guess.choices.separator)));
    decimal_->setCurrentIndex(decimal_->findData(static_cast<int>(guess.choices.decimal)));
    skip_->setValue(static_cast<int>(guess.choices.skipLines));
    // The column combos need their items before the loop below can find the guessed column among
    // them.
    ShowColumnNames(guess);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const int column = i < guess.choices.columns.size() ? guess.choices.columns[i] : kNoColumn;
        columns_[i]->setCurrentIndex(columns_[i]->findData(column));
    }
    byteOrderMark_->setText(guess.byteOrderMark ? QStringLiteral("有，跳过 Present, skipped")
                                                : QStringLiteral("无 None"));
    showing_ = was;
}

// Refills every column combo and keeps its selection where that column still exists. Signals from
// clearing and refilling would each start a reading, hence the flag.
void TableImportDialog::ShowColumnNames(const TableGuess& guess)
{
    const bool was = std::exchange(showing_, true);
    std::size_t count = std::max(guess.columnCount, static_cast<std::size_t>(PatternNumbers(file_.pattern)));
    for (const int chosen : guess.choices.columns) {
        // A chosen column must be in the list to be selectable: with 3 columns guessed and column
        // index 5 chosen, count becomes at least 6.
        count = std::max(count, static_cast<std::size_t>(chosen + 1));
    }
    for (QComboBox* column : columns_) {
        // Read before clear() drops it. It is invalid on the first filling, when the combo is
        // still empty, and the first item then stays selected.
        const QVariant kept = column->currentData();
        column->clear();
        column->addItem(QStringLiteral("（无，为 0）None (0)"), kNoColumn);
        for (std::size_t c = 0; c < count; ++c) {
            QString caption = QStringLiteral("第 %1 列 Column %1").arg(c + 1);
            if (c < guess.columnNames.size() && !guess.columnNames[c].empty()) {
                caption += QStringLiteral(": ") + FromUtf8(guess.columnNames[c]);
            }
            column->addItem(caption, static_cast<int>(c));
        }
        if (kept.isValid()) {
            // findData gives -1 for a column that is gone, and max() turns that into index 0, the
            // "None" entry.
            column->setCurrentIndex(std::max(0, column->findData(kept)));
        }
    }
    showing_ = was;
}

// Takes only the column names and the byte order mark from the new guess. The separator, decimal
// mark and skipped lines stay as set, so trying another encoding does not undo the user's choices.
void TableImportDialog::EncodingChanged()
{
    text_ = TableText(file_.bytes, encoding_->currentData().toString());
    const TableGuess guess = GuessTable(text_, file_.pattern);
    ShowColumnNames(guess);
    byteOrderMark_->setText(guess.byteOrderMark ? QStringLiteral("有，跳过 Present, skipped")
                                                : QStringLiteral("无 None"));
    // Called directly, because ShowColumnNames muted the signals of the combos it refilled.
    Reread();
}

// Rebuilds the choices from the controls' item data, so the controls are the only place they are
// kept. Both Reread and the service's result come from here.
TableImportChoice TableImportDialog::Choice() const
{
    TableImportChoice choice;
    choice.encoding = encoding_->currentData().toString();
    choice.choices.separator = static_cast<TableSeparator>(separator_->currentData().toInt());
    choice.choices.decimal = static_cast<DecimalMark>(decimal_->currentData().toInt());
    choice.choices.skipLines = static_cast<std::size_t>(skip_->value());
    for (const QComboBox* column : columns_) {
        choice.choices.columns.push_back(column->currentData().toInt());
    }
    return choice;
}

// Reads the text already decoded in text_, so changing a separator or a column does not decode the
// file again.
void TableImportDialog::Reread()
{
    if (showing_) {
        return;
    }
    reading_ = ReadTable(text_, file_.pattern, Choice().choices);
    ShowPreview();
}

// Shows reading_ as it stands: the preview rows, then either the refusal or the counts, and last
// the state of the import button.
void TableImportDialog::ShowPreview()
{
    preview_->setRowCount(static_cast<int>(reading_.preview.size()));
    const QColor unreadable = PartReadGround(preview_->palette());
    for (int r = 0; r < preview_->rowCount(); ++r) {
        const TableRow& row = reading_.preview[static_cast<std::size_t>(r)];
        QStringList fields;
        for (const std::string& field : row.fields) {
            fields << FromUtf8(field);
        }
        // The last column has two uses: the reason for an unreadable row, the resulting list line
        // for other rows.
        const QString readAs = FromUtf8(row.state == TableRowState::Unreadable ? row.reason : row.listLine);
        const QStringList cells = {QString::number(row.lineNumber), StateCaption(row.state),
                                   fields.join(QStringLiteral(" | ")), readAs};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (row.state == TableRowState::Unreadable) {
                item->setBackground(unreadable);
            }
            // The table takes ownership of the item and deletes the one that was in the cell
            // before.
            preview_->setItem(r, c, item);
        }
    }
    preview_->resizeColumnsToContents();
    QString counts;
    if (reading_.refusal != TableRefusal::None) {
        counts = FromUtf8(reading_.refusalMessage);
    } else {
        // Each number appears twice, once for each language; one arg() call replaces both places
        // of its marker.
        counts = QStringLiteral("读入 %1 行，跳过 %2 行，读不了 %3 行。 Rows read: %1, skipped: %2, unreadable: %3.")
                     .arg(reading_.rowsRead)
                     .arg(reading_.rowsSkipped)
                     .arg(reading_.unreadableLines.size());
        if (!reading_.unreadableLines.empty()) {
            QStringList named;
            // With 12 unreadable lines the first ten numbers are named and "…" stands for the
            // other two.
            for (std::size_t i = 0; i < std::min(kUnreadableNamed, reading_.unreadableLines.size()); ++i) {
                named << QString::number(reading_.unreadableLines[i]);
            }
            if (reading_.unreadableLines.size() > kUnreadableNamed) {
                named << QStringLiteral("…");
            }
            counts += QStringLiteral("\n读不了的行 Unreadable lines: ") + named.join(QStringLiteral(", "));
        }
    }
    counts_->setText(counts);
    // While the reading is refused the button stays disabled; any choice that can be read enables
    // it again.
    accept_->setEnabled(reading_.refusal == TableRefusal::None);
}

// Blocks until the dialog is closed and gives nothing when it was cancelled. The choice is read
// from the controls, which outlive exec() because the dialog is a local object here.
std::optional<TableImportChoice> TableImportDialogService::Choose(QWidget* owner, const TableFile& file)
{
    TableImportDialog dialog(file, messages_, owner);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Choice();
}

}  // namespace orvikal::ui
