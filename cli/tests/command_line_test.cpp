// The real program started from the command line with no display: the list
// calculations over files and standard input against the calculation core,
// JSON read back with a JSON parser, every error with its text and status,
// --help and --version, and the one line when no display can be opened.
#include "calc/lists/inertia_report.h"
#include "calc/lists/list_report.h"
#include "calc/lists/table_reading.h"
#include "calc/number/errors.h"
#include "calc/number/number_text.h"
#include "calc/testing/reference_readers.h"
#include "calc/testing/sanitizers.h"
#include "program_run.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace orvikal;

namespace {

using test::Finished;

// The program named by the build, without any display, in a private home.
class Program {
public:
    // The path comes from ORVIKAL_PROGRAM. When the variable is unset program_ is empty, Found()
    // is false and initTestCase skips the whole run.
    Program() : program_(qEnvironmentVariable("ORVIKAL_PROGRAM"))
    {
        environment_ = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too, because a value such as offscreen inherited from the caller
        // would let Qt open a window without a display, and NoDisplayGivesOneLineAndStatusOne
        // could not see its error.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            environment_.remove(QLatin1String(name));
        }
        // HOME is a fresh temporary folder, so anything the program stores under it shows up in
        // the listing that NothingIsWrittenAnywhere makes.
        environment_.insert(QStringLiteral("HOME"), home_.path());
        // LC_ALL overrides LANG and the other LC_ variables, so the decimal symbol in the output
        // does not depend on the machine. ListsGiveTheCoresResults switches it and puts it back.
        environment_.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    }

    // Hands out the stored environment itself: a change stays in force for later runs of the same
    // object. A test that changes it must restore it or use a Program of its own.
    QProcessEnvironment& Environment() { return environment_; }
    QString Home() const { return home_.path(); }
    bool Found() const { return !program_.isEmpty() && QFile::exists(program_); }

    Finished Run(const QStringList& arguments, const QByteArray& input = {}) const
    {
        // An input left out means empty standard input. The result carries the exit status,
        // whether the program crashed, and both output streams, which the tests compare byte for
        // byte.
        return test::RunProgram(program_, arguments, environment_, home_.path(), input);
    }

    // The program started by /bin/sh, which can hand it any bytes as
    // arguments and send its output anywhere: the script gets the program
    // as $0 and `arguments` after it.
    Finished RunInShell(const QString& script, const QStringList& arguments = {}) const
    {
        // The copy takes over the environment, whose HOME still names the original's folder, while
        // its own home_ is a new temporary folder. Changing its program_ leaves this object alone.
        Program shell(*this);
        shell.program_ = QStringLiteral("/bin/sh");
        // program_ here is this object's, not the shell's, so sh -c takes the tested program as $0
        // and the first entry of `arguments` becomes $1.
        return shell.Run(QStringList{QStringLiteral("-c"), script, program_} + arguments);
    }

private:
    // A QTemporaryDir cannot be copied, so home_ is left to its default constructor and starts as
    // a new folder. The constructor is private because RunInShell is its one user.
    Program(const Program& other) : program_(other.program_), environment_(other.environment_) {}

    QString program_;
    // The folder is deleted together with this object, so a path from Home() must not outlive it.
    QTemporaryDir home_;
    QProcessEnvironment environment_;
};

// Gives the path even when the file could not be opened or written; such a failure then surfaces
// as the program's own error in the comparison that follows. Opening with WriteOnly truncates, so
// rows of one test can reuse a name. The file is closed, and its bytes flushed, before the caller
// gets the path.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
    return path;
}

// The lines the window's result boxes show for the same list text.
QByteArray TorqueLines(const std::string& text)
{
    // The sum is worked out in the test's own process. FormatQuantity uses the decimal symbol set
    // by SetDecimalSeparator, so the caller must set that to match the locale it gives the
    // program. A fault leaves as an exception, which Expect turns into text.
    DintSumRecord r;
    DintSum(ListLines(text), r);
    return QByteArray::fromStdString("TotalJu\t" + FormatQuantity(r.TotalJu) + "\nTotalJuItemCounter\t" +
                                     FormatCount(r.TotalJuItemCounter) + "\n");
}

QByteArray CentroidLines(const std::string& text)
{
    // The order of these lines is part of what is tested: mass, count, then the three coordinates.
    // Other tests rely on there being five of them, for example to find where the inertia lines
    // begin.
    CentroidRecord r;
    Centroid(ListLines(text), r);
    return QByteArray::fromStdString("TotalM\t" + FormatQuantity(r.TotalM) + "\nTotalCount\t" +
                                     FormatCount(r.TotalCount) + "\nTotalX\t" + FormatQuantity(r.TotalX) +
                                     "\nTotalY\t" + FormatQuantity(r.TotalY) + "\nTotalZ\t" + FormatQuantity(r.TotalZ) +
                                     "\n");
}

// What the program writes for one file: its lines, or the error box's text
// for the fault the core raises.
struct Expected {
    QByteArray out;
    QByteArray err;
};

// `lines` is TorqueLines or CentroidLines. One side of the result stays empty: a calculation that
// succeeds fills `out`, one that throws fills `err`. The caller can therefore read an empty `err`
// as expected status 0 and anything else as status 1.
template <typename Lines>
Expected Expect(Lines lines, const std::string& text, const QString& path)
{
    try {
        return {lines(text), {}};
    } catch (const orvikal::Exception& e) {
        // The message takes the form the program uses for a failing file: program name, the file
        // as it was given, then the text. Nothing of the failed calculation is expected on
        // standard output.
        return {{}, "orvikal: " + path.toUtf8() + ": " + QByteArray::fromStdString(ErrorBoxText(e.Message())) + "\n"};
    }
}

using test_support::kAddressSanitizer;

const char kNoDisplayLine[] = "cannot open a display: set DISPLAY or WAYLAND_DISPLAY\n";

}  // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot whose name ends
// in _data fills a table, and the slot of the same name without that ending runs once per row,
// taking its values with QFETCH. The tests share one Program, with its environment and home
// folder, and one folder of input files; the expected results come either from the calculation
// core called in this process or from figures written out by hand.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the tests after it as well, so a build without the program
        // reports a skip instead of a row of failures.
        if (!program_.Found()) {
            QSKIP("ORVIKAL_PROGRAM does not name the built program");
        }
    }

    void ListsGiveTheCoresResults_data()
    {
        // Each list goes through both calculations, so a torque list is also read as point masses
        // and the reverse. Whether that ends in a result or a fault is not written down here;
        // Expect takes it from the core.
        QTest::addColumn<QByteArray>("list");
        QTest::newRow("default torque list") << QByteArray("10\r\n-15\r\n25\r\n30\r\n\r\n");
        QTest::newRow("default point-mass list") << QByteArray("1,0,0,1\r\n0,2,0,2\r\n0,0,3,3\r\n\r\n");
        QTest::newRow("empty line counts nowhere") << QByteArray("1,0,0,1\r\n\r\n0,0,3,3");
        QTest::newRow("blanks after commas") << QByteArray("1, 2, 3, 4\r\n10 N*m\r\n2,5");
        QTest::newRow("thirds") << QByteArray("1,1,1,3\r\n0.1,0.2,0.3,0.7\r\n-2.5e-3,1e5,7,0.125");
        QTest::newRow("infinity") << QByteArray("+INF,1,1,1\r\n1");
        // Puts very large and very small magnitudes side by side, with more digits in one
        // coordinate than a double can hold, so that reading, summing and formatting are compared
        // at the edges.
        QTest::newRow("large and small") << QByteArray("1e300,1e-300,123456789012345678,2\r\n0.00001,0,0,1e-7");
    }
    void ListsGiveTheCoresResults()
    {
        QFETCH(QByteArray, list);
        const QString path = WriteFile(files_, QStringLiteral("list.txt"), list);
        const std::string text = list.toStdString();
        // The window shows the desktop's decimal symbol; the lists always read a full stop.
        for (const char separator : {'.', ','}) {
            const bool german = separator == ',';
            // Without the locale installed the program could not switch to the decimal comma, so
            // that half is left out. GermanLocale aborts instead where the environment demands the
            // locale.
            if (german && !GermanLocale()) {
                continue;
            }
            // The program takes its decimal symbol from this variable at start; the test's own
            // copy of the formatting code is switched separately below. Both must agree or the
            // figures would differ by the symbol alone.
            program_.Environment().insert(QStringLiteral("LC_ALL"),
                                          german ? QStringLiteral("de_DE.UTF-8") : QStringLiteral("C.UTF-8"));
            SetDecimalSeparator(separator);
            const Expected torque = Expect(&TorqueLines, text, path);
            const Expected centroid = Expect(&CentroidLines, text, path);
            // The symbol is state of the whole test process, so it goes back to the full stop as
            // soon as the two expectations are made. Later tests format with it too.
            SetDecimalSeparator('.');
            for (const QString& threads : {QStringLiteral("1"), QStringLiteral("3")}) {
                const Finished t = program_.Run({"--torque", "--threads", threads, path});
                QVERIFY(!t.crashed);
                QCOMPARE(t.out, torque.out);
                // A list that succeeds may still earn a warning about lines read in part, so here
                // standard error is merely kept free of the core's floating-point messages. A
                // fault must match to the byte.
                QVERIFY(torque.err.isEmpty() ? !t.err.contains("Floating") : t.err == torque.err);
                QCOMPARE(t.status, torque.err.isEmpty() ? 0 : 1);
                // The options stand on both sides of the file here and before it in the torque
                // run, so the order of arguments is shown not to matter.
                const Finished c = program_.Run({"--centroid", path, "--threads", threads});
                QVERIFY(!c.crashed);
                QCOMPARE(c.out, centroid.out);
                QVERIFY(centroid.err.isEmpty() ? !c.err.contains("Floating") : c.err == centroid.err);
                QCOMPARE(c.status, centroid.err.isEmpty() ? 0 : 1);
            }
        }
        // program_ is shared by the tests, and those that follow expect a full stop in the output.
        program_.Environment().insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    }

    void SeveralFilesAndStandardInputGiveOneBlockEach()
    {
        const QByteArray a = "10\r\n-15\r\n25\r\n30\r\n\r\n";
        const QByteArray b = "1\n2\n3";
        const QString pathA = WriteFile(files_, QStringLiteral("a.txt"), a);
        // A lone dash means standard input. Two inputs get a header each and an empty line between
        // the blocks, while the single input further down prints its lines with no header.
        const Finished f = program_.Run({"--torque", pathA, "-"}, b);
        QCOMPARE(f.status, 0);
        QCOMPARE(f.out, "==> " + pathA.toUtf8() + " <==\n" + TorqueLines(a.toStdString()) + "\n==> - <==\n" +
                            TorqueLines(b.toStdString()));
        QCOMPARE(f.err, QByteArray());
        const Finished one = program_.Run({"--centroid", "-"}, "1,2,3,4\r\n");
        // The expected list lacks the line end that was sent, so this also shows that a final line
        // end adds no point to the count.
        QCOMPARE(one.out, CentroidLines("1,2,3,4"));
    }

    // --exact keeps what the running sums lose, the same on every thread
    // count; without it the digits are the window's.
    void ExactGivesTheRoundedExactSums()
    {
        // Doubles near 1e16 lie 2 apart, so in a running double sum 1e16 + 1 falls back to 1e16
        // and the total becomes 0. The exact total is 1, which is what --exact must print.
        const QString torques = WriteFile(files_, QStringLiteral("cancel.txt"), "1e16\r\n1\r\n-1e16\r\n");
        QCOMPARE(program_.Run({"--torque", torques}).out, TorqueLines("1e16\r\n1\r\n-1e16"));
        for (const char* threads : {"1", "3"}) {
            const Finished f = program_.Run({"--exact", "--torque", "--threads", threads, torques});
            QCOMPARE(f.status, 0);
            QCOMPARE(f.out, QByteArray("TotalJu\t1\nTotalJuItemCounter\t3\n"));
        }
        // The masses are 1 each, so M is 3. The x moments are 1e16 + 1 - 1e16 = 1, giving 1/3,
        // printed with 15 digits; the y moments are 9, giving 3. A lost 1 would turn TotalX into
        // 0.
        const Finished c = program_.Run({"--exact", "--centroid", "-"}, "1e16,3,0,1\r\n1,3,0,1\r\n-1e16,3,0,1\r\n");
        QCOMPARE(c.out, QByteArray("TotalM\t3\nTotalCount\t3\nTotalX\t0.333333333333333\nTotalY\t3\nTotalZ\t0\n"));
    }

    // The default list's inertia, worked out by hand in fractions: the
    // centre (1/6, 2/3, 3/2), Ixx = 35 - 6*(4/9 + 9/4) = 113/6 and so on, the
    // largest principal moment 59/3 about (6, 3, 2)/7, and about the z axis
    // 37/6 + 6*(1/36 + 4/9) = 9.
    void InertiaFieldsFollowTheCentroids()
    {
        const QByteArray list = "1,0,0,1\r\n0,2,0,2\r\n0,0,3,3\r\n\r\n";
        // The six numbers are a point on the axis and then its direction: here the origin and the
        // z direction.
        const Finished f = program_.Run({"--centroid", "--inertia", "--axis", "0,0,0,0,0,1", "-"}, list);
        QCOMPARE(f.err, QByteArray());
        QCOMPARE(f.status, 0);
        const QList<QByteArray> lines = f.out.split('\n');
        // Asking for the inertia must leave the centroid's lines as they are and put the new ones
        // after them, which is why the rest is cut off by length.
        QCOMPARE(f.out.left(CentroidLines(list.toStdString()).size()), CentroidLines(list.toStdString()));
        const QByteArray inertia = f.out.mid(CentroidLines(list.toStdString()).size());
        // The points lie on the axes, so the sum of m*x*y about the origin is 0, and about the
        // centre it is -6*(1/6)*(2/3) = -2/3. Ixy prints as +2/3, so the products carry the sign
        // of the inertia matrix's elements, the negated sum. Likewise Ixz is 6*(1/6)*(3/2) = 1.5
        // and Iyz is 6*(2/3)*(3/2) = 6.
        QVERIFY(
            inertia.startsWith("Ixx\t18.8333333333333\nIyy\t14.3333333333333\nIzz\t6.16666666666667\n"
                               "Ixy\t0.666666666666667\nIxz\t1.5\nIyz\t6\n"));
        QVERIFY(inertia.contains("\nI3\t19.6666666666667\n"));
        // An axis could be given with either sign. The test fixes the negative one, -6/7, -3/7,
        // -2/7, so a change in how the sign is chosen fails here although the axis stays the same
        // line.
        QVERIFY(inertia.contains("\nAxis3\t-0.857142857142857; -0.428571428571429; -0.285714285714286\n"));
        // The radius of gyration is the root of the moment over the mass: I3 is 59/3 and the mass
        // 6, hence 59/18 under the root.
        QVERIFY(inertia.contains("\nK3\t1.81046341520004\n"));  // sqrt(59/18)
        // The axis passes the centre at sqrt(1/36 + 4/9) = sqrt(17/36) = 0.687..., so the shift is
        // 6*17/36 = 17/6, and IAxisCentre 37/6 plus 17/6 gives IAxis 9.
        QVERIFY(
            inertia.endsWith("IAxisCentre\t6.16666666666667\nAxisDistance\t0.687184270936277\n"
                             "AxisShift\t2.83333333333333\nIAxis\t9\n"));
        // Fixes both the set of inertia fields and their order, since scripts may read the lines
        // by position.
        const QList<QByteArray> names = {"Ixx", "Iyy",         "Izz",          "Ixy",       "Ixz",   "Iyz", "I1",
                                         "I2",  "I3",          "Axis1",        "Axis2",     "Axis3", "K1",  "K2",
                                         "K3",  "IAxisCentre", "AxisDistance", "AxisShift", "IAxis"};
        const QList<QByteArray> inertiaLines = inertia.split('\n');
        // The last line ends with a line end too, so splitting gives one more, empty, piece.
        QCOMPARE(inertiaLines.size(), names.size() + 1);
        for (qsizetype i = 0; i < names.size(); ++i) {
            QCOMPARE(inertiaLines[i].split('\t').first(), names[i]);
        }
    }

    // A part a million metres out, read on one thread and on several: the
    // chunks and their order are the file's, so the bits are the same.
    void InertiaIsTheSameOnEveryThreadCount()
    {
        QByteArray list;
        // A fixed seed makes the list the same on every run, so a failure can be repeated.
        std::uint64_t state = 12345;
        const auto next = [&state] {
            // The multiplication is meant to wrap: unsigned 64-bit arithmetic drops the overflow
            // by definition. The shift keeps the upper 53 bits, as many as a double holds exactly,
            // and the division by 2 to the power 53 brings them into the range from 0 up to but
            // not including 1.
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            return static_cast<double>(state >> 11) / 9007199254740992.0;
        };
        for (int i = 0; i < 200000; ++i) {
            // Seventeen significant digits bring a double back unchanged. x spans 1, y spans 2 and
            // z spans 3, with x and z a million away from the origin, and the masses run from 0.5
            // to 1.5.
            list += QByteArray::number(1e6 + next(), 'g', 17) + "," + QByteArray::number(next() * 2, 'g', 17) + "," +
                    QByteArray::number(-1e6 + next() * 3, 'g', 17) + "," + QByteArray::number(0.5 + next(), 'g', 17) +
                    "\r\n";
        }
        const QString path = WriteFile(files_, QStringLiteral("far.txt"), list);
        // JSON carries the values in full, so comparing the output compares the stored doubles;
        // the text lines, rounded to 15 digits, could hide a difference in the last bits.
        const Finished one = program_.Run({"--centroid", "--inertia", "--json", "--threads", "1", path});
        QCOMPARE(one.status, 0);
        for (const char* threads : {"2", "5"}) {
            QCOMPARE(program_.Run({"--centroid", "--inertia", "--json", "--threads", threads, path}).out, one.out);
        }
        const QJsonObject object = QJsonDocument::fromJson(one.out).object();
        double squares = 0;
        // The components of a principal axis must form a unit vector, so their squares add up to 1
        // within rounding.
        for (const QJsonValue component : object.value("Axis1").toObject().value("value").toArray()) {
            squares += component.toDouble() * component.toDouble();
        }
        QVERIFY(std::fabs(squares - 1) < 1e-15);
        // A uniform box of sides 1, 2, 3 (in x, y, z): the least moment is about
        // its long side, M*(1 + 4)/12, the largest about its short one.
        const double mass = object.value("TotalM").toObject().value("value").toDouble();
        const double i1 = object.value("I1").toObject().value("value").toDouble();
        const double i3 = object.value("I3").toObject().value("value").toDouble();
        // With a mass near 200000, I1 should be about 83000 and I3 about 217000, whereas about the
        // far origin the moments are around 2e17. A method that loses digits in moving between the
        // two would miss these figures. The 2 percent allow for the points being random rather
        // than an even filling.
        QVERIFY(std::fabs(i1 / (mass * (1 + 4) / 12.0) - 1) < 0.02);
        QVERIFY(std::fabs(i3 / (mass * (4 + 9) / 12.0) - 1) < 0.02);
    }

    // A list without an inertia still gives its centroid, then the reason.
    void AListWithoutAnInertiaGivesItsCentroidAndTheReason()
    {
        // An infinite coordinate is no fault for the centroid, which prints it as INF, but no
        // inertia can be worked out from it. The status becomes 1 although the centroid was
        // written.
        const QByteArray list = "+INF,0,0,1\r\n1,0,0,1\r\n";
        const Finished f = program_.Run({"--centroid", "--inertia", "-"}, list);
        QCOMPARE(f.status, 1);
        QCOMPARE(f.out, CentroidLines(list.toStdString()));
        QCOMPARE(f.err, "orvikal: -: " + QByteArray(InertiaFailureText(InertiaFailure::NotFinite).data()) + "\n");
    }

    void AxisAndInertiaUsageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        const QByteArray sixNumbers = "--axis takes six numbers";
        // The inertia belongs to the point masses, so with --torque the option is refused before
        // anything is read.
        QTest::newRow("with the torques")
            << QStringList{"--torque", "--inertia", "-"} << QByteArray("go with --centroid");
        QTest::newRow("three numbers") << QStringList{"--centroid", "--axis", "1,2,3", "-"} << sixNumbers;
        QTest::newRow("seven numbers") << QStringList{"--centroid", "--axis", "1,2,3,4,5,6,7", "-"} << sixNumbers;
        QTest::newRow("a word") << QStringList{"--centroid", "--axis", "1,2,3,4,5,x", "-"} << sixNumbers;
        QTest::newRow("text after a number") << QStringList{"--centroid", "--axis", "1,2,3m,4,5,6", "-"} << sixNumbers;
        // Stricter than the lists, where a blank after a comma is accepted.
        QTest::newRow("a blank") << QStringList{"--centroid", "--axis", "1, 2,3,4,5,6", "-"} << sixNumbers;
        QTest::newRow("an empty number") << QStringList{"--centroid", "--axis", "1,,3,4,5,6", "-"} << sixNumbers;
        QTest::newRow("a zero direction") << QStringList{"--centroid", "--axis", "1,2,3,0,0,0", "-"}
                                          << QByteArray(kZeroAxisDirection.data(), kZeroAxisDirection.size());
    }
    void AxisAndInertiaUsageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        // The input is a good list, so the arguments are the one thing that can be at fault.
        // Status 2 with nothing on standard output tells a usage error from a file that failed.
        const Finished f = program_.Run(arguments, "1,0,0,1\r\n");
        QCOMPARE(f.status, 2);
        QVERIFY2(f.err.contains(message), f.err.constData());
        QCOMPARE(f.out, QByteArray());
    }

    // The help's worked example: the list it gives, run as it says, prints
    // exactly the figures it shows.
    void TheHelpsWorkedExampleIsWhatTheProgramPrints()
    {
        QFile page(QStringLiteral(ORVIKAL_SOURCE_DIR "/help/centroid.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QByteArray html = page.readAll();
        // Gives the raw text between the tags, or an empty array when the block is not in the
        // page, which the check below catches. Entities are not decoded, so a character written as
        // one in the page's example would make the comparison fail.
        const auto block = [&html](const QByteArray& name) {
            const QByteArray open = "<pre class=\"" + name + "\">";
            const qsizetype from = html.indexOf(open);
            const qsizetype to = html.indexOf("</pre>", from);
            return from < 0 || to < 0 ? QByteArray() : html.mid(from + open.size(), to - from - open.size());
        };
        const QByteArray list = block("example-list");
        const QByteArray command = block("example-command");
        const QByteArray output = block("example-output");
        QVERIFY(!list.isEmpty() && !command.isEmpty() && !output.isEmpty());
        // Line breaks in the page's command collapse to single blanks before the split. An
        // argument of the example therefore cannot contain a blank itself.
        QStringList arguments = QString::fromUtf8(command).simplified().split(' ');
        QCOMPARE(arguments.takeFirst(), QStringLiteral("orvikal"));
        // The page names points.txt, which does not exist where the test runs; the name is swapped
        // for the file just written from the page's own list.
        arguments.replaceInStrings(QStringLiteral("points.txt"), WriteFile(files_, "points.txt", list));
        const Finished f = program_.Run(arguments);
        QCOMPARE(f.status, 0);
        QCOMPARE(f.out, output);
        // The manual page shows the same run: each of its inertia lines.
        QFile manual(QStringLiteral(ORVIKAL_SOURCE_DIR "/packaging/orvikal.1"));
        QVERIFY(manual.open(QIODevice::ReadOnly));
        const QByteArray man = manual.readAll();
        // The first five lines are the centroid's. The remaining ones must stand in the manual as
        // whole lines, tab included; the empty piece after the last line end is let through.
        for (const QByteArray& line : output.split('\n').mid(5)) {
            QVERIFY2(line.isEmpty() || man.contains("\n" + line + "\n"), line.constData());
        }
    }

    void JsonReadsBackToTheStoredDoubles()
    {
        const QByteArray list = "1,1,1,3\r\n0.1,0.2,0.3,0.7\r\n-2.5e-3,1e5,7,0.125\r\n";
        const QString path = WriteFile(files_, QStringLiteral("points.txt"), list);
        // Two inputs in JSON give two objects without the ==> headers; the name is in the object's
        // "file" instead.
        const Finished f = program_.Run({"--json", "--centroid", path, "-"}, "+INF,0,0,1\r\n");
        QCOMPARE(f.status, 0);
        const QList<QByteArray> lines = f.out.split('\n');
        QCOMPARE(lines.size(), 3);  // two objects, each ending its line
        CentroidRecord r;
        Centroid(ListLines(list.toStdString()), r);
        QJsonParseError error{};
        const QJsonObject first = QJsonDocument::fromJson(lines[0], &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(first.value("file").toString(), path);
        const struct {
            const char* field;
            double value;
        } fields[] = {{"TotalM", r.TotalM}, {"TotalX", r.TotalX}, {"TotalY", r.TotalY}, {"TotalZ", r.TotalZ}};
        for (const auto& field : fields) {
            const QJsonObject object = first.value(field.field).toObject();
            // QCOMPARE on doubles accepts values that are merely close, so the bit patterns are
            // compared. That proves the JSON holds enough digits to restore the stored value
            // exactly.
            QCOMPARE(std::bit_cast<std::uint64_t>(object.value("value").toDouble()),
                     std::bit_cast<std::uint64_t>(field.value));
            QCOMPARE(object.value("text").toString(), QString::fromStdString(FormatQuantity(field.value)));
        }
        QCOMPARE(first.value("TotalCount").toObject().value("value").toInt(), 3);
        // JSON has no infinity: its value is null, its text the box's.
        const QJsonObject second = QJsonDocument::fromJson(lines[1], &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(second.value("file").toString(), QStringLiteral("-"));
        QVERIFY(second.value("TotalX").toObject().value("value").isNull());
        QCOMPARE(second.value("TotalX").toObject().value("text").toString(), QStringLiteral("INF"));
    }

    void ErrorsGiveTheWindowsTextsAndStatusOne_data()
    {
        QTest::addColumn<QString>("calculation");
        QTest::addColumn<QByteArray>("list");  // empty: no such file
        QTest::addColumn<QByteArray>("text");
        // The empty text marks this row: the test then leaves the file unwritten and builds the
        // message from the path. The empty list cannot serve as the mark, as the next row has one
        // too.
        QTest::newRow("missing file") << "--torque" << QByteArray() << QByteArray();
        QTest::newRow("empty file") << "--torque" << QByteArray("") << QByteArray("没有输入数据，检查输入数据列表！");
        // The length is given because a zero byte would otherwise end the array at once. The
        // literal is split because "\01" would be read as a single octal escape. 1 + 7 bytes make
        // 8.
        QTest::newRow("zero byte first") << "--centroid"
                                         << QByteArray(
                                                "\0"
                                                "1,1,1,1",
                                                8)
                                         << QByteArray("没有输入数据，检查输入数据列表！");
        // The masses 1 and -1 cancel while the x moments give 1 - 2 = -1, so a number other than
        // zero is divided by zero.
        QTest::newRow("division by zero")
            << "--centroid" << QByteArray("1,0,0,1\r\n2,0,0,-1") << QByteArray("Floating point division by zero.");
        // One empty line is enough to pass the check for missing data, yet it adds neither mass
        // nor moment, so 0 is divided by 0.
        QTest::newRow("zero over zero") << "--centroid" << QByteArray("\r\n")
                                        << QByteArray("Invalid floating point operation.");
        QTest::newRow("both infinities") << "--torque" << QByteArray("+INF\r\n-INF")
                                         << QByteArray("Invalid floating point operation.");
        // The sum 2e308 exceeds the largest double, about 1.8e308, though each number alone fits.
        QTest::newRow("overflow") << "--torque" << QByteArray("1e308\r\n1e308")
                                  << QByteArray("Floating point overflow.");
    }
    void ErrorsGiveTheWindowsTextsAndStatusOne()
    {
        QFETCH(QString, calculation);
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, text);
        QString path = files_.filePath(QStringLiteral("missing.txt"));
        if (!text.isEmpty()) {
            path = WriteFile(files_, QStringLiteral("faulty.txt"), list);
        } else {
            text = "Cannot open file " + path.toUtf8() + ".";
        }
        // A list read whole, so that the fault is the only word on standard error.
        const bool torque = calculation == "--torque";
        const QByteArray goodList = torque ? "1\r\n" : "1,1,1,1\r\n";
        const QString good = WriteFile(files_, QStringLiteral("good.txt"), goodList);
        // The faulty file comes first, so the good one gets its result only if the run goes on
        // after a failure.
        const Finished f = program_.Run({calculation, path, good});
        QVERIFY(!f.crashed);
        QCOMPARE(f.status, 1);
        QCOMPARE(f.err, "orvikal: " + path.toUtf8() + ": " + text + "\n");
        // The other files still get their results.
        QVERIFY(f.out.endsWith(torque ? TorqueLines(goodList.toStdString()) : CentroidLines(goodList.toStdString())));
        // A failed file leaves no header and no part of a result on standard output; its name
        // appears in the error line alone.
        QVERIFY(!f.out.contains("faulty") && !f.out.contains("missing"));
    }

    void AFolderCannotBeOpened()
    {
        // On POSIX systems a folder can be opened for reading and only the read fails, so this is
        // a different path from a file that does not exist, with the same message wanted.
        const Finished f = program_.Run({"--torque", files_.path()});
        QCOMPARE(f.status, 1);
        QCOMPARE(f.err, "orvikal: " + files_.path().toUtf8() + ": Cannot open file " + files_.path().toUtf8() + ".\n");
    }

    void LinesReadInPartAreCountedInABilingualWarning()
    {
        // "1,2" and "abc" are the two lines counted. The empty line is not one of them, and the
        // warning does not change the status.
        const Finished f = program_.Run({"--centroid", "-"}, "1,2,3,4\r\n1,2\r\nabc\r\n\r\n5,6,7,8");
        QCOMPARE(f.status, 0);
        QCOMPARE(f.err, QByteArray("orvikal: -: 2 行只读到部分数字 2 lines read only in part\n"));
        QCOMPARE(f.err.count('\n'), 1);
        QCOMPARE(f.out, CentroidLines("1,2,3,4\r\n1,2\r\nabc\r\n\r\n5,6,7,8"));
    }

    // Each table fixture with the same choices on the command line and in
    // the window's import: the window's list text through the window's
    // calculation gives the digits the command line prints.
    void TablesGiveTheWindowsResults_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("torque");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("separator");  // -1: detected
        QTest::addColumn<bool>("decimalComma");
        QTest::addColumn<int>("skipLines");       // -1: detected
        QTest::addColumn<QList<int>>("columns");  // counted from 1; empty: detected
        QTest::addColumn<QByteArray>("digits");   // one line the output must hold
        QTest::addColumn<int>("unreadableRows");
        const int comma = static_cast<int>(TableSeparator::Comma);
        const int semicolon = static_cast<int>(TableSeparator::Semicolon);
        const int tab = static_cast<int>(TableSeparator::Tab);
        // The clipboard table's points, spelled out in ATableFromStandardInput, have masses 3.25,
        // 0.5 and 1.25, together 5, and y moments 6.5 + 0.5625 + 0 = 7.0625, hence 7.0625/5 =
        // 1.4125. Other notations of a table must come to the same figure.
        const QByteArray threePointsY = "TotalY\t1.4125\n";
        QTest::newRow("CSV UTF-8 with its header")
            << "csv_utf8_bom_header.csv" << false << QStringList{"--separator", "comma"} << comma << false << -1
            << QList<int>{} << threePointsY << 0;
        QTest::newRow("CSV UTF-8, every choice given")
            << "csv_utf8_bom_header.csv" << false
            << QStringList{"--separator", ",", "--skip-lines", "1", "--columns", "1,2,3,4"} << comma << false << 1
            << QList<int>{1, 2, 3, 4} << threePointsY << 0;
        QTest::newRow("European semicolons")
            << "european_semicolon.csv" << false << QStringList{"--separator", "semicolon", "--decimal-comma"}
            << semicolon << true << -1 << QList<int>{} << threePointsY << 0;
        // Columns 4,3,2,1 make the mass serve as x and x as the mass. For those points the masses
        // are 1.5, -0.75 and 0, together 0.75, and the moments 4.875 - 0.375 = 4.5, so TotalX is
        // 6.
        QTest::newRow("European, columns in another order")
            << "european_semicolon.csv" << false
            << QStringList{"--separator", ";", "--decimal-comma", "--skip-lines", "1", "--columns", "4,3,2,1"}
            << semicolon << true << 1 << QList<int>{4, 3, 2, 1} << QByteArray("TotalX\t6\n") << 0;
        QTest::newRow("clipboard rows") << "clipboard_rows.tsv" << false << QStringList{"--separator", "tab"} << tab
                                        << false << -1 << QList<int>{} << threePointsY << 0;
        QTest::newRow("columns by their names")
            << "named_columns_reordered.csv" << false << QStringList{"--decimal-comma"} << -1 << true << -1
            << QList<int>{} << threePointsY << 0;
        QTest::newRow("thousands separators left out")
            << "thousands_separators.csv" << false << QStringList{"--separator", "comma"} << comma << false << -1
            << QList<int>{} << threePointsY << 2;
        QTest::newRow("European thousands left out")
            << "european_thousands.csv" << false << QStringList{"--decimal-comma"} << -1 << true << -1 << QList<int>{}
            << threePointsY << 1;
        QTest::newRow("mixed line ends") << "mixed_line_ends.csv" << false << QStringList{"--skip-lines", "1"} << -1
                                         << false << 1 << QList<int>{} << QByteArray("TotalX\t0.166666666666667\n")
                                         << 0;
        QTest::newRow("a torque column") << "torque_column.csv" << true << QStringList{"--columns", "1"} << -1 << false
                                         << -1 << QList<int>{1} << QByteArray("TotalJu\t50\n") << 0;
        // The y column taken as torques: 2 + 1.125 + 0 = 3.125.
        QTest::newRow("torques from a European table")
            << "european_semicolon.csv" << true << QStringList{"--columns", "2", "--decimal-comma"} << -1 << true << -1
            << QList<int>{2} << QByteArray("TotalJu\t3.125\n") << 0;
    }
    void TablesGiveTheWindowsResults()
    {
        QFETCH(QString, file);
        QFETCH(bool, torque);
        QFETCH(QStringList, arguments);
        QFETCH(int, separator);
        QFETCH(bool, decimalComma);
        QFETCH(int, skipLines);
        QFETCH(QList<int>, columns);
        QFETCH(QByteArray, digits);
        QFETCH(int, unreadableRows);
        const QString path = QStringLiteral(ORVIKAL_SOURCE_DIR "/calc/lists/tests/tables/") + file;
        QFile table(path);
        QVERIFY(table.open(QIODevice::ReadOnly));
        const std::string text = table.readAll().toStdString();

        // The window: the import's guess under the same choices, then its list.
        const ListPattern pattern = torque ? ListPattern::Torque : ListPattern::PointMass;
        // Left empty, the separator is detected by GuessTable, just as on a command line without
        // --separator.
        std::optional<TableSeparator> chosenSeparator;
        if (separator >= 0) {
            chosenSeparator = static_cast<TableSeparator>(separator);
        }
        // The decimal mark is likewise either the comma or left to detection; a false decimalComma
        // does not insist on the full stop. Separator and mark go in before the guess because the
        // guess of header and columns is made under them.
        TableChoices choices = GuessTable(text, pattern, chosenSeparator,
                                          decimalComma ? std::optional<DecimalMark>(DecimalMark::Comma) : std::nullopt)
                                   .choices;
        if (skipLines >= 0) {
            choices.skipLines = static_cast<std::size_t>(skipLines);
        }
        if (!columns.isEmpty()) {
            choices.columns.clear();
            for (const int column : columns) {
                // The command line counts columns from 1, TableChoices from 0.
                choices.columns.push_back(column - 1);
            }
        }
        const TableReading reading = ReadTable(text, pattern, choices);
        // Checked on the core's side first, so a changed table file is noticed before the program
        // is blamed for it.
        QCOMPARE(reading.unreadableLines.size(), static_cast<std::size_t>(unreadableRows));

        for (const QString& threads : {QStringLiteral("1"), QStringLiteral("3")}) {
            const Finished f = program_.Run(QStringList{torque ? "--torque" : "--centroid", "--threads", threads} +
                                            arguments + QStringList{path});
            QVERIFY(!f.crashed);
            QCOMPARE(f.status, 0);
            QCOMPARE(f.out, torque ? TorqueLines(reading.listText) : CentroidLines(reading.listText));
            // Program and expectation share the core's code, so an error in it would agree with
            // itself. This figure was written down independently and would not.
            QVERIFY2(f.out.contains(digits), f.out.constData());
            // Standard error must be empty when every row could be read, and otherwise hold the
            // warning and nothing else, on any of the thread counts.
            const QByteArray warning =
                unreadableRows == 0 ? QByteArray()
                                    : "orvikal: " + path.toUtf8() + ": " +
                                          QByteArray::fromStdString(UnreadableRowsWarning(unreadableRows)) + "\n";
            QCOMPARE(f.err, warning);
        }
    }

    void ATableFromStandardInput()
    {
        QFile table(QStringLiteral(ORVIKAL_SOURCE_DIR "/calc/lists/tests/tables/clipboard_rows.tsv"));
        QVERIFY(table.open(QIODevice::ReadOnly));
        const Finished f = program_.Run({"--centroid", "--separator", "tab", "-"}, table.readAll());
        QCOMPARE(f.status, 0);
        // The expected list is the same table with commas for the tabs, in the form the window's
        // list would have.
        QCOMPARE(f.out, CentroidLines("1.5,2,0,3.25\r\n-0.75,1.125,2,0.5\r\n0,0,4,1.25\r\n"));
        QCOMPARE(f.err, QByteArray());
    }

    void RefusedTablesGiveTheirReasonAndStatusOne_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QByteArray>("message");
        // The zero byte stands in the second row, so the length has to be given: 9 bytes for each
        // row, 18 together.
        QTest::newRow("a zero byte") << QByteArray("1,2,3,4\r\n5,6,\0,8\r\n", 18)
                                     << QByteArray::fromStdString(TableRefusalText(TableRefusal::Binary));
        // The characters 1 , 2 as two bytes each after the byte order mark: 2 + 6 = 8 bytes. The
        // literal is split so that the digits after \xFE and \0 are not taken into the escapes.
        QTest::newRow("UTF-16") << QByteArray(
                                       "\xFF\xFE"
                                       "1\0,\0"
                                       "2\0",
                                       8)
                                << QByteArray::fromStdString(TableRefusalText(TableRefusal::Binary));
        QTest::newRow("no numbers") << QByteArray("x,y,z,m\r\nnorth,east,up,heavy\r\n")
                                    << QByteArray::fromStdString(TableRefusalText(TableRefusal::NoNumericColumn));
        // With a table option the empty file is refused as a table without numbers, not with the
        // message an empty list gets.
        QTest::newRow("empty") << QByteArray()
                               << QByteArray::fromStdString(TableRefusalText(TableRefusal::NoNumericColumn));
    }
    void RefusedTablesGiveTheirReasonAndStatusOne()
    {
        QFETCH(QByteArray, table);
        QFETCH(QByteArray, message);
        const QString path = WriteFile(files_, QStringLiteral("table.csv"), table);
        // --separator is what makes the file be read as a table here.
        const Finished f = program_.Run({"--centroid", "--separator", "comma", path});
        QVERIFY(!f.crashed);
        QCOMPARE(f.status, 1);
        QCOMPARE(f.out, QByteArray());
        // Only the start is compared, as more may follow the reason; the count below still holds
        // the report to one line.
        QVERIFY2(f.err.startsWith("orvikal: " + path.toUtf8() + ": " + message), f.err.constData());
        QCOMPARE(f.err.count('\n'), 1);
    }

    void PartReadLinesAreListedOnStandardErrorAndInTheJson()
    {
        const QByteArray list = "1,2,3,4\r\n1,2\r\nabc\r\n\r\n5,6,7,8\r\n1,2,3 ,4";
        Finished f = program_.Run({"--centroid", "--list-part-read", "-"}, list);
        QCOMPARE(f.status, 0);
        QCOMPARE(f.out, CentroidLines(list.toStdString()));
        QCOMPARE(f.err, QByteArray("orvikal: -: 3 行只读到部分数字 3 lines read only in part\n"
                                   "orvikal: -: 2\norvikal: -: 3\norvikal: -: 6\n"));
        f = program_.Run({"--centroid", "--list-part-read", "--json", "-"}, list);
        QCOMPARE(f.status, 0);
        const QJsonObject object = QJsonDocument::fromJson(f.out).object();
        // The extra parentheses keep the preprocessor from splitting the braces at their commas
        // into further macro arguments.
        QCOMPARE(object.value("partReadLines").toArray(), (QJsonArray{2, 3, 6}));
        // Without the option the JSON is as it always was.
        f = program_.Run({"--centroid", "--json", "-"}, list);
        QVERIFY(!QJsonDocument::fromJson(f.out).object().contains("partReadLines"));

        // A table's rows that could not be read, by their lines in the table.
        const QString path = QStringLiteral(ORVIKAL_SOURCE_DIR "/calc/lists/tests/tables/thousands_separators.csv");
        f = program_.Run({"--centroid", "--separator", "comma", "--list-part-read", "--json", path});
        QCOMPARE(f.status, 0);
        // These are line numbers of the table file, not positions in the list made from its
        // readable rows, so a user can find the rows in the file.
        QCOMPARE(QJsonDocument::fromJson(f.out).object().value("partReadLines").toArray(), (QJsonArray{3, 4}));
        const QByteArray note = "orvikal: " + path.toUtf8() + ": ";
        // The listing goes to standard error even with --json, so the numbers appear in both
        // places.
        QCOMPARE(f.err,
                 note + QByteArray::fromStdString(UnreadableRowsWarning(2)) + "\n" + note + "3\n" + note + "4\n");
    }

    void TableUsageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        const QByteArray separators = "--separator takes comma, semicolon, tab or blanks";
        const QByteArray lines = "--skip-lines takes a whole number of lines, 0 or more";
        const QByteArray four = "--columns takes with --centroid four column numbers x,y,z,m, counted from 1";
        const QByteArray one = "--columns takes with --torque the number of the torque's column, counted from 1";
        QTest::newRow("a colon") << QStringList{"--centroid", "--separator", ":", "-"} << separators;
        QTest::newRow("capitals") << QStringList{"--centroid", "--separator", "TAB", "-"} << separators;
        QTest::newRow("no separator") << QStringList{"--centroid", "--separator", "", "-"} << separators;
        // -1 looks like an option but must be taken as the value of --skip-lines, so that the
        // message speaks of lines and not of an unknown option.
        QTest::newRow("negative lines") << QStringList{"--centroid", "--skip-lines", "-1", "-"} << lines;
        QTest::newRow("lines in words") << QStringList{"--centroid", "--skip-lines", "one", "-"} << lines;
        QTest::newRow("three columns") << QStringList{"--centroid", "--columns", "1,2,3", "-"} << four;
        QTest::newRow("column 0") << QStringList{"--centroid", "--columns", "0,1,2,3", "-"} << four;
        QTest::newRow("a column in words") << QStringList{"--centroid", "--columns", "1,2,3,m", "-"} << four;
        QTest::newRow("two torques") << QStringList{"--torque", "--columns", "1,2", "-"} << one;
        QTest::newRow("an empty column") << QStringList{"--torque", "--columns", "", "-"} << one;
    }
    void TableUsageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        const Finished f = program_.Run(arguments, "1,0,0,1\r\n");
        QCOMPARE(f.status, 2);
        // The message is followed by an empty line, after which the help begins, as
        // UsageErrorsGiveTheHelpAndStatusTwo checks in full.
        QVERIFY2(f.err.startsWith("orvikal: " + message + "\n\n"), f.err.constData());
        QCOMPARE(f.out, QByteArray());
    }

    void UsageErrorsGiveTheHelpAndStatusTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList{"--bogus"};
        QTest::newRow("both calculations") << QStringList{"--torque", "--centroid", "-"};
        QTest::newRow("no file") << QStringList{"--torque"};
        // JSON is a form of output, not a calculation, so without --torque or --centroid there is
        // nothing to work out.
        QTest::newRow("json alone") << QStringList{"--json", "-"};
        QTest::newRow("no threads") << QStringList{"--torque", "--threads", "0", "-"};
        QTest::newRow("threads not a number") << QStringList{"--torque", "--threads", "many", "-"};
        QTest::newRow("threads without a value") << QStringList{"--torque", "--threads"};
    }
    void UsageErrorsGiveTheHelpAndStatusTwo()
    {
        QFETCH(QStringList, arguments);
        // The help is taken from the program itself, so its wording can change without touching
        // this test. What is fixed is that a usage error repeats it whole, on standard error.
        const Finished help = program_.Run({"--help"});
        const Finished f = program_.Run(arguments, "1\r\n");
        QVERIFY(!f.crashed);
        QCOMPARE(f.status, 2);
        QCOMPARE(f.out, QByteArray());
        QVERIFY(f.err.startsWith("orvikal: "));
        QVERIFY2(f.err.endsWith("\n\n" + help.out), f.err.constData());
    }

    void HelpAndVersionAnswerWithoutADisplay()
    {
        const Finished help = program_.Run({"--help"});
        QCOMPARE(help.status, 0);
        QVERIFY(!help.crashed);
        for (const char* option :
             {"--torque", "--centroid", "--json", "--exact", "--threads <N>", "--separator", "--decimal-comma",
              "--skip-lines <N>", "--columns <x,y,z,m>", "--list-part-read", "--version", "[FILE...]"}) {
            QVERIFY2(help.out.contains(option), option);
        }
        QCOMPARE(help.err, QByteArray());
        QCOMPARE(program_.Run({"-h"}).out, help.out);
        // Each language on lines of its own: no line holds Chinese and
        // English words both.
        for (const QByteArray& line : help.out.split('\n')) {
            const QString text = QString::fromUtf8(line);
            // From 0x3000 on lie the Chinese punctuation and characters, while Latin letters are
            // far below.
            const bool chinese = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; });
            // Two words in a row count as English, so a Chinese line may still name an option or a
            // single term in Latin letters.
            const bool english = QRegularExpression(QStringLiteral("[A-Za-z]{3,} [A-Za-z]{2,}")).match(text).hasMatch();
            QVERIFY2(!(chinese && english), line.constData());
        }
        const Finished version = program_.Run({"--version"});
        QCOMPARE(version.status, 0);
        QCOMPARE(version.out, QByteArray("orvikal " ORVIKAL_VERSION "\n"));
        QCOMPARE(version.err, QByteArray());
    }

    // A name as the shell gives it, in any bytes: it opens, and its header
    // and messages show its control characters and stray bytes escaped.
    void NamesInAnyBytesOpenAndPrintEscaped()
    {
        const QByteArray folder = QFile::encodeName(files_.path());
        const QByteArray name = folder + "/bad\xff\x1b[31m.txt";
        // The POSIX call takes the name as bytes. A QString holds text, and the byte 0xff is not
        // valid UTF-8, so the name might not survive QFile.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "1\n2\n", 4), ssize_t{4});
        ::close(fd);
        // The shell's printf makes the same bytes from octal, \377 for 0xff and \033 for 0x1b,
        // because the arguments passed to the shell are QStrings. exec puts the program in the
        // shell's place, so status and crash are its own.
        const Finished f = program_.RunInShell(
            QStringLiteral(
                "exec \"$0\" --torque \"$1/$(printf 'bad\\377\\033[31m.txt')\" \"$1/$(printf 'gone\\a.txt')\""),
            {files_.path()});
        ::unlink(name.constData());
        QVERIFY(!f.crashed);
        QCOMPARE(f.status, 1);
        QCOMPARE(f.out, "==> " + folder + "/bad\\xff\\x1b[31m.txt <==\n" + TorqueLines("1\n2\n"));
        // The bell character, 0x07, is escaped in both places where the name appears, so a message
        // cannot send control characters to the terminal.
        QCOMPARE(f.err, "orvikal: " + folder + "/gone\\x07.txt: Cannot open file " + folder + "/gone\\x07.txt.\n");
    }

    // Output that never arrived is no success: --help and --version too.
    void EveryOutputReportsAWriteError_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::newRow("version") << QStringLiteral("--version");
        QTest::newRow("help") << QStringLiteral("--help");
        QTest::newRow("results") << QStringLiteral("--centroid -");
        QTest::newRow("json") << QStringLiteral("--json --centroid -");
    }
    void EveryOutputReportsAWriteError()
    {
        QFETCH(QString, arguments);
        // Writing to this device fails as if the disk were full. It exists on Linux but not on
        // every system.
        if (!QFile::exists(QStringLiteral("/dev/full"))) {
            QSKIP("no /dev/full here");
        }
        // The echo feeds the rows that read standard input. The pipeline's status is that of its
        // last command, the program, and the redirection leaves standard error to be captured.
        const Finished f =
            program_.RunInShell(QStringLiteral("echo 1,1,1,1 | exec \"$0\" %1 >/dev/full").arg(arguments));
        QVERIFY(!f.crashed);
        QCOMPARE(f.status, 1);
        QCOMPARE(f.err, QByteArray("orvikal: Stream write error\n"));
    }

    // Under any limit of the address space the program gives the same
    // answer, on fewer threads where their memory does not fit, or says that
    // memory ran short, with status 1; never a crash or a library's words.
    void AnyAddressSpaceLimitGivesTheAnswerOrTheMemoryMessage()
    {
        // AddressSanitizer reserves a huge range of addresses for its bookkeeping, so a program
        // built with it could not start under these limits.
        if (kAddressSanitizer) {
            QSKIP("address-space limits do not apply under AddressSanitizer");
        }
        QByteArray list;
        for (int i = 0; i < 1'000'000; ++i) {
            // The first line is -99.0,1.5,0.25,1.125. The masses are positive throughout, so the
            // total cannot be zero and memory is the one thing that can fail.
            list += QByteArray::number(i % 199 - 99) + "." + QByteArray::number(i % 997) + ",1.5," +
                    QByteArray::number(i % 13) + ".25," + QByteArray::number(i % 89 + 1) + ".125\r\n";
        }
        const QString path = WriteFile(files_, QStringLiteral("limited.txt"), list);
        // The reference runs without a limit on one thread. The limited runs leave out --threads,
        // so the thread count is the program's own choice and the answer must not depend on it.
        const Finished free = program_.Run({"--centroid", "--threads", "1", path});
        QCOMPARE(free.status, 0);
        const QByteArray memoryNote = "orvikal: " + path.toUtf8() + ": 内存不足 Not enough memory.\n";
        bool answered = false;
        for (const int mib : {64, 68, 72, 74, 76, 78, 80, 84, 90, 100, 120, 160, 250, 400, 977}) {
            // ulimit -v counts in KiB, hence the factor 1024. The limit set in the shell passes to
            // the program through exec.
            const QString limit = QStringLiteral("ulimit -v %1 && exec \"$0\" ").arg(mib * 1024);
            const Finished f = program_.RunInShell(limit + QStringLiteral("--centroid \"$1\""), {path});
            if (f.status == 127 && f.err.contains("error while loading shared libraries")) {
                continue;  // too little to start the program at all
            }
            // Just above that, the libraries load but their own start-up
            // may run short before the program has begun (a crash, or a
            // library's own words and exit, as libgomp's under libb2 gives):
            // then the same limit cannot even answer --version.
            if ((f.crashed || f.status != 0) && program_.RunInShell(limit + QStringLiteral("--version")).status != 0) {
                continue;
            }
            QVERIFY(!f.crashed);
            // Running short must leave the one message and no partial result on standard output.
            if (f.status == 1) {
                QCOMPARE(f.err, memoryNote);
                QCOMPARE(f.out, QByteArray());
                continue;
            }
            QCOMPARE(f.status, 0);
            QCOMPARE(f.out, free.out);
            answered = true;
        }
        // Without this check the loop could pass by skipping each limit or accepting the memory
        // message at all of them.
        QVERIFY(answered);  // at 977 MiB, as a 38 MB list once failed
    }

    void NothingIsWrittenAnywhere()
    {
        const QString path = WriteFile(files_, QStringLiteral("quiet.txt"), "1,1,1,1\r\n");
        QCOMPARE(program_.Run({"--centroid", path}).status, 0);
        QCOMPARE(program_.Run({"--help"}).status, 0);
        // Hidden entries are asked for because settings and caches usually go to dot folders. The
        // home is the one used by the earlier tests as well, so what they left behind would show
        // here too.
        QCOMPARE(QDir(program_.Home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    void NoDisplayGivesOneLineAndStatusOne_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");
        QTest::newRow("nothing names a display") << QString() << QString();
        // The platform is named, so Qt tries a real connection to a display number where no server
        // is expected, rather than finding that no display is set.
        QTest::newRow("a display that is not there") << QStringLiteral("xcb") << QStringLiteral(":97");
    }
    void NoDisplayGivesOneLineAndStatusOne()
    {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        // A Program of its own keeps the changed variables out of the shared one.
        Program program;
        if (!platform.isEmpty()) {
            program.Environment().insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
            program.Environment().insert(QStringLiteral("DISPLAY"), display);
        }
        // With no arguments the program goes on to open its window instead of answering on the
        // terminal.
        const Finished f = program.Run({});
        QVERIFY(!f.crashed);
        QCOMPARE(f.status, 1);
        // The whole of standard error is compared, so Qt's own messages about the platform must
        // not appear beside this line.
        QCOMPARE(f.err, QByteArray(kNoDisplayLine));
        QCOMPARE(f.out, QByteArray());
    }

private:
    bool GermanLocale() const
    {
        const bool available = QDir(qEnvironmentVariable("LOCPATH")).exists(QStringLiteral("de_DE.UTF-8")) ||
                               QDir(QStringLiteral("/usr/lib/locale/de_DE.utf8")).exists();
        // Where ORVIKAL_REQUIRE_DE_LOCALE is set, qFatal ends the run, so the German half of
        // ListsGiveTheCoresResults cannot drop out unnoticed.
        if (!available && qEnvironmentVariableIsSet("ORVIKAL_REQUIRE_DE_LOCALE")) {
            qFatal("de_DE.UTF-8 is required but not available");
        }
        return available;
    }

    // Shared by the tests, so changes to its environment and files in its home carry over from one
    // test to the next.
    Program program_;
    QTemporaryDir files_;
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
