// A recorder in place of the question box: it answers each question with
// the next of its answers (none left: Cancel) and keeps what it was asked.
#pragma once

#include "ui/desktop/question_service.h"

#include <deque>
#include <vector>

namespace orvikal::ui::test {

class QuestionRecorder final : public QuestionService {
public:
    Answer Ask(const Question& question) override
    {
        asked.push_back(question);
        if (answers.empty()) {
            return Answer::Cancel;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<Answer> answers;
    std::vector<Question> asked;
};

}  // namespace orvikal::ui::test
