/*
 * Builds a fresh modal box for each question, waits for it to close and turns the button clicked
 * into an Answer.
 */
#include "ui/desktop/question_service.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace orvikal::ui {

Answer QuestionBoxService::Ask(const Question& question)
{
    QMessageBox box(QMessageBox::Question, question.caption, question.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    // Both answers share one role, so only the kept pointers can tell them apart once the box has
    // closed.
    QPushButton* first = box.addButton(question.first, QMessageBox::AcceptRole);
    QPushButton* second = box.addButton(question.second, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QString::fromUtf8(kCancelCaption), QMessageBox::RejectRole);
    box.setDefaultButton(first);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == first) {
        return Answer::First;
    }
    if (box.clickedButton() == second) {
        return Answer::Second;
    }
    // Whatever is neither answer, Escape included, counts as Cancel.
    return Answer::Cancel;
}

}  // namespace orvikal::ui
