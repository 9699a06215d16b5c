// Ten thousand random operations on the real window, from a fixed seed: texts
// into boxes, every button, page changes, list edits, menu commands and file
// dialogs. After each one the window must still be there, every box must
// show the user's text or one the system wrote, and every message must be one
// the system knows; anything else is an error that escaped its handler in a
// form no handler meant.
#include "calc/number/errors.h"
#include "calc/number/number_text.h"
#include "calc/testing/reference_readers.h"
#include "test_files.h"
#include "ui/desktop/fonts.h"
#include "ui/desktop/program_identity.h"
#include "ui/window/about_box.h"
#include "ui/window/main_window.h"
#include "window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace orvikal;
using namespace orvikal::ui;

namespace {

// Draws weighted random operations and looks for damage after each one. PrepareCase first collects
// the file paths to use and the message texts that may appear; the test slot then gathers the
// window's boxes, buttons and menu entries and runs the loop. Operations leave their traces in
// typed_ and operation_, which BoxProblem and the failure text read. All choices come from the one
// generator random_, so an added, removed or reordered draw changes every operation after it.
constexpr int kOperations = 10'000;
constexpr std::uint32_t kSeed = 20210601;
constexpr int kLongTextLength = 2000;
// Past this length EditAList empties the list, which keeps the cost of later steps bounded.
constexpr int kMaxListCharacters = 20'000;
// Asserted at the start of the run, so a box added to or removed from the window needs this number
// changed too.
constexpr int kLineEditCount = 24;
constexpr int kOperationsPerDrawing = 64;
constexpr int kMouseClickOneIn = 16;

// These boxes hold whole numbers and are checked with IsCountText; the other boxes are checked
// with IsQuantityText.
const QSet<QString> kCountBoxes = {"EditTotalJuItemCounter", "EditTotalCount"};

// Texts a class of students might type, and the edges of the number rules.
const char* const kEdgeTexts[] = {
    "",     "0",     "-0",      "1e400",   "1e-310", "+INF",  "-INF",   "INF",  "NAN",     "1",
    "2.5",  "2,5",   "-15",     " 7",      "7 ",     "1e308", "-1e308", "1E15", "0.0001",  "1e-5",
    "abc",  "1.2.3", "--1",     "+",       ".",      "e5",    "5e",     "0x10", "1e-4950", "4.94065645841247E-324",
    "质量", "五",    "1,0,0,1", "0,0,0,0", "1e4932", "%lf",   "'",      "\\",   "中1",     "1中",
};
// A text that draws the tab or a Chinese character cannot be sent as key presses, so TypeIntoABox
// commits it in one piece.
const QString kAlphabet = QStringLiteral("0123456789+-.,;: eEaxz\t质量五");

// Tells whether the system could have written this text: either one of the three special values or
// a text that survives a round trip through parsing and formatting.
bool IsQuantityText(const QString& text)
{
    static const QSet<QString> kSpecials = {QString::fromStdString(FormatQuantity(HUGE_VAL)),
                                            QString::fromStdString(FormatQuantity(-HUGE_VAL)),
                                            QString::fromStdString(FormatQuantity(std::nan("")))};
    if (kSpecials.contains(text)) {
        return true;
    }
    const std::string bytes = text.toStdString();
    try {
        double value = 0;
        // The value goes through a double, as a stored one does, before it is formatted again. A
        // text of equal value but spelled differently therefore does not count.
        StoreQuantity(value, ParseQuantity(bytes));
        return FormatQuantity(value) == bytes;
    } catch (const Exception&) {
        // A text that cannot be parsed or stored is an ordinary "no" here, not a failure of the
        // test.
        return false;
    }
}

bool IsCountText(const QString& text)
{
    const std::string bytes = text.toStdString();
    std::int32_t count = 0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), count);
    // The whole text must be consumed and be spelled as FormatCount spells it. "12a" stops at the
    // a, 3000000000 does not fit 32 bits, and an empty text gives an error, so all three are
    // refused.
    return error == std::errc() && end == bytes.data() + bytes.size() && FormatCount(count) == bytes;
}

}  // namespace

class StressTest : public test::WindowTest {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    std::mt19937 random_{kSeed};
    QList<QLineEdit*> edits_;
    QList<QPushButton*> buttons_;
    QList<QAction*> entries_;
    // The last text the user is taken to have put into each box. A box may show this however odd
    // it is; anything else must look like the system's own output.
    QHash<QLineEdit*, QString> typed_;
    // Index of the first message not yet checked, so each step looks only at what it added.
    std::size_t messagesChecked_ = 0;
    QSet<QString> knownErrors_;
    QSet<QString> knownHints_;
    QSet<QString> knownListMessages_;
    QString helpMessage_;
    QStringList savePaths_;
    QStringList loadPaths_;
    // Describes the current step for the failure text. Each operation sets it before acting, since
    // the checks run only afterwards.
    QString operation_;

    // Gives 0 to n - 1, so n must be at least 1. The standard leaves the distribution's algorithm
    // open, so another standard library may turn the same seed into other operations.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    // The list must not be empty, as there would be no index to draw.
    template <typename T>
    const T& Pick(const QList<T>& items)
    {
        return items[Below(static_cast<int>(items.size()))];
    }

    QString RandomText()
    {
        switch (Below(4)) {
            case 0:
                return QString::fromUtf8(kEdgeTexts[Below(static_cast<int>(std::size(kEdgeTexts)))]);
            case 1: {
                QString text;
                // Gives 0 to 11 characters, so an empty text can come from here as well.
                for (int n = Below(12); n > 0; --n) {
                    text += kAlphabet[Below(static_cast<int>(kAlphabet.size()))];
                }
                return text;
            }
            case 2:
                // Between 1 and 18 significant digits, so the same range yields both rough and
                // very long spellings.
                return QString::number(std::uniform_real_distribution<double>(-1e6, 1e6)(random_), 'g', Below(18) + 1);
            default:
                // One time in eight this is a single digit repeated 2000 times, which makes 1 in
                // 32 of all texts; otherwise it is a whole number from -1000 to 1000.
                return Below(8) == 0 ? QString(kLongTextLength, QChar(u'0' + Below(10)))
                                     : QString::number(Below(2001) - 1000);
        }
    }

    QString RandomListLine()
    {
        // A third of the lines are arbitrary text, so the list readers meet malformed lines as
        // well as good ones.
        if (Below(3) == 0) {
            return RandomText();
        }
        QStringList numbers;
        // One to five numbers from -10 to 10, such as "3,-7,0,10"; the count is often not the one
        // a list expects.
        for (int n = Below(5) + 1; n > 0; --n) {
            numbers << QString::number(Below(21) - 10);
        }
        return numbers.join(',');
    }

    // --- The operations ------------------------------------------------------

    void TypeIntoABox()
    {
        QLineEdit* edit = Pick(edits_);
        const QString text = RandomText();
        operation_ = "type " + text.left(40) + " into " + edit->objectName();
        frm_->ActivatePage(PageOf(edit));
        edit->setFocus(Qt::TabFocusReason);  // selects the whole text
        // Emptying the box first makes the text sent next its whole content, which is what typed_
        // records.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        // Key presses are kept to ASCII, and a tab would move the focus away instead of being
        // typed.
        const bool keys =
            std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && c != u'\t'; });
        if (keys && text.size() < 20 && Below(2) == 0) {
            QTest::keyClicks(edit, text);
        } else {
            QInputMethodEvent commit;  // how an input method hands over a word
            commit.setCommitString(text);
            QApplication::sendEvent(edit, &commit);
        }
        // Records what was sent, not what the box shows. A box that changed the text would be
        // reported, unless the result reads as the system's own.
        typed_[edit] = text;
    }

    void ClickAButton()
    {
        QPushButton* button = Pick(buttons_);
        const QString name = button->objectName();
        operation_ = "click " + name;
        if (name.startsWith("BtnSave") || name.startsWith("BtnLoad")) {
            const QStringList& paths = name.startsWith("BtnSave") ? savePaths_ : loadPaths_;
            // The extra value stands for cancelling: the four save paths give 0 to 4, and 4
            // cancels.
            const int choice = Below(static_cast<int>(paths.size()) + 1);
            if (choice == paths.size()) {
                // The answer is queued before the click, because the handler asks for it while the
                // click is still running.
                services_->files.answers.emplace_back(std::nullopt);
                operation_ += " (cancelled)";
            } else {
                services_->files.answers.emplace_back(FileDialogState{paths[choice], Below(2)});
                operation_ += " (" + paths[choice] + ")";
            }
        }
        // A mouse click draws the pressed button at once, which is slow
        // offscreen; most clicks come the way a keyboard shortcut makes them.
        if (Below(kMouseClickOneIn) == 0) {
            Click(name);
        } else {
            frm_->ActivatePage(PageOf(button));
            button->click();
        }
    }

    void SwitchPage()
    {
        if (Below(2) == 0) {
            const int tab = Below(2);
            operation_ = "click tab " + QString::number(tab);
            QTabBar* bar = PageCtrl()->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        } else {
            operation_ = "Ctrl+Tab";
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus != nullptr ? focus : PageCtrl(), Qt::Key_Tab,
                            Below(2) == 0 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        }
    }

    void EditAList()
    {
        auto* memo = qobject_cast<QPlainTextEdit*>(Widget(Below(2) == 0 ? "MemoJu" : "MemoM"));
        frm_->ActivatePage(PageOf(memo));
        // A separate cursor on the document: moving it leaves the one the user sees alone until
        // setTextCursor.
        QTextCursor cursor(memo->document());
        // The count includes the closing paragraph mark, so the last valid position is one less.
        // An empty list counts 1, which gives end 0 and still a valid draw.
        const int end = memo->document()->characterCount() - 1;
        cursor.setPosition(Below(end + 1));
        switch (Below(3)) {
            case 0: {
                const QString line = RandomListLine();
                operation_ = "insert " + line.left(40) + " into " + memo->objectName();
                cursor.insertText(line + "\n");
                break;
            }
            case 1: {
                operation_ = "delete in " + memo->objectName();
                // Selects 0 to 39 characters forward, cut off at the end of the text. A selection
                // of 0 removes nothing.
                cursor.setPosition(std::min(end, cursor.position() + Below(40)), QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                break;
            }
            default: {
                const QString line = RandomListLine();
                operation_ = "type a line " + line.left(40) + " into " + memo->objectName();
                memo->setFocus(Qt::MouseFocusReason);
                memo->setTextCursor(cursor);
                // Unlike the two cases above, this goes through the widget's own key and input
                // method handling and not straight into the document.
                QTest::keyClick(memo, Qt::Key_Return);
                QInputMethodEvent commit;
                commit.setCommitString(line);
                QApplication::sendEvent(memo, &commit);
                break;
            }
        }
        if (memo->document()->characterCount() > kMaxListCharacters) {
            memo->clear();
        }
    }

    void UseTheMenu()
    {
        QAction* entry = Pick(entries_);
        operation_ = "menu " + entry->objectName();
        if (entry->objectName() == "MnuAbout") {
            // Set before the trigger, so that it can fire inside the event loop of a modal box
            // that holds trigger() until it is closed.
            QTimer::singleShot(0, frm_.get(), [this] { frm_->AboutBox().close(); });
        }
        entry->trigger();
    }

    void PressAKey()
    {
        static const Qt::Key kKeys[] = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Space, Qt::Key_Return, Qt::Key_Backspace};
        const Qt::Key key = kKeys[Below(static_cast<int>(std::size(kKeys)))];
        operation_ = "key " + QString::number(key, 16);
        // Remembered before the key is sent, because Tab and Backtab move the focus and the key's
        // effect belongs to the widget that received it.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : frm_.get(), key);
        // A key in a box is typing: whatever it holds now is the user's.
        if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
            typed_[edit] = edit->text();
        }
    }

    // --- The checks ----------------------------------------------------------

    QString WindowProblem() const
    {
        if (!frm_->isVisible() || frm_->isMinimized()) {
            return "the window is gone";
        }
        if (QApplication::activeModalWidget() != nullptr) {
            // A dialog that outlives its operation would block input to the window for every later
            // step.
            return "a modal window is left open";
        }
        return {};
    }

    QString BoxProblem() const
    {
        for (QLineEdit* edit : edits_) {
            const QString text = edit->text();
            const bool counted = kCountBoxes.contains(edit->objectName());
            // A calculated result is never entered in typed_, so it has to pass the text check for
            // its kind of box.
            if (text != typed_.value(edit) && !(counted ? IsCountText(text) : IsQuantityText(text))) {
                return edit->objectName() + " shows " + text.left(60);
            }
        }
        return {};
    }

    // Moves messagesChecked_ past every message it accepts and stops at the first unknown one,
    // which ends the test.
    QString MessageProblem()
    {
        // The quoted part is whatever was typed and may hold line breaks, so the dot matches those
        // too, and the anchors make the pattern cover the whole message.
        static const QRegularExpression kConversion(QStringLiteral("\\A'.*' is not a valid floating point value\\.\\z"),
                                                    QRegularExpression::DotMatchesEverythingOption);
        const std::vector<test::ShownMessage>& shown = Messages().shown;
        for (; messagesChecked_ < shown.size(); ++messagesChecked_) {
            const test::ShownMessage& m = shown[messagesChecked_];
            // Caption, kind and text must belong together: a known list message under the
            // application's title is still reported.
            const bool known = (m.caption == ApplicationTitle() && m.kind == MessageKind::Error &&
                                (knownErrors_.contains(m.text) || kConversion.match(m.text).hasMatch())) ||
                               (m.caption == QStringLiteral("系统错误提示") && m.kind == MessageKind::Error &&
                                knownListMessages_.contains(m.text)) ||
                               (m.caption == QStringLiteral("系统提示System Hint") && m.kind == MessageKind::Warning &&
                                (m.text == helpMessage_ || knownHints_.contains(m.text)));
            if (!known) {
                return "unknown message \"" + m.text.left(200) + "\" captioned " + m.caption;
            }
        }
        return {};
    }

    void PrepareFiles()
    {
        // Neither a.txt nor b.txt exists until a save creates it, so an earlier load is expected
        // to fail with a known error.
        const QString a = folder_.filePath("a.txt");
        const QString b = folder_.filePath("b.txt");
        const QString invalid = folder_.filePath("invalid.txt");
        const QString binary = folder_.filePath("binary.txt");
        // Its parent folders do not exist, so both saving and loading fail. The folder itself,
        // offered as a file, is another path that cannot be opened as one.
        const QString missing = folder_.filePath("no/such/list.txt");
        const QString folder = folder_.path();
        // The length 12 is needed: without it the byte array would end at the zero byte and lose
        // the last three bytes.
        for (const auto& [path, bytes] : {std::pair{invalid, QByteArray("1\r\n\xFF\xFE\x80\r\n")},
                                          std::pair{binary, QByteArray("1,0,0,1\r\n\0\x01\x02", 12)}}) {
            test::WriteFile(path, bytes);
        }
        savePaths_ = {a, b, missing, folder};
        loadPaths_ = {a, b, invalid, binary, missing, folder};
        for (const QString& path : savePaths_ + loadPaths_) {
            // Each path gets all three texts whether or not it can cause them; the paths named in
            // both lists simply fall together in the set.
            knownErrors_ << "Cannot create file " + path + "."
                         << "Cannot open file " + path + "."
                         << "Cannot open file " + path + " (not text in the desktop's encoding)";
        }
        // binary.txt's text ends at its zero byte, on its second line.
        knownHints_ << QStringLiteral(
            "读到第 2 行的零字节为止，其后未读入 The text ends at a zero byte on line 2; "
            "what follows was not read\n"
            "保存此列表只会写入读入的部分 A save of this list writes only the part that was read.");
        knownErrors_ << "Stream write error."
                     << "Text exceeds memo capacity.";
        for (const char* fault : {EInvalidOp::kMessage, EZeroDivide::kMessage, EOverflow::kMessage}) {
            knownErrors_ << QString::fromUtf8(fault) + ".";
        }
    }

    void PrepareCase() override
    {
        QVERIFY(folder_.isValid());
        // Fixes the decimal point whatever the desktop's locale, so that texts such as "2.5" and
        // the formatted results mean the same on every machine.
        SetDecimalSeparator('.');
        PrepareFiles();
        for (ListFailure failure : {ListFailure::NoLines, ListFailure::TorqueStorage, ListFailure::XStorage,
                                    ListFailure::YStorage, ListFailure::ZStorage, ListFailure::MassStorage}) {
            const ListFailureTexts texts = FailureTexts(failure);
            for (std::string_view text : {texts.message, texts.followUp}) {
                // Not every failure need have both texts. An empty one in the set would make an
                // empty message box pass as known.
                if (!text.empty()) {
                    knownListMessages_ << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
                }
            }
        }
    }

private slots:
    void TenThousandRandomOperationsLeaveTheWindowSound()
    {
        // Put together here and not with the other known texts because it needs the path the
        // window itself reports.
        helpMessage_ = QStringLiteral("不能打开帮助文件") + frm_->HelpFilePath() + QStringLiteral("\r\n") +
                       QStringLiteral("Can not Open Help File") + frm_->HelpFilePath();
        for (QLineEdit* edit : frm_->findChildren<QLineEdit*>()) {
            // The search also finds boxes in dialogs that are children of the window; these belong
            // to another top-level window and are left out.
            if (edit->window() == frm_.get()) {
                edits_ << edit;
                typed_[edit] = QString();  // every box starts empty
            }
        }
        QCOMPARE(edits_.size(), kLineEditCount);
        for (QPushButton* button : frm_->findChildren<QPushButton*>()) {
            if (button->window() == frm_.get()) {
                buttons_ << button;
            }
        }
        for (QAction* entry : frm_->findChildren<QAction*>()) {
            // The exit command would close the window, which WindowProblem would then report as
            // damage. Actions without the prefix are not menu commands of the program.
            if (entry->objectName().startsWith("Mnu") && entry->objectName() != "MnuExit") {
                entries_ << entry;
            }
        }
        QVERIFY(entries_.size() >= 10);

        // Weights: typing and clicking are what users do most.
        const std::vector<std::pair<int, void (StressTest::*)()>> operations = {
            {30, &StressTest::TypeIntoABox}, {30, &StressTest::ClickAButton}, {8, &StressTest::SwitchPage},
            {15, &StressTest::EditAList},    {6, &StressTest::UseTheMenu},    {6, &StressTest::PressAKey},
        };
        int total = 0;
        for (const auto& [weight, op] : operations) {
            // The weights add up to 95, so typing and clicking take 30 in 95 each. They need not
            // add up to any round number.
            total += weight;
        }
        for (int i = 0; i < kOperations; ++i) {
            // The roll walks down the weights: 65 loses 30 and 30, and the 5 left is below 8, so
            // the page is switched. Any roll below the total finds an entry, so the starting value
            // of op is never what decides.
            int roll = Below(total);
            auto op = operations.front().second;
            for (const auto& [weight, candidate] : operations) {
                if (roll < weight) {
                    op = candidate;
                    break;
                }
                roll -= weight;
            }
            (this->*op)();
            // Drawing every step would take most of the run; drawn now and
            // then, the window still paints everything the steps changed.
            if (i % kOperationsPerDrawing == 0) {
                // Step 0 and every 64th after it, which makes 157 times in the run.
                QApplication::processEvents();
            }
            // The checks go from the window to the boxes to the messages, and the first problem
            // found is the one reported.
            QString problem = WindowProblem();
            if (problem.isEmpty()) {
                problem = BoxProblem();
            }
            if (problem.isEmpty()) {
                problem = MessageProblem();
            }
            // Names the step's number and operation; with the fixed seed, the same build can be
            // run again to reach the same step.
            QVERIFY2(problem.isEmpty(),
                     qPrintable("after operation " + QString::number(i) + ", " + operation_ + ": " + problem));
        }
        qInfo("%zu messages shown, %zu dialogs, %zu desktop requests", Messages().shown.size(),
              services_->files.calls.size(), services_->desktop.opened.size());
    }
};

QTEST_MAIN(StressTest)
#include "stress_test.moc"
