// The modal message box, behind a small interface so the window tests can put
// a recorder in its place.
#pragma once

#include <QString>

namespace orvikal::ui {

enum class MessageKind { Error, Warning };

// Shows one modal box with a single OK button and returns when it is closed.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual void Show(const QString& text, const QString& caption, MessageKind kind) = 0;
};

// The caption of the system's own warnings and questions.
inline constexpr const char* kSystemHintCaption = "系统提示System Hint";

// The system's own warnings (a missing help file, a missing font, nothing to
// open it with), in a warning box with their fixed caption.
void ShowHint(MessageService& messages, const QString& text);

// The desktop's box: modal to the whole application, one OK button.
class MessageBoxService final : public MessageService {
public:
    void Show(const QString& text, const QString& caption, MessageKind kind) override;
};

}  // namespace orvikal::ui
