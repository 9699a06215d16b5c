// Importing a table into a list group: the file's bytes, the encodings they
// fit, the user's choices in the import dialog, and the list written in the
// calculator's own form into the box.
#include "ui/window/main_window.h"

#include "calc/files/list_load.h"
#include "calc/lists/table_reading.h"
#include "ui/desktop/busy_cursor.h"
#include "ui/list_box/list_box.h"
#include "ui/list_box/list_memory.h"
#include "ui/window/list_groups.h"
#include "ui/window/list_undo.h"
#include "ui/window/table_import.h"
#include "ui_UMain.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <string>

namespace orvikal::ui {

namespace {

QByteArray TableFileBytes(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ThrowCannotOpen(PathBytes(fileName));
    }
    return file.readAll();
}

// Why bytes that fit no encoding cannot be imported: they are no text at
// all, or text in none of the encodings offered.
QString NoEncodingReason(const QByteArray& bytes, ListPattern pattern)
{
    const std::string raw = bytes.toStdString();
    const TableReading reading = ReadTable(raw, pattern, GuessTable(raw, pattern).choices, 0);
    return reading.refusal == TableRefusal::Binary ? QString::fromStdString(reading.refusalMessage)
                                                   : QString::fromUtf8(kNoEncodingFits);
}

}  // namespace

// clang-format off
void TFrmMain::BtnImportJuClick() { Import(ListGroup::Torque); }
void TFrmMain::BtnImportClick() { Import(ListGroup::Centroid); }
void TFrmMain::MnuImportJuClick() { Import(ListGroup::Torque); }
void TFrmMain::MnuImportClick() { Import(ListGroup::Centroid); }
// clang-format on

void TFrmMain::Import(ListGroup group)
{
    if (const std::optional<QString> fileName = FileToOpen()) {
        ImportFile(group, *fileName);
    }
}

void TFrmMain::ImportFile(ListGroup group, const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    std::optional<TableFile> file;
    std::optional<QString> refusal;
    {
        const BusyCursor busy(QFileInfo(fileName).size());
        WithinListMemory([&] {
            file = TableFile{name, TableFileBytes(fileName), RowOf(group).pattern, {}};
            file->encodings = EncodingsThatFit(file->bytes);
            if (file->encodings.isEmpty()) {
                refusal = NoEncodingReason(file->bytes, file->pattern);
            } else if (const std::optional<std::string> none =
                           RefusalOfEveryChoice(TableText(file->bytes, file->encodings.front()), file->pattern)) {
                refusal = QString::fromStdString(*none);
            }
        });
    }
    if (refusal) {
        ShowHint(messages_, TableRefusalText(name, *refusal));
        return;
    }
    const std::optional<TableImportChoice> choice = tableImport_.Choose(this, *file);
    if (!choice) {
        return;
    }
    const BusyCursor busy(file->bytes.size());
    WithinListMemory([&] {
        const TableReading reading =
            ReadTable(TableText(file->bytes, choice->encoding), file->pattern, choice->choices, 0);
        if (reading.refusal != TableRefusal::None) {
            refusal = QString::fromStdString(reading.refusalMessage);
            return;
        }
        QString shown = QString::fromStdString(reading.listText);
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        Undo(group).Keep(Encoding(group));
        // The list is the calculator's own text now, not the file's: a new
        // list, saved in the desktop's encoding wherever the user says.
        ShowList(group, std::move(shown), ListEncoding::Desktop);
        Memo(group).document()->setModified(true);
        // Its pictures still say which table its numbers came from.
        NameList(group, *ui_, fileName);
    });
    if (refusal) {
        ShowHint(messages_, TableRefusalText(name, *refusal));
    }
}

}  // namespace orvikal::ui
