#include "ui/message_box_dialogs.h"

#include "ui/about_box.h"

#include <QMessageBox>
#include <QPushButton>

namespace ui {

// Button texts are set here rather than left to Qt's translation, which may not be installed.
bool MessageBoxDialogs::AskYesNo(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sí"));
    box.button(QMessageBox::No)->setText(QStringLiteral("No"));
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void MessageBoxDialogs::ShowCritical(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    // The texts name files and folders: their names are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

void MessageBoxDialogs::ShowAbout(QWidget* parent) {
    frmAcerca about(parent);
    about.exec();
}

} // namespace ui
