// One long line without break opportunities, headless: load a file holding a
// single 64 MiB line of digits into MemoJu through the Load button, draw it,
// then time one key typed at its end and one in its middle, and a paste of a
// 16 MiB line into the emptied box. Prints the figures and exits non-zero
// when a target is missed: the same as a million-line list's
// (bench/window/window_e2e.cpp).
#include "bench_services.h"
#include "ui/desktop/desktop_opener.h"
#include "ui/desktop/file_dialogs.h"
#include "ui/desktop/fonts.h"
#include "ui/desktop/message_service.h"
#include "ui/desktop/program_identity.h"
#include "ui/list_box/list_box.h"
#include "ui/window/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace orvikal::ui;
using orvikal::bench::BenchWindow;
using orvikal::bench::Find;
using orvikal::bench::KeyMilliseconds;

constexpr std::size_t kLineBytes = std::size_t{64} * 1024 * 1024;
constexpr double kMaxLoadSeconds = 2.0;
constexpr double kMaxKeyMilliseconds = 50.0;
constexpr qsizetype kPastedLine = qsizetype{16} * 1024 * 1024;
constexpr double kMaxPasteSeconds = 2.0;

void WriteOneLine(const QString& path)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    const std::string block(std::size_t{1} << 20, '7');
    for (std::size_t written = 0; written < kLineBytes; written += block.size()) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

// Milliseconds for one key typed at `position` and drawn.
double KeyAt(QPlainTextEdit& memo, int position)
{
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(position);
    memo.setTextCursor(cursor);
    memo.ensureCursorVisible();
    memo.viewport()->repaint();
    QApplication::processEvents();
    return KeyMilliseconds(memo, Qt::Key_1, QStringLiteral("1"));
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplication(app);
    QTemporaryDir folder;
    const QString path = folder.filePath("one-line.txt");
    WriteOneLine(path);

    BenchWindow run(path);
    TFrmMain& window = run.window;
    window.show();
    QApplication::processEvents();

    auto* memo = Find<QPlainTextEdit>(window, "MemoJu");
    QElapsedTimer clock;
    clock.start();
    Find<QPushButton>(window, "BtnLoadJu")->click();
    QApplication::processEvents();
    memo->viewport()->repaint();
    const double loadSeconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;

    memo->setFocus();
    const int end = memo->document()->characterCount() - 1;
    const double endKey = KeyAt(*memo, end);
    const double middleKey = KeyAt(*memo, end / 2);

    // A paste of one long line into the emptied box, drawn.
    QApplication::clipboard()->setText(QString(kPastedLine, u'7'));
    static_cast<ListBox*>(memo)->SetList({});
    QApplication::processEvents();
    QElapsedTimer pasteClock;
    pasteClock.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(memo, &press);
    QApplication::processEvents();
    memo->viewport()->repaint();
    const double pasteSeconds = static_cast<double>(pasteClock.nsecsElapsed()) * 1e-9;
    const bool pasted = memo->document()->characterCount() - memo->document()->blockCount() == kPastedLine;
    const bool pasteMet = pasted && pasteSeconds <= kMaxPasteSeconds;

    const bool loaded = !run.messages.failed && end > static_cast<int>(kLineBytes);
    const bool loadMet = loaded && loadSeconds <= kMaxLoadSeconds;
    const bool keysMet = endKey <= kMaxKeyMilliseconds && middleKey <= kMaxKeyMilliseconds;
    std::printf("%-42s %9.3f s <= %.2f s %s\n", "window: load one 64 MiB line, draw it", loadSeconds, kMaxLoadSeconds,
                loadMet ? "met" : "MISSED");
    std::printf("%-42s %9.1f ms <= %.0f ms %s\n", "window: a key at its end", endKey, kMaxKeyMilliseconds,
                endKey <= kMaxKeyMilliseconds ? "met" : "MISSED");
    std::printf("%-42s %9.1f ms <= %.0f ms %s\n", "window: a key in its middle", middleKey, kMaxKeyMilliseconds,
                middleKey <= kMaxKeyMilliseconds ? "met" : "MISSED");
    std::printf("%-42s %9.3f s <= %.2f s %s\n", "window: paste one 16 MiB line, draw it", pasteSeconds,
                kMaxPasteSeconds, pasteMet ? "met" : "MISSED");
    return loadMet && keysMet && pasteMet ? 0 : 1;
}
