/*
 * Calculates torque sums and centroids for files named on the command line, without a window, and
 * checks the arguments of a start that is to open one. RunCommandLine has Options parse argv and
 * build a Request, then passes it to CalculateFiles, which calls Calculate for one file after
 * another. Results go to standard output, while notes and errors go to standard error. Options can
 * answer questions only after its parser has parsed the arguments. A file that fails does not stop
 * the ones after it, but it does change the exit status.
 */
#include "cli/command_line.h"

#include "calc/files/list_source.h"
#include "calc/files/table_source.h"
#include "calc/lists/inertia_report.h"
#include "calc/lists/list_report.h"
#include "calc/lists/list_stream.h"
#include "calc/lists/parallel_for.h"
#include "calc/lists/table_reading.h"
#include "calc/number/errors.h"
#include "cli/thread_memory.h"
#include "ui/locale/decimal_symbol.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace orvikal::cli {

namespace {

const char kProgramName[] = "orvikal";
// The exit status when a file gave no result, when fields asked for had to be left out, or when
// standard output could not be written. Bad arguments give kUsageErrorStatus instead.
constexpr int kFileFailedStatus = 1;
// What the window says when memory runs short, without the list it speaks of.
const char kNotEnoughMemory[] = "内存不足 Not enough memory";

enum class Calculation { Torque, Centroid };

// Both the table reader and the check of --columns take their pattern from here, so the number of
// columns accepted is the number the table is read with.
ListPattern PatternOf(Calculation calculation)
{
    return calculation == Calculation::Torque ? ListPattern::Torque : ListPattern::PointMass;
}

// Built completely by MakeRequest before the first file is opened, and only read after that. One
// request applies to every file in `files`.
struct Request {
    Calculation calculation = Calculation::Torque;
    std::vector<std::string> files;
    bool json = false;
    bool exact = false;
    // Also true when only --axis was given, so a set `axis` implies `inertia`.
    bool inertia = false;
    std::optional<std::array<double, 6>> axis;  // a point, then a direction
    // 0 means that --threads was not given; a 0 typed by the user is refused, so the two cannot be
    // confused. ThreadsFor receives the value as it stands.
    unsigned threads = 0;
    // Set when the files are tables to be read as the list they give.
    std::optional<TableOptions> table;
    // Asks for the line numbers themselves; the warning with their count is written whether this
    // is set or not.
    bool listPartRead = false;
};

// The separators --separator names, by their names and by themselves.
struct SeparatorName {
    const char* name;
    TableSeparator separator;
};
// Several spellings may lead to one separator: "comma" and "," both give TableSeparator::Comma.
// The lookup compares whole names exactly, so "Comma" is not found.
constexpr SeparatorName kSeparatorNames[] = {
    {"comma", TableSeparator::Comma}, {",", TableSeparator::Comma}, {"semicolon", TableSeparator::Semicolon},
    {";", TableSeparator::Semicolon}, {"tab", TableSeparator::Tab}, {"blanks", TableSeparator::Blanks},
};

// "1,2,3,4" as the columns counted from 0, or nothing when it is not
// `wanted` whole numbers from 1.
std::optional<std::vector<int>> ReadColumnNumbers(const QString& text, int wanted)
{
    // The split keeps empty parts, so "1,,3,4" still counts as four and is turned down below, when
    // its empty part fails to convert.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != wanted) {
        return std::nullopt;
    }
    std::vector<int> columns;
    for (const QString& part : parts) {
        bool ok = false;
        // toInt clears `ok` for empty text, for anything that is not a whole number and for values
        // beyond int. Blanks around a number are trimmed first, so "1, 2, 3, 4" is accepted.
        const int column = part.trimmed().toInt(&ok);
        if (!ok || column < 1) {
            return std::nullopt;
        }
        // Users count columns from 1 and the table counts from 0: "4,1,2,3" becomes 3, 0, 1, 2.
        // The order given is kept, and a repeated column is not turned down here.
        columns.push_back(column - 1);
    }
    return columns;
}

// Holds the parser together with the option objects used to query it. Call parse() on Parser()
// first; AnyOfOursSet and MakeRequest then read what that parse found.
class Options {
public:
    Options()
    {
        parser_.setApplicationDescription(
            QStringLiteral("Orvikal运动学计算软件: 不带参数时打开计算器窗口；带 --torque 或 --centroid 时不开窗口，"
                           "计算每个文件中的列表。\nWithout arguments, opens the calculator window; with --torque or "
                           "--centroid, calculates the list in each FILE without a window and prints each result as "
                           "its field name, a tab and the text its result box would show."));
        // The parser creates the help and version options itself and no member keeps them, which
        // is why they are looked up by name elsewhere.
        parser_.addHelpOption();
        parser_.addVersionOption();
        parser_.addOption(torque_);
        parser_.addOption(centroid_);
        parser_.addOption(json_);
        parser_.addOption(inertia_);
        parser_.addOption(axis_);
        parser_.addOption(exact_);
        parser_.addOption(threads_);
        parser_.addOption(separator_);
        parser_.addOption(decimalComma_);
        parser_.addOption(skipLines_);
        parser_.addOption(columns_);
        parser_.addOption(listPartRead_);
        parser_.addPositionalArgument(QStringLiteral("FILE"),
                                      QStringLiteral("列表文件，- 为标准输入。\nA list file; - reads standard input."),
                                      QStringLiteral("[FILE...]"));
    }

    QCommandLineParser& Parser() { return parser_; }

    // Covers help and version as well as the options declared below. A new option has to be added
    // here too, or CheckWindowArguments would let it pass without a word.
    bool AnyOfOursSet() const
    {
        return parser_.isSet(torque_) || parser_.isSet(centroid_) || parser_.isSet(json_) || parser_.isSet(exact_) ||
               parser_.isSet(inertia_) || parser_.isSet(axis_) || parser_.isSet(threads_) || AnyTableOptionSet() ||
               parser_.isSet(listPartRead_) || parser_.isSet(QStringLiteral("help")) ||
               parser_.isSet(QStringLiteral("version"));
    }

    // The request the parsed options make, or the reason they make none.
    std::optional<Request> MakeRequest(QString& error) const
    {
        Request request;
        // The two flags are equal both when neither option is given and when both are, so this one
        // test refuses either case.
        if (parser_.isSet(torque_) == parser_.isSet(centroid_)) {
            error = QStringLiteral("give one of --torque and --centroid");
            return std::nullopt;
        }
        // This must be settled before ReadInertiaOptions and ReadTableOptions run, because both
        // decide by request.calculation.
        request.calculation = parser_.isSet(torque_) ? Calculation::Torque : Calculation::Centroid;
        // The arguments were parsed as Latin-1, which gives every byte back
        // as it came: a name that is not UTF-8 still opens.
        for (const QString& file : parser_.positionalArguments()) {
            request.files.push_back(file.toLatin1().toStdString());
        }
        if (request.files.empty()) {
            error = QStringLiteral("give at least one FILE, or - for standard input");
            return std::nullopt;
        }
        request.json = parser_.isSet(json_);
        request.exact = parser_.isSet(exact_);
        if (!ReadInertiaOptions(request, error) || !ReadTableOptions(request, error)) {
            return std::nullopt;
        }
        request.listPartRead = parser_.isSet(listPartRead_);
        if (parser_.isSet(threads_)) {
            bool ok = false;
            // toUInt clears `ok` for text such as "-1", "two" or a number too large for unsigned,
            // so such values end in the same message as 0 or a count above the limit.
            request.threads = parser_.value(threads_).toUInt(&ok);
            if (!ok || request.threads == 0 || request.threads > kMaxListThreads) {
                error = QStringLiteral("--threads takes a whole number from 1 to %1").arg(kMaxListThreads);
                return std::nullopt;
            }
        }
        return request;
    }

private:
    bool AnyTableOptionSet() const
    {
        return parser_.isSet(separator_) || parser_.isSet(decimalComma_) || parser_.isSet(skipLines_) ||
               parser_.isSet(columns_);
    }

    // Any table option makes every file a table; the choices left out are
    // guessed from each file's first part.
    bool ReadTableOptions(Request& request, QString& error) const
    {
        // Leaves request.table empty, which makes Calculate read the file directly as a list. That
        // is a success, not an error.
        if (!AnyTableOptionSet()) {
            return true;
        }
        // Only choices actually given are written over the defaults. The finished object moves
        // into the request at the end, so a refused option leaves request.table unset.
        TableOptions table;
        if (parser_.isSet(separator_)) {
            const std::string name = parser_.value(separator_).toLatin1().toStdString();
            const auto* const found = std::find_if(std::begin(kSeparatorNames), std::end(kSeparatorNames),
                                                   [&](const SeparatorName& known) { return name == known.name; });
            if (found == std::end(kSeparatorNames)) {
                error = QStringLiteral("--separator takes comma, semicolon, tab or blanks");
                return false;
            }
            table.separator = found->separator;
        }
        if (parser_.isSet(decimalComma_)) {
            table.decimal = DecimalMark::Comma;
        }
        if (parser_.isSet(skipLines_)) {
            bool ok = false;
            const qulonglong lines = parser_.value(skipLines_).toULongLong(&ok);
            if (!ok) {
                error = QStringLiteral("--skip-lines takes a whole number of lines, 0 or more");
                return false;
            }
            table.skipLines = static_cast<std::size_t>(lines);
        }
        if (parser_.isSet(columns_)) {
            const bool torque = request.calculation == Calculation::Torque;
            // The number of columns wanted depends on the calculation: one for a torque, four for
            // a centroid. "--columns 2" with --torque therefore gives the single index 1, while
            // with --centroid it is refused.
            table.columns = ReadColumnNumbers(parser_.value(columns_), PatternNumbers(PatternOf(request.calculation)));
            if (!table.columns) {
                error = torque ? QStringLiteral(
                                     "--columns takes with --torque the number of the torque's column, "
                                     "counted from 1")
                               : QStringLiteral(
                                     "--columns takes with --centroid four column numbers x,y,z,m, "
                                     "counted from 1");
                return false;
            }
        }
        request.table = std::move(table);
        return true;
    }

    bool ReadInertiaOptions(Request& request, QString& error) const
    {
        // --axis alone is enough to ask for the inertia, since the moment about an axis is worked
        // out from the inertia about the centre.
        request.inertia = parser_.isSet(inertia_) || parser_.isSet(axis_);
        if (request.inertia && request.calculation != Calculation::Centroid) {
            error = QStringLiteral("--inertia and --axis go with --centroid");
            return false;
        }
        if (parser_.isSet(axis_)) {
            std::array<double, 6> axis{};
            if (!ReadAxisText(parser_.value(axis_).toLatin1().toStdString(), axis)) {
                error = QStringLiteral(
                    "--axis takes six numbers px,py,pz,dx,dy,dz: a point of the axis and its "
                    "direction, with a full stop for the decimal point");
                return false;
            }
            // A direction of zero length defines no axis. The comparison is exact and also matches
            // negative zero, so "0,0,0,0,0,-0" is refused while a tiny direction such as 0,0,1e-9
            // goes through; the point may be all zeros.
            if (axis[3] == 0.0 && axis[4] == 0.0 && axis[5] == 0.0) {
                error = QString::fromUtf8(kZeroAxisDirection.data(), static_cast<qsizetype>(kZeroAxisDirection.size()));
                return false;
            }
            request.axis = axis;
        }
        return true;
    }

    // The options below get their values from their initialisers before the constructor's body
    // runs, so they are complete when addOption copies them into the parser. They stay as members
    // because isSet and value are asked with them.
    QCommandLineParser parser_;
    QCommandLineOption torque_{QStringLiteral("torque"),
                               QStringLiteral("力矩求和，每行一个力矩。\nAdd up the torques of each FILE, one a line: "
                                              "TotalJu and TotalJuItemCounter.")};
    QCommandLineOption centroid_{
        QStringLiteral("centroid"),
        QStringLiteral("质心计算，每行 x,y,z,质量。\nFind the total mass and the centre of mass of each FILE, "
                       "one x,y,z,mass a line: TotalM, TotalCount, TotalX, TotalY and TotalZ.")};
    QCommandLineOption inertia_{
        QStringLiteral("inertia"),
        QStringLiteral("转动惯量，与 --centroid 同用。\nWith --centroid, also the inertia about the centre of mass: "
                       "the tensor Ixx, Iyy, Izz, Ixy, Ixz, Iyz (products of inertia as -sum m*x*y), the principal "
                       "moments I1 <= I2 <= I3 with their unit axes Axis1, Axis2, Axis3 (a right-handed set) and the "
                       "radii of gyration K1, K2, K3.")};
    QCommandLineOption axis_{
        QStringLiteral("axis"),
        QStringLiteral("绕给定轴的转动惯量。\nWith --centroid, also the moment of inertia about the axis through the "
                       "point px,py,pz along the direction dx,dy,dz: IAxisCentre about the parallel axis through the "
                       "centre, AxisDistance d between the two, AxisShift = TotalM*d^2 and IAxis, their sum."),
        QStringLiteral("px,py,pz,dx,dy,dz")};
    QCommandLineOption json_{QStringLiteral("json"),
                             QStringLiteral("以 JSON 输出。\nPrint one JSON object a line for each FILE, each field "
                                            "with its text and its stored value.")};
    QCommandLineOption exact_{
        QStringLiteral("exact"),
        QStringLiteral(
            "精确求和。\nGive the correctly rounded values of the exact sums (each product exact, each result "
            "rounded once; the same bits on any number of threads) instead of the window's running sums, "
            "which keep 10 to 13 digits of a long list or of sums that cancel. Without it the digits are "
            "the window's.")};
    // The core count in this help text is taken when Options is constructed, so it describes the
    // machine the program is running on.
    QCommandLineOption threads_{
        QStringLiteral("threads"),
        QStringLiteral("读取线程数。\nRead each FILE on N threads (default: every core, %1 here).")
            .arg(AvailableCores()),
        QStringLiteral("N")};
    QCommandLineOption separator_{
        QStringLiteral("separator"),
        QStringLiteral("把文件当作表格读，用此分隔符。\nRead each FILE as a table (a spreadsheet export) whose "
                       "fields are separated by commas, semicolons, tabs or blanks; each row becomes a line of the "
                       "list. Any of --separator, --decimal-comma, --skip-lines and --columns reads the files as "
                       "tables, and what they leave out is detected from the first part of each FILE."),
        QStringLiteral("comma|semicolon|tab|blanks")};
    QCommandLineOption decimalComma_{
        QStringLiteral("decimal-comma"),
        QStringLiteral("表格用小数逗号。\nThe table writes 1,5 for 1.5 (without it the decimal mark is "
                       "detected). A field with a thousands separator is never read.")};
    QCommandLineOption skipLines_{
        QStringLiteral("skip-lines"),
        QStringLiteral("跳过表头行。\nSkip the table's first N lines, its header (default: the leading lines that "
                       "are not all numbers)."),
        QStringLiteral("N")};
    QCommandLineOption columns_{
        QStringLiteral("columns"),
        QStringLiteral("取哪几列，从 1 数起。\nThe table's columns, counted from "
                       "1, of x, y, z and the mass with --centroid, of the torque with --torque (default: by the "
                       "header's names, such as x, y, z, m, mass and torque, else in order)."),
        QStringLiteral("x,y,z,m")};
    QCommandLineOption listPartRead_{
        QStringLiteral("list-part-read"),
        QStringLiteral("列出只读到部分数字的行。\nWrite the line numbers of the lines read only in part, one a "
                       "line, to standard error, and as the array partReadLines with --json. For a table, the "
                       "line numbers of the rows that could not be read.")};
};

// Writes by length, so a zero byte inside the text does not cut it short. The result of fwrite is
// not looked at here; for standard output, a failure stays in the stream's error flag until
// FinishOutput reads it.
void Write(FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

// A note on standard error; the file's name and the text may hold any byte,
// and are shown escaped.
void WriteNote(const std::string& file, const std::string& text)
{
    Write(stderr, std::string(kProgramName) + ": " + PrintableText(file) + ": " + PrintableText(text) + "\n");
}

// Whatever was written to standard output must have arrived: a full disk or a
// closed pipe makes the status 1, for the answers to --help and --version too.
int FinishOutput(int status)
{
    // Both tests are needed: fflush reports a failure in writing what is still buffered, while
    // ferror remembers one from an earlier write or flush whose result was dropped.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        Write(stderr, std::string(kProgramName) + ": Stream write error\n");
        return kFileFailedStatus;
    }
    return status;
}

// A parser's error names the argument as given, which was read as Latin-1.
std::string ArgumentBytes(const QString& text)
{
    // A character below 256 may stand for one original byte, and Latin-1 returns it unchanged:
    // byte E9 was read as U+00E9 and comes out as E9. A single character above that range means
    // the text did not come from bytes alone, and the whole of it is written as UTF-8.
    const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 256; });
    return latin1 ? text.toLatin1().toStdString() : text.toStdString();
}

// Puts the reason first, then a blank line and the full help, all on standard error, so standard
// output stays empty for a program reading it. Callers return the status as it is.
int UsageError(QCommandLineParser& parser, const QString& error)
{
    Write(stderr, std::string(kProgramName) + ": " + PrintableText(ArgumentBytes(error)) + "\n\n" +
                      parser.helpText().toLocal8Bit().toStdString());
    return kUsageErrorStatus;
}

// The inertia's fields after the centroid's; false, with the reason noted,
// when there is no inertia to give (the centroid's fields are given all the
// same).
bool AddInertia(const Request& request, const std::string& file, const PointMoments& moments,
                std::vector<ReportField>& fields)
{
    Inertia inertia;
    const InertiaFailure failure = InertiaOf(moments, inertia);
    AxisMoment moment;
    // True when there is nothing to object to: the inertia has already failed, no axis was asked
    // for, or the moment came out finite. The order of the tests keeps MomentAboutAxis from
    // running on an inertia that was not worked out, and from reading an empty axis.
    const bool axisFinite = failure != InertiaFailure::None || !request.axis ||
                            MomentAboutAxis(inertia, {(*request.axis)[0], (*request.axis)[1], (*request.axis)[2]},
                                            {(*request.axis)[3], (*request.axis)[4], (*request.axis)[5]}, moment);
    // When only the axis moment failed, `failure` is still None, so NotFinite supplies the text.
    // Returning before anything is inserted means a bad axis also holds back the tensor, and
    // `fields` never ends up with half an inertia.
    if (failure != InertiaFailure::None || !axisFinite) {
        WriteNote(file, std::string(
                            InertiaFailureText(failure == InertiaFailure::None ? InertiaFailure::NotFinite : failure)));
        return false;
    }
    const std::vector<ReportField> more = InertiaReport(inertia);
    fields.insert(fields.end(), more.begin(), more.end());
    if (request.axis) {
        const std::vector<ReportField> about = AxisReport(moment);
        fields.insert(fields.end(), about.begin(), about.end());
    }
    return true;
}

// One file's fields, and the line numbers --list-part-read lists.
struct FileResult {
    std::vector<ReportField> fields;
    // For a list, the lines read only in part; for a table, the rows that could not be read. Empty
    // unless --list-part-read was given.
    std::vector<std::uint64_t> listedLines;
};

// One file's result, or nothing after its failure has been reported;
// `incomplete` when some of the fields asked for could not be given.

std::optional<FileResult> Calculate(const Request& request, const std::string& file, bool& incomplete)
{
    // Declared before `table`, which is built on it, so it is destroyed after it. Exceptions from
    // opening or reading are not caught here but in CalculateFiles.
    const std::unique_ptr<ByteSource> fileSource = OpenListSource(file);
    std::optional<TableSource> table;
    if (request.table) {
        table.emplace(*fileSource, PatternOf(request.calculation), *request.table);
    }
    // From here on the calculation does not know whether it reads the file's own bytes or the list
    // lines a table makes of its rows.
    ByteSource& source = table ? static_cast<ByteSource&>(*table) : *fileSource;
    // Filled by position: thread count, chunk size, exact sums. A reordering of the fields in
    // ListReadOptions would have to be followed here.
    ListReadOptions options{ThreadsWithinAddressSpace(ThreadsFor(request.threads)), kListChunkBytes, request.exact};
    PointMoments moments;
    // A null pointer means no moments are gathered. Otherwise `moments` is filled during the same
    // pass as the centroid, so the file is read once, which matters for standard input.
    options.inertia = request.inertia ? &moments : nullptr;
    FileResult result;
    // Not asked for with a table, because the numbers would count the list lines the table
    // produced and not the lines of the file. The table's own unreadable rows take their place
    // further down.
    options.partReadLineNumbers = request.listPartRead && !table ? &result.listedLines : nullptr;
    ListReadStats stats;
    ListFailure failure = ListFailure::None;
    if (request.calculation == Calculation::Torque) {
        DintSumRecord record;
        failure = StreamDintSum(source, options, record, stats);
        result.fields = TorqueReport(record, stats);
    } else {
        CentroidRecord record;
        failure = StreamCentroid(source, options, record, stats);
        result.fields = CentroidReport(record, stats);
    }
    // Comes before the test of `failure`, so a table that gave no row at all is reported as having
    // no numeric column, whatever the reader made of the empty list. The fields already built are
    // dropped.
    if (table && table->RowsRead() == 0) {
        WriteNote(file, TableRefusalText(TableRefusal::NoNumericColumn));
        return std::nullopt;
    }
    if (failure != ListFailure::None) {
        WriteNote(file, std::string(FailureTexts(failure).message));
        return std::nullopt;
    }
    if (stats.partReadLines > 0) {
        WriteNote(file, PartReadWarning(stats.partReadLines));
    }
    if (table) {
        // Every list line a table gives is whole; what it could not give
        // are the rows left out.
        const std::vector<std::uint64_t>& unread = table->UnreadableLines();
        if (!unread.empty()) {
            WriteNote(file, UnreadableRowsWarning(unread.size()));
        }
        if (request.listPartRead) {
            result.listedLines = unread;
        }
    }
    // One note for each number, written to standard error with --json as well. The loop does
    // nothing when the option was not given, since the vector is then empty.
    for (const std::uint64_t line : result.listedLines) {
        WriteNote(file, std::to_string(line));
    }
    // AddInertia runs only when inertia was asked for. If it fails, the result is still returned
    // with the centroid's fields, and `incomplete` lets the caller print them and yet end with
    // status 1.
    incomplete = request.inertia && !AddInertia(request, file, moments, result.fields);
    return result;
}

// Once set to failed, the status stays so: with three files of which the second fails, the first
// and third are printed and the program ends with 1.
int CalculateFiles(const Request& request)
{
    int status = 0;
    bool firstBlock = true;
    for (const std::string& file : request.files) {
        std::optional<FileResult> result;
        bool incomplete = false;
        // The try covers one file only, so an exception costs that file's result and the loop goes
        // on. `result` is assigned only when Calculate returns, and is therefore still empty after
        // a throw.
        try {
            result = Calculate(request, file, incomplete);
        } catch (const std::bad_alloc&) {
            WriteNote(file, ErrorBoxText(kNotEnoughMemory));
        } catch (...) {
            WriteNote(file, ErrorBoxText(MessageOfCurrentException()));
        }
        if (!result || incomplete) {
            status = kFileFailedStatus;
        }
        if (!result) {
            continue;
        }
        if (request.json) {
            Write(stdout, request.listPartRead ? ReportJson(file, result->fields, result->listedLines)
                                               : ReportJson(file, result->fields));
        } else {
            // The heading depends on how many files were asked for, not on how many succeeded, so
            // a reader of the output can tell which file a lone result belongs to.
            if (request.files.size() > 1) {
                Write(stdout, std::string(firstBlock ? "" : "\n") + "==> " + PrintableText(file) + " <==\n");
            }
            Write(stdout, ReportLines(result->fields));
        }
        // Cleared only after a block has been printed. If the first of three files fails, the
        // second starts without a blank line above it and the third gets one.
        firstBlock = false;
        // Hands over each result before the next file is begun, which may take long. An error here
        // is not lost, as FinishOutput checks the stream's flag at the end.
        std::fflush(stdout);
    }
    return FinishOutput(status);
}

// The comparison stops at the end of a shorter text, so "-" does not start with "--" and nothing
// is read past its terminating zero.
bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

// Decides from the raw arguments, before any Qt application object exists. "a.txt --torque" gives
// true, while "a.txt" alone or "-style fusion" gives false. Values are not told apart from
// options, so any argument of a matching form counts.
bool WantsCommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* const argument = argv[i];
        // Everything after "--" is a plain argument by convention, so the search ends there: "--
        // --torque" names a file and does not ask for a calculation.
        if (std::strcmp(argument, "--") == 0) {
            return false;
        }
        // Qt's own options are single words after one dash; ours are long
        // options, and the short ones of help and version.
        if (StartsWith(argument, "--") || std::strcmp(argument, "-?") == 0 || StartsWith(argument, "-h") ||
            StartsWith(argument, "-v")) {
            return true;
        }
    }
    return false;
}

// argc is a reference because QCoreApplication keeps one for its whole life and may lower the
// count when it takes out arguments of its own. The loop below therefore reads argc only after
// `app` has been built.
int RunCommandLine(int& argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QLatin1String(kProgramName));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVIKAL_VERSION));
    ui::ApplyDesktopDecimalSeparator();
    Options options;
    QCommandLineParser& parser = options.Parser();
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        // Latin-1 maps each byte to one character and back, which MakeRequest relies on to recover
        // file names. The program's name at index 0 goes in too, since the parser skips the first
        // entry.
        arguments.append(QString::fromLatin1(argv[i]));
    }
    // parse() reports a failure and returns, where process() would print and exit by itself; this
    // way the messages and the status stay with UsageError and FinishOutput.
    if (!parser.parse(arguments)) {
        return UsageError(parser, parser.errorText());
    }
    // Help and version are answered before MakeRequest, which would otherwise refuse a plain
    // --help for lacking a calculation and a file.
    if (parser.isSet(QStringLiteral("help"))) {
        Write(stdout, parser.helpText().toStdString());
        return FinishOutput(0);
    }
    if (parser.isSet(QStringLiteral("version"))) {
        Write(stdout, std::string(kProgramName) + " " + ORVIKAL_VERSION + "\n");
        return FinishOutput(0);
    }
    QString error;
    const std::optional<Request> request = options.MakeRequest(error);
    if (!request) {
        return UsageError(parser, error);
    }
    // Called while no file is being read yet, ahead of the threads that CalculateFiles has the
    // files read on.
    LimitThreadMemory();
    return CalculateFiles(*request);
}

// Gives 0 when the arguments hold nothing for this program, otherwise a usage error's status after
// the message is written. A lone "a.txt", which WantsCommandLine passes over, is refused here as a
// positional argument. The list must begin with the program's name, as the parser skips its first
// entry.
int CheckWindowArguments(const QStringList& arguments)
{
    Options options;
    QCommandLineParser& parser = options.Parser();
    if (!parser.parse(arguments)) {
        return UsageError(parser, parser.errorText());
    }
    if (options.AnyOfOursSet() || !parser.positionalArguments().isEmpty()) {
        return UsageError(parser, QStringLiteral("files need --torque or --centroid"));
    }
    return 0;
}

}  // namespace orvikal::cli
