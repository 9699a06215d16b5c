// The program keeps nothing between runs: a run that saves and loads lists
// through the real file dialogs, under a private empty home folder, leaves
// that folder empty.
#include "test_files.h"
#include "ui/desktop/desktop_opener.h"
#include "ui/desktop/file_dialogs.h"
#include "ui/desktop/fonts.h"
#include "ui/desktop/message_service.h"
#include "ui/desktop/program_identity.h"
#include "ui/window/main_window.h"
#include "window_test_support.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <string>

using namespace orvikal::ui;

namespace {

// Set before Qt starts, which reads them once.
std::string g_home;

constexpr const char* kPersonalFolders[] = {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"};

// Every file and folder below `folder`, hidden ones included.
QStringList Tree(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found << it.next();
    }
    return found;
}

// Answers every file dialog that opens while it lives: with `file`, or by
// cancelling it when `file` is empty. It tries again until the dialog has
// taken the answer, which it does only once it has read its folder.
class DialogAnswer {
public:
    explicit DialogAnswer(const QString& file)
    {
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [file] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            if (file.isEmpty()) {
                dialog->reject();
                return;
            }
            // Typed into the name box and confirmed, as a user does.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name != nullptr) {
                name->setText(file);
                QTest::keyClick(name, Qt::Key_Return);
            }
        });
        poll_.start(kPollMs);
    }

private:
    static constexpr int kPollMs = 20;
    QTimer poll_;
};

}  // namespace

class NothingKeptTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ORVIKAL_REQUIRE_CJK_FACE(); }

    void ARunWithTheFileDialogsWritesNoSettings()
    {
        const QString home = QString::fromLocal8Bit(g_home.c_str());
        QCOMPARE(Tree(home), QStringList());
        QTemporaryDir lists;
        QVERIFY(lists.isValid());
        const QString file = lists.filePath("torque.txt");
        {
            test::MessageRecorder messages;
            QtFileDialogService files;
            test::DesktopRecorder desktop;
            TFrmMain frm({messages, files, desktop});
            frm.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frm));
            for (const auto& [button, answer] : {std::pair{"BtnSaveJu", file}, std::pair{"BtnLoad", file},
                                                 std::pair{"BtnLoadJu", QString()}}) {
                const DialogAnswer answering(answer);
                QTest::mouseClick(frm.findChild<QPushButton*>(button), Qt::LeftButton);
            }
            QVERIFY(messages.shown.empty());
            QCOMPARE(test::FileBytes(file), QByteArray("10\r\n-15\r\n25\r\n30\r\n\r\n"));
            QCOMPARE(frm.OpenDlg().fileName, file);
        }
        QCoreApplication::processEvents();
        QCOMPARE(Tree(home).join(' '), QString());
    }
};

int main(int argc, char** argv)
{
    // A private empty home, with the personal folders at their defaults
    // inside it; the runtime folder stays the private one the tests use.
    std::string pattern = QDir::tempPath().toStdString() + "/orvikal-home-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        return 2;
    }
    g_home = pattern;
    ::setenv("HOME", g_home.c_str(), 1);
    for (const char* variable : kPersonalFolders) {
        ::unsetenv(variable);
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        SetUpApplication(app);
        NothingKeptTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    QDir(QString::fromLocal8Bit(g_home.c_str())).removeRecursively();
    return result;
}

#include "nothing_kept_test.moc"
