// Files handed to the window by the desktop (its command line, a drop on its
// launcher) and a load that finds the copy a cut-short save left: which list
// a file's lines fit, the question where they do not tell, and the copy
// offered back and removed only once the user has chosen and the load held;
// each file read once, for its list and its lines alike.
#include "calc/files/list_save.h"
#include "calc/files/system_calls.h"
#include "calc/files/whole_file.h"
#include "calc/number/errors.h"
#include "calc/testing/file_test_support.h"
#include "question_recorder.h"
#include "ui/window/leftover_offer.h"
#include "window_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <random>
#include <string>

using namespace orvikal;
using namespace orvikal::ui;

Q_DECLARE_METATYPE(std::optional<orvikal::ui::ListGroup>)

namespace {

void WriteFile(const std::string& path, const std::string& bytes)
{
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

QByteArray ReadFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// An in-place save of `path` (it has a second name, so it cannot be replaced)
// killed after the copy of its old content was made and the new bytes were
// written, before the file was cut to length: the file is a mix, the copy
// holds the old content.
void CutSaveShort(const std::string& path, const std::string& newBytes)
{
    const std::string other = path + ".other";
    ::unlink(other.c_str());
    QVERIFY(::link(path.c_str(), other.c_str()) == 0);
    orvikal::test::InChild(
        [&] {
            sys::SetSystemCallHook([](const char* call) {
                if (std::string(call) == "ftruncate") {
                    ::raise(SIGKILL);
                }
                return 0;
            });
            WriteWholeFile(path, newBytes);
            return std::string("not killed");
        },
        false);
    QVERIFY(LeftoverCopyOf(path).has_value());
}

// The opens of one file from now on, as the kernel tells them, whichever
// call makes them. Closes are watched too: two opens in a row would
// otherwise reach the queue as one event.
class OpenCounter {
public:
    explicit OpenCounter(const QString& path)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch_(fd_ < 0 ? -1 : ::inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE))
    {
    }
    ~OpenCounter()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    bool Watching() const { return watch_ >= 0; }

    int Opens()
    {
        alignas(inotify_event) std::array<char, 4096> events{};
        for (;;) {
            const ssize_t got = ::read(fd_, events.data(), events.size());
            if (got <= 0) {
                return opens_;
            }
            for (ssize_t at = 0; at < got;) {
                inotify_event event{};
                std::memcpy(&event, events.data() + at, sizeof event);
                opens_ += (event.mask & IN_OPEN) != 0 ? 1 : 0;
                at += static_cast<ssize_t>(sizeof event + event.len);
            }
        }
    }

private:
    int fd_;
    int watch_;
    int opens_ = 0;
};

}  // namespace

class OpenFilesTest : public ui::test::WindowTest {
    Q_OBJECT

private:
    ui::test::QuestionRecorder questions_;
    std::unique_ptr<QTemporaryDir> folder_;

    std::string Path(const char* name) const
    {
        return (folder_->path() + QLatin1Char('/') + QLatin1String(name)).toStdString();
    }

    void MakeWindowAsking()
    {
        frm_.reset();
        services_ = std::make_unique<ui::test::RecordedServices>();
        WindowServices services = services_->Services();
        services.questions = &questions_;
        frm_ = std::make_unique<TFrmMain>(services);
    }
    QString File(const char* name, const std::string& bytes) const
    {
        const std::string path = Path(name);
        WriteFile(path, bytes);
        return QString::fromStdString(path);
    }

    void PrepareWindow() override
    {
        folder_ = std::make_unique<QTemporaryDir>();
        questions_ = {};
        MakeWindowAsking();
    }
    void TidyAfter() override { folder_.reset(); }

private slots:

    void TheLinesTellTheList_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<std::optional<ListGroup>>("fits");
        const std::optional<ListGroup> torque = ListGroup::Torque;
        const std::optional<ListGroup> centroid = ListGroup::Centroid;
        const std::optional<ListGroup> unclear;
        QTest::newRow("torques") << QByteArray("10\r\n-15\r\n2.5E3\r\n") << torque;
        QTest::newRow("one torque, no break") << QByteArray("7") << torque;
        QTest::newRow("point masses") << QByteArray("1,2,3,4\r\n0,0,0,1\r\n") << centroid;
        QTest::newRow("blank lines aside") << QByteArray("\r\n1,2,3,4\r\n  \r\n\t\r\n5,6,7,8\r\n") << centroid;
        QTest::newRow("a torque with a word after it") << QByteArray("10 N*m\r\n20\r\n") << torque;
        QTest::newRow("empty") << QByteArray("") << unclear;
        QTest::newRow("blank lines only") << QByteArray("\r\n \r\n") << unclear;
        QTest::newRow("torques and point masses") << QByteArray("10\r\n1,2,3,4\r\n") << unclear;
        QTest::newRow("three numbers") << QByteArray("1,2,3\r\n") << unclear;
        QTest::newRow("two numbers after torques") << QByteArray("1\r\n2\r\n3,4\r\n") << unclear;
        QTest::newRow("a word") << QByteArray("abc\r\n") << unclear;
        // The reader takes the number before a full-width comma as a whole torque.
        QTest::newRow("a full-width comma") << QByteArray(
                                                   "1\xef\xbc\x8c"
                                                   "2,3,4\r\n")
                                            << torque;
        QTest::newRow("a point mass with a full-width comma") << QByteArray(
                                                                     "1,2,3,4\r\n1\xef\xbc\x8c"
                                                                     "2,3,4\r\n")
                                                              << unclear;
    }
    void TheLinesTellTheList()
    {
        QFETCH(QByteArray, text);
        QFETCH(std::optional<ListGroup>, fits);
        QCOMPARE(ListGroupFittingLines(text.toStdString()), fits);
    }

    // Lines drawn at random from kinds whose list is known, over a text
    // longer than the pieces it is read in, so a line of another kind is
    // found wherever it falls.
    void RandomListsFitByTheirKindOfLine()
    {
        std::mt19937 random(2425);
        const char* torques[] = {"10", "-1.5", "3E2", " 4", "0"};
        const char* masses[] = {"1,2,3,4", "-1,0.5,2E1,3", "0,0,0,0"};
        const char* neither[] = {"1,2", "x", "1,2,3", ",5"};
        for (int round = 0; round < 40; ++round) {
            const bool ofMasses = (random() & 1) != 0;
            const std::size_t lines = (round % 4 == 0) ? 400000 : 1 + random() % 50;
            std::string text;
            for (std::size_t i = 0; i < lines; ++i) {
                text += ofMasses ? masses[random() % 3] : torques[random() % 5];
                text += "\r\n";
            }
            const int stranger = static_cast<int>(random() % 3);  // 0: none, 1: other list, 2: neither
            if (stranger != 0) {
                const std::size_t at = random() % lines;
                std::size_t offset = 0;
                for (std::size_t i = 0; i < at; ++i) {
                    offset = text.find('\n', offset) + 1;
                }
                const std::string line = stranger == 1
                                             ? std::string(ofMasses ? torques[random() % 5] : masses[random() % 3])
                                             : std::string(neither[random() % 4]);
                text.insert(offset, line + "\r\n");
            }
            const std::optional<ListGroup> fits = ListGroupFittingLines(text);
            const ListGroup kind = ofMasses ? ListGroup::Centroid : ListGroup::Torque;
            QVERIFY2(stranger != 0 ? !fits.has_value() : fits == kind,
                     qPrintable(QStringLiteral("round %1, %2 lines, stranger %3").arg(round).arg(lines).arg(stranger)));
        }
    }

    void EachFileGoesIntoTheListItsLinesFit()
    {
        const QString torques = File("torques.txt", "10\n-15\n");
        const QString masses = File("masses.txt", "1,2,3,4\n");
        frm_->OpenListFiles({masses, torques});
        QCOMPARE(Memo("MemoJu")->toPlainText(), QStringLiteral("10\n-15\n"));
        QCOMPARE(Memo("MemoM")->toPlainText(), QStringLiteral("1,2,3,4\n"));
        QVERIFY(questions_.asked.empty());
        QVERIFY(Messages().shown.empty());
    }

    // A spreadsheet's "Unicode text" has a zero byte beside every digit:
    // its lines are judged by their characters all the same.
    void AUtf16FileGoesIntoTheListItsLinesFit()
    {
        const QString masses = File("masses.txt", std::string("1\0,\0002\0,\0003\0,\0004\0\n\0", 16));
        const QString torques = File("torques.txt", std::string("\xfe\xff\0001\0\n\0-\0002\0\n", 12));
        frm_->OpenListFiles({masses, torques});
        QCOMPARE(Memo("MemoM")->toPlainText(), QStringLiteral("1,2,3,4\n"));
        QCOMPARE(Memo("MemoJu")->toPlainText(), QStringLiteral("1\n-2\n"));
        QVERIFY(questions_.asked.empty());
        QVERIFY(Messages().shown.empty());
    }

    // The load step's one read of each file tells its list too, the lines
    // of a UTF-16 file by their characters; a file the box cannot show is
    // refused as a load of it is, and no question comes first.
    void EachFileIsReadOnce_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("answer");  // -1: nothing is asked
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("shown");  // null: refused with `refusal`
        QTest::addColumn<QString>("refusal");
        QTest::newRow("torques") << QByteArray("10\n-15\n") << -1 << "MemoJu"
                                 << "10\n-15\n"
                                 << QString();
        QTest::newRow("point masses") << QByteArray("1,2,3,4\r\n") << -1 << "MemoM"
                                      << "1,2,3,4\n"
                                      << QString();
        QTest::newRow("UTF-16, no mark") << QByteArray("1\0,\0002\0,\0003\0,\0004\0\n\0", 16) << -1 << "MemoM"
                                         << "1,2,3,4\n"
                                         << QString();
        QTest::newRow("UTF-16 big end, marked") << QByteArray("\xfe\xff\0001\0\n\0-\0002\0\n", 12) << -1 << "MemoJu"
                                                << "1\n-2\n"
                                                << QString();
        QTest::newRow("unclear, into the centroid") << QByteArray("1\n1,2,3,4\n") << int(Answer::Second) << "MemoM"
                                                    << "1\n1,2,3,4\n"
                                                    << QString();
        QTest::newRow("unclear, cancelled")
            << QByteArray("1\n1,2,3,4\n") << int(Answer::Cancel) << "MemoM" << QString() << QString();
        QTest::newRow("not UTF-16") << QByteArray(
                                           "\xff\xfe"
                                           "1\0\n\0\x00\xd8",
                                           8)
                                    << -1 << "MemoJu" << QString() << " (not UTF-16 text)";
        QTest::newRow("not text") << QByteArray("5 \xff\xfe\xff\n") << -1 << "MemoJu" << QString()
                                  << " (not text in the desktop's encoding)";
    }
    void EachFileIsReadOnce()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, answer);
        QFETCH(QString, memo);
        QFETCH(QString, shown);
        QFETCH(QString, refusal);
        const QString other = memo == QStringLiteral("MemoJu") ? QStringLiteral("MemoM") : QStringLiteral("MemoJu");
        const QString before = Memo(memo)->toPlainText();
        const QString otherBefore = Memo(other)->toPlainText();
        const QString file = File("list.txt", bytes.toStdString());
        if (answer >= 0) {
            questions_.answers = {static_cast<Answer>(answer)};
        }
        OpenCounter opens(file);
        QVERIFY(opens.Watching());
        frm_->OpenListFiles({file});
        QCOMPARE(opens.Opens(), 1);
        QCOMPARE(questions_.asked.size(), std::size_t(answer >= 0 ? 1 : 0));
        QCOMPARE(Memo(memo)->toPlainText(), shown.isNull() ? before : shown);
        QCOMPARE(Memo(other)->toPlainText(), otherBefore);
        if (refusal.isEmpty()) {
            QVERIFY(Messages().shown.empty());
        } else {
            QCOMPARE(Messages().shown.size(), std::size_t{1});
            QCOMPARE(Messages().shown.front().text, QStringLiteral("Cannot open file ") + file + refusal);
        }
    }

    // The list is told by the text the load takes: a restored copy goes
    // where its own lines fit, without a read of the file; the file as it
    // is, a cut-short save's mix of both, is asked about after the offer.
    void ALeftoverCopyGoesWhereItsLinesFit()
    {
        const std::string path = Path("masses.txt");
        WriteFile(path, "1,2,3,4\n");
        CutSaveShort(path, "9\n");
        const QString file = QString::fromStdString(path);
        {
            OpenCounter opens(file);
            QVERIFY(opens.Watching());
            questions_.answers = {Answer::First};
            frm_->OpenListFiles({file});
            QCOMPARE(opens.Opens(), 0);
        }
        QCOMPARE(questions_.asked.size(), std::size_t{1});
        QCOMPARE(Memo("MemoM")->toPlainText(), QStringLiteral("1,2,3,4\n"));

        OpenCounter opens(file);
        questions_.answers = {Answer::Second, Answer::First};
        frm_->OpenListFiles({file});
        QCOMPARE(opens.Opens(), 1);
        QCOMPARE(questions_.asked.size(), std::size_t{3});
        QCOMPARE(questions_.asked[1].second, QString::fromUtf8(kLoadAsItIsCaption));
        QCOMPARE(questions_.asked[2].first, QStringLiteral("力矩求和 Dint Sum"));
        QCOMPARE(Memo("MemoJu")->toPlainText(), QStringLiteral("9\n2,3,4\n"));
        QCOMPARE(Memo("MemoM")->toPlainText(), QStringLiteral("1,2,3,4\n"));
        QVERIFY(!LeftoverCopyOf(path).has_value());
        QVERIFY(Messages().shown.empty());
    }

    void AnUnclearFileIsAskedAbout_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("torqueList");  // empty: as it was
        QTest::addColumn<QString>("centroidList");
        QTest::newRow("into the torques") << int(Answer::First) << "1\n1,2,3,4\n"
                                          << "";
        QTest::newRow("into the centroid") << int(Answer::Second) << ""
                                           << "1\n1,2,3,4\n";
        QTest::newRow("cancelled") << int(Answer::Cancel) << ""
                                   << "";
    }
    void AnUnclearFileIsAskedAbout()
    {
        QFETCH(int, answer);
        QFETCH(QString, torqueList);
        QFETCH(QString, centroidList);
        const QString torquesBefore = Memo("MemoJu")->toPlainText();
        const QString centroidBefore = Memo("MemoM")->toPlainText();
        questions_.answers = {static_cast<Answer>(answer)};
        frm_->OpenListFiles({File("mixed.txt", "1\n1,2,3,4\n")});
        QCOMPARE(questions_.asked.size(), std::size_t{1});
        const Question& asked = questions_.asked.front();
        // The choices are the groups' own captions; the file is named.
        QCOMPARE(asked.first, QStringLiteral("力矩求和 Dint Sum"));
        QCOMPARE(asked.second, QStringLiteral("质心计算 centroid calculation"));
        QVERIFY2(asked.text.contains(QStringLiteral("mixed.txt")), qPrintable(asked.text));
        QCOMPARE(Memo("MemoJu")->toPlainText(), torqueList.isEmpty() ? torquesBefore : torqueList);
        QCOMPARE(Memo("MemoM")->toPlainText(), centroidList.isEmpty() ? centroidBefore : centroidList);
        QVERIFY(Messages().shown.empty());
    }

    void AnEmptyFileIsAskedAboutToo()
    {
        questions_.answers = {Answer::Second};
        frm_->OpenListFiles({File("empty.txt", "")});
        QCOMPARE(questions_.asked.size(), std::size_t{1});
        QVERIFY(Messages().shown.empty());
    }

    void AFileThatFailsDoesNotStopTheNext()
    {
        const QString missing = QString::fromStdString(Path("missing.txt"));
        frm_->OpenListFiles({missing, File("torques.txt", "5\n")});
        QCOMPARE(Messages().shown.size(), std::size_t{1});
        QVERIFY2(Messages().shown.front().text.contains(QStringLiteral("Cannot open file")),
                 qPrintable(Messages().shown.front().text));
        QCOMPARE(Memo("MemoJu")->toPlainText(), QStringLiteral("5\n"));
        QVERIFY(questions_.asked.empty());
    }

    // Through the window's own load: restored, the copy is what the box
    // shows and is offered again at the next load; declined, the file is.
    void TheWindowsLoadOffersTheLeftoverCopy()
    {
        const std::string path = Path("list.txt");
        WriteFile(path, "1\n2\n3\n");
        CutSaveShort(path, "9\n8\n");
        const QString file = QString::fromStdString(path);
        questions_.answers = {Answer::First};
        frm_->OpenListFiles({file});
        QCOMPARE(questions_.asked.size(), std::size_t{1});
        QCOMPARE(Memo("MemoJu")->toPlainText(), QStringLiteral("1\n2\n3\n"));
        questions_.answers = {Answer::Second};
        frm_->OpenListFiles({file});
        QCOMPARE(questions_.asked.size(), std::size_t{2});
        QCOMPARE(Memo("MemoJu")->toPlainText(), QStringLiteral("9\n8\n3\n"));
        QVERIFY(!LeftoverCopyOf(path).has_value());
        QVERIFY(Messages().shown.empty());
    }

    // The offer alone, with the load step's result handed to a recorder.
    void ALeftoverCopyIsOfferedBack_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("showThrows");
        QTest::addColumn<QByteArray>("shown");  // "-": nothing was shown
        QTest::addColumn<bool>("copyStays");
        QTest::newRow("restored") << int(Answer::First) << false << QByteArray("1\r\n2\r\n3\r\n") << true;
        QTest::newRow("loaded as it is") << int(Answer::Second) << false << QByteArray("9\r\n8\r\n3\r\n") << false;
        QTest::newRow("cancelled") << int(Answer::Cancel) << false << QByteArray("-") << true;
        QTest::newRow("restored, the box fails") << int(Answer::First) << true << QByteArray("1\r\n2\r\n3\r\n") << true;
        QTest::newRow("as it is, the box fails")
            << int(Answer::Second) << true << QByteArray("9\r\n8\r\n3\r\n") << true;
    }
    void ALeftoverCopyIsOfferedBack()
    {
        QFETCH(int, answer);
        QFETCH(bool, showThrows);
        QFETCH(QByteArray, shown);
        QFETCH(bool, copyStays);
        const std::string path = Path("list.txt");
        WriteFile(path, "1\n2\n3\n");
        CutSaveShort(path, "9\n8\n");
        questions_.answers = {static_cast<Answer>(answer)};
        std::string got = "-";
        const auto show = [&](const std::string& loaded) {
            got = loaded;
            if (showThrows) {
                throw EInvalidOperation("the box is full");
            }
        };
        try {
            LoadOfferingLeftover(questions_, path, QStringLiteral("list.txt"), show);
            QVERIFY(!showThrows);
        } catch (const EInvalidOperation&) {
            QVERIFY(showThrows);
        }
        QCOMPARE(questions_.asked.size(), std::size_t{1});
        const Question& asked = questions_.asked.front();
        QCOMPARE(asked.first, QString::fromUtf8(kRestoreCopyCaption));
        QCOMPARE(asked.second, QString::fromUtf8(kLoadAsItIsCaption));
        QVERIFY2(asked.text.contains(QStringLiteral("list.txt")), qPrintable(asked.text));
        QCOMPARE(QByteArray::fromStdString(got), shown);
        QCOMPARE(LeftoverCopyOf(path).has_value(), copyStays);
        // The file itself is never touched by the offer.
        QCOMPARE(ReadFile(path), QByteArray("9\n8\n3\n"));
    }

    void WithoutACopyNothingIsAsked()
    {
        const std::string path = Path("list.txt");
        WriteFile(path, "4\n");
        std::optional<std::string> got;
        LoadOfferingLeftover(questions_, path, QStringLiteral("list.txt"),
                             [&](const std::string& loaded) { got = loaded; });
        QVERIFY(questions_.asked.empty());
        QCOMPARE(QByteArray::fromStdString(got.value()), QByteArray("4\r\n"));
        // The copy is read by the load step's rules too: CR LF, and its end
        // at a zero byte.
        WriteFile(path, std::string("5\r6\0"
                                    "7",
                                    5));
        CutSaveShort(path, "8");
        questions_.answers = {Answer::First};
        LoadOfferingLeftover(questions_, path, QStringLiteral("list.txt"),
                             [&](const std::string& loaded) { got = loaded; });
        QCOMPARE(QByteArray::fromStdString(got.value()), QByteArray("5\r\n6"));
    }

    // Restored and then closed unsaved, the list must be offered again: the
    // file still holds the cut-short save's mix. The next save ends that.
    void ARestoredCopyStaysUntilTheNextSave()
    {
        const std::string path = Path("list.txt");
        WriteFile(path, "1\n2\n3\n");
        CutSaveShort(path, "9\n8\n");
        for (int load = 0; load < 2; ++load) {
            questions_.answers = {Answer::First};
            LoadOfferingLeftover(questions_, path, QStringLiteral("list.txt"), [](const std::string&) {});
            QCOMPARE(questions_.asked.size(), std::size_t(load + 1));
        }
        // With its other name gone the file is replaced, not written in
        // place, and that save makes no copy of its own to remove.
        QCOMPARE(::unlink((path + ".other").c_str()), 0);
        WriteWholeFile(path, "1\r\n2\r\n3\r\n");
        QVERIFY(!LeftoverCopyOf(path).has_value());
        LoadOfferingLeftover(questions_, path, QStringLiteral("list.txt"), [](const std::string&) {});
        QCOMPARE(questions_.asked.size(), std::size_t{2});
    }
};

QTEST_MAIN(OpenFilesTest)
#include "open_files_test.moc"
