// The list a Clear or a Load replaced, kept so that Ctrl+Z in the list brings
// it back. Replacing a box's text wipes its own undo history, and a list of
// two hundred typed points should not be one slip away from gone.
#pragma once

#include "ui/list_box/list_text.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QPlainTextEdit;

namespace orvikal::ui {

// A list as it was: its text, a line feed for each line break, and the
// encoding it saves in.
struct KeptList {
    QString text;
    ListEncoding encoding = ListEncoding::Desktop;
};

class ListUndo final : public QObject {
    Q_OBJECT
public:
    // Puts a kept list back into the box; false when it could not, and the
    // kept list then stays for another try. Runs inside a key event, so it
    // must let no exception out.
    using Restore = std::function<bool(const KeptList& kept)>;

    ListUndo(QPlainTextEdit& memo, Restore restore);

    // Keeps the box's text and its encoding, just before the window
    // replaces them. An empty box keeps nothing: the list kept before stays.
    void Keep(ListEncoding encoding);
    bool HasKept() const { return kept_.has_value(); }

    // The box's own context menu, whose Undo entry brings the kept list back
    // as the key does when the box has nothing of its own to undo. The
    // caller owns the menu.
    QMenu* ContextMenu();

protected:
    // The undo key first undoes the box's own edits since the replacement;
    // when none are left, it brings the kept list back.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the undo key or entry is the kept list's now.
    bool UndoIsOurs() const;
    void BringBack();

    QPlainTextEdit& memo_;
    QObject* viewport_;
    Restore restore_;
    std::optional<KeptList> kept_;
};

}  // namespace orvikal::ui
