// Importing a table into a list: through a recorder in place of the import
// dialog, the list the window writes and what a press then gives; refusals;
// the dialog itself driven by its combos; and the encodings offered.
#include "ui/window/table_import.h"
#include "calc/lists/table_reading.h"
#include "calc/lists/text_readings.h"
#include "calc/number/number_text.h"
#include "test_files.h"
#include "ui/list_box/list_text.h"
#include "window_test_support.h"

#include <QComboBox>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace orvikal;
using namespace orvikal::ui;

namespace {

// Answers the import dialog as a user who takes what it offers at first:
// the first encoding and the table's guessed choices; or as `answer` says.
class TableImportRecorder final : public TableImportService {
public:
    // Returning nothing stands for the user cancelling the dialog. What is returned is taken as
    // the encoding and choices the user accepted.
    std::optional<TableImportChoice> Choose(QWidget* /*owner*/, const TableFile& file) override
    {
        // Recorded before any answer is given, so a request that is then cancelled still counts in
        // `asked`.
        asked.push_back(file);
        // An empty std::function tests false, so a test that sets no answer falls through to the
        // guessed choices.
        if (answer) {
            return answer(file);
        }
        // front() needs at least one encoding, so the window must not ask about a table that fits
        // none.
        const QString encoding = file.encodings.front();
        // The guess works on decoded text, not on bytes, and for the pattern of the list being
        // filled, because the two patterns need different columns.
        return TableImportChoice{encoding, GuessTable(TableText(file.bytes, encoding), file.pattern).choices};
    }
    // One entry for each request, in order. Its size tells a test whether an import got as far as
    // this dialog.
    std::vector<TableFile> asked;
    std::function<std::optional<TableImportChoice>(const TableFile&)> answer;
};

// The list text as the box shows it: line feeds for CR LF.
QString Shown(const std::string& listText)
{
    // The reader ends lines with CR LF while a plain text box hands back bare line feeds, so
    // "1\r\n2\r\n" must become "1\n2\n" before the two can be compared.
    return QString::fromStdString(listText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A fixture chooses its list by its file name: one containing "torque", in lower case, goes to the
// torque list and any other to the point mass list. A new torque fixture must be named to match.
ListPattern PatternOf(const QString& fixture)
{
    return fixture.contains(QStringLiteral("torque")) ? ListPattern::Torque : ListPattern::PointMass;
}

}  // namespace

// Each test gets a new window, new services and an emptied recorder, but the temporary folder
// lasts for the whole case. Tables written by one test are therefore still there in the next, and
// a test that needs an absent file must use a name no other test writes.
class TableImportTest : public test::WindowTest {
    Q_OBJECT

private:
    TableImportRecorder imports_;
    QTemporaryDir folder_;

    void PrepareCase() override { QVERIFY(folder_.isValid()); }
    // The window with the recorder in place of the import dialog.
    void PrepareWindow() override
    {
        // The old window goes first, because it was built on the recorders in `services_` and on
        // `imports_`, which the next two lines replace.
        frm_.reset();
        // Assigning a fresh recorder drops the requests and the `answer` left by the test before,
        // which would otherwise decide this one.
        imports_ = TableImportRecorder();
        services_ = std::make_unique<test::RecordedServices>();
        WindowServices services = services_->Services();
        // Set before the window is built from these services. The base class's MakeWindow leaves
        // this member alone, which is why this case makes its window itself.
        services.tableImport = &imports_;
        frm_ = std::make_unique<TFrmMain>(services);
        ShowWindow();
    }
    QString WriteTable(const QString& name, const QByteArray& bytes)
    {
        QString path = folder_.filePath(name);
        test::WriteFile(path, bytes);
        return path;
    }
    // The path is queued before the click because the click is what asks the file dialog. With an
    // empty queue the file recorder answers as if the user had cancelled.
    void ImportInto(const QString& button, const QString& path)
    {
        services_->files.answers.emplace_back(FileDialogState{path, 0});
        Click(button);
    }
    QString StatusText() const { return Label("StsPanel1")->text(); }

private slots:
    // Each table the reader is tested with, imported as the dialog first
    // offers it: the box shows the reader's list text, and a press gives
    // the digits the calculation gives for that text.
    void EachFixtureGivesTheReadersListAndItsResults_data()
    {
        QTest::addColumn<QString>("path");
        const QDir tables(QStringLiteral(ORVIKAL_TABLE_FIXTURES));
        const QStringList names = tables.entryList(QDir::Files, QDir::Name);
        // A wrong or empty fixture folder fails here with its path, instead of leaving the test
        // with no tables to check.
        QVERIFY2(!names.isEmpty(), qPrintable(tables.path()));
        for (const QString& name : names) {
            // The row is named after the file, so a failure names the fixture it came from.
            QTest::newRow(qPrintable(name)) << tables.filePath(name);
        }
    }
    void EachFixtureGivesTheReadersListAndItsResults()
    {
        QFETCH(QString, path);
        // Only the file name is passed on, so that "torque" somewhere in the folder's path cannot
        // choose the list.
        const ListPattern pattern = PatternOf(QFileInfo(path).fileName());
        const bool torque = pattern == ListPattern::Torque;
        const QByteArray bytes = test::FileBytes(path);
        const QStringList encodings = EncodingsThatFit(bytes);
        QVERIFY(!encodings.isEmpty());
        // From here the expected reading is built by the same steps the recorder takes, first
        // encoding and then guessed choices, so both sides read the table alike.
        const std::string text = TableText(bytes, encodings.front());
        const TableReading reading = ReadTable(text, pattern, GuessTable(text, pattern).choices);
        ImportInto(torque ? "BtnImportJu" : "BtnImport", path);
        // A refusal may come before the import dialog or after it, so only the single message is
        // checked, and there is no list to calculate from.
        if (reading.refusal != TableRefusal::None) {
            QCOMPARE(services_->messages.shown.size(), std::size_t{1});
            return;
        }
        QCOMPARE(imports_.asked.size(), std::size_t{1});
        QCOMPARE(imports_.asked[0].pattern, pattern);
        const auto& shown = services_->messages.shown;
        // A message is read only when there is one. An unexpected one is then printed as the
        // reason for the failure.
        QVERIFY2(shown.empty(), qPrintable(shown.empty() ? QString() : shown[0].text));
        QPlainTextEdit* memo = Memo(torque ? "MemoJu" : "MemoM");
        QCOMPARE(BoxText(*memo), Shown(reading.listText));
        // An import counts as an unsaved change to the list, just as typing does.
        QVERIFY(memo->document()->isModified());

        Click(torque ? "BtnCalcTotalJuArgs" : "BtnCalcArrayM");
        if (torque) {
            DintSumRecord record;
            // The calculation is run directly on the reader's text to get the expected outcome. A
            // fixture may be readable as a table and still fail here, in which case the window
            // must show a message.
            const bool calculated = DintSumOfText(reading.listText, record) == ListFailure::None;
            QCOMPARE(services_->messages.shown.empty(), calculated);
            if (calculated) {
                // Results are compared as formatted text, so each digit shown must match and no
                // tolerance hides a difference.
                QCOMPARE(Text("EditTotalJu").toStdString(), FormatQuantity(record.TotalJu));
                QCOMPARE(Text("EditTotalJuItemCounter").toStdString(), FormatCount(record.TotalJuItemCounter));
            }
        } else {
            CentroidRecord record;
            const bool calculated = CentroidOfText(reading.listText, record) == ListFailure::None;
            QCOMPARE(services_->messages.shown.empty(), calculated);
            if (calculated) {
                // Total mass and the three coordinates are compared together, in the same order on
                // both sides.
                QCOMPARE(Texts({"EditTotalM", "EditTotalX", "EditTotalY", "EditTotalZ"}),
                         (QStringList{QString::fromStdString(FormatQuantity(record.TotalM)),
                                      QString::fromStdString(FormatQuantity(record.TotalX)),
                                      QString::fromStdString(FormatQuantity(record.TotalY)),
                                      QString::fromStdString(FormatQuantity(record.TotalZ))}));
            }
        }
    }

    // A semicolon table with decimal commas and a header: the list holds the
    // calculator's own form, and Ctrl+Z brings the old list back.
    void AnImportedTableIsWrittenInTheListsOwnFormAndCanBeUndone()
    {
        // With semicolons between fields the comma is free to be the decimal mark: "1,5;2;3;4"
        // becomes "1.5,2,3,4", and the header line gives no row.
        const QString path = WriteTable("points.csv", "x;y;z;m\n1,5;2;3;4\n0;0;0;2,25\n");
        const QString before = BoxText(*Memo("MemoM"));
        ImportInto("BtnImport", path);
        QCOMPARE(imports_.asked.size(), std::size_t{1});
        // The dialog is given the bare file name, not the full path that the file dialog returned.
        QCOMPARE(imports_.asked[0].name, QStringLiteral("points.csv"));
        QCOMPARE(imports_.asked[0].encodings.front(), QStringLiteral("UTF-8"));
        QCOMPARE(BoxText(*Memo("MemoM")), QStringLiteral("1.5,2,3,4\n0,0,0,2.25\n"));
        // The file is never changed by an import.
        QCOMPARE(test::FileBytes(path), QByteArray("x;y;z;m\n1,5;2;3;4\n0;0;0;2,25\n"));
        Memo("MemoM")->setFocus();
        // A single undo must restore the whole old text, so the import has to be written as one
        // editing step.
        QTest::keyClick(Memo("MemoM"), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(BoxText(*Memo("MemoM")), before);
    }

    void CancellingEitherDialogChangesNothing()
    {
        const QString before = BoxText(*Memo("MemoJu"));
        Click("BtnImportJu");  // the file dialog is cancelled
        // No answer was queued, so the file dialog returned nothing and the import stopped before
        // the table dialog.
        QVERIFY(imports_.asked.empty());
        imports_.answer = [](const TableFile&) { return std::nullopt; };
        ImportInto("BtnImportJu", WriteTable("t.csv", "1\n2\n"));
        // This time a file was chosen and the table dialog was reached, so the cancel tested here
        // is the second one.
        QCOMPARE(imports_.asked.size(), std::size_t{1});
        QCOMPARE(BoxText(*Memo("MemoJu")), before);
        // The unmodified flag shows that the box was left alone, which equal text by itself would
        // not prove.
        QVERIFY(!Memo("MemoJu")->document()->isModified());
        QVERIFY(services_->messages.shown.empty());
    }

    void RefusedTablesSayWhyAndLeaveTheList_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("dialogShown");
        // The length is given because the bytes hold a NUL, at which a plain C string would end: 8
        // for the first line, 4 control bytes and 7 letters make 19.
        QTest::newRow("binary") << QByteArray("1,2,3,4\n\0\x01\x02\x03garbage", 19) << false;
        QTest::newRow("no numeric column") << QByteArray("name,colour\napple,red\npear,green\n") << false;
        // The table itself is readable, so the dialog is shown, and the refusal comes only from
        // the choice made there.
        QTest::newRow("a choice that reads nothing") << QByteArray("1;2;3;4\n5;6;7;8\n") << true;
    }
    void RefusedTablesSayWhyAndLeaveTheList()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, dialogShown);
        // The user picks columns that are not there.
        imports_.answer = [](const TableFile& file) {
            TableChoices choices;
            choices.columns = {kNoColumn, kNoColumn, kNoColumn, kNoColumn};
            return TableImportChoice{file.encodings.front(), choices};
        };
        QPlainTextEdit* memo = Memo("MemoM");
        memo->setFocus();
        // The typed line gives the list something to lose and marks it modified. A refusal must
        // preserve both the text and the mark.
        QTest::keyClicks(memo, "9,9,9,9");
        QTest::keyClick(memo, Qt::Key_Return);
        const QString before = BoxText(*memo);
        QVERIFY(memo->document()->isModified());

        ImportInto("BtnImport", WriteTable("refused.csv", bytes));
        QCOMPARE(imports_.asked.size(), std::size_t{dialogShown ? 1U : 0U});
        QCOMPARE(services_->messages.shown.size(), std::size_t{1});
        const test::ShownMessage& shown = services_->messages.shown[0];
        // With no reason given, TableRefusalText yields the opening common to all refusals of this
        // file. Starting with it and being longer proves that a reason follows, without fixing its
        // wording.
        QVERIFY2(shown.text.startsWith(TableRefusalText("refused.csv", {})), qPrintable(shown.text));
        QVERIFY2(shown.text.size() > TableRefusalText("refused.csv", {}).size(), "the reason is missing");
        QCOMPARE(shown.caption, QString::fromUtf8(kSystemHintCaption));
        // A refused table is a warning, whereas a file that cannot be opened is reported as an
        // error.
        QCOMPARE(shown.kind, MessageKind::Warning);
        QCOMPARE(BoxText(*memo), before);
        QVERIFY(memo->document()->isModified());
    }

    // A table whose first column is names: whatever the guess makes of it,
    // the user can still choose the columns that hold the numbers.
    void ATableThatSomeChoiceReadsIsOfferedNotRefused()
    {
        imports_.answer = [](const TableFile& file) {
            // Columns count from 0, so 1 to 4 are x, y, z and m, and the names in column 0 are
            // passed over. One skipped line removes the header: "A;1,5;0;0;2" gives "1.5,0,0,2".
            return TableImportChoice{file.encodings.front(),
                                     {TableSeparator::Semicolon, DecimalMark::Comma, 1, {1, 2, 3, 4}}};
        };
        ImportInto("BtnImport", WriteTable("named.csv", "Punkt;x;y;z;m\r\nA;1,5;0;0;2\r\nB;0;2,25;0;1,5\r\n"));
        QCOMPARE(imports_.asked.size(), std::size_t{1});
        QVERIFY(services_->messages.shown.empty());
        QCOMPARE(BoxText(*Memo("MemoM")), QStringLiteral("1.5,0,0,2\n0,2.25,0,1.5\n"));
    }

    void AMissingFileCannotBeOpened()
    {
        const QString before = BoxText(*Memo("MemoJu"));
        // The file dialog does return a path here, so it is reading the file that fails, before
        // any table dialog appears.
        ImportInto("BtnImportJu", folder_.filePath("missing.csv"));
        QVERIFY(imports_.asked.empty());
        ExpectOneError("Cannot open file " + folder_.filePath("missing.csv") + ".");
        QCOMPARE(BoxText(*Memo("MemoJu")), before);
    }

    void TheMenuImportsIntoEitherList_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("pattern");
        QTest::newRow("torque") << "MnuImportJu" << static_cast<int>(ListPattern::Torque);
        QTest::newRow("centroid") << "MnuImport" << static_cast<int>(ListPattern::PointMass);
    }
    void TheMenuImportsIntoEitherList()
    {
        QFETCH(QString, entry);
        QFETCH(int, pattern);
        // Four tab-separated numbers give either pattern enough columns, so one table serves both
        // rows.
        services_->files.answers.emplace_back(FileDialogState{WriteTable("m.csv", "1\t2\t3\t4\n"), 0});
        auto* action = frm_->findChild<QAction*>(entry);
        QVERIFY(action != nullptr);
        // The import entries carry no keyboard shortcut.
        QVERIFY(action->shortcut().isEmpty());
        action->trigger();
        QCOMPARE(imports_.asked.size(), std::size_t{1});
        QCOMPARE(static_cast<int>(imports_.asked[0].pattern), pattern);
        // The import shares the open dialog with Load.
        QCOMPARE(frm_->OpenDlg().fileName, folder_.filePath("m.csv"));
    }

    // The encodings a table's bytes fit, the one offered first, and the text
    // each gives.
    void EncodingsOffered_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("first");
        // Encodings that must also be offered, in any position. An empty list demands nothing more
        // than the first.
        QTest::addColumn<QStringList>("among");
        QTest::addColumn<QString>("shownInFirst");
        QTest::newRow("ASCII") << QByteArray("1,2\n") << "UTF-8" << QStringList{"GB18030", "ISO-8859-1"} << "1,2\n";
        QTest::newRow("UTF-8") << QByteArray("M\xC3\xBCller;1\n") << "UTF-8" << QStringList{} << "Müller;1\n";
        // A lone FC byte is not valid UTF-8, which leaves the single-byte encodings and GB18030.
        // Latin-1 must come first although GB18030 could read the bytes too.
        QTest::newRow("Latin-1 Müller") << QByteArray("Name;Wert\nM\xFCller;1,5\n") << "ISO-8859-1"
                                        << QStringList{"GB18030", "windows-1252"} << "Name;Wert\nMüller;1,5\n";
        // Latin-1 gives a character for any byte, so it fits as well, yet here GB18030 must be put
        // first. The order therefore has to depend on the content.
        QTest::newRow("GB18030 header") << QByteArray(
                                               "\xD6\xCA\xC1\xBF"
                                               "m,x\n1,2\n")
                                        << "GB18030" << QStringList{"ISO-8859-1"} << "质量m,x\n1,2\n";
        // The literal is split so that \xFE does not take in the "1" after it, nor \0 the "2". The
        // mark and four two-byte units make 10 bytes, and the mark stays in the text as U+FEFF.
        QTest::newRow("UTF-16 with its mark") << QByteArray(
                                                     "\xFF\xFE"
                                                     "1\0,\0"
                                                     "2\0\n\0",
                                                     10)
                                              << "UTF-16" << QStringList{} << "\uFEFF1,2\n";
    }
    void EncodingsOffered()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, first);
        QFETCH(QStringList, among);
        QFETCH(QString, shownInFirst);
        const QStringList fits = EncodingsThatFit(bytes);
        QVERIFY(!fits.isEmpty());
        QCOMPARE(fits.front(), first);
        for (const QString& encoding : among) {
            QVERIFY2(fits.contains(encoding), qPrintable(fits.join(' ')));
        }
        QCOMPARE(QString::fromStdString(TableText(bytes, first)), shownInFirst);
    }

    void BytesOfNoEncodingFitNone()
    {
        // A NUL between two digits, in an odd number of bytes that cannot be whole UTF-16 units.
        // The split keeps \0 and "2" from joining into one octal escape.
        QVERIFY(EncodingsThatFit(QByteArray("1\0"
                                            "2",
                                            3))
                    .isEmpty());
        // The escape character is valid ASCII and UTF-8, so bytes that merely decode are not
        // enough: this control character rules out every encoding.
        QVERIFY(EncodingsThatFit(QByteArray("1\x1B[0m\n")).isEmpty());
    }

    // The dialog itself: its first choices are the guess, each change reads
    // the table again, and what it gives back is what it shows.
    void TheDialogsChoicesChangeItsPreview()
    {
        const QByteArray bytes("Nr;Moment\n1;1,5\n2;abc\n3;-2,25\n");
        TableImportDialog dialog(TableFile{"m.csv", bytes, ListPattern::Torque, EncodingsThatFit(bytes)}, Messages());
        const std::string text = TableText(bytes, "UTF-8");
        const TableGuess guess = GuessTable(text, ListPattern::Torque);
        QCOMPARE(dialog.Choice().choices.columns, guess.choices.columns);
        QCOMPARE(dialog.Choice().encoding, QStringLiteral("UTF-8"));

        // The controls are found by object name, so renaming one in the dialog means renaming it
        // here.
        auto* separator = dialog.findChild<QComboBox*>("SeparatorCombo");
        auto* decimal = dialog.findChild<QComboBox*>("DecimalCombo");
        auto* skip = dialog.findChild<QSpinBox*>("SkipLinesSpin");
        auto* column = dialog.findChild<QComboBox*>("ColumnCombo_Torque");
        auto* preview = dialog.findChild<QTableWidget*>("PreviewTable");
        auto* counts = dialog.findChild<QLabel*>("CountsLabel");
        auto* accept = dialog.findChild<QPushButton*>("ImportButton");
        // Stops the test at a missing control, before any of these pointers is used.
        QVERIFY(separator && decimal && skip && column && preview && counts && accept);

        // Entries are looked up by the value they carry, so neither their order nor their wording
        // matters to the test.
        separator->setCurrentIndex(separator->findData(static_cast<int>(TableSeparator::Semicolon)));
        decimal->setCurrentIndex(decimal->findData(static_cast<int>(DecimalMark::Comma)));
        skip->setValue(1);
        // The column is chosen last, because which columns exist depends on how the separator
        // splits the lines. Counted from 0, column 1 is "Moment".
        column->setCurrentIndex(column->findData(1));
        TableChoices chosen;
        chosen.separator = TableSeparator::Semicolon;
        chosen.decimal = DecimalMark::Comma;
        chosen.skipLines = 1;
        chosen.columns = {1};
        const TableImportChoice choice = dialog.Choice();
        QCOMPARE(choice.choices.separator, chosen.separator);
        QCOMPARE(choice.choices.decimal, chosen.decimal);
        QCOMPARE(choice.choices.skipLines, chosen.skipLines);
        QCOMPARE(choice.choices.columns, chosen.columns);

        // The reader supplies the expected result, so what is tested is that the dialog agrees
        // with it. The "abc" line has no number in the chosen column.
        const TableReading expected = ReadTable(text, ListPattern::Torque, chosen);
        QCOMPARE(dialog.Reading().listText, expected.listText);
        QCOMPARE(preview->rowCount(), static_cast<int>(expected.preview.size()));
        for (int r = 0; r < preview->rowCount(); ++r) {
            const TableRow& row = expected.preview[static_cast<std::size_t>(r)];
            QCOMPARE(preview->item(r, 0)->text(), QString::number(row.lineNumber));
            // The last preview column shows what a row turns into: its line in the list, or the
            // reason when it cannot be read.
            const std::string& readAs = row.state == TableRowState::Unreadable ? row.reason : row.listLine;
            QCOMPARE(preview->item(r, 3)->text(), QString::fromStdString(readAs));
        }
        QCOMPARE(accept->isEnabled(), expected.refusal == TableRefusal::None);
        if (expected.refusal == TableRefusal::None) {
            // The comma after the number makes the match exact, so that a count of 2 is not found
            // in "Rows read: 25".
            QVERIFY2(counts->text().contains(QStringLiteral("Rows read: %1,").arg(expected.rowsRead)),
                     qPrintable(counts->text()));
        }

        // No column chosen reads no number: the import cannot be accepted.
        column->setCurrentIndex(column->findData(kNoColumn));
        // The expected state is read afresh from the dialog's present choices, so a button left
        // over from the earlier choices would show up.
        QCOMPARE(accept->isEnabled(),
                 ReadTable(text, ListPattern::Torque, dialog.Choice().choices).refusal == TableRefusal::None);
    }

    // A Latin-1 table that GB18030 would read too: offered in Latin-1, shown
    // right, and the encoding stays the user's to change.
    void ALatin1TableIsOfferedInLatin1AndShownRight()
    {
        const QByteArray bytes("Name;Wert\nM\xFCller;1,5\n");
        TableImportDialog dialog(TableFile{"m.csv", bytes, ListPattern::Torque, EncodingsThatFit(bytes)}, Messages());
        auto* encoding = dialog.findChild<QComboBox*>("EncodingCombo");
        QVERIFY(encoding->isEnabled());
        // The user sees a familiar label, while Choice() returns the name that TableText is called
        // with.
        QCOMPARE(encoding->currentText(), QStringLiteral("Latin-1"));
        QCOMPARE(dialog.Choice().encoding, QStringLiteral("ISO-8859-1"));
        // Reads the table's fields, preview column 2, anew at each call, so the same check works
        // before and after the encoding changes.
        const auto fieldsShown = [&dialog] {
            QStringList shown;
            auto* preview = dialog.findChild<QTableWidget*>("PreviewTable");
            for (int r = 0; r < preview->rowCount(); ++r) {
                shown << preview->item(r, 2)->text();
            }
            return shown.join('\n');
        };
        // The guess may leave no preview rows, and then there is no text to look at.
        if (!dialog.Reading().preview.empty()) {
            QVERIFY2(fieldsShown().contains(QStringLiteral("Müller")), qPrintable(fieldsShown()));
        }
        encoding->setCurrentIndex(encoding->findData(QStringLiteral("GB18030")));
        QCOMPARE(dialog.Choice().encoding, QStringLiteral("GB18030"));
        if (!dialog.Reading().preview.empty()) {
            // GB18030 takes FC and the "l" after it as one two-byte character, so one letter of
            // the name disappears into it.
            QVERIFY2(fieldsShown().contains(QStringLiteral("M黮ler")), qPrintable(fieldsShown()));
        }
    }
};

// Supplies main() with a QApplication, which widgets need and which initTestCase casts the
// application instance to.
QTEST_MAIN(TableImportTest)
#include "table_import_test.moc"
