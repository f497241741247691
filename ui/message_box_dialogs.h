#pragma once

#include "ui/seams.h"

namespace ui {

// Dialogs shown with QMessageBox and frmAcerca.
class MessageBoxDialogs final : public Dialogs {
public:
    bool AskYesNo(QWidget* parent, const QString& title, const QString& text) override;
    void ShowCritical(QWidget* parent, const QString& title, const QString& text) override;
    void ShowAbout(QWidget* parent) override;
};

} // namespace ui
