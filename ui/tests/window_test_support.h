// Shared pieces of the window tests: a recorder in place of the message box,
// and the checks every test that draws Chinese makes first.
#pragma once

#include "ui/app.h"

#include <QFontDatabase>
#include <QString>
#include <QTest>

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

}  // namespace orvikal::ui::test
