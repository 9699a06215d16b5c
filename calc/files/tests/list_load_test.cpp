/*
 * Checks that loading turns a file's bytes into the list text with CR LF breaks, ended at the
 * first zero, and that saving puts that text on disk unchanged. Most tests plant bytes in a folder
 * of their own, load them, and compare the text, its form and the line of the zero; many then save
 * and load again to show that a loaded text no longer changes. Failures are compared as one string
 * of exception type and message. The tests that limit the process or its rights run their saves in
 * a child, so the limits do not reach the tests after them.
 */
#include "calc/files/list_load.h"
#include "calc/files/list_save.h"

#include "calc/number/errors.h"
#include "calc/testing/file_test_support.h"
#include "calc/testing/reference_readers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace orvikal {
namespace {

namespace fs = std::filesystem;

using test::Folder;
using test::InChild;
using test::Outcome;
using test::ReadBytes;
using test::WriteBytes;

// The long cases place a break on either side of this offset. If the loader's piece size changes,
// this must follow, or those cases still pass without testing a split.
constexpr std::size_t kChunkEdge = std::size_t{1} << 16;  // the loader reads in pieces of this size

// --- Round trips ----------------------------------------------------------------

struct RoundTripCase {
    const char* name;
    std::string file;    // the bytes on disk
    std::string loaded;  // the list text they load to
};

TEST(ListFile, LoadNormalisesBreaksAndSaveWritesTheTextExactly)
{
    using namespace std::string_literals;
    // With 65535 letters in front, the next byte is the last of the first piece (offset 65536 - 1)
    // and the one after it opens the second. A CR LF put there is cut in two, and the loader must
    // remember the CR to avoid making two breaks of it.
    const std::string beforeEdge(kChunkEdge - 1, 'a');
    // Some literals are written in two parts because an escape takes in the digits after it: "\03"
    // would be one character, not a zero and a 3, and "\xbf10" would be read as one long hex
    // escape. The s suffix keeps the bytes after a zero.
    const RoundTripCase cases[] = {
        {"CR LF", "10\r\n-15\r\n25\r\n30\r\n\r\n", "10\r\n-15\r\n25\r\n30\r\n\r\n"},
        {"LF", "1\n2\n", "1\r\n2\r\n"},
        {"CR", "1\r2\r", "1\r\n2\r\n"},
        {"mixed, LF CR is two breaks", "a\r\nb\nc\rd\n\re", "a\r\nb\r\nc\r\nd\r\n\r\ne"},
        {"no final break", "1\r\n2", "1\r\n2"},
        {"byte-order mark kept",
         "\xef\xbb\xbf"
         "10\r\n",
         "\xef\xbb\xbf"
         "10\r\n"},
        {"zero byte ends the text",
         "1\r\n2\0"
         "3\r\n"s,
         "1\r\n2"},
        {"CR before the zero byte", "a\r\0b"s, "a\r\n"},
        {"empty", "", ""},
        {"multi-byte characters whole", "质心\n1,2,3,4\r", "质心\r\n1,2,3,4\r\n"},
        {"CR LF split between pieces", beforeEdge + "\r\nb", beforeEdge + "\r\nb"},
        {"lone CR at a piece's end", beforeEdge + "\rb", beforeEdge + "\r\nb"},
        {"zero byte after a piece's last CR", beforeEdge + "\r\0b"s, beforeEdge + "\r\n"},
    };
    Folder folder;
    const std::string source = folder / "source.txt";
    const std::string saved = folder / "saved.txt";
    for (const RoundTripCase& c : cases) {
        WriteBytes(source, c.file);
        // The second argument is the text the list holds now. It differs from every case here, the
        // empty one too, so a missing result would mean the load wrongly saw no change.
        const std::optional<std::string> loaded = LoadListFile(source, "something else");
        ASSERT_TRUE(loaded.has_value()) << c.name;
        EXPECT_EQ(*loaded, c.loaded) << c.name;

        SaveListFile(saved, *loaded);
        EXPECT_EQ(ReadBytes(saved), c.loaded) << c.name;
        EXPECT_EQ(LoadListFile(saved, *loaded), std::nullopt) << c.name << ": unchanged text loads as unchanged";
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"saved.txt", "source.txt"})) << "no temporary left";
}

TEST(ListFile, DefaultTorqueListSavesNineteenBytesAndLoadsFiveLines)
{
    Folder folder;
    const std::string path = folder / "torque.txt";
    // The bytes are 4 + 5 + 4 + 4 for the four numbers with their breaks, and 2 for the last empty
    // line, 19 in all. ListLines gives that empty line as the fifth, and the break that ends it
    // opens no sixth.
    const std::string text = "10\r\n-15\r\n25\r\n30\r\n\r\n";
    SaveListFile(path, text);
    EXPECT_EQ(ReadBytes(path).size(), 19u);
    const std::optional<std::string> loaded = LoadListFile(path, "");
    ASSERT_TRUE(loaded.has_value());
    const LineList lines = ListLines(*loaded);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], "");
}

TEST(ListFile, ByteOrderMarkLineReadsNoNumber)
{
    Folder folder;
    const std::string path = folder / "bom.txt";
    WriteBytes(path,
               "\xef\xbb\xbf"
               "10\n20\n");
    const std::string text = LoadListFile(path, "").value();
    const LineList lines = ListLines(text);
    ASSERT_EQ(lines.size(), 2u);
    // The mark stays in the text as the first line's opening characters, so its 10 is not read as
    // a number. The sum is therefore 20 from the second line alone, while the item counter still
    // reaches 2.
    EXPECT_EQ(NumbersInLine(lines[0], ListPattern::Torque), 0);
    DintSumRecord record;
    ASSERT_EQ(DintSum(lines, record), ListFailure::None);
    EXPECT_EQ(record.TotalJu, 20.0);
    EXPECT_EQ(record.TotalJuItemCounter, 2);
}

// The text after the zero byte never reaches the list, so it takes no part in
// telling whether the load changes anything.
TEST(ListFile, LoadComparesTheTextUpToTheZeroByte)
{
    Folder folder;
    const std::string path = folder / "zero.txt";
    // The length is given because a constructor from a plain literal would stop at the zero: 4
    // bytes of text, the zero and 4 bytes of junk make 9.
    WriteBytes(path, std::string("1\r\n2\0junk", 9));
    EXPECT_EQ(LoadListFile(path, "1\r\n2"), std::nullopt);
    // Here the current text has one break more than the file gives, so the load does count as a
    // change and returns the shorter text.
    EXPECT_EQ(LoadListFile(path, "1\r\n2\r\n"), "1\r\n2");
}

TEST(ListFile, SaveReplacesAnOldFileKeepingItsPermissions)
{
    Folder folder;
    const std::string path = folder / "list.txt";
    // The old file is much longer than the 9 bytes saved over it, so old bytes left behind the new
    // text would show in the comparison.
    WriteBytes(path, std::string(1000, 'x'), 0640);
    SaveListFile(path, "1,2,3,4\r\n");
    EXPECT_EQ(ReadBytes(path), "1,2,3,4\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // The mask belongs to the whole process, so it is put back straight after the save. With 027
    // the group loses its write bit and others lose everything: 0666 becomes 0640.
    const mode_t savedMask = ::umask(027);
    SaveListFile(folder / "new.txt", "");
    ::umask(savedMask);
    ASSERT_EQ(::stat((folder / "new.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "a new file gets 0666 less the umask";
    EXPECT_EQ(ReadBytes(folder / "new.txt"), "");
}

TEST(ListFile, SaveWritesThroughASymbolicLink)
{
    Folder folder;
    const std::string real = folder / "real.txt";
    const std::string link = folder / "link.txt";
    WriteBytes(real, "old");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    SaveListFile(link, "new");
    EXPECT_EQ(ReadBytes(real), "new");
    struct stat info {};
    // lstat looks at the link itself, where stat would follow it. A save that renamed its new file
    // over the link's own name would leave a plain file here and real.txt with its old text.
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// --- Errors ---------------------------------------------------------------------

TEST(ListFile, ErrorsNameTheFullPath)
{
    Folder folder;
    const std::string missingFolder = folder / "no-such-folder/list.txt";
    const std::string missingFile = folder / "missing.txt";
    ::mkdir((folder / "sub").c_str(), 0755);
    const std::string directory = folder / "sub";
    const struct {
        const char* name;
        // One function type lets lambdas of different types share the array. They capture the
        // paths by reference, so those strings must outlive the loop below.
        std::function<void()> operation;
        std::string outcome;
    } cases[] = {
        {"save into a missing folder", [&] { SaveListFile(missingFolder, "1"); },
         "EFCreateError: Cannot create file " + missingFolder},
        {"save onto a folder", [&] { SaveListFile(directory, "1"); }, "EFCreateError: Cannot create file " + directory},
        {"load a missing file", [&] { LoadListFile(missingFile, ""); }, "EFOpenError: Cannot open file " + missingFile},
        {"load a folder", [&] { LoadListFile(directory, ""); }, "EFOpenError: Cannot open file " + directory},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Outcome(c.operation), c.outcome) << c.name;
    }
    // Neither failed save may leave a temporary or a half-made file behind.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"sub"}));
}

TEST(ListFile, PermissionsHoldForAnUnprivilegedUser)
{
    Folder folder;
    // The outer folder lets the child in; "open" lets it create files, so only
    // the file's own protection can stop a save there; "closed" does not.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    const std::string open = folder / "open";
    const std::string closed = folder / "closed";
    ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
    // mkdir's mode is cut by the umask, so chmod sets the bits exactly; otherwise the child might
    // be refused by the folder and not by the file under test.
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    ASSERT_EQ(::mkdir(closed.c_str(), 0555), 0);
    const std::string readOnly = open + "/read-only.txt";
    const std::string unreadable = open + "/unreadable.txt";
    const std::string writableInClosed = closed + "/writable.txt";
    const std::string newInClosed = closed + "/new.txt";
    WriteBytes(readOnly, "old\r\n", 0444);
    WriteBytes(unreadable, "secret\r\n", 0000);
    // The folder is opened just long enough to plant the file, since 0555 would stop an ordinary
    // owner from adding it, and closed again before the child runs.
    ASSERT_EQ(::chmod(closed.c_str(), 0755), 0);
    WriteBytes(writableInClosed, "old\r\n", 0666);
    ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
    // Where a copy of the old file cannot be kept beside it, it is kept among
    // the user's own files while the file is written in place.
    const std::string state = folder / "state";
    ASSERT_EQ(::mkdir(state.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(state.c_str(), 0777), 0);

    // The four outcomes come back in the order of the calls, one to a line. The variable is set
    // inside the child, so the parent's own environment stays as it was.
    const std::string report = InChild(
        [&] {
            ::setenv("XDG_STATE_HOME", state.c_str(), 1);
            return Outcome([&] { SaveListFile(readOnly, "new\r\n"); }) + "\n" +
                   Outcome([&] { LoadListFile(unreadable, ""); }) + "\n" +
                   Outcome([&] { SaveListFile(newInClosed, "new\r\n"); }) + "\n" +
                   Outcome([&] { SaveListFile(writableInClosed, "new\r\n"); });
        },
        true);
    EXPECT_EQ(report, "EFCreateError: Cannot create file " + readOnly + "\n" + "EFOpenError: Cannot open file " +
                          unreadable + "\n" + "EFCreateError: Cannot create file " + newInClosed + "\n" + "ok");
    EXPECT_EQ(ReadBytes(readOnly), "old\r\n") << "the rename must not get round the protection";
    EXPECT_EQ(ReadBytes(writableInClosed), "new\r\n") << "a writable file is saved even where no file can be added";
    EXPECT_EQ(fs::exists(newInClosed), false);
    // The two entries are the files planted above, read-only.txt and unreadable.txt.
    EXPECT_EQ(std::distance(fs::directory_iterator(open), fs::directory_iterator()), 2) << "no temporary left";
    // Iterating a folder that does not exist throws, so this also shows that the copy's folder was
    // made, not only that it is empty now.
    EXPECT_EQ(std::distance(fs::directory_iterator(state + "/orvikal/orvikal-old"), fs::directory_iterator()), 0)
        << "the copy goes once the new list is saved";
}

TEST(ListFile, SaveFailingPartWayLeavesTheOldFileWhole)
{
    Folder folder;
    const std::string path = folder / "list.txt";
    const std::string old = "10\r\n-15\r\n25\r\n30\r\n\r\n";
    WriteBytes(path, old);
    constexpr rlim_t kFileSizeLimit = 4096;
    const std::string report = InChild(
        [&] {
            // The save asks for 1048576 bytes against a limit of 4096, so it cannot finish. Both
            // the soft and the hard limit are lowered, which an ordinary process could not undo;
            // that is one reason to do it in a child.
            const rlimit limit{kFileSizeLimit, kFileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                return std::string("cannot limit the file size");
            }
            // By default this signal ends the process. Once it is ignored, the write past the
            // limit fails with an error, which the save can report and clean up after.
            std::signal(SIGXFSZ, SIG_IGN);
            return Outcome([&] { SaveListFile(path, std::string(1 << 20, '7')); });
        },
        false);
    EXPECT_EQ(report, "EWriteError: Stream write error");
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"list.txt"}) << "the temporary is removed";
}

TEST(ListFile, TextBeyondTheListCapacityLoadsNothing)
{
    Folder folder;
    const std::string full = folder / "full.txt";
    const std::string over = folder / "over.txt";
    const std::string growsOver = folder / "grows-over.txt";
    const std::string cutShort = folder / "cut-short.txt";
    WriteBytes(full, std::string(kListCapacity, '1'));
    WriteBytes(over, std::string(kListCapacity + 1, '1'));
    // The file itself is small enough, but its text is not: with a capacity of 10, say, 6 line
    // feeds would grow to 12 bytes. The limit must therefore be checked on the normalised text and
    // not on the file's size.
    WriteBytes(growsOver, std::string(kListCapacity / 2 + 1, '\n'));  // each LF becomes two bytes
    // This file is 3 bytes larger than the capacity, yet only the 2 bytes before the zero count,
    // so it must load.
    WriteBytes(cutShort, std::string("12\0", 3) + std::string(kListCapacity, '1'));

    EXPECT_EQ(LoadListFile(full, "").value_or("").size(), kListCapacity);
    const std::string tooMuch = "EInvalidOperation: Text exceeds memo capacity";
    EXPECT_EQ(Outcome([&] { LoadListFile(over, ""); }), tooMuch);
    EXPECT_EQ(Outcome([&] { LoadListFile(growsOver, ""); }), tooMuch);
    EXPECT_EQ(LoadListFile(cutShort, ""), "12");
}

// --- UTF-16 and the zero -------------------------------------------------------

// UTF-16 bytes of `units` in one byte order, as a spreadsheet or a shell
// writes them.
std::string Utf16(std::u16string_view units, bool bigEndian, bool mark = false)
{
    std::string bytes;
    const auto put = [&](char16_t unit) {
        // For U+8D28 the high byte is 8D and the low byte 28, so little-endian order writes 28 8D
        // and big-endian 8D 28.
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    };
    if (mark) {
        // The mark goes through the same byte order as the text, which is how a reader tells the
        // orders apart: FF FE or FE FF.
        put(u'\uFEFF');
    }
    for (const char16_t unit : units) {
        put(unit);
    }
    return bytes;
}

struct Utf16Case {
    const char* name;
    std::u16string file;    // the file's characters
    std::u16string loaded;  // the list text's
    // Counted from 1; 0 says that no zero unit ended the text.
    std::size_t zeroLine;
};

TEST(ListFile, Utf16LoadsByItsUnitsInEitherOrderWithOrWithoutItsMark)
{
    // The 32767 units take 65534 bytes, so the unit after them fills the last two bytes of the
    // first piece. With a mark everything moves on by two bytes, and that unit opens the second
    // piece instead.
    const std::u16string beforeEdge(kChunkEdge / 2 - 1, u'7');
    const Utf16Case cases[] = {
        {"CR LF", u"10\r\n-15\r\n25\r\n", u"10\r\n-15\r\n25\r\n", 0},
        {"LF, CR, LF CR", u"1\n2\r3\n\r4", u"1\r\n2\r\n3\r\n\r\n4", 0},
        {"Chinese remark", u"质量,x\n1,2,3,4\n", u"质量,x\r\n1,2,3,4\r\n", 0},
        {"a zero unit ends it",
         std::u16string(u"1\r\n2\0"
                        u"3\r\n",
                        7),
         u"1\r\n2", 2},
        {"CR before the zero unit", std::u16string(u"a\r\0b", 4), u"a\r\n", 2},
        {"CR LF split between pieces", beforeEdge + u"\r\nb", beforeEdge + u"\r\nb", 0},
        {"lone CR at a piece's end", beforeEdge + u"\rb", beforeEdge + u"\r\nb", 0},
    };
    Folder folder;
    const std::string source = folder / "source.txt";
    const std::string saved = folder / "saved.txt";
    for (const Utf16Case& c : cases) {
        for (const bool bigEndian : {false, true}) {
            for (const bool mark : {false, true}) {
                const std::string what = std::string(c.name) + (bigEndian ? ", BE" : ", LE") + (mark ? ", mark" : "");
                const TextForm form{bigEndian ? TextLayout::Utf16Be : TextLayout::Utf16Le, mark};
                WriteBytes(source, Utf16(c.file, bigEndian, mark));
                const LoadedList loaded = LoadList(source);
                // The text is kept in the file's own byte order with its mark, not converted to
                // UTF-8, so the expected value is encoded the same way.
                EXPECT_EQ(loaded.text, Utf16(c.loaded, bigEndian, mark)) << what;
                EXPECT_EQ(loaded.form, form) << what;
                EXPECT_EQ(loaded.zeroLine, c.zeroLine) << what;
                // Bytes already in memory must give the same text as the same bytes read from a
                // file in pieces.
                EXPECT_EQ(ListOfBytes(Utf16(c.file, bigEndian, mark)).text, loaded.text) << what;

                // Saved and loaded back, it is the same text in the same form.
                SaveListFile(saved, loaded.text);
                const LoadedList again = LoadList(saved);
                EXPECT_EQ(again.text, loaded.text) << what;
                EXPECT_EQ(again.form, form) << what;
            }
        }
    }
}

TEST(ListFile, EightBitTextIsNeverTakenForUtf16)
{
    using namespace std::string_literals;
    const std::string eightBit[] = {
        "10\r\n-15\r\n",
        "\xe8\xb4\xa8\xe5\xbf\x83\r\n1,2,3,4\r\n",  // UTF-8
        "\xd6\xca\xc1\xbf 5\r\n\xa1\xa3\r\n",       // GB18030
        std::string("\xef\xbb\xbf") + "10\r\n",     // UTF-8 with its mark
        "\xff\xfe"
        "1\0"
        "2"s,  // a mark, but an odd size
        "12\0junk"s,
    };
    for (const std::string& bytes : eightBit) {
        // Passing the full size along with the bytes lets the odd-sized case be told from UTF-16
        // in spite of its mark.
        EXPECT_EQ(FormOfBytes(bytes, bytes.size()), TextForm{}) << bytes;
    }
    // Random texts without a zero byte, of any byte else, never are.
    std::mt19937_64 random(2112);
    // The range starts at 1 to leave out the zero byte. It draws int because the standard
    // distribution is not defined for char types.
    std::uniform_int_distribution<int> byte(1, 255);
    for (int round = 0; round < 2000; ++round) {
        // Sizes run over the even numbers from 0 to 126, since an odd size would already rule
        // UTF-16 out and prove nothing about the bytes.
        std::string bytes(static_cast<std::size_t>(round % 64) * 2, ' ');
        for (char& b : bytes) {
            b = static_cast<char>(byte(random));
        }
        // Random bytes can happen to begin with a UTF-16 mark, and in an even size that is a fair
        // sign of UTF-16, so such rounds are let pass.
        const bool marked = bytes.starts_with("\xff\xfe") || bytes.starts_with("\xfe\xff");
        EXPECT_TRUE(marked || FormOfBytes(bytes, bytes.size()) == TextForm{}) << round;
    }
}

// The plain reading of the rule: the units one after another, the breaks made
// CR LF, the end at the first zero unit.
std::u16string NormalisedUnits(std::u16string_view units)
{
    std::u16string out;
    for (std::size_t i = 0; i < units.size() && units[i] != 0; ++i) {
        if (units[i] == u'\r' || units[i] == u'\n') {
            out += u"\r\n";
            // After a CR this steps over the LF that belongs to it, so CR LF gives one break. LF
            // CR steps over nothing, and the CR then gives a second break on the next turn.
            i += units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n' ? 1 : 0;
        } else {
            out += units[i];
        }
    }
    return out;
}

// Lists of numbers with remarks and every kind of break, in both orders:
// each loads as the plain reading says and loads back the same once saved.
TEST(ListFile, RandomUtf16ListsLoadAsThePlainReadingAndBackUnchanged)
{
    // An array rather than a string, so that the closing zero counts as a piece to draw.
    const char16_t pieces[] = {u'1', u'2', u'.', u'-', u',', u' ', u'\t', u'\r', u'\n', u'质', u'é', 0};
    std::mt19937_64 random(1622);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    Folder folder;
    const std::string saved = folder / "saved.txt";
    for (int round = 0; round < 400; ++round) {
        const bool bigEndian = round % 2 == 1;
        const bool mark = round % 3 == 0;
        // The leading digit keeps the text from being empty or starting with a zero unit, and its
        // zero high byte gives an unmarked text at least one sign of its form.
        std::u16string units(u"9");
        for (int i = 0; i < round % 40; ++i) {
            char16_t unit = pieces[pick(random)];
            // A zero now and then; Chinese only where the mark tells the
            // form, which a text of remarks alone would not.
            unit = unit == 0 && round % 5 != 0 ? u'3' : unit;
            // Zeros survive only in each fifth round, so most texts are compared over their full
            // length.
            units += unit == u'质' && !mark ? u'4' : unit;
        }
        const LoadedList loaded = ListOfBytes(Utf16(units, bigEndian, mark));
        const std::u16string expected = NormalisedUnits(units);
        EXPECT_EQ(loaded.text, Utf16(expected, bigEndian, mark)) << round;
        const std::size_t lines = static_cast<std::size_t>(std::count(expected.begin(), expected.end(), u'\n')) + 1;
        // The zero is looked for in the units as drawn, because the normalised text no longer
        // holds it.
        EXPECT_EQ(loaded.zeroLine, units.find(char16_t{0}) != std::u16string::npos ? lines : 0) << round;

        SaveListFile(saved, loaded.text);
        const LoadedList again = LoadList(saved);
        EXPECT_EQ(again.text, loaded.text) << round;
        EXPECT_EQ(again.form, loaded.form) << round;
    }
}

struct ZeroCase {
    const char* name;
    std::string file;
    std::size_t zeroLine;
};

TEST(ListFile, AZeroByteIsReportedWithTheLineItEndsTheTextOn)
{
    using namespace std::string_literals;
    const std::string beforeEdge(kChunkEdge - 1, 'a');
    const ZeroCase cases[] = {
        {"none", "1\r\n2\r\n", 0},
        {"first byte",
         "\0"s
         "1\r\n"s,
         1},
        {"second line",
         "1\r\n2\0"
         "3\r\n"s,
         2},
        {"after a CR", "a\r\0b"s, 2},
        {"LF and CR breaks", "1\n2\r3\n\r\0"s, 5},
        {"GB18030 remark before", "\xd6\xca\xc1\xbf\r\n5\0"s, 2},
        {"UTF-8 remark before", "\xe8\xb4\xa8\n\n\0"s, 3},
        {"after a piece's last CR", beforeEdge + "\r\0b"s, 2},
    };
    Folder folder;
    const std::string path = folder / "zero.txt";
    for (const ZeroCase& c : cases) {
        WriteBytes(path, c.file);
        const LoadedList loaded = LoadList(path);
        // A zero byte in eight-bit text must not make it pass for UTF-16, where half of a plain
        // digit is zero as well.
        EXPECT_EQ(loaded.form, TextForm{}) << c.name;
        EXPECT_EQ(loaded.zeroLine, c.zeroLine) << c.name;
        EXPECT_EQ(ListOfBytes(c.file).zeroLine, c.zeroLine) << c.name;
        EXPECT_EQ(loaded.text, LoadListFile(path)) << c.name;
    }
}

}  // namespace
}  // namespace orvikal
