#pragma once

#include <QDialog>

// The About window: the program's name, version and a short description; closed by its one button.
class frmAcerca : public QDialog {
    Q_OBJECT

public:
    explicit frmAcerca(QWidget* parent = nullptr);

protected:
    // Esc is not a way out: the window closes with its button only.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Command1_Click();
};
