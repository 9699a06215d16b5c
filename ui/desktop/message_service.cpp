#include "ui/desktop/message_service.h"

#include <QApplication>
#include <QMessageBox>

namespace orvikal::ui {

void MessageBoxService::Show(const QString& text, const QString& caption, MessageKind kind)
{
    const QMessageBox::Icon icon = kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::Warning;
    // Messages break their lines with CR LF; a label shows a CR as a glyph.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(icon, caption, shown, QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void ShowHint(MessageService& messages, const QString& text)
{
    messages.Show(text, QString::fromUtf8(kSystemHintCaption), MessageKind::Warning);
}

}  // namespace orvikal::ui
