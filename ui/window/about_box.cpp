#include "ui/window/about_box.h"

#include "ui/desktop/fonts.h"
#include "ui/desktop/program_identity.h"
#include "ui_UAboutBox.h"

#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

namespace orvikal::ui {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TAboutBox>())
{
    ui_->setupUi(this);
    // A dialog border: fixed size, and a title bar with only a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(WindowFont());
    const QSize iconSize = ui_->ProgramIcon->size();
    ui_->ProgramIcon->setPixmap(ProgramIcon().pixmap(iconSize));
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::keyPressEvent(QKeyEvent* event)
{
    // The box has no cancel button, so Escape does nothing; the close box,
    // the window menu and Alt+F4 still close it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    // The OK button's accelerator works without Alt too, as the box's
    // buttons are the only thing typing could mean.
    if (event->key() == Qt::Key_O && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        ui_->OKButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    // Centred on the screen the first time. The explicit position also keeps
    // Qt from centring the box over the main window at later showings, so it
    // opens where the user left it.
    if (!placed_ && !event->spontaneous()) {
        placed_ = true;
        const QScreen* target = parentWidget() != nullptr ? parentWidget()->screen() : screen();
        if (target != nullptr) {
            // The frame as far as the desktop has told it yet.
            QRect area = frameGeometry();
            area.moveCenter(target->availableGeometry().center());
            move(area.topLeft());
        }
    }
    QDialog::showEvent(event);
}

}  // namespace orvikal::ui
