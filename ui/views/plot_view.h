// What the two list views share: a picture drawn once after a calculation
// and kept until the next, HiDPI-crisp, with a caption, axes in the
// calculator's number format and a context menu that saves it as PNG. The
// view takes the focus, so the keyboard opens the menu too (the Menu key or
// Shift+F10).
#pragma once

#include "ui/desktop/file_dialogs.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

class QMenu;
class QPainter;

namespace orvikal::ui {

class MessageService;

// An axis that maps values to pixels. The range is kept in working precision
// so the widest double range still has a finite width.
class PlotAxis {
public:
    // lo..hi onto the pixels from..to (to may be below from, for y).
    PlotAxis(long double lo, long double hi, double from, double to);
    double Pixel(double value) const;
    // The same in double arithmetic, for the million points of a density
    // picture: within a small part of a pixel of Pixel, and not finite only
    // where values far apart span more than the double range.
    double QuickPixel(double value) const { return from_ + (value - quickLo_) * quickScale_; }
    long double Lo() const { return lo_; }
    long double Hi() const { return hi_; }

private:
    long double lo_;
    long double hi_;
    double from_;
    long double scale_;
    double quickLo_;
    double quickScale_;
};

// The smallest and largest finite value of a run of values; T is double for
// values as stored, long double where a range is widened beyond them.
template <typename T>
struct PlotRange {
    T lo = std::numeric_limits<T>::infinity();
    T hi = -std::numeric_limits<T>::infinity();

    void Take(double v)
    {
        if (std::isfinite(v)) {
            lo = std::min<T>(lo, v);
            hi = std::max<T>(hi, v);
        }
    }
    bool Empty() const { return !(hi >= lo); }
    T Width() const { return hi - lo; }
    // A range of one value gets a width of its own, so a single point or a
    // line of points still has a scale.
    void Widen(T width)
    {
        const T middle = (lo + hi) / 2;
        lo = middle - width / 2;
        hi = middle + width / 2;
    }
};

// How many ticks an axis of `length` pixels takes with at least `spacing`
// pixels between them: 1 at the least.
int TickCount(double length, int spacing);

// Tick values between lo and hi: a 1, 2 or 5 times a power of ten apart, at
// most about `most` of them.
std::vector<double> TickValues(long double lo, long double hi, int most);

// The text of a tick or a coordinate: the calculator's own number format.
QString NumberText(double value);

class PlotView : public QWidget {
    Q_OBJECT
public:
    explicit PlotView(QWidget* parent = nullptr);
    ~PlotView() override;

    // The save-picture command's dialog and the error display of its faults.
    void SetServices(MessageService& messages, FileDialogService& files);

    // False until the first calculation: until then nothing is drawn.
    virtual bool HasPicture() const = 0;
    // The picture as the view shows it, at the screen's pixel ratio; a null
    // image before the first calculation.
    QImage Picture();
    // Asks for a file name and writes the picture there as PNG.
    void SavePicture();
    // The context menu, made when it is first wanted.
    QMenu& ContextMenu();
    const FileDialogState& PictureDlg() const { return pictureDlg_; }
    // The name of the list the next picture is drawn from (its file's name,
    // or none for a list never loaded or saved): the picture says it beside
    // its caption, so a saved PNG tells which list it shows.
    void SetListName(const QString& name) { nextListName_ = name; }

protected:
    // Between a plot and its labels, and around the plot.
    static constexpr int kMargin = 4;
    // Between the caption's line and what lies under it.
    static constexpr int kCaptionGap = 4;
    // Every colour of a picture comes from the palette or is chosen against
    // it, so the picture reads on a dark desktop as on a light one: the
    // ground, its text, the grid behind a plot and its axes' lines.
    QColor Ground() const;
    QColor TextColour() const;
    QColor GridColour() const;
    QColor AxisColour() const;
    // A mark's own hue, made to stand out from the ground.
    QColor MarkColour(const QColor& hue) const;

    // Draws the whole picture onto a blank area of the widget's size.
    virtual void Draw(QPainter& painter) const = 0;
    // The data changed: the picture is drawn again at the next paint.
    void Redraw();
    // How wide the column left of a plot must be for the tick labels of a
    // value axis from lo to hi with at most `most` ticks.
    qreal TickColumn(long double lo, long double hi, int most) const;
    // The caption's line at the top, with the list's name and `more` after
    // it, cut short to leave `keepRight` pixels free at the right; and the
    // rectangle left below it.
    void DrawCaption(QPainter& painter, const QString& caption, const QString& more = {}, int keepRight = 0) const;
    // A few lines of text on a veil of the ground, so they read over any
    // marks: each line after its swatch, a filled box or a line.
    struct KeyEntry {
        QColor colour;
        bool line;  // a line's swatch, not a box
        QString text;
    };
    void DrawKey(QPainter& painter, QPointF topLeft, const std::vector<KeyEntry>& entries) const;
    // The same side by side along one line of text, left to right.
    void DrawKeyRow(QPainter& painter, const QRectF& line, const std::vector<KeyEntry>& entries) const;
    // What a view adds to its context menu after the save command.
    virtual void AddToMenu(QMenu& /*menu*/) {}
    // Runs a handler of the view's own commands through the window's guard
    // (directly before the services are set, as in a bare view).
    void RunCommand(const std::function<void()>& command) const;
    // Takes the name set for the next picture; Show calls it.
    void TakeListName() { listName_ = nextListName_; }
    QRectF BelowCaption() const;
    // What a view keeps between its caption and its picture (a row of
    // buttons), in pixels.
    virtual qreal BelowCaptionRow() const { return 0; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // An entry's swatch in `mark` and its text after it; returns where the
    // text ends.
    qreal DrawKeyEntry(QPainter& painter, const QRectF& mark, qreal baseline, const KeyEntry& entry) const;
    // The context menu at `globalAt`, once there is a picture to save.
    void OpenContextMenu(const QPoint& globalAt);

    MessageService* messages_ = nullptr;
    FileDialogService* files_ = nullptr;
    FileDialogState pictureDlg_;
    QImage picture_;
    QMenu* menu_ = nullptr;
    QString nextListName_;
    QString listName_;
};

}  // namespace orvikal::ui
