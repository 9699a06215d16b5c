// Shared pieces of the window tests: recorders in place of the message box,
// the file dialogs and the desktop shell, and the checks every test that
// draws Chinese makes first.
#pragma once

#include "ui/desktop/desktop_opener.h"
#include "ui/desktop/file_dialogs.h"
#include "ui/desktop/fonts.h"
#include "ui/desktop/message_service.h"
#include "ui/desktop/program_identity.h"
#include "ui/window/main_window.h"

#include <QApplication>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvikal::ui::test {

struct ShownMessage {
    QString text;
    QString caption;
    MessageKind kind;
};

class MessageRecorder final : public MessageService {
public:
    void Show(const QString& text, const QString& caption, MessageKind kind) override
    {
        shown.push_back({text, caption, kind});
    }
    std::vector<ShownMessage> shown;
};

enum class DialogKind { Open, Save, Picture };

struct DialogCall {
    DialogKind kind;
    FileDialogState offered;
};

// Answers each dialog with the next of `answers` (nothing: the user cancels)
// and records what the dialog was asked to offer.
class FileDialogRecorder final : public FileDialogService {
public:
    std::optional<FileDialogState> GetOpenFileName(QWidget*, const FileDialogState& offered) override
    {
        return Answer(DialogKind::Open, offered);
    }
    std::optional<FileDialogState> GetSaveFileName(QWidget*, const FileDialogState& offered) override
    {
        return Answer(DialogKind::Save, offered);
    }
    std::optional<FileDialogState> GetSavePictureName(QWidget*, const FileDialogState& offered) override
    {
        return Answer(DialogKind::Picture, offered);
    }
    std::deque<std::optional<FileDialogState>> answers;
    std::vector<DialogCall> calls;

private:
    std::optional<FileDialogState> Answer(DialogKind kind, const FileDialogState& offered)
    {
        calls.push_back({kind, offered});
        if (answers.empty()) {
            return std::nullopt;
        }
        const bool confirmed = answers.front().has_value();
        FileDialogState chosen;
        if (confirmed) {
            chosen = *answers.front();
        }
        answers.pop_front();
        if (!confirmed) {
            return std::nullopt;
        }
        return chosen;
    }
};

// Records what the window asks the desktop to open; with `opens` false the
// desktop has nothing to open it with, and says so at once.
class DesktopRecorder final : public DesktopService {
public:
    QString ExecutablePath() const override { return executable; }
    void Open(const QUrl& url, QObject&, std::function<void()> failed) override
    {
        opened.push_back(url);
        if (!opens) {
            failed();
        }
    }
    QString executable = QStringLiteral("/nonexistent/orvikal");
    bool opens = true;
    std::vector<QUrl> opened;
};

struct RecordedServices {
    MessageRecorder messages;
    FileDialogRecorder files;
    DesktopRecorder desktop;
    // Asked before each scratch request of the window's list calculations;
    // empty, every request goes through.
    ScratchGate scratchGate;
    WindowServices Services()
    {
        return {messages, files, desktop, [this](std::size_t wanted) { return !scratchGate || scratchGate(wanted); }};
    }
};

// Qt 6.4 can crash inside its font code drawing Chinese without any CJK face,
// so say plainly what is missing instead.
inline bool CjkFaceReady()
{
    InstallFontSubstitutions();
    return HasCjkFace();
}

#define ORVIKAL_REQUIRE_CJK_FACE()                                                                         \
    QVERIFY2(::orvikal::ui::test::CjkFaceReady(),                                                          \
             "No CJK font face is installed, so the window cannot draw its Chinese captions: install the " \
             "Debian package fonts-arphic-uming")

// The main window with recorders for every service, and the ways a user
// drives it: typing into the real boxes, clicking the real buttons. Each
// test starts from a window of its own, made and shown afresh; a test case
// says what it needs beyond that through the three steps below.
class WindowTest : public QObject {
    Q_OBJECT

protected:
    // Most tests want a window of their own; a case that drives one window
    // through all its tests (the long stress, the screens) keeps it.
    enum class Windows { EachTest, WholeCase };
    explicit WindowTest(Windows windows = Windows::EachTest) : windows_(windows) {}

    // Once, after the application is set up: folders, styles, checks of the
    // machine. A failed QVERIFY here fails the whole case.
    virtual void PrepareCase() {}
    // Before each test.
    virtual void PrepareWindow()
    {
        MakeWindow();
        ShowWindow();
    }
    // After each test, once its window is gone.
    virtual void TidyAfter() {}

    std::unique_ptr<RecordedServices> services_;
    std::unique_ptr<TFrmMain> frm_;

    void MakeWindow()
    {
        frm_.reset();
        services_ = std::make_unique<RecordedServices>();
        frm_ = std::make_unique<TFrmMain>(services_->Services());
    }
    MessageRecorder& Messages() const { return services_->messages; }

    QWidget* Widget(const QString& name) const
    {
        auto* widget = frm_->findChild<QWidget*>(name);
        if (widget == nullptr) {
            qFatal("no control named %s", qPrintable(name));
        }
        return widget;
    }
    QLineEdit* Edit(const QString& name) const { return qobject_cast<QLineEdit*>(Widget(name)); }
    QPlainTextEdit* Memo(const QString& name) const { return qobject_cast<QPlainTextEdit*>(Widget(name)); }
    QLabel* Label(const QString& name) const { return qobject_cast<QLabel*>(Widget(name)); }
    QString Text(const QString& box) const { return Edit(box)->text(); }
    QStringList Texts(const QStringList& boxes) const
    {
        QStringList texts;
        for (const QString& box : boxes) {
            texts << Text(box);
        }
        return texts;
    }
    QTabWidget* PageCtrl() const { return qobject_cast<QTabWidget*>(Widget("PageCtrl")); }
    QWidget* PageOf(QWidget* control) const
    {
        while (control != nullptr && control->objectName() != "TabKine" && control->objectName() != "TabComm") {
            control = control->parentWidget();
        }
        return control;
    }

    // Focuses the box from the keyboard, which selects its text, and types
    // over it, as a user tabbing into it would.
    void Type(const QString& box, const QString& text)
    {
        QLineEdit* edit = Edit(box);
        frm_->ActivatePage(PageOf(edit));
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
            QTest::keyClicks(edit, text);
        } else {
            // Chinese arrives from the input method as a committed string.
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(edit, &commit);
        }
        QCOMPARE(edit->text(), text);
    }
    void Click(const QString& button)
    {
        QWidget* widget = Widget(button);
        frm_->ActivatePage(PageOf(widget));
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    void ShowWindow()
    {
        frm_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frm_.get()));
        frm_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frm_.get()));
    }
    void ExpectOneError(const QString& text)
    {
        QCOMPARE(services_->messages.shown.size(), std::size_t{1});
        QCOMPARE(services_->messages.shown[0].text, text);
        QCOMPARE(services_->messages.shown[0].caption, QStringLiteral("Orvikal运动学计算软件"));
        QCOMPARE(services_->messages.shown[0].kind, MessageKind::Error);
    }

private slots:
    void initTestCase()
    {
        ORVIKAL_REQUIRE_CJK_FACE();
        SetUpApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        PrepareCase();
        if (windows_ == Windows::WholeCase) {
            PrepareWindow();
        }
    }
    void init()
    {
        if (windows_ == Windows::EachTest) {
            PrepareWindow();
        }
    }
    void cleanup()
    {
        if (windows_ == Windows::EachTest) {
            frm_.reset();
        }
        TidyAfter();
    }
    void cleanupTestCase() { frm_.reset(); }

private:
    Windows windows_;
};

}  // namespace orvikal::ui::test
