// A list group's box: its set-up, and clearing, loading and saving its list.
#include "ui/window/main_window.h"

#include "calc/files/list_load.h"
#include "calc/files/list_save.h"
#include "calc/lists/text_readings.h"
#include "calc/number/errors.h"
#include "ui/desktop/busy_cursor.h"
#include "ui/desktop/exception_guard.h"
#include "ui/desktop/message_service.h"
#include "ui/desktop/palette_colours.h"
#include "ui/list_box/box_bytes.h"
#include "ui/list_box/list_box.h"
#include "ui/list_box/list_drop.h"
#include "ui/list_box/list_marks.h"
#include "ui/list_box/list_memory.h"
#include "ui/list_box/list_text.h"
#include "ui/views/centroid_view.h"
#include "ui/views/torque_view.h"
#include "ui/window/leftover_offer.h"
#include "ui/window/list_groups.h"
#include "ui/window/list_results.h"
#include "ui/window/list_undo.h"
#include "ui/window/working_line.h"
#include "ui_UMain.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvikal::ui {

namespace {

// The last control of `group` other than `besides` that Tab reaches.
QWidget* LastTabStopIn(QWidget& window, const QWidget& group, const QWidget& besides)
{
    QWidget* last = nullptr;
    for (QWidget* w = window.nextInFocusChain(); w != nullptr && w != &window; w = w->nextInFocusChain()) {
        if (w != &besides && group.isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            last = w;
        }
    }
    return last;
}

// Said in a box, not in passing: the list now holds the text up to the zero
// only, and a save of it would write that over the whole file.
QString ZeroEndWarning(std::size_t line)
{
    return QStringLiteral(
               "读到第 %1 行的零字节为止，其后未读入 The text ends at a zero byte on line %1; "
               "what follows was not read\n"
               "保存此列表只会写入读入的部分 A save of this list writes only the part that was read.")
        .arg(line);
}

}  // namespace

ListBox& TFrmMain::Memo(ListGroup group) const
{
    return *(ui_.get()->*RowOf(group).memo);
}

ListEncoding& TFrmMain::Encoding(ListGroup group)
{
    return encodings_.at(static_cast<std::size_t>(group));
}

ListUndo& TFrmMain::Undo(ListGroup group) const
{
    return *undos_.at(static_cast<std::size_t>(group));
}

void TFrmMain::Clear(ListGroup group)
{
    WithinListMemory([&] {
        Undo(group).Keep(Encoding(group));
        Memo(group).SetList({});
        // A cleared list is a new list, written in the desktop's encoding.
        Encoding(group) = ListEncoding::Desktop;
        NameList(group, *ui_, {});
    });
}

void TFrmMain::ShowList(ListGroup group, QString shown, ListEncoding encoding)
{
    ReserveRoomToShow(shown);
    Memo(group).SetList(std::move(shown));
    Encoding(group) = encoding;
}

void TFrmMain::Save(ListGroup group)
{
    const std::optional<FileDialogState> chosen = files_.GetSaveFileName(this, saveDlg_);
    if (!chosen) {
        return;
    }
    // Remembered before the step, so a failed save still offers the name.
    saveDlg_ = *chosen;
    WithinListMemory([&] {
        ListBox& memo = Memo(group);
        const std::string text = ListText(memo, Encoding(group));
        SaveListFile(PathBytes(chosen->fileName), text);
        // The box now holds what the file does, as after a load of it.
        memo.MarkLoaded(ListDigest(text));
        NameList(group, *ui_, chosen->fileName);
    });
}

std::optional<QString> TFrmMain::FileToOpen()
{
    const std::optional<FileDialogState> chosen = files_.GetOpenFileName(this, openDlg_);
    if (!chosen) {
        return std::nullopt;
    }
    // Remembered before the step, so a failed load still offers the name.
    openDlg_ = *chosen;
    return chosen->fileName;
}

void TFrmMain::Load(ListGroup group)
{
    if (const std::optional<QString> fileName = FileToOpen()) {
        LoadFile(group, *fileName);
    }
}

void TFrmMain::LoadFile(std::optional<ListGroup> group, const QString& fileName)
{
    const std::string path = PathBytes(fileName);
    const qint64 size = QFileInfo(fileName).size();
    std::size_t zeroLine = 0;
    {
        std::optional<BusyCursor> busy(std::in_place, size);
        WithinListMemory([&] {
            LoadListOfferingLeftover(questions_, path, QFileInfo(fileName).fileName(), [&](LoadedList loaded) {
                zeroLine = loaded.zeroLine;
                const ListEncoding utf16 = Utf16KindOf(loaded.form);
                // Decoded at most once, for the fit and for the box alike.
                std::optional<ShownList> shown;
                const auto decode = [&] {
                    if (!shown) {
                        shown = ShownText(loaded.text, utf16);
                    }
                    if (!shown) {
                        ThrowCannotOpen(path,
                                        IsUtf16(utf16) ? "not UTF-16 text" : "not text in the desktop's encoding");
                    }
                };
                if (!group) {
                    // A UTF-16 file's lines are judged by their characters,
                    // not by the zero bytes between them.
                    if (IsUtf16(utf16)) {
                        decode();
                        group = ListGroupFittingLines(shown->text.toStdString());
                    } else {
                        group = ListGroupFittingLines(loaded.text);
                    }
                    if (!group) {
                        // The question never waits under the busy cursor.
                        busy.reset();
                        group = AskGroupFor(fileName);
                        if (!group) {
                            return;
                        }
                        busy.emplace(size);
                    }
                }
                ListBox& memo = Memo(*group);
                // A box that still holds this very text is left alone, its
                // undo history, caret and modified state with it; knowing so
                // takes no look at its text.
                const std::uint64_t digest = ListDigest(loaded.text);
                if (memo.HoldsLoaded(digest)) {
                    return;
                }
                decode();
                std::string().swap(loaded.text);  // its room is the box's now
                Undo(*group).Keep(Encoding(*group));
                ShowList(*group, std::move(shown->text), shown->encoding);
                memo.MarkLoaded(digest);
                NameList(*group, *ui_, fileName);
            });
        });
    }
    if (zeroLine != 0) {
        ShowHint(messages_, ZeroEndWarning(zeroLine));
    }
}

void TFrmMain::SetUpListBoxes()
{
    for (const ListGroup group : {ListGroup::Torque, ListGroup::Centroid}) {
        ListBox& memo = Memo(group);
        memo.SetPattern(RowOf(group).pattern);
        // A reader tells a box the calculation fills from one to type in.
        for (const ResultRow& result : RowOf(group).results) {
            (ui_.get()->*result.box)->setAccessibleDescription(QString::fromUtf8(kResultDescription));
        }
        new ListMarks(memo, RowOf(group).pattern, &PartReadGround);
        // Queued: the edit's own change puts the bar back to its ready text
        // first, and the word must outlast it.
        connect(
            &memo, &ListBox::zeroLeftOut, this,
            [this] { RunGuarded(messages_, [this] { working_->Say(QString::fromUtf8(kZeroLeftOut)); }); },
            Qt::QueuedConnection);
        new ListDrop(memo, [this, group](const QString& file) {
            RunGuarded(messages_, [this, group, &file] { LoadFile(group, file); });
        });
        undos_.at(static_cast<std::size_t>(group)) = new ListUndo(memo, [this, group](const KeptList& kept) {
            bool restored = false;
            RunGuarded(messages_, [&] {
                WithinListMemory([&] { ShowList(group, kept.text, kept.encoding); });
                restored = true;
            });
            return restored;
        });
    }
    for (PlotView* view : {static_cast<PlotView*>(ui_->ViewDintSum), static_cast<PlotView*>(ui_->ViewCentroid)}) {
        view->SetServices(messages_, files_);
        // The keyboard reaches each picture after the rest of its group.
        if (QWidget* last = LastTabStopIn(*this, *GroupOf(view), *view)) {
            setTabOrder(last, view);
        }
    }
}

}  // namespace orvikal::ui
