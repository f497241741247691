#pragma once

#include "ui/seams.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace ui {

// The window's dialogs, one at a time: a message that comes from outside the user's own action
// (the player failing to open a file that MPRIS or a handed path started) while a question or box
// is up waits until it closes, instead of opening over it.
class DialogsInTurn final : public Dialogs {
public:
    DialogsInTurn(std::unique_ptr<Dialogs> shown, QObject* context);

    bool AskYesNo(QWidget* parent, const QString& title, const QString& text) override;
    void ShowCritical(QWidget* parent, const QString& title, const QString& text) override;
    void ShowAbout(QWidget* parent) override;

    // Whether a question or box is up.
    bool Up() const { return up > 0; }
    // ShowCritical now when no box is up, else once the last one closes. Only the latest of those
    // that came meanwhile is shown: it says what holds now.
    void ShowCriticalInTurn(QWidget* parent, const QString& title, const QString& text);

private:
    struct Held {
        QPointer<QWidget> parent;
        QString title, text;
    };
    template <typename Show> auto Showing(Show show);
    void ShowHeldLater();

    std::unique_ptr<Dialogs> dialogs;
    QObject* context;
    int up = 0;
    std::optional<Held> held;
};

} // namespace ui
