// Real file faults met through the window: the dialogs are recorders, but the
// files, the folders, the permissions and the full disks are the system's own.
#include "calc/testing/sanitizers.h"
#include "test_files.h"
#include "ui/desktop/desktop_opener.h"
#include "ui/desktop/file_dialogs.h"
#include "ui/desktop/fonts.h"
#include "ui/desktop/message_service.h"
#include "ui/desktop/program_identity.h"
#include "ui/window/main_window.h"
#include "window_test_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <grp.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>

using namespace orvikal;
using namespace orvikal::ui;
using test::Entries;
using test::FileBytes;
using test::WriteFile;

namespace {

// The unprivileged account the permission faults run under when the tests
// run as root, who would pass every permission check.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
constexpr int kCannotDropPrivileges = 3;
constexpr int kChildTimeoutMs = 60'000;
constexpr char kChildSwitch[] = "--unprivileged-window";

const QString kTorqueList = QStringLiteral("10\n-15\n25\n30\n\n");
const QByteArray kTorqueFile = "10\r\n-15\r\n25\r\n30\r\n\r\n";
const QString kNotText = QStringLiteral(" (not text in the desktop's encoding)");

QString ListBoxText(const QWidget& window, const char* memo)
{
    return window.findChild<QPlainTextEdit*>(QString::fromLatin1(memo))->toPlainText();
}

// The unprivileged side of the permission faults, in a process of its own:
// a forked copy of a running Qt application cannot safely go on using its
// windows, so the test program is started again with this switch. It gives
// up root before Qt starts, builds its own window and clicks, for each pair
// of arguments, the torque list's button with its dialog answering the
// file. Each line it prints is the outcome of one click.
int RunUnprivilegedWindow(int argc, char** argv)
{
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0)) {
        return kCannotDropPrivileges;
    }
    // Changing the user makes the process undumpable, which would stop the
    // leak checker of a sanitizer build from inspecting it at exit.
    ::prctl(PR_SET_DUMPABLE, 1);
    QApplication app(argc, argv);
    SetUpApplication(app);
    test::RecordedServices services;
    TFrmMain frm(services.Services());
    frm.show();
    std::printf("uid %u\n", static_cast<unsigned>(::getuid()));
    for (int i = 2; i + 1 < argc; i += 2) {
        const QString before = ListBoxText(frm, "MemoJu");
        services.messages.shown.clear();
        services.files.answers.emplace_back(FileDialogState{QString::fromLocal8Bit(argv[i + 1]), 0});
        QTest::mouseClick(frm.findChild<QPushButton*>(QString::fromLatin1(argv[i])), Qt::LeftButton);
        QStringList messages;
        for (const test::ShownMessage& shown : services.messages.shown) {
            messages << shown.text;
        }
        const QString line = QString::fromLatin1(argv[i]) + ": " +
                             (messages.isEmpty() ? QStringLiteral("no message") : messages.join(" / ")) +
                             (ListBoxText(frm, "MemoJu") == before ? " | list kept" : " | list changed");
        std::printf("%s\n", line.toUtf8().constData());
    }
    return 0;
}

// Lowers the soft file-size limit for as long as it lives, with SIGXFSZ
// ignored so that an oversized write fails instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &oldAction_);
        const rlimit limit{bytes, old_.rlim_max};
        active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::sigaction(SIGXFSZ, &oldAction_, nullptr);
    }
    bool Active() const { return active_; }

private:
    rlimit old_{};
    struct sigaction oldAction_ {};
    bool active_ = false;
};

// A tiny memory file system on a folder, taken away again when done. Only
// root may mount one; elsewhere the file-size limit stands in for it.
class SmallTmpfs {
public:
    explicit SmallTmpfs(const QString& folder) : folder_(QFile::encodeName(folder))
    {
        mounted_ =
            ::mount("tmpfs", folder_.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=64k,mode=0755") == 0;
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;
    ~SmallTmpfs()
    {
        if (mounted_) {
            ::umount2(folder_.constData(), MNT_DETACH);
        }
    }
    bool Mounted() const { return mounted_; }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

enum class FullDisk { FileSizeLimit, SmallTmpfs };

}  // namespace

Q_DECLARE_METATYPE(FullDisk)

class FileFaultTest : public test::WindowTest {
    Q_OBJECT

private:
    QTemporaryDir folder_;

    QString InFolder(const QString& name) const { return folder_.filePath(name); }
    QPlainTextEdit* Memo(const QString& name) const { return qobject_cast<QPlainTextEdit*>(Widget(name)); }
    void Answer(const QString& file) { services_->files.answers.emplace_back(FileDialogState{file, 0}); }

private:
    void PrepareCase() override
    {
        QVERIFY(folder_.isValid());
        // The byte tables below are UTF-8, which is what Qt 6 takes the
        // desktop's 8-bit encoding to be on Linux, whatever the locale.
        QVERIFY2(QString::fromLocal8Bit("\xE4\xB8\xAD") == QStringLiteral("中"), "the desktop's encoding is not UTF-8");
    }

private slots:

    void SavingWhereNoFileCanBeMadeChangesNothing_data()
    {
        QTest::addColumn<QString>("name");  // inside the test folder
        QTest::newRow("missing folder") << "no/such/folder/list.txt";
        QTest::newRow("a folder's name") << "sub";
        QTest::newRow("below a plain file") << "plain.txt/list.txt";
    }
    void SavingWhereNoFileCanBeMadeChangesNothing()
    {
        QFETCH(QString, name);
        const QString base = InFolder("create");
        QVERIFY(QDir().mkpath(base + "/sub"));
        WriteFile(base + "/plain.txt", "old\r\n");
        const QStringList before = Entries(base);
        const QString path = base + "/" + name;
        Answer(path);
        Click("BtnSaveJu");
        ExpectOneError("Cannot create file " + path + ".");
        QCOMPARE(Entries(base), before);
        QCOMPARE(Entries(base + "/sub"), QStringList());
        QCOMPARE(FileBytes(base + "/plain.txt"), QByteArray("old\r\n"));
        QVERIFY(frm_->SaveDlg() == (FileDialogState{path, 0}));
        QCOMPARE(Memo("MemoJu")->toPlainText(), kTorqueList);
    }

    // Run as another user, since root passes every permission check. The
    // folder is open to everyone, so only the file's own protection can stop
    // a save that would otherwise put a new file in its place.
    void PermissionFaultsAsAnUnprivilegedUser()
    {
        const QString shared = InFolder("shared");
        QVERIFY(QDir().mkpath(shared));
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                         QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(folder_.path(), all & ~(QFile::WriteGroup | QFile::WriteOther)));
        QVERIFY(QFile::setPermissions(shared, all));
        const QString readable = shared + "/readable.txt";
        const QString readOnly = shared + "/read-only.txt";
        const QString unreadable = shared + "/unreadable.txt";
        const QString fresh = shared + "/new.txt";
        WriteFile(readable, "7\r\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        WriteFile(readOnly, "old\r\n", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        WriteFile(unreadable, "secret\r\n", QFile::Permissions());
        QVERIFY(QFile::setPermissions(unreadable, QFile::Permissions()));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("XDG_RUNTIME_DIR");  // root's, which the other user may not use
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(environment);
        // The readable file shows the child can reach the folder at all, and
        // the new file that it can write there.
        child.start(QCoreApplication::applicationFilePath(), {kChildSwitch, "BtnLoadJu", readable, "BtnSaveJu",
                                                              readOnly, "BtnLoadJu", unreadable, "BtnSaveJu", fresh});
        QVERIFY(child.waitForFinished(kChildTimeoutMs));
        const QByteArray errors = child.readAllStandardError();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, errors.constData());
        const QStringList report = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        const bool root = ::geteuid() == 0;
        QCOMPARE(report.value(0), root ? QStringLiteral("uid 65534") : "uid " + QString::number(::getuid()));
        QCOMPARE(report.mid(1), (QStringList{
                                    "BtnLoadJu: no message | list changed",
                                    "BtnSaveJu: Cannot create file " + readOnly + ". | list kept",
                                    "BtnLoadJu: Cannot open file " + unreadable + ". | list kept",
                                    "BtnSaveJu: no message | list kept",
                                }));
        QCOMPARE(FileBytes(readOnly), QByteArray("old\r\n"));
        QCOMPARE(QFileInfo(readOnly).permissions() & all, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QCOMPARE(FileBytes(fresh), QByteArray("7\r\n"));
        if (root) {
            QCOMPARE(QFileInfo(fresh).ownerId(), kNobody);
        }
        QCOMPARE(Entries(shared), (QStringList{"new.txt", "read-only.txt", "readable.txt", "unreadable.txt"}));
    }

    void AFullDiskLeavesTheOldFileWhole_data()
    {
        QTest::addColumn<FullDisk>("disk");
        QTest::newRow("file-size limit") << FullDisk::FileSizeLimit;
        QTest::newRow("small tmpfs") << FullDisk::SmallTmpfs;
    }
    void AFullDiskLeavesTheOldFileWhole()
    {
        QFETCH(FullDisk, disk);
        const QString base = InFolder(disk == FullDisk::SmallTmpfs ? "tmpfs" : "limited");
        QVERIFY(QDir().mkpath(base));
        std::unique_ptr<SmallTmpfs> tmpfs;
        if (disk == FullDisk::SmallTmpfs) {
            tmpfs = std::make_unique<SmallTmpfs>(base);
            if (!tmpfs->Mounted()) {
                QSKIP("no tmpfs can be mounted here (it takes root); the file-size limit stands in for it");
            }
        }
        const QString path = base + "/list.txt";
        Answer(path);
        Click("BtnSaveJu");
        QCOMPARE(FileBytes(path), kTorqueFile);

        constexpr rlim_t kLimit = rlim_t{64} * 1024;
        const QString big = QString("12345\n").repeated(1 << 18);  // 1.5 MiB saved, far past either room
        Memo("MemoJu")->setPlainText(big);
        Answer(path);
        {
            const FileSizeLimit limit(disk == FullDisk::FileSizeLimit ? kLimit : RLIM_INFINITY);
            QVERIFY(limit.Active());
            Click("BtnSaveJu");
        }
        ExpectOneError("Stream write error.");
        QCOMPARE(FileBytes(path), kTorqueFile);
        QCOMPARE(Entries(base), QStringList{"list.txt"});  // the unfinished copy is gone
        QCOMPARE(Memo("MemoJu")->toPlainText(), big);

        // Only that save failed: a list that fits is saved as ever.
        Memo("MemoJu")->setPlainText("5\n");
        Answer(path);
        Click("BtnSaveJu");
        QCOMPARE(Messages().shown.size(), std::size_t{1});
        QCOMPARE(FileBytes(path), QByteArray("5\r\n"));
    }

    void LoadingWhatIsNoListKeepsTheList_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");      // of a file of digit lines made first; 0: none
        QTest::addColumn<QString>("message");  // %1: the path
        QTest::newRow("missing file") << "missing.txt" << qint64{0} << "Cannot open file %1.";
        QTest::newRow("a folder") << "sub" << qint64{0} << "Cannot open file %1.";
        QTest::newRow("200 MB, past the list's room")
            << "huge.txt" << qint64{200} * 1000 * 1000 << "Text exceeds memo capacity.";
    }
    void LoadingWhatIsNoListKeepsTheList()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        const QString path = InFolder(name);
        QVERIFY(QDir().mkpath(InFolder("sub")));
        if (size > 0) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray lines = QByteArray("1234567\r\n").repeated(1 << 16);
            for (qint64 written = 0; written < size; written += lines.size()) {
                QCOMPARE(file.write(lines), lines.size());
            }
        }
        const QString before = Memo("MemoM")->toPlainText();
        Answer(path);
        QElapsedTimer timer;
        timer.start();
        Click("BtnLoad");
        const qint64 elapsed = timer.elapsed();
        if (size > 0) {
            qInfo("the %lld-byte load was refused after %lld ms", static_cast<long long>(QFileInfo(path).size()),
                  static_cast<long long>(elapsed));
            QFile::remove(path);
        }
        ExpectOneError(QString(message).replace("%1", path));
        QCOMPARE(Memo("MemoM")->toPlainText(), before);
        QVERIFY(frm_->OpenDlg() == (FileDialogState{path, 0}));
    }

    // Bytes that the box could not show as they are would come back changed
    // with the next save, so such a file is refused; all others load and save
    // back byte for byte.
    void FileBytesLoadAndSaveUnchangedOrAreRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");  // null: the load is refused
        QTest::addColumn<QByteArray>("saved");
        const QString refused;
        QTest::newRow("Chinese") << QByteArray("质量\r\n五,六\r\n") << QStringLiteral("质量\n五,六\n")
                                 << QByteArray("质量\r\n五,六\r\n");
        QTest::newRow("four-byte character")
            << QByteArray("\xF0\xA0\x80\x80\r\n") << QString::fromUtf8("\xF0\xA0\x80\x80\n")
            << QByteArray("\xF0\xA0\x80\x80\r\n");
        QTest::newRow("byte-order mark first") << QByteArray(
                                                      "\xEF\xBB\xBF"
                                                      "1\r\n")
                                               << QString(QChar(0xFEFF)) + "1\n"
                                               << QByteArray(
                                                      "\xEF\xBB\xBF"
                                                      "1\r\n");
        QTest::newRow("no-break space") << QByteArray(
                                               "1\xC2\xA0"
                                               "2\r\n")
                                        << QString("1") + QChar(0xA0) + "2\n"
                                        << QByteArray(
                                               "1\xC2\xA0"
                                               "2\r\n");
        QTest::newRow("binary: text up to its first zero byte")
            << QByteArray("12\r\n3\0\x89PNG\xFF\0", 12) << QStringLiteral("12\n3") << QByteArray("12\r\n3");
        QTest::newRow("binary: invalid bytes before the zero")
            << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << refused << QByteArray();
        QTest::newRow("invalid bytes in a line")
            << QByteArray("10\r\n\xFF\xFE\x80\r\n30\r\n") << refused << QByteArray();
        QTest::newRow("sequence cut off at the end") << QByteArray("1\r\n\xE4") << refused << QByteArray();
        QTest::newRow("overlong form") << QByteArray("\xC0\xAF\x80\r\n") << refused << QByteArray();
        // Not UTF-8 but GB18030, as a Chinese Windows desktop writes its
        // remarks: shown as the Chinese it is, saved back as it came.
        QTest::newRow("GBK remarks") << QByteArray("1,0,0,1 \xD6\xCA\xC1\xBF\r\n") << QStringLiteral("1,0,0,1 质量\n")
                                     << QByteArray("1,0,0,1 \xD6\xCA\xC1\xBF\r\n");
        QTest::newRow("UTF-8 cut short, whole in GB18030")
            << QByteArray("1\r\n\xE4\xB8") << QStringLiteral("1\n涓") << QByteArray("1\r\n\xE4\xB8");
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80\r\n") << refused << QByteArray();
        QTest::newRow("line separator") << QByteArray(
                                               "1\xE2\x80\xA8"
                                               "2\r\n")
                                        << refused << QByteArray();
        QTest::newRow("paragraph separator") << QByteArray(
                                                    "1\xE2\x80\xA9"
                                                    "2\r\n")
                                             << refused << QByteArray();
    }
    void FileBytesLoadAndSaveUnchangedOrAreRefused()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        QFETCH(QByteArray, saved);
        const QString path = InFolder("bytes.txt");
        WriteFile(path, file);
        const QString before = Memo("MemoM")->toPlainText();
        Answer(path);
        Click("BtnLoad");
        if (shown.isNull()) {
            ExpectOneError("Cannot open file " + path + kNotText);
            QCOMPARE(Memo("MemoM")->toPlainText(), before);
            return;
        }
        if (file.contains('\0')) {
            // Told that the text ends early (its line: list_encoding_test).
            QCOMPARE(Messages().shown.size(), std::size_t{1});
            QVERIFY(Messages().shown[0].text.contains(QStringLiteral("The text ends at a zero byte on line")));
            Messages().shown.clear();
        }
        QVERIFY(Messages().shown.empty());
        // The plain text would show a no-break space as a space.
        QCOMPARE(Memo("MemoM")->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'), shown);
        Answer(path + ".saved");
        Click("BtnSave");
        QVERIFY(Messages().shown.empty());
        QCOMPARE(FileBytes(path + ".saved"), saved);
    }

    // The real program started under a limit: one too low for the window is
    // named on standard error, and in a box where the application object can
    // still be made, instead of an abort in the event dispatcher or a window
    // that never paints; a soft limit below its hard one is simply raised.
    void StartUpLimitsAreReportedInsteadOfAnAbort_data()
    {
        QTest::addColumn<int>("resource");
        QTest::addColumn<qulonglong>("soft");
        QTest::addColumn<qulonglong>("hard");
        QTest::addColumn<QString>("line");  // the start of what standard error says; empty: nothing
        QTest::addColumn<bool>("ends");     // at once with status 1; else it waits in its box or window
        constexpr qulonglong kMiB = 1ull << 20;
        QTest::newRow("16 open files") << int(RLIMIT_NOFILE) << 16ull << 16ull
                                       << QStringLiteral("打开文件数上限太低 The limit on open files (16)") << true;
        QTest::newRow("64 open files") << int(RLIMIT_NOFILE) << 64ull << 64ull
                                       << QStringLiteral("打开文件数上限太低 The limit on open files (64)") << false;
        QTest::newRow("16 open files, more allowed") << int(RLIMIT_NOFILE) << 16ull << 4096ull << QString() << false;
        QTest::newRow("300 MiB of address space")
            << int(RLIMIT_AS) << 300 * kMiB << 300 * kMiB
            << QStringLiteral("地址空间上限太低 The address-space limit (300 MiB)") << false;
    }
    void StartUpLimitsAreReportedInsteadOfAnAbort()
    {
        QFETCH(int, resource);
        QFETCH(qulonglong, soft);
        QFETCH(qulonglong, hard);
        QFETCH(QString, line);
        QFETCH(bool, ends);
        if (orvikal::test_support::kAddressSanitizer && resource == RLIMIT_AS) {
            QSKIP("the address sanitizer's shadow memory needs more address space than any such limit leaves");
        }
        // The program beside the tests in the build tree.
        const QString program = QCoreApplication::applicationDirPath() + "/../../../app/orvikal";
        if (!QFileInfo(program).isExecutable()) {
            QSKIP("the program is not built beside the tests");
        }
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.setChildProcessModifier([resource, soft, hard] {
            const rlimit limit{static_cast<rlim_t>(soft), static_cast<rlim_t>(hard)};
            ::setrlimit(resource, &limit);
        });
        child.start(program, {});
        QVERIFY(child.waitForStarted());
        const bool ended = child.waitForFinished(ends ? kChildTimeoutMs : 3000);
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        QCOMPARE(ended, ends);
        if (ends) {
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 1);
        }
        const QString first = errors.section('\n', 0, 0);
        if (line.isEmpty()) {
            QVERIFY2(!errors.contains(QStringLiteral("上限太低")), qPrintable(errors));
        } else {
            QVERIFY2(first.startsWith(line), qPrintable(errors));
        }
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kChildSwitch) == 0) {
        return RunUnprivilegedWindow(argc, argv);
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    FileFaultTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "file_fault_test.moc"
