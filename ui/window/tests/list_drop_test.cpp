// Files dropped on the list boxes load as the Load button loads them; text
// drops stay the box's own; no address is ever inserted as text.
#include "ui/list_box/list_drop.h"
#include "test_files.h"
#include "ui/desktop/busy_cursor.h"
#include "window_test_support.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace orvikal;
using namespace orvikal::ui;
using test::WriteFile;

// Puts hand-built mime data over a real list box and checks what the box does with it. Urls and
// Files build the data, Drop sends it to the box's viewport as enter, move and drop events, and
// the cases then read the box's text, the messages and the results. The events are sent
// synchronously, so a load has left its text or its error by the time Drop returns. The last case
// follows the busy cursor, first alone and then through a drop and a calculation.
class ListDropTest : public test::WindowTest {
    Q_OBJECT

private:
    QTemporaryDir folder_;

    static std::unique_ptr<QMimeData> Urls(const QList<QUrl>& urls)
    {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }
    static std::unique_ptr<QMimeData> Files(const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls << QUrl::fromLocalFile(path);
        }
        return Urls(urls);
    }
    // Drags the data over the box's middle and lets go; true when the box
    // took the drop.
    bool Drop(QPlainTextEdit& memo, const QMimeData& data)
    {
        // The box's page has to be the active one before the centre is taken, so that the events
        // land on a box that is on show.
        frm_->ActivatePage(PageOf(&memo));
        QWidget* viewport = memo.viewport();
        const QPoint at = viewport->rect().center();
        // The events hold only a pointer to the data, so it must live through the whole call; a
        // temporary such as *Files({path}) lasts until the end of the calling expression.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        // A refused enter ends the drag, as on a desktop: the box gets neither move nor drop.
        if (!enter.isAccepted()) {
            return false;
        }
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }

private:
    void PrepareCase() override { QVERIFY(folder_.isValid()); }

private slots:

    // Text that merely spells a file address does not count, nor does an empty address list. The
    // path need not exist, since nothing here writes /tmp/a.txt.
    void OnlyOneLocalFileIsADroppedFile()
    {
        auto text = std::make_unique<QMimeData>();
        text->setText(QStringLiteral("file:///tmp/a.txt"));
        QVERIFY(!DroppedFile(*text));
        QCOMPARE(DroppedFile(*Files({"/tmp/a.txt"})), std::optional<QString>("/tmp/a.txt"));
        QVERIFY(!DroppedFile(*Files({"/tmp/a.txt", "/tmp/b.txt"})));
        QVERIFY(!DroppedFile(*Urls({QUrl("https://example.org/list.txt")})));
        QVERIFY(!DroppedFile(*Urls({})));
    }

    // Equal masses of 1 at x = 5 and x = 0 give (5 + 0) / 2 = 2.5, so the dropped lines reached
    // the calculation and not just the box.
    void ADroppedFileLoadsAsTheLoadButtonLoadsIt()
    {
        const QString path = folder_.filePath("points.txt");
        WriteFile(path, "5,0,0,1\r\n0,5,0,1\r\n");
        auto data = Files({path});
        data->setText(QUrl::fromLocalFile(path).toString());  // file managers send both
        QVERIFY(Drop(*Memo("MemoM"), *data));
        QVERIFY(Messages().shown.empty());
        QCOMPARE(Memo("MemoM")->toPlainText(), QStringLiteral("5,0,0,1\n0,5,0,1\n"));
        // No dialog was asked and none remembers the file.
        QVERIFY(services_->files.calls.empty());
        Click("BtnCalcArrayM");
        QCOMPARE(Text("EditTotalX"), QStringLiteral("2.5"));

        const QString torques = folder_.filePath("torques.txt");
        WriteFile(torques, "7\r\n8\r\n");
        QVERIFY(Drop(*Memo("MemoJu"), *Files({torques})));
        QCOMPARE(Memo("MemoJu")->toPlainText(), QStringLiteral("7\n8\n"));
        // The loaded list is the box's starting state: Ctrl+Z cannot take it back.
        QCOMPARE(Memo("MemoJu")->document()->availableUndoSteps(), 0);
    }

    // The drop counts as taken even though the load fails; the failure is told by the message, not
    // by refusing the drag.
    void AMissingOrBinaryFileShowsItsErrorBoxAndLeavesTheList()
    {
        const QString before = Memo("MemoM")->toPlainText();
        const QString missing = folder_.filePath("missing.txt");
        QVERIFY(Drop(*Memo("MemoM"), *Files({missing})));
        ExpectOneError("Cannot open file " + missing + ".");
        QCOMPARE(Memo("MemoM")->toPlainText(), before);

        Messages().shown.clear();
        const QString binary = folder_.filePath("picture.png");
        // The length is given because the bytes hold zeros: without it the array would end at the
        // first one, after 8 bytes instead of 16.
        WriteFile(binary, QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
        QVERIFY(Drop(*Memo("MemoM"), *Files({binary})));
        ExpectOneError("Cannot open file " + binary + " (not text in the desktop's encoding)");
        QCOMPARE(Memo("MemoM")->toPlainText(), before);
    }

    void OtherAddressesAreRefusedAndNeverInserted()
    {
        const QString before = Memo("MemoJu")->toPlainText();
        auto web = Urls({QUrl("https://example.org/list.txt")});
        // The same address as plain text is what a text box would insert if the refusal looked at
        // the addresses alone.
        web->setText(QStringLiteral("https://example.org/list.txt"));
        QVERIFY(!Drop(*Memo("MemoJu"), *web));
        QVERIFY(!Drop(*Memo("MemoJu"), *Files({folder_.filePath("a.txt"), folder_.filePath("b.txt")})));
        QCOMPARE(Memo("MemoJu")->toPlainText(), before);
        QVERIFY(Messages().shown.empty());
    }

    void ATextDropIsTheBoxsOwn()
    {
        QPlainTextEdit& memo = *Memo("MemoJu");
        // Emptied first, so that the text afterwards is exactly what was dropped.
        memo.clear();
        auto text = std::make_unique<QMimeData>();
        text->setText(QStringLiteral("42"));
        QVERIFY(Drop(memo, *text));
        QCOMPARE(memo.toPlainText(), QStringLiteral("42"));
        QVERIFY(Messages().shown.empty());
    }

    void ABusyCursorShowsForLongStepsAndAlwaysGoes()
    {
        {
            // The threshold is inclusive: one byte less shows no cursor, exactly kBusyFromBytes
            // does.
            const BusyCursor small(kBusyFromBytes - 1);
            QVERIFY(!small.Shown());
            QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        }
        // Leaving by an exception must still restore the cursor, which the destructor does during
        // unwinding.
        try {
            const BusyCursor large(kBusyFromBytes);
            QVERIFY(large.Shown());
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            throw std::runtime_error("fault");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);

        // A long list through the window: loaded, calculated, and a fault.
        QByteArray bytes;
        // Each pass adds a whole pair of lines with masses 1 and -1, so the total mass is exactly
        // 0 however long the list grows, and the calculation ends in the division error.
        while (bytes.size() < kBusyFromBytes) {
            bytes += "1,0,0,1\r\n2,0,0,-1\r\n";
        }
        const QString path = folder_.filePath("long.txt");
        WriteFile(path, bytes);
        QVERIFY(Drop(*Memo("MemoM"), *Files({path})));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        Click("BtnCalcArrayM");
        ExpectOneError("Floating point division by zero.");
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }
};

QTEST_MAIN(ListDropTest)
#include "list_drop_test.moc"
