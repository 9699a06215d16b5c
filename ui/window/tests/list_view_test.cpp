// The two list groups driven through their real buttons, with recorders in
// place of the message box and the file dialogs.
#include "calc/number/number_text.h"
#include "calc/testing/reference_readers.h"
#include "test_files.h"
#include "ui/desktop/desktop_opener.h"
#include "ui/desktop/file_dialogs.h"
#include "ui/desktop/message_service.h"
#include "ui/list_box/list_box.h"
#include "ui/window/main_window.h"
#include "window_test_support.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

using namespace orvikal;
using namespace orvikal::ui;
using orvikal::ui::test::DialogKind;
using test::FileBytes;
using test::WriteFile;

namespace {

// The cases press the real buttons of the two list groups and check what reaches the result boxes,
// the message recorder and the files on disk. Answers to file dialogs are queued before the click
// that opens the dialog, and the recorder keeps what each dialog was offered. Result boxes are
// often filled with a marker text first, so that a failed run can be seen to have written nothing.
// The last case leaves the recorder aside and operates the real Qt file dialogs from timers.
const QStringList kTorqueResults = {"EditTotalJu", "EditTotalJuItemCounter"};
// The order counts: Texts() is compared with expected values by position, as total mass, count,
// then x, y and z.
const QStringList kCentroidResults = {"EditTotalM", "EditTotalCount", "EditTotalX", "EditTotalY", "EditTotalZ"};
const QString kNoData = QStringLiteral("没有输入数据，检查输入数据列表！");
// ExpectListMessages requires this caption on each list message.
const QString kListCaption = QStringLiteral("系统错误提示");

}  // namespace

// Files go into a temporary folder that is deleted together with the test object. The cases count
// on both lists starting with their built-in text: four torques and three point masses.
class ListViewTest : public test::WindowTest {
    Q_OBJECT

private:
    QTemporaryDir folder_;

    QString InFolder(const QString& name) const { return folder_.filePath(name); }
    // Queues one answer for a later dialog, so a case makes one call for each dialog its clicks
    // will open. The filter index counts from 0.
    void Answer(const QString& file, int filterIndex = 0)
    {
        services_->files.answers.emplace_back(FileDialogState{file, filterIndex});
    }
    // An empty optional stands for a dialog closed without a choice.
    void Cancel() { services_->files.answers.emplace_back(std::nullopt); }
    void ExpectListMessages(const QStringList& texts)
    {
        // The count is checked first and a mismatch leaves the helper, so texts[i] below stays in
        // range.
        QCOMPARE(Messages().shown.size(), std::size_t(texts.size()));
        for (std::size_t i = 0; i < Messages().shown.size(); ++i) {
            QCOMPARE(Messages().shown[i].text, texts[i]);
            QCOMPARE(Messages().shown[i].caption, kListCaption);
            QCOMPARE(Messages().shown[i].kind, MessageKind::Error);
        }
    }
    void FillBoxes(const QStringList& boxes, const QString& text)
    {
        for (const QString& box : boxes) {
            Edit(box)->setText(text);
        }
    }

private:
    void PrepareCase() override { QVERIFY(folder_.isValid()); }
    // The separator is set before the window is made, so that results such as 0.166666666666667
    // come out with a point whatever the system's settings. The window is shown because the focus
    // checks need it visible.
    void PrepareWindow() override
    {
        SetDecimalSeparator('.');
        MakeWindow();
        ShowWindow();
    }

private slots:

    void InitialListsGiveTheirResultsInTheirOrder_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("expected");  // box=text, in the order they are written
        // 10 - 15 + 25 + 30 = 50 from four numbers; the empty last line is not counted.
        QTest::newRow("torque sum") << "BtnCalcTotalJuArgs"
                                    << QStringList{"EditTotalJu=50", "EditTotalJuItemCounter=4"};
        // The masses 1, 2 and 3 add up to 6, and the moments 1, 4 and 9 divided by 6 give the
        // centre, written with 15 significant digits.
        QTest::newRow("centroid") << "BtnCalcArrayM"
                                  << QStringList{"EditTotalM=6", "EditTotalCount=3", "EditTotalX=0.166666666666667",
                                                 "EditTotalY=0.666666666666667", "EditTotalZ=1.5"};
    }
    void InitialListsGiveTheirResultsInTheirOrder()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, expected);
        const QString listBefore = Memo("MemoJu")->toPlainText() + Memo("MemoM")->toPlainText();
        QStringList written;
        // The boxes of both groups are watched, so the comparison also fails if one button writes
        // into the other group's results.
        for (const QString& box : kTorqueResults + kCentroidResults) {
            connect(Edit(box), &QLineEdit::textChanged, this,
                    [&written, box](const QString& text) { written << box + "=" + text; });
        }
        Click(button);
        QVERIFY(Messages().shown.empty());
        QCOMPARE(written, expected);
        // Twice in a row gives the same; the lists are only read.
        written.clear();
        // textChanged is sent only when the text differs, so a second run with equal results would
        // go unseen. The marker makes each write a change, and the log is emptied again because
        // setting the marker is logged too.
        FillBoxes(kTorqueResults + kCentroidResults, "x");
        written.clear();
        Click(button);
        QCOMPARE(written, expected);
        QCOMPARE(Memo("MemoJu")->toPlainText() + Memo("MemoM")->toPlainText(), listBefore);
    }

    void EmptyListShowsTheNoDataMessageThenFocusesTheList_data()
    {
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QString>("calculate");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QStringList>("results");
        QTest::newRow("torque sum") << "BtnClearJu"
                                    << "BtnCalcTotalJuArgs"
                                    << "MemoJu" << kTorqueResults;
        QTest::newRow("centroid") << "BtnClear"
                                  << "BtnCalcArrayM"
                                  << "MemoM" << kCentroidResults;
    }
    void EmptyListShowsTheNoDataMessageThenFocusesTheList()
    {
        QFETCH(QString, clear);
        QFETCH(QString, calculate);
        QFETCH(QString, memo);
        QFETCH(QStringList, results);
        // This run succeeds and fills the boxes; the marker then replaces the results, so a write
        // by the failing run below would show.
        Click(calculate);
        FillBoxes(results, "typed");
        Click(clear);
        QCOMPARE(Memo(memo)->toPlainText(), QString());
        Click(calculate);
        ExpectListMessages({kNoData});
        // The focus moves from the button to the list, where the missing data has to be typed.
        QCOMPARE(QApplication::focusWidget(), Widget(memo));
        QCOMPARE(Texts(results), QStringList(results.size(), "typed"));
        QVERIFY(services_->files.calls.empty());
    }

    void OneLineBreakIsOneEmptyLine()
    {
        // The torque sum counts nothing; the centroid divides zero by zero.
        Memo("MemoJu")->setPlainText("\n");
        // A line break alone is not an empty list: instead of the no-data message, the sum and the
        // count are both 0.
        Click("BtnCalcTotalJuArgs");
        QCOMPARE(Texts(kTorqueResults), (QStringList{"0", "0"}));

        // Run on the starting list first, so that the boxes hold real results which the failing
        // run could spoil.
        Click("BtnCalcArrayM");
        const QStringList before = Texts(kCentroidResults);
        Memo("MemoM")->setPlainText("\n");
        Click("BtnCalcArrayM");
        // The empty line counts as a record of zeros, so the division is 0 / 0, an invalid
        // operation.
        ExpectOneError(QStringLiteral("Invalid floating point operation."));
        QCOMPARE(Texts(kCentroidResults), before);
        QCOMPARE(Memo("MemoM")->toPlainText(), QStringLiteral("\n"));
    }

    void StorageFailuresShowTheirBoxesAndWriteNoResult_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("refused");  // which storage request of the run fails, from 1
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QStringList>("messages");
        // The torque sum's first storage request already holds its input.
        QTest::newRow("torques") << "BtnCalcTotalJuArgs" << 1 << kTorqueResults
                                 << QStringList{"不能申请输入数据缓冲，请有了系统空闲内存后再尝试！"};
        // The second request is for the y values, so x has its storage by then and the run still
        // has to stop without a result.
        QTest::newRow("y of the centroid") << "BtnCalcArrayM" << 2 << kCentroidResults
                                           << QStringList{"不能申请输入数据Y轴缓冲，请有了系统空闲内存后再尝试！"};
        // The fourth request is for the masses. Its failure shows two boxes, and their order is
        // checked.
        QTest::newRow("masses: a second box") << "BtnCalcArrayM" << 4 << kCentroidResults
                                              << QStringList{"不能申请输入数据M缓冲，请有了系统空闲内存后再尝试！",
                                                             "不能输入数据到数据缓冲，请有了系统空闲内存后再尝试！"};
    }
    void StorageFailuresShowTheirBoxesAndWriteNoResult()
    {
        QFETCH(QString, button);
        QFETCH(int, refused);
        QFETCH(QStringList, results);
        QFETCH(QStringList, messages);
        FillBoxes(results, "old");
        int requests = 0;
        // Counts the requests and refuses just one of them, whatever its size. With refused = 4,
        // requests 1 to 3 are granted, the fourth fails and later ones would be granted again.
        services_->scratchGate = [&requests, refused](std::size_t) { return ++requests != refused; };
        Click(button);
        ExpectListMessages(messages);
        QCOMPARE(Texts(results), QStringList(results.size(), "old"));
        // Only the no-data message sends the focus into the list.
        QCOMPARE(QApplication::focusWidget(), Widget(button));
    }

    void AWrappedLineIsStillOneRecord()
    {
        // One point mass followed by words that fill several display lines.
        QString line = "1,0,0,2";
        // The first four numbers, 1,0,0,2, make the record; the rest of the line is there for its
        // length and must not change the result.
        for (int i = 0; i < 40; ++i) {
            line += " 3,4,5,6";
        }
        QPlainTextEdit* memo = Memo("MemoM");
        // The page is brought to the front and events are processed below, so that the text is
        // laid out at the width the list really has.
        frm_->ActivatePage(Widget("TabComm"));
        memo->setPlainText(line + "\n");
        QApplication::processEvents();
        // Without a wrapped line the case would prove nothing, so this is checked first.
        QVERIFY2(memo->document()->firstBlock().layout()->lineCount() > 1, "the line does not wrap");
        Click("BtnCalcArrayM");
        QVERIFY(Messages().shown.empty());
        // One record of mass 2 at (1, 0, 0). Display lines taken for records would raise the count
        // above 1.
        QCOMPARE(Texts(kCentroidResults), (QStringList{"2", "1", "1", "0", "0"}));
    }

    void SaveAndLoadShareOneDialogEachThatRemembersNameAndType()
    {
        const QString file = InFolder("shared.txt");
        QFile::remove(file);

        // The torque list as it starts: each line with CR LF, then an empty one.
        Answer(file);
        Click("BtnSaveJu");
        QCOMPARE(FileBytes(file), QByteArray("10\r\n-15\r\n25\r\n30\r\n\r\n"));

        // The point-mass list's save is offered the same file; cancelling
        // writes nothing and forgets nothing.
        Cancel();
        Click("BtnSave");
        QCOMPARE(FileBytes(file), QByteArray("10\r\n-15\r\n25\r\n30\r\n\r\n"));
        // The other list saves over the same file, now with the second file type, and replaces its
        // contents entirely.
        Answer(file, 1);
        Click("BtnSave");
        QCOMPARE(FileBytes(file), QByteArray("1,0,0,1\r\n0,2,0,2\r\n0,0,3,3\r\n\r\n"));

        // The open dialog has its own memory, shared by both lists.
        Answer(file, 1);
        // A load does not ask which list a file came from: the torque list takes the point masses
        // as plain text.
        Click("BtnLoadJu");
        QCOMPARE(Memo("MemoJu")->toPlainText(), QStringLiteral("1,0,0,1\n0,2,0,2\n0,0,3,3\n\n"));
        Cancel();
        const QString pointMasses = Memo("MemoM")->toPlainText();
        Click("BtnLoad");
        QCOMPARE(Memo("MemoM")->toPlainText(), pointMasses);

        const std::vector<test::DialogCall>& calls = services_->files.calls;
        // Three save dialogs and two open dialogs, the cancelled ones included.
        QCOMPARE(calls.size(), std::size_t{5});
        const FileDialogState first;
        const FileDialogState typeOne{file, 1};
        QCOMPARE(calls[0].kind, DialogKind::Save);
        QVERIFY(calls[0].offered == first);
        // The second save dialog is offered the first one's answer although another list opened
        // it. The third is offered the same again, because the second was cancelled.
        QVERIFY(calls[1].offered == (FileDialogState{file, 0}));
        QVERIFY(calls[2].offered == (FileDialogState{file, 0}));
        QCOMPARE(calls[3].kind, DialogKind::Open);
        // The first open dialog is offered an empty state, although three save dialogs came before
        // it.
        QVERIFY(calls[3].offered == first);
        QVERIFY(calls[4].offered == typeOne);
        QVERIFY(frm_->SaveDlg() == typeOne);
        QVERIFY(frm_->OpenDlg() == typeOne);
        QVERIFY(Messages().shown.empty());
    }

    void ClearEmptiesOnlyTheList()
    {
        Click("BtnCalcTotalJuArgs");
        Answer(InFolder("kept.txt"));
        Click("BtnSaveJu");
        Click("BtnClearJu");
        QCOMPARE(Memo("MemoJu")->toPlainText(), QString());
        QCOMPARE(Texts(kTorqueResults), (QStringList{"50", "4"}));
        // The stored result stays as well as the text in the boxes.
        QCOMPARE(frm_->Records().torque.TotalJu, 50.0);
        // Clearing the list does not forget the file name it was saved under.
        QVERIFY(frm_->SaveDlg() == (FileDialogState{InFolder("kept.txt"), 0}));
        QCOMPARE(Memo("MemoM")->toPlainText(), QStringLiteral("1,0,0,1\n0,2,0,2\n0,0,3,3\n\n"));
    }

    void LoadedFilesBecomeTheListWhateverTheirLineBreaks_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        // The last line has no break and none is added.
        QTest::newRow("LF") << QByteArray("1,0,0,1\n0,0,3,3") << "1,0,0,1\n0,0,3,3";
        // Four breaks: a lone CR, a CR LF, an LF and another CR. LF followed by CR counts as two,
        // which leaves an empty line after the 3.
        QTest::newRow("lone CR and CR LF") << QByteArray("1\r2\r\n3\n\r") << "1\n2\n3\n\n";
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("Chinese in the desktop's encoding")
            << QStringLiteral("质量\r\n五\r\n").toLocal8Bit() << QStringLiteral("质量\n五\n");
        // The length is given because the array would otherwise end at the zero byte. The list
        // takes the text before that byte and drops "rest".
        QTest::newRow("cut at a zero byte") << QByteArray("7\r\n\0rest", 8) << "7\n";
    }
    void LoadedFilesBecomeTheListWhateverTheirLineBreaks()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        const QString path = InFolder("breaks.txt");
        WriteFile(path, file);
        Answer(path);
        Click("BtnLoad");
        QVERIFY(Messages().shown.empty());
        QCOMPARE(Memo("MemoM")->toPlainText(), shown);
        // Saved again, every break is CR LF and the bytes are the list's.
        Answer(path);
        Click("BtnSave");
        // Built from the text shown, not from the file loaded: the row "1\r2\r\n3\n\r" must be
        // saved as 1, 2, 3 and an empty line, each ended by CR LF.
        QByteArray expected = shown.toLocal8Bit();
        expected.replace("\n", "\r\n");
        QCOMPARE(FileBytes(path), expected);
    }

    // A long list is loaded several lines to a paragraph; every line must
    // still be a line of its own for the calculation, the file and the user.
    void ALongLoadedListKeepsEveryLine()
    {
        constexpr int kLines = 20'000;
        QByteArray file;
        for (int i = 0; i < kLines; ++i) {
            // Positions cycle through 0 to 6 and masses through 1 to 3, so neighbouring lines
            // differ and a lost or doubled one shows in the saved bytes.
            file += QByteArray::number(i % 7) + ",0,0," + QByteArray::number(i % 3 + 1) + "\r\n";
        }
        const QString path = InFolder("long.txt");
        WriteFile(path, file);
        Answer(path);
        Click("BtnLoad");
        QPlainTextEdit* memo = Memo("MemoM");
        QCOMPARE(memo->toPlainText().count(u'\n'), kLines);
        // Fewer paragraphs than lines proves that lines share paragraphs. Code that takes a block
        // for a record would count too few.
        QVERIFY(memo->document()->blockCount() < kLines);
        Click("BtnCalcArrayM");
        QCOMPARE(Edit("EditTotalCount")->text(), QString::number(kLines));
        Answer(path + ".saved");
        Click("BtnSave");
        QCOMPARE(FileBytes(path + ".saved"), file);

        // Enter in the middle of a paragraph of lines makes one more line.
        QTextCursor cursor(memo->document());
        // Three steps down from the start, then to the end of that line, puts the caret after the
        // fourth line, which is where the new record goes in.
        cursor.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, 3);
        cursor.movePosition(QTextCursor::EndOfLine);
        memo->setTextCursor(cursor);
        memo->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, "5,0,0,1");
        Click("BtnCalcArrayM");
        // One more record, no fewer: the key splits the text at the caret and leaves the
        // neighbouring lines whole.
        QCOMPARE(Edit("EditTotalCount")->text(), QString::number(kLines + 1));
        QVERIFY(Messages().shown.empty());
    }

    // A box that still holds the file it loaded is left alone when the file
    // is loaded again: its caret and undo history stay, and knowing so
    // takes no look at its text.
    void LoadingAnUnchangedFileAgainLeavesTheBoxAlone()
    {
        // LogicalText() belongs to ListBox, so the memo must really be one for this cast to hold.
        auto* memo = static_cast<ListBox*>(Memo("MemoJu"));
        const QString path = InFolder("same.txt");
        // The mixed breaks make the file's bytes differ from the text shown, so comparing the two
        // directly would report a change where there is none.
        WriteFile(path, "10\n-15\r25\r\n30\n\n5\n");
        Answer(path);
        Click("BtnLoadJu");
        QCOMPARE(memo->LogicalText(), QStringLiteral("10\n-15\n25\n30\n\n5\n"));
        QTextCursor cursor = memo->textCursor();
        // Any place but the start will do, since a fresh load puts the caret at 0.
        cursor.setPosition(4);
        memo->setTextCursor(cursor);
        QTextDocument* const document = memo->document();
        // Read just before the second load, so that a single conversion of the text during it
        // would change the count.
        const std::uint64_t conversions = ListBox::Conversions();
        Answer(path);
        Click("BtnLoadJu");
        QCOMPARE(ListBox::Conversions(), conversions);
        QCOMPARE(memo->textCursor().position(), 4);
        // The same document object, with its modified flag still clear, shows that the text was
        // not set again.
        QCOMPARE(memo->document(), document);
        QVERIFY(!document->isModified());
        QVERIFY(Messages().shown.empty());

        // Edited since, even back to the same text, the box takes the file
        // anew.
        memo->setFocus(Qt::MouseFocusReason);
        memo->moveCursor(QTextCursor::End);
        // Typing a character and deleting it restores the text but marks the document as modified,
        // and that mark is what counts.
        QTest::keyClicks(memo, "7");
        QTest::keyClick(memo, Qt::Key_Backspace);
        QVERIFY(document->isModified());
        Answer(path);
        Click("BtnLoadJu");
        QCOMPARE(memo->LogicalText(), QStringLiteral("10\n-15\n25\n30\n\n5\n"));
        QVERIFY(!document->isModified());
        // The caret back at the start shows that the text was really replaced this time.
        QCOMPARE(memo->textCursor().position(), 0);

        // Same name, other contents: an unedited box must still take the new text, so the file
        // name alone cannot decide.
        WriteFile(path, "7\n");
        Answer(path);
        Click("BtnLoadJu");
        QCOMPARE(memo->LogicalText(), QStringLiteral("7\n"));
    }

    void FileErrorsGoToTheErrorBoxAndKeepTheList()
    {
        const QString missing = InFolder("missing.txt");
        Answer(missing);
        Click("BtnLoad");
        ExpectOneError("Cannot open file " + missing + ".");
        QCOMPARE(Memo("MemoM")->toPlainText(), QStringLiteral("1,0,0,1\n0,2,0,2\n0,0,3,3\n\n"));
        // The chosen name is remembered even though the file could not be opened, so the next
        // dialog offers it again.
        QVERIFY(frm_->OpenDlg() == (FileDialogState{missing, 0}));

        const QString noFolder = InFolder("no/such/folder.txt");
        Answer(noFolder);
        Click("BtnSaveJu");
        // The first message is still in the recorder, so the failed save is the second entry.
        QCOMPARE(Messages().shown.size(), std::size_t{2});
        QCOMPARE(Messages().shown[1].text, "Cannot create file " + noFolder + ".");
        QVERIFY(frm_->SaveDlg() == (FileDialogState{noFolder, 0}));
    }

    void RealDialogsOfferTheRememberedFileAndTakeATypedMissingName()
    {
        const QString existing = InFolder("offered.txt");
        WriteFile(existing, "1");
        WriteFile(InFolder("noextension"), "1");
        QtFileDialogService dialogs;
        QString problem;
        // GetOpenFileName blocks until its dialog closes, so the checks are queued beforehand and
        // run inside the dialog's own event loop.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                problem = "no modal file dialog";
                return;
            }
            // Keeps the first failure only. A QVERIFY in here would leave just the lambda, with
            // the dialog still open, so the text is checked after the dialog has closed.
            const auto expect = [&problem](bool ok, const char* what) {
                if (!ok && problem.isEmpty()) {
                    problem = what;
                }
            };
            expect(dialog->acceptMode() == QFileDialog::AcceptOpen, "not an open dialog");
            // AnyFile accepts names that do not exist; with ExistingFile the typed name below
            // would be refused.
            expect(dialog->fileMode() == QFileDialog::AnyFile, "a missing file cannot be typed");
            expect(dialog->defaultSuffix() == "txt", "default suffix");
            expect(dialog->nameFilters() == ListFileFilters(), "filters");
            // Index 1 picks the second filter, since the index counts from 0.
            expect(dialog->selectedNameFilter() == QStringLiteral("所有文件(*.*)"), "remembered type");
            expect(dialog->directory().absolutePath() == QDir(folder_.path()).absolutePath(), "remembered folder");
            expect(dialog->selectedFiles().value(0) == existing, "remembered file");
            // "All files" lists names without an extension too.
            auto* model = dialog->findChild<QFileSystemModel*>();
            expect(model != nullptr && model->nameFilters() == QStringList{"*"}, "all files hides some");
            dialog->selectFile("typed");
            // QFileDialog declares accept() protected while QDialog has it public. The cast makes
            // the call possible, and being virtual it still runs the file dialog's version.
            static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
        });
        const std::optional<FileDialogState> chosen = dialogs.GetOpenFileName(nullptr, {existing, 1});
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(chosen.has_value());
        // "typed" had no extension, so the default suffix was added, and the missing file was
        // accepted.
        QCOMPARE(chosen->fileName, InFolder("typed.txt"));
        QCOMPARE(chosen->filterIndex, 1);

        // Saving over a file asks nothing; cancelling gives nothing.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // The overwrite question must be switched off: it would open a second dialog that
            // nobody here answers.
            if (dialog == nullptr || dialog->acceptMode() != QFileDialog::AcceptSave ||
                !dialog->testOption(QFileDialog::DontConfirmOverwrite)) {
                problem = "not a save dialog that replaces files unasked";
                return;
            }
            dialog->selectFile(existing);
            static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
        });
        // An empty state: nothing is remembered, so the first filter, index 0, is expected back.
        const std::optional<FileDialogState> saved = dialogs.GetSaveFileName(nullptr, {});
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(saved.has_value());
        QCOMPARE(saved->fileName, existing);
        QCOMPARE(saved->filterIndex, 0);

        QTimer::singleShot(0, this, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                dialog->reject();
            }
        });
        // Rejecting gives no value at all, although a file name had been offered.
        QVERIFY(!dialogs.GetSaveFileName(nullptr, {existing, 0}).has_value());
    }
};

// Makes this test a program of its own, with the QApplication that the focus checks and the modal
// dialogs rely on.
QTEST_MAIN(ListViewTest)
#include "list_view_test.moc"
