// The offer a list box makes when the text pasted into it is a table (rows
// copied from a spreadsheet, tabs or semicolons between the numbers): read
// the rows into the list's own lines, or keep them as they came. It stands
// at the top of the box while the pasted text is still there as pasted.
#pragma once

#include "calc/lists/list_lines.h"
#include "calc/lists/table_reading.h"

#include <QFrame>
#include <QString>

class QBoxLayout;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace orvikal::ui {

inline constexpr const char* kReadAsTableName = "按表格读入 Read as a table";
inline constexpr const char* kConvertTableCaption = "转换 Convert";
inline constexpr const char* kKeepPastedCaption = "保留原样 Keep as pasted";

// What the offer says of a table read so: "按表格读入 Read as a table: 4
// columns, tab-separated -> x,y,z,m", each column of the table named by the
// number it gives ("-" for one that gives none), and the lines the
// conversion would leave out.
QString TableOfferText(const TableGuess& guess, const TableReading& reading, ListPattern pattern);

class TablePasteBar final : public QFrame {
    Q_OBJECT
public:
    // A child of `box`, hidden until offered; the keyboard reaches its
    // buttons right after the box.
    explicit TablePasteBar(QWidget& box);

    void Offer(const QString& text);
    QString Text() const;
    // Its height at `width`, with the text wrapped and, where the box is
    // too narrow for the two buttons side by side, the one below the other.
    int HeightAt(int width);

signals:
    void convertChosen();
    void keepChosen();

protected:
    // Escape keeps the paste; no other key the buttons leave goes on to the
    // box behind them, which would take it for typing.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FitButtons(int width);

    QLabel* text_;
    QPushButton* convert_;
    QPushButton* keep_;
    QBoxLayout* buttons_;
};

}  // namespace orvikal::ui
