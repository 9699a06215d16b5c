// The window end to end, headless: load a 1 000 000-line point-mass file into
// MemoM through the Load button, press BtnCalcArrayM and wait for the results,
// then time one key typed into the list. Prints the figures and exits
// non-zero when a target is missed.
#include "bench/window/bench_services.h"
#include "ui/UMain.h"
#include "ui/app.h"
#include "ui/services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <random>

namespace {

using namespace orvikal::ui;
using orvikal::bench::ChosenFile;
using orvikal::bench::NoDesktop;
using orvikal::bench::SilentMessages;

constexpr int kLines = 1'000'000;
constexpr double kMaxSecondsInAll = 1.5;
constexpr double kMaxKeyMilliseconds = 50.0;

void WritePointMassFile(const QString& path)
{
    std::mt19937_64 rng(20211222);
    std::uniform_real_distribution<double> coordinate(-999.0, 999.0);
    std::uniform_real_distribution<double> mass(0.001, 99.0);
    std::ofstream out(path.toStdString(), std::ios::binary);
    char line[128];
    for (int i = 0; i < kLines; ++i) {
        const int n = std::snprintf(line, sizeof line, "%.6f,%.6f,%.6f,%.6f\r\n", coordinate(rng), coordinate(rng),
                                    coordinate(rng), mass(rng));
        out.write(line, n);
    }
}

template <typename T>
T* Find(QWidget& window, const char* name)
{
    T* widget = window.findChild<T*>(name);
    if (widget == nullptr) {
        std::fprintf(stderr, "no control named %s\n", name);
        std::exit(2);
    }
    return widget;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplication(app);
    QTemporaryDir folder;
    const QString path = folder.filePath("points.txt");
    WritePointMassFile(path);

    SilentMessages messages;
    ChosenFile files(path);
    NoDesktop desktop;
    TFrmMain window(WindowServices{messages, files, desktop});
    window.show();
    window.ActivatePage(Find<QWidget>(window, "TabComm"));
    QApplication::processEvents();

    auto* memo = Find<QPlainTextEdit>(window, "MemoM");
    auto* total = Find<QLineEdit>(window, "EditTotalM");
    QElapsedTimer clock;
    clock.start();
    Find<QPushButton>(window, "BtnLoad")->click();
    QApplication::processEvents();
    const double loadSeconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    Find<QPushButton>(window, "BtnCalcArrayM")->click();
    QApplication::processEvents();
    window.repaint();
    const double allSeconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;

    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    clock.restart();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(memo, &press);
    QApplication::sendEvent(memo, &release);
    memo->viewport()->repaint();
    QApplication::processEvents();
    const double keyMilliseconds = static_cast<double>(clock.nsecsElapsed()) * 1e-6;

    auto* count = Find<QLineEdit>(window, "EditTotalCount");
    const bool shown = !total->text().isEmpty() && count->text() == QString::number(kLines) && !messages.failed;
    const bool allMet = shown && allSeconds <= kMaxSecondsInAll;
    const bool keyMet = keyMilliseconds <= kMaxKeyMilliseconds;
    std::printf("%-42s %9.3f s (load %.3f s) <= %.2f s %s\n", "window: load 1e6 lines, calculate, show", allSeconds,
                loadSeconds, kMaxSecondsInAll, allMet ? "met" : "MISSED");
    std::printf("%-42s %9.1f ms <= %.0f ms %s\n", "window: a key typed into MemoM afterwards", keyMilliseconds,
                kMaxKeyMilliseconds, keyMet ? "met" : "MISSED");
    std::printf("%-42s EditTotalM %s, EditTotalCount %s\n", "window: results shown",
                total->text().toLocal8Bit().constData(), count->text().toLocal8Bit().constData());
    return allMet && keyMet ? 0 : 1;
}
