// A table pasted into a list box is offered as the list's own lines: the
// offer stands while the pasted text is still as it came, Convert makes
// exactly that text the table's reading in one undoable step, and Keep, an
// edit or Escape leave the paste as it is.
#include "text_drop.h"
#include "ui/list_box/list_box.h"
#include "ui/list_box/list_text.h"
#include "ui/list_box/table_paste_bar.h"

#include "calc/lists/table_reading.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <random>

using namespace orvikal;
using namespace orvikal::ui;

namespace {

using Paste = std::function<void(ListBox& memo, const QString& text)>;

// The three paste routes share one signature so that they can be rows of a test table. Tests where
// the route does not matter use this one.
void PasteByKey(ListBox& memo, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
}

void PasteByMenu(ListBox& memo, const QString& text)
{
    QApplication::clipboard()->setText(text);
    // The caller owns the menu Qt returns. The clipboard is filled first because the Paste action
    // is enabled or not when the menu is made.
    const std::unique_ptr<QMenu> menu(memo.createStandardContextMenu());
    // Found by object name, since the label changes with the language.
    auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    // A failing QVERIFY returns from this helper alone; the failure is recorded, but the calling
    // test runs on.
    QVERIFY(paste != nullptr && paste->isEnabled());
    paste->trigger();
}

void PasteByDrop(ListBox& memo, const QString& text)
{
    // Dropped at the caret, where the other two routes insert, so one expected text serves all
    // three.
    test::DropText(*memo.viewport(), memo.cursorRect().center(), text);
}

TablePasteBar* Bar(ListBox& memo)
{
    // Null when the box has no such child, which the callers below allow for.
    return memo.findChild<TablePasteBar*>(QStringLiteral("tablePasteBar"));
}

QPushButton* Button(ListBox& memo, const char* name)
{
    TablePasteBar* bar = Bar(memo);
    return bar == nullptr ? nullptr : bar->findChild<QPushButton*>(QString::fromLatin1(name));
}

bool BarShown(ListBox& memo)
{
    TablePasteBar* bar = Bar(memo);
    // The box's own state and the visible bar must agree. isVisible() also needs the box itself to
    // be shown, so a test that looks for the bar must show the box first.
    return memo.OffersTable() && bar != nullptr && bar->isVisible();
}

// A shown point-mass box holding one line, the caret at its end.
struct Fixture {
    explicit Fixture(ListPattern pattern = ListPattern::PointMass, const QString& list = QStringLiteral("1,0,0,1\n"))
    {
        memo.resize(225, 385);
        memo.SetPattern(pattern);
        // Lets Tab move the focus on to the offer's buttons instead of typing a tab into the list.
        memo.setTabChangesFocus(true);
        memo.SetList(list);
        // The caret stands after the last break, so a paste begins on a line of its own and the
        // text before it stays apart.
        memo.moveCursor(QTextCursor::End);
        memo.show();
        memo.activateWindow();
        memo.setFocus();
    }
    ListBox memo;
};

const QString kTabRows = QStringLiteral("1\t2\t3\t4\n5\t6\t7\t8\n");

}  // namespace

// Lets the paste routes be stored as a column of a test table.
Q_DECLARE_METATYPE(Paste)

class TablePasteTest : public QObject {
    Q_OBJECT

private slots:
    void PastedTablesAreOfferedAndConvertedByEveryPaste_data()
    {
        QTest::addColumn<Paste>("paste");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("offer");
        QTest::addColumn<QString>("converted");
        // Adds two tables for one route; three calls give six rows.
        const auto add = [](const char* route, const Paste& paste) {
            QTest::addRow("tab rows, %s", route)
                << paste << kTabRows << "按表格读入 Read as a table: 4 columns, tab-separated -> x,y,z,m"
                << "1,0,0,1\n1,2,3,4\n5,6,7,8\n";
            // Here the comma marks decimals and the semicolon parts the fields, while a list parts
            // its values with commas. So 0,25;-1;1;2,75 must become 0.25,-1,1,2.75.
            QTest::addRow("semicolon rows, decimal commas, %s", route)
                << paste << QStringLiteral("1,5;2;3;4\r\n0,25;-1;1;2,75\r\n")
                << "按表格读入 Read as a table: 4 columns, semicolon-separated, decimal comma -> x,y,z,m"
                << "1,0,0,1\n1.5,2,3,4\n0.25,-1,1,2.75\n";
        };
        add("Ctrl+V", PasteByKey);
        add("menu", PasteByMenu);
        add("drop", PasteByDrop);
    }
    void PastedTablesAreOfferedAndConvertedByEveryPaste()
    {
        QFETCH(Paste, paste);
        QFETCH(QString, pasted);
        QFETCH(QString, offer);
        QFETCH(QString, converted);
        Fixture f;
        paste(f.memo, pasted);
        QVERIFY(BarShown(f.memo));
        QCOMPARE(Bar(f.memo)->Text(), offer);
        // While the offer stands, the paste is in the box as it came; a CR LF pair counts as one
        // break.
        QCOMPARE(BoxText(f.memo), QStringLiteral("1,0,0,1\n") + QString(pasted).replace("\r\n", "\n"));
        // The list starts below the offer, so nothing of it is hidden.
        QVERIFY(f.memo.viewport()->geometry().top() >= Bar(f.memo)->geometry().bottom());

        QTest::mouseClick(Button(f.memo, "convertTable"), Qt::LeftButton);
        QCOMPARE(BoxText(f.memo), converted);
        QVERIFY(!BarShown(f.memo));
        // The room made for the bar is given back once the offer is over.
        QCOMPARE(f.memo.viewport()->geometry().top(), f.memo.contentsRect().top());
        // One undo gives the paste back as it came, the next the list before.
        f.memo.undo();
        QCOMPARE(BoxText(f.memo), QStringLiteral("1,0,0,1\n") + QString(pasted).replace("\r\n", "\n"));
        f.memo.undo();
        QCOMPARE(BoxText(f.memo), QStringLiteral("1,0,0,1\n"));
    }

    void ConvertReplacesThePastedRangeAlone()
    {
        Fixture f(ListPattern::PointMass, QStringLiteral("a\nb\nc\n"));
        QTextCursor cursor = f.memo.textCursor();
        // In "a\nb\nc\n" the positions 2 to 3 hold the b without its break, so the paste replaces
        // a selection in the middle of the list.
        cursor.setPosition(2);
        cursor.setPosition(3, QTextCursor::KeepAnchor);  // "b"
        f.memo.setTextCursor(cursor);
        PasteByKey(f.memo, QStringLiteral("9\t8\t7\t6"));
        QVERIFY(BarShown(f.memo));
        QTest::mouseClick(Button(f.memo, "convertTable"), Qt::LeftButton);
        // The converted row brings its own break, and the one that followed the b is still there,
        // hence the empty line. Text outside the pasted range is not touched, even to tidy this.
        QCOMPARE(BoxText(f.memo), QStringLiteral("a\n9,8,7,6\n\nc\n"));
    }

    void TorqueTablesReadTheirOneColumn()
    {
        Fixture f(ListPattern::Torque, QString());
        PasteByKey(f.memo, QStringLiteral("10;-15\n25;30\n"));
        QVERIFY(BarShown(f.memo));
        // The end of the offer, which tells how the columns are read, is not pinned down here.
        QVERIFY2(Bar(f.memo)->Text().startsWith("按表格读入 Read as a table: 2 columns, semicolon-separated -> "),
                 qPrintable(Bar(f.memo)->Text()));
        QTest::mouseClick(Button(f.memo, "convertTable"), Qt::LeftButton);
        const std::string pasted = "10;-15\n25;30\n";
        // The expected text comes from the same guess and reading functions, so this checks that
        // the box applies them faithfully, not which column they choose.
        const TableGuess guess = GuessTable(pasted, ListPattern::Torque);
        QCOMPARE(BoxText(f.memo), QString::fromStdString(ReadTable(pasted, ListPattern::Torque, guess.choices).listText)
                                      .replace("\r\n", "\n"));
    }

    void ListsAndTextAreNotOffered_data()
    {
        // The pattern travels as an int and is cast back in the test, so ListPattern needs no
        // metatype.
        QTest::addColumn<int>("pattern");
        QTest::addColumn<QString>("pasted");
        const auto mass = static_cast<int>(ListPattern::PointMass);
        const auto torque = static_cast<int>(ListPattern::Torque);
        // Commas are the list's own separator, so these rows need no converting.
        QTest::newRow("a point-mass list") << mass << "1,2,3,4\n5,6,7,8\n";
        QTest::newRow("torques") << torque << "10\n-15\n25\n";
        // Tabs alone do not make a table when the fields are words; in the next row, numbers alone
        // do not when they are parted by blanks.
        QTest::newRow("words between tabs") << mass << "name\tmass\nbolt\tsteel\n";
        QTest::newRow("numbers between blanks") << mass << "1 2 3 4\n";
        QTest::newRow("one number") << torque << "12.5";
    }
    void ListsAndTextAreNotOffered()
    {
        QFETCH(int, pattern);
        QFETCH(QString, pasted);
        Fixture f(static_cast<ListPattern>(pattern));
        PasteByKey(f.memo, pasted);
        QVERIFY(!BarShown(f.memo));
        QCOMPARE(BoxText(f.memo), QStringLiteral("1,0,0,1\n") + pasted);
    }

    void ABoxWithoutAPatternOffersNothing()
    {
        // SetPattern is not called. The rows that are offered elsewhere go in here as plain text,
        // since without a pattern there is nothing to read the columns as.
        ListBox memo;
        memo.show();
        PasteByKey(memo, kTabRows);
        QVERIFY(!memo.OffersTable());
        QCOMPARE(BoxText(memo), kTabRows);
    }

    // Keep, another edit, an undo of the paste and Escape each end the
    // offer and leave the text as it then is.
    void TheOfferEndsWithoutConverting_data()
    {
        QTest::addColumn<std::function<void(ListBox&)>>("end");
        QTest::addColumn<QString>("left");
        const QString pasted = "1,0,0,1\n" + kTabRows;
        QTest::newRow("Keep") << std::function<void(ListBox&)>([](ListBox& memo) {
            QTest::mouseClick(Button(memo, "keepPasted"), Qt::LeftButton);
        }) << pasted;
        // The caret is at the end of the paste, after its last break, so the 9 starts a new line.
        QTest::newRow("a typed key") << std::function<void(ListBox&)>([](ListBox& memo) {
            QTest::keyClicks(&memo, QStringLiteral("9"));
        }) << pasted + "9";
        // Takes away the paste's last line break, hence chopped(1): even a change that leaves the
        // rows intact ends the offer.
        QTest::newRow("Backspace") << std::function<void(ListBox&)>([](ListBox& memo) {
            QTest::keyClick(&memo, Qt::Key_Backspace);
        }) << pasted.chopped(1);
        QTest::newRow("undo") << std::function<void(ListBox&)>([](ListBox& memo) { memo.undo(); })
                              << QStringLiteral("1,0,0,1\n");
        QTest::newRow("Escape") << std::function<void(ListBox&)>([](ListBox& memo) {
            QTest::keyClick(&memo, Qt::Key_Escape);
        }) << pasted;
    }
    void TheOfferEndsWithoutConverting()
    {
        QFETCH(std::function<void(ListBox&)>, end);
        QFETCH(QString, left);
        Fixture f;
        PasteByKey(f.memo, kTabRows);
        QVERIFY(BarShown(f.memo));
        end(f.memo);
        QVERIFY(!BarShown(f.memo));
        QCOMPARE(BoxText(f.memo), left);
        // However the offer ends, the list must move back up to the top of the box.
        QCOMPARE(f.memo.viewport()->geometry().top(), f.memo.contentsRect().top());
    }

    // Tab goes from the box to Convert and on to Keep; Space presses; Escape
    // on a button ends the offer and brings the focus back to the list.
    void TheOfferIsReachedByKeyboard()
    {
        Fixture f;
        // The focus checks below hold only in the active window, so the test waits for it.
        QVERIFY(QTest::qWaitForWindowActive(&f.memo));
        PasteByKey(f.memo, kTabRows);
        QVERIFY(BarShown(f.memo));
        QVERIFY(f.memo.hasFocus());
        QTest::keyClick(&f.memo, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Button(f.memo, "convertTable"));
        // Keys go to whichever widget has the focus, as from a real keyboard, so a wrong tab order
        // shows up here.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Button(f.memo, "keepPasted"));
        // A letter on a button types nothing into the list behind it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
        QCOMPARE(BoxText(f.memo), "1,0,0,1\n" + kTabRows);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!BarShown(f.memo));
        QVERIFY(f.memo.hasFocus());
        QCOMPARE(BoxText(f.memo), "1,0,0,1\n" + kTabRows);

        // Takes the kept paste out again, so the second pass starts from the one-line list.
        f.memo.undo();
        PasteByKey(f.memo, kTabRows);
        QTest::keyClick(&f.memo, Qt::Key_Tab);
        // One Tab has brought the focus to Convert, which Space presses. The focus must then
        // return to the list and not stay on a button that is gone.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(BoxText(f.memo), QStringLiteral("1,0,0,1\n1,2,3,4\n5,6,7,8\n"));
        QVERIFY(f.memo.hasFocus());
    }

    // At the list boxes' own widths, and a wide one, the whole of both
    // buttons shows inside the bar.
    void TheOfferFitsTheBox_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("torque box") << 225;
        QTest::newRow("point-mass box") << 273;
        QTest::newRow("wide") << 700;
    }
    void TheOfferFitsTheBox()
    {
        QFETCH(int, width);
        Fixture f;
        // Resized before the paste, so the bar is laid out at the width under test.
        f.memo.resize(width, 385);
        PasteByKey(f.memo, kTabRows);
        // Layout requests are posted events; without this the geometry read below could be out of
        // date.
        QApplication::processEvents();
        TablePasteBar* bar = Bar(f.memo);
        for (const char* name : {"convertTable", "keepPasted"}) {
            QPushButton* button = Button(f.memo, name);
            // geometry() is relative to the parent, so the buttons are held against the bar's
            // rect(), which starts at 0,0, and the bar against the box's contents.
            QVERIFY2(bar->rect().contains(button->geometry()), name);
            // A button squeezed to fit would pass the check above with its label cut off.
            QVERIFY2(button->width() >= button->sizeHint().width(), name);
        }
        QVERIFY(f.memo.contentsRect().contains(bar->geometry()));
    }

    void TheOfferIsNamedForAReader()
    {
        Fixture f;
        PasteByKey(f.memo, kTabRows);
        QCOMPARE(Bar(f.memo)->accessibleName(), QString::fromUtf8(kReadAsTableName));
        // The description has to follow the bar's text, which differs from table to table.
        QCOMPARE(Bar(f.memo)->accessibleDescription(), Bar(f.memo)->Text());
        QCOMPARE(Button(f.memo, "convertTable")->text(), QStringLiteral("转换 Convert"));
        QCOMPARE(Button(f.memo, "keepPasted")->text(), QStringLiteral("保留原样 Keep as pasted"));
    }

    // The offer's text reads on its ground in a light palette and a dark one.
    void TheOfferReadsInLightAndDarkPalettes_data()
    {
        QTest::addColumn<QPalette>("palette");
        QPalette dark;
        // Both groups are set because the window may or may not be active during the run.
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            dark.setColor(group, QPalette::Window, QColor(0x30, 0x30, 0x30));
            dark.setColor(group, QPalette::Base, QColor(0x20, 0x20, 0x20));
            dark.setColor(group, QPalette::AlternateBase, QColor(0x38, 0x38, 0x3c));
            dark.setColor(group, QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
            dark.setColor(group, QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
        }
        QTest::newRow("light") << QApplication::palette();
        QTest::newRow("dark") << dark;
    }
    void TheOfferReadsInLightAndDarkPalettes()
    {
        QFETCH(QPalette, palette);
        Fixture f;
        // Set before the paste, so the offer comes up under this palette.
        f.memo.setPalette(palette);
        PasteByKey(f.memo, kTabRows);
        const TablePasteBar* bar = Bar(f.memo);
        const QLabel* label = bar->findChild<QLabel*>();
        // Read through the widgets' own colour roles, so a change of role is measured as well as a
        // change of palette.
        const QColor ground = bar->palette().color(bar->backgroundRole());
        const QColor text = label->palette().color(label->foregroundRole());
        // Without it the ground colour is not painted, and the contrast worked out below would say
        // nothing about what is seen.
        QVERIFY2(bar->autoFillBackground(), "the offer has its own ground");
        // Relative luminance as WCAG defines it: each sRGB channel made linear, then weighted by
        // how bright the eye finds it.
        const auto luminance = [](const QColor& c) {
            const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double a = luminance(ground);
        const double b = luminance(text);
        // The lighter goes over the darker, so the ratio is at least 1 in both palettes; white on
        // black gives 1.05 / 0.05 = 21. WCAG asks 4.5 for text of normal size.
        const double contrast = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("contrast %1").arg(contrast)));
    }

    // Pastes of random rows, tables and not, against the plain meaning of a
    // table: some line holds a tab or a semicolon between numbers. A paste
    // of rows that are all such lines of four numbers converts to those
    // numbers with commas between them and points for their decimal commas.
    void RandomPastesAreOfferedAsThePlainMeaningSays()
    {
        // One number in both spellings, so the expected list can be built without converting
        // anything.
        struct Field {
            const char* point;  // as written with a decimal point
            const char* comma;  // and with a decimal comma
        };
        const Field numbers[] = {{"1", "1"},     {"-2", "-2"},       {"30", "30"},
                                 {"2.5", "2,5"}, {"-0.25", "-0,25"}, {"7e2", "7e2"}};
        const char* const words[] = {"abc", "x1", "m"};
        // A fixed seed gives the same pastes in each run, so a failure can be repeated; the
        // messages print the paste.
        std::mt19937_64 random(2120);
        Fixture f(ListPattern::PointMass, QString());
        for (int round = 0; round < 300; ++round) {
            const int lines = 1 + static_cast<int>(random() % 4);
            // A table of one separator and one decimal mark throughout.
            const bool allTable = random() % 2 == 0;
            const int tableKind = static_cast<int>(random() % 2);
            const bool tableComma = random() % 2 == 0;
            QString pasted;
            QString plainList;
            bool table = false;
            for (int line = 0; line < lines; ++line) {
                // Kinds: 0 tab, 1 semicolon, 2 comma, 3 tab with a word in the second field, 4 a
                // lone number. Kinds 0 and 1 are the table lines.
                const int kind = allTable ? tableKind : static_cast<int>(random() % 5);
                // Decimal commas occur in kinds 0 and 1 alone; in kind 2 the comma already parts
                // the fields.
                const bool decimalComma = kind <= 1 && (allTable ? tableComma : random() % 2 == 0);
                const QChar separator = kind == 0 ? u'\t' : kind == 1 ? u';' : kind == 2 ? u',' : u'\t';
                QStringList fields;
                QStringList listFields;
                for (int i = 0; i < 4; ++i) {
                    const Field& number = numbers[random() % std::size(numbers)];
                    const bool word = kind == 3 && i == 1;
                    fields << (word ? words[random() % std::size(words)] : decimalComma ? number.comma : number.point);
                    // The expected list takes the decimal point whatever was pasted: 2,5;-2;1;30
                    // is expected as 2.5,-2,1,30.
                    listFields << number.point;
                }
                if (kind == 4) {
                    fields = QStringList{fields.front()};  // one number alone
                }
                table = table || kind <= 1;
                pasted += fields.join(separator) + "\n";
                plainList += listFields.join(u',') + "\n";
            }
            // One box serves all the rounds, so it is emptied first and the paste is its whole
            // text.
            f.memo.SetList({});
            PasteByKey(f.memo, pasted);
            const bool offered = f.memo.OffersTable();
            // Without a table line there must be no offer. A mix of table lines and others may go
            // either way; just the pure tables below must be offered.
            QVERIFY2(table || !offered, qPrintable(pasted));
            if (allTable) {
                QVERIFY2(offered, qPrintable(pasted));
            }
            if (!offered) {
                QCOMPARE(BoxText(f.memo), pasted);
                continue;
            }
            QTest::mouseClick(Button(f.memo, "convertTable"), Qt::LeftButton);
            const std::string text = pasted.toStdString();
            const TableGuess guess = GuessTable(text, ListPattern::PointMass);
            const QString read =
                QString::fromStdString(ReadTable(text, ListPattern::PointMass, guess.choices).listText);
            // Mixed pastes are compared with the reading functions' own result, since the plain
            // list holds for pure tables alone.
            QCOMPARE(BoxText(f.memo), QString(read).replace("\r\n", "\n"));
            if (allTable) {
                // This expectation was built without the reading functions, so an error they share
                // with the box still shows.
                QCOMPARE(BoxText(f.memo), plainList);
            }
        }
    }
};

// Makes the QApplication that widgets and the clipboard need before the tests run.
QTEST_MAIN(TablePasteTest)
#include "table_paste_test.moc"
