#include "ui/message_box_dialogs.h"

#include "text/outside_text.h"
#include "ui/about_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

// Button texts are set here rather than left to Qt's translation, which may not be installed. The
// texts name files and folders, shown as the characters they are.
bool MessageBoxDialogs::AskYesNo(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    text::ShowAsPlainText(box);
    box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("ui::MessageBoxDialogs", "Sí"));
    box.button(QMessageBox::No)->setText(QCoreApplication::translate("ui::MessageBoxDialogs", "No"));
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void MessageBoxDialogs::ShowCritical(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    text::ShowAsPlainText(box);
    box.button(QMessageBox::Ok)->setText(QCoreApplication::translate("ui::MessageBoxDialogs", "Aceptar"));
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

void MessageBoxDialogs::ShowAbout(QWidget* parent) {
    frmAcerca about(parent);
    about.exec();
}

} // namespace ui
