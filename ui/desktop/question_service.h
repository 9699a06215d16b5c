// A small modal question with two answers and a way out, behind an
// interface so the window tests put a recorder in its place.
#pragma once

#include <QString>

namespace orvikal::ui {

// The buttons' captions, in the order they are shown; Escape and the
// window's close button answer Cancel.
struct Question {
    QString text;
    QString caption;
    QString first;
    QString second;
};

enum class Answer { First, Second, Cancel };

class QuestionService {
public:
    virtual ~QuestionService() = default;
    virtual Answer Ask(const Question& question) = 0;
};

// The caption of the way out of every question.
inline constexpr const char* kCancelCaption = "取消 Cancel";

// The desktop's box: modal to the whole application, the first answer the
// default button.
class QuestionBoxService final : public QuestionService {
public:
    Answer Ask(const Question& question) override;
};

}  // namespace orvikal::ui
