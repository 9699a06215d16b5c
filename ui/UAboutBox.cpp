#include "ui/UAboutBox.h"

#include "ui/app.h"
#include "ui_UAboutBox.h"

namespace orvikal::ui {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TAboutBox>())
{
    ui_->setupUi(this);
    // A dialog border: fixed size, and a title bar with only a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(WindowFont());
}

TAboutBox::~TAboutBox() = default;

}  // namespace orvikal::ui
