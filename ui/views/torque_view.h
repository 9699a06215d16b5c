// The torque view: a bar for each line of the last successful torque sum
// (clockwise positive, up), the running sum as a line and the total labelled.
// A list longer than the plot is wide is summarised per pixel column, its
// smallest and largest value, so the picture stays readable and fast.
#pragma once

#include "calc/lists/list_readings.h"
#include "ui/views/plot_view.h"

#include <vector>

namespace orvikal::ui {

class TorqueView final : public PlotView {
    Q_OBJECT
public:
    explicit TorqueView(QWidget* parent = nullptr);
    ~TorqueView() override;

    void Show(TorqueReadings readings, double total);

    bool HasPicture() const override { return shown_; }
    // True when there are more bars than pixel columns to draw them in.
    bool Summarises() const;
    // The plot's rectangle and where a value lands on its vertical axis.
    QRectF PlotArea() const;
    double ValuePixel(double value) const;
    // The horizontal middle of the column that line `index` is drawn in.
    double LinePixel(std::size_t index) const;

protected:
    void Draw(QPainter& painter) const override;

private:
    struct Frame;
    Frame Framing() const;
    void DrawAxes(QPainter& painter, const Frame& frame) const;
    void DrawBars(QPainter& painter, const Frame& frame) const;
    void DrawColumns(QPainter& painter, const Frame& frame) const;
    void DrawTotal(QPainter& painter, const Frame& frame) const;

    TorqueReadings readings_;
    double total_ = 0.0;
    // The finite values of the bars and the running sum, and 0.
    double lowest_ = 0.0;
    double highest_ = 0.0;
    bool shown_ = false;
};

}  // namespace orvikal::ui
