// Importing a table from a file into a list: the encodings its bytes fit,
// and the dialog that shows how the table will be read before anything is
// taken (separator, decimal mark, header lines, byte order mark, encoding,
// which column gives which number) with the first rows as they will be read.
// The dialog sits behind a small interface so the window tests can put a
// recorder in its place.
#pragma once

#include "calc/lists/list_lines.h"
#include "calc/lists/table_reading.h"
#include "ui/desktop/message_service.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace orvikal::ui {

// The encodings a table may come in, in the order they are offered, under
// the names QStringDecoder knows them by.
extern const std::vector<const char*> kTableEncodings;

// The encodings that decode `bytes` without an error and without a control
// character a text table never holds. UTF-16 only with its byte order mark:
// without one, almost any even number of bytes would pass for it.
QStringList EncodingsThatFit(const QByteArray& bytes);

// `bytes` decoded in `encoding` as the table reader takes them: UTF-8, a
// byte order mark kept for the reader to notice.
std::string TableText(const QByteArray& bytes, const QString& encoding);

// A table file to be imported into the list of `pattern`.
struct TableFile {
    QString name;  // as the user knows it, for the dialog's title
    QByteArray bytes;
    ListPattern pattern = ListPattern::Torque;
    QStringList encodings;  // those that fit, the first the one to offer
};

// How the user chose to read the table.
struct TableImportChoice {
    QString encoding;
    TableChoices choices;
};

class TableImportService {
public:
    virtual ~TableImportService() = default;
    // Runs the modal dialog for `file`; nothing when the user cancelled.
    virtual std::optional<TableImportChoice> Choose(QWidget* owner, const TableFile& file) = 0;
};

// What the window says when a table cannot be imported, bilingual.
QString TableRefusalText(const QString& fileName, const QString& reason);
inline constexpr const char* kNoEncodingFits =
    "文件的字节不是可选编码（UTF-8、GB18030、UTF-16、Latin-1、Windows-1252、Shift-JIS、Big5）中任何一种的文本。\n"
    "The file's bytes are not text in any of the encodings offered (UTF-8, GB18030, UTF-16, Latin-1, "
    "Windows-1252, Shift-JIS, Big5).";

// The refusal of a table whatever the choice of columns: a binary file, or
// one where no column holds a number; nothing when some choice reads it.
std::optional<std::string> RefusalOfEveryChoice(const std::string& text, ListPattern pattern);

class TableImportDialog final : public QDialog {
    Q_OBJECT
public:
    // Errors in its handlers are shown through `messages`.
    TableImportDialog(const TableFile& file, MessageService& messages, QWidget* parent = nullptr);

    TableImportChoice Choice() const;
    // The reading of the choices shown now.
    const TableReading& Reading() const { return reading_; }

private:
    void BuildChoices();
    void ShowChoices(const TableGuess& guess);
    // The choices changed: read the table again and show the preview.
    void Reread();
    void ShowPreview();
    void ShowColumnNames(const TableGuess& guess);
    void EncodingChanged();

    TableFile file_;
    MessageService& messages_;
    std::string text_;
    TableReading reading_;
    QComboBox* encoding_ = nullptr;
    QComboBox* separator_ = nullptr;
    QComboBox* decimal_ = nullptr;
    QSpinBox* skip_ = nullptr;
    QLabel* byteOrderMark_ = nullptr;
    std::vector<QComboBox*> columns_;
    QTableWidget* preview_ = nullptr;
    QLabel* counts_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    QPushButton* accept_ = nullptr;
    bool showing_ = false;
};

// The dialog itself, modal to `owner`.
class TableImportDialogService final : public TableImportService {
public:
    explicit TableImportDialogService(MessageService& messages) : messages_(messages) {}
    std::optional<TableImportChoice> Choose(QWidget* owner, const TableFile& file) override;

private:
    MessageService& messages_;
};

}  // namespace orvikal::ui
