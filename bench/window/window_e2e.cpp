// The window end to end, headless: load a 1 000 000-line point-mass file into
// MemoM through the Load button, press BtnCalcArrayM and wait for the results,
// with the peak resident memory this took above the empty window's against
// the file's size; then the load alone against the load as it was (the
// box's text serialised to compare with the file, the list text grouped and
// set whole), a key typed into the list and into a million marked lines,
// and the press alone against the press as it was before it read on every
// core (the box's bytes, the line list, one thread), with the same digits.
// Prints the figures and exits non-zero when a target is missed.
#include "bench_services.h"
#include "calc/files/list_load.h"
#include "calc/lists/list_readings.h"
#include "calc/number/number_text.h"
#include "calc/testing/reference_readers.h"
#include "ui/desktop/desktop_opener.h"
#include "ui/desktop/file_dialogs.h"
#include "ui/desktop/fonts.h"
#include "ui/desktop/message_service.h"
#include "ui/desktop/program_identity.h"
#include "ui/list_box/list_box.h"
#include "ui/list_box/list_memory.h"
#include "ui/list_box/list_text.h"
#include "ui/views/centroid_view.h"
#include "ui/window/list_results.h"
#include "ui/window/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <string>

namespace {

using namespace orvikal::ui;
using orvikal::bench::BenchWindow;
using orvikal::bench::Find;
using orvikal::bench::KeyMilliseconds;

constexpr int kLines = 1'000'000;
constexpr double kMaxSecondsInAll = 1.5;
constexpr double kMaxKeyMilliseconds = 50.0;
constexpr double kMaxMarkedKeyMilliseconds = 16.0;
constexpr double kMinPressSpeedUp = 2.0;
constexpr int kPressRuns = 5;
constexpr double kMaxPeakPerFileByte = 2.5;
constexpr double kMaxLoadShare = 0.5;
const char* const kCentroidBoxes[] = {"EditTotalM", "EditTotalCount", "EditTotalX", "EditTotalY", "EditTotalZ"};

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

// A line of /proc/self/status in bytes: VmRSS now, VmHWM the peak.
double StatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) {
            return std::stod(line.substr(std::char_traits<char>::length(field))) * 1024.0;
        }
    }
    return 0.0;
}

// The load as it was, into a box of its own: the box's text serialised to
// compare with the file, the file's text grouped and set whole.
double LoadAsItWas(QPlainTextEdit& memo, const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    std::optional<std::string> loaded = orvikal::LoadListFile(path.toStdString(), ListText(memo));
    if (loaded) {
        std::optional<ShownList> shown = ShownText(*loaded);
        loaded.reset();
        if (shown) {
            GroupLongList(shown->text);
            ReserveRoomToShow(shown->text);
            memo.setPlainText(shown->text);
        }
    }
    QApplication::processEvents();
    memo.viewport()->repaint();
    return static_cast<double>(clock.nsecsElapsed()) * 1e-9;
}

double Load(QWidget& window, QPlainTextEdit& memo)
{
    static_cast<ListBox&>(memo).SetList({});
    QElapsedTimer clock;
    clock.start();
    Find<QPushButton>(window, "BtnLoad")->click();
    QApplication::processEvents();
    memo.viewport()->repaint();
    return static_cast<double>(clock.nsecsElapsed()) * 1e-9;
}

QStringList ResultTexts(QWidget& window)
{
    QStringList texts;
    for (const char* name : kCentroidBoxes) {
        texts << Find<QLineEdit>(window, name)->text();
    }
    return texts;
}

void ClearResults(QWidget& window)
{
    for (const char* name : kCentroidBoxes) {
        Find<QLineEdit>(window, name)->clear();
    }
    QApplication::processEvents();
}

double SecondsUntilShown(QWidget& window, const QElapsedTimer& clock)
{
    QApplication::processEvents();
    window.repaint();
    return static_cast<double>(clock.nsecsElapsed()) * 1e-9;
}

// The press as it was: the box's bytes, the line list and the calculation on
// one thread, then the five boxes in their order and the readings.
double PressAsItWas(QWidget& window, const QPlainTextEdit& memo)
{
    QElapsedTimer clock;
    clock.start();
    const QByteArray bytes = BoxText(memo).toLocal8Bit();
    orvikal::CentroidRecord r;
    const orvikal::LineList lines =
        orvikal::ListLines(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    orvikal::Centroid(lines, r);
    const std::string texts[] = {orvikal::FormatQuantity(r.TotalM), orvikal::FormatCount(r.TotalCount),
                                 orvikal::FormatQuantity(r.TotalX), orvikal::FormatQuantity(r.TotalY),
                                 orvikal::FormatQuantity(r.TotalZ)};
    for (std::size_t i = 0; i < std::size(kCentroidBoxes); ++i) {
        Find<QLineEdit>(window, kCentroidBoxes[i])->setText(QString::fromLocal8Bit(texts[i]));
    }
    // The readings as they were read: the line list once more, on one thread.
    orvikal::PointMassReadings readings = orvikal::ReadPointMasses(lines);
    Find<QLabel>(window, "LabelPartReadM")->setText(PartReadText(readings.partRead));
    Find<CentroidView>(window, "ViewCentroid")->Show(readings.points, r);
    return SecondsUntilShown(window, clock);
}

double Press(QWidget& window)
{
    QElapsedTimer clock;
    clock.start();
    Find<QPushButton>(window, "BtnCalcArrayM")->click();
    return SecondsUntilShown(window, clock);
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

    BenchWindow run(path);
    TFrmMain& window = run.window;
    window.show();
    window.ActivatePage(Find<QWidget>(window, "TabComm"));
    QApplication::processEvents();

    auto* memo = Find<QPlainTextEdit>(window, "MemoM");
    auto* total = Find<QLineEdit>(window, "EditTotalM");
    const double emptyWindow = StatusBytes("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    Find<QPushButton>(window, "BtnLoad")->click();
    QApplication::processEvents();
    const double loadSeconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    Find<QPushButton>(window, "BtnCalcArrayM")->click();
    QApplication::processEvents();
    window.repaint();
    const double allSeconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    const double peakPerFileByte = (StatusBytes("VmHWM:") - emptyWindow) / static_cast<double>(QFileInfo(path).size());

    // The load alone against the load as it was, in a box of the same size.
    QPlainTextEdit oldBox;
    oldBox.resize(memo->size());
    oldBox.show();
    QApplication::processEvents();
    const double loadBefore = LoadAsItWas(oldBox, path);
    oldBox.clear();
    const double loadNow = Load(window, *memo);
    const double loadShare = loadNow / loadBefore;
    const bool loadMet = loadShare <= kMaxLoadShare;
    const bool memoryMet = peakPerFileByte <= kMaxPeakPerFileByte;

    // The press alone, best of several runs each, taken in turns.
    double before = 1e9;
    double now = 1e9;
    bool sameDigits = true;
    for (int run = 0; run < kPressRuns; ++run) {
        ClearResults(window);
        before = std::min(before, PressAsItWas(window, *memo));
        const QStringList expected = ResultTexts(window);
        ClearResults(window);
        now = std::min(now, Press(window));
        sameDigits = sameDigits && ResultTexts(window) == expected;
    }
    const double speedUp = before / now;
    const bool pressMet = sameDigits && speedUp >= kMinPressSpeedUp;

    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    const double keyMilliseconds = KeyMilliseconds(*memo, Qt::Key_X, QStringLiteral("x"));

    // A key into a million lines each marked: every line gives three of
    // its four numbers.
    Find<QPushButton>(window, "BtnClear")->click();
    QString marked = QStringLiteral("1,2,3\n").repeated(kLines);
    static_cast<ListBox*>(memo)->SetList(marked);
    marked.clear();
    memo->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    memo->viewport()->repaint();
    QApplication::processEvents();
    const bool marks = !memo->extraSelections().isEmpty();
    const double markedKey = KeyMilliseconds(*memo, Qt::Key_X, QStringLiteral("x"));
    const bool markedMet = marks && markedKey <= kMaxMarkedKeyMilliseconds;

    auto* count = Find<QLineEdit>(window, "EditTotalCount");
    const bool shown = !total->text().isEmpty() && count->text() == QString::number(kLines) && !run.messages.failed;
    const bool allMet = shown && allSeconds <= kMaxSecondsInAll;
    const bool keyMet = keyMilliseconds <= kMaxKeyMilliseconds;
    std::printf("%-42s %9.3f s (load %.3f s) <= %.2f s %s\n", "window: load 1e6 lines, calculate, show", allSeconds,
                loadSeconds, kMaxSecondsInAll, allMet ? "met" : "MISSED");
    std::printf("%-42s %9.1f ms <= %.0f ms %s\n", "window: a key typed into MemoM afterwards", keyMilliseconds,
                kMaxKeyMilliseconds, keyMet ? "met" : "MISSED");
    std::printf("%-42s %9.1f ms (before %.1f ms) %.2fx >= %.1fx, %s digits %s\n",
                "window: press, 1e6 points, click to results", now * 1e3, before * 1e3, speedUp, kMinPressSpeedUp,
                sameDigits ? "same" : "DIFFERENT", pressMet ? "met" : "MISSED");
    std::printf("%-42s EditTotalM %s, EditTotalCount %s\n", "window: results shown",
                total->text().toLocal8Bit().constData(), count->text().toLocal8Bit().constData());
    std::printf("%-42s %9.2fx the file <= %.1fx %s\n", "window: peak memory above the empty window", peakPerFileByte,
                kMaxPeakPerFileByte, memoryMet ? "met" : "MISSED");
    std::printf("%-42s %9.3f s (before %.3f s) %.2fx <= %.1fx %s\n", "window: load 1e6 lines alone", loadNow,
                loadBefore, loadShare, kMaxLoadShare, loadMet ? "met" : "MISSED");
    std::printf("%-42s %9.1f ms <= %.0f ms %s\n", "window: a key into 1e6 marked lines", markedKey,
                kMaxMarkedKeyMilliseconds, markedMet ? "met" : "MISSED");
    return allMet && keyMet && pressMet && memoryMet && loadMet && markedMet ? 0 : 1;
}
