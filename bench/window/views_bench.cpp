// The list groups' pictures and part-read marks at a million lines, headless:
// a million point masses drawn by the centroid view, a million torques by the
// torque view, and a key typed into a million-line list whose shown lines
// are marked. Prints the figures and exits non-zero when a target is missed.
#include "bench_services.h"
#include "calc/testing/reference_readers.h"
#include "ui/desktop/fonts.h"
#include "ui/desktop/program_identity.h"
#include "ui/list_box/list_text.h"
#include "ui/views/centroid_view.h"
#include "ui/views/torque_view.h"
#include "ui/window/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using namespace orvikal;
using namespace orvikal::ui;

constexpr int kLines = 1'000'000;
constexpr double kMaxDrawMilliseconds = 100.0;
constexpr double kMaxKeyMilliseconds = 16.0;
constexpr int kKeys = 15;
// The free areas of the two groups the views fill.
constexpr QSize kCentroidSize(321, 417);
constexpr QSize kTorqueSize(329, 425);

double Milliseconds(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) * 1e-6;
}

bool Report(const char* what, double ms, double target)
{
    const bool met = ms <= target;
    std::printf("%-42s %9.1f ms <= %.0f ms %s\n", what, ms, target, met ? "met" : "MISSED");
    return met;
}

double DrawPointMasses()
{
    std::mt19937_64 rng(20211222);
    std::normal_distribution<double> coordinate(0.0, 300.0);
    std::uniform_real_distribution<double> mass(-5.0, 99.0);
    std::vector<PointMass> points(kLines);
    for (PointMass& p : points) {
        p = {coordinate(rng), coordinate(rng), coordinate(rng), mass(rng)};
    }
    CentroidView view;
    view.resize(kCentroidSize);
    QElapsedTimer clock;
    clock.start();
    view.Show(points, CentroidRecord{1.0, 1.0, 2.0, 3.0, kLines});
    const QImage picture = view.Picture();
    const double ms = Milliseconds(clock);
    return picture.isNull() ? 1e9 : ms;
}

double DrawTorques()
{
    std::mt19937_64 rng(20211223);
    std::uniform_real_distribution<double> torque(-100.0, 100.0);
    std::string text;
    for (int i = 0; i < kLines; ++i) {
        text += std::to_string(torque(rng)) + "\r\n";
    }
    const LineList lines = ListLines(text);
    TorqueReadings readings = ReadTorques(lines);
    const double total = readings.runningSums.back();
    TorqueView view;
    view.resize(kTorqueSize);
    QElapsedTimer clock;
    clock.start();
    view.Show(std::move(readings), total);
    const QImage picture = view.Picture();
    const double ms = Milliseconds(clock);
    return picture.isNull() ? 1e9 : ms;
}

// The slowest of several keys typed at the end of a million-line list whose
// last lines are read only in part, each until the box is drawn again.
double TypeIntoLongList(TFrmMain& window, QPlainTextEdit& memo)
{
    QString text;
    text.reserve(qsizetype{kLines} * 9);
    for (int i = 0; i < kLines; ++i) {
        text += i % 3 == 0 ? QStringLiteral("1 ,2,3,4\n") : QStringLiteral("1,2,3,4\n");
    }
    GroupLongList(text);
    memo.setPlainText(text);
    memo.setFocus();
    memo.moveCursor(QTextCursor::End);
    QApplication::processEvents();
    memo.viewport()->repaint();
    QApplication::processEvents();
    if (memo.extraSelections().isEmpty()) {
        std::fprintf(stderr, "no line is marked\n");
        return 1e9;
    }
    double slowest = 0.0;
    for (int i = 0; i < kKeys; ++i) {
        slowest = std::max(slowest, bench::KeyMilliseconds(memo, Qt::Key_X, QStringLiteral("x")));
    }
    window.close();
    return slowest;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplication(app);

    bool met = Report("views: draw 1e6 point masses", DrawPointMasses(), kMaxDrawMilliseconds);
    met = Report("views: draw 1e6 torques", DrawTorques(), kMaxDrawMilliseconds) && met;

    bench::BenchWindow run({});
    TFrmMain& window = run.window;
    window.show();
    auto* memo = window.findChild<QPlainTextEdit*>("MemoM");
    window.ActivatePage(memo->parentWidget()->parentWidget());
    QApplication::processEvents();
    met = Report("views: slowest key into 1e6 marked lines", TypeIntoLongList(window, *memo), kMaxKeyMilliseconds) &&
          met;
    return met && !run.messages.failed ? 0 : 1;
}
