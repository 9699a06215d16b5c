// File drops on a list box: one local file dropped loads it as the group's
// Load button would; a text drop keeps the box's own behaviour; any other
// drop of addresses is refused, so no address ever lands in the list as text.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QMimeData;
class QPlainTextEdit;

namespace orvikal::ui {

// The one local file a drop carries, or nothing for text, several files or
// addresses that are not local files.
std::optional<QString> DroppedFile(const QMimeData& data);

class ListDrop final : public QObject {
    Q_OBJECT
public:
    // `load` runs the load step for the dropped file; it must not throw
    // (the window hands it the load through its exception guard).
    ListDrop(QPlainTextEdit& memo, std::function<void(const QString&)> load);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> load_;
};

}  // namespace orvikal::ui
