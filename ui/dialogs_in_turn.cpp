#include "ui/dialogs_in_turn.h"

#include <QTimer>

#include <utility>

namespace ui {

DialogsInTurn::DialogsInTurn(std::unique_ptr<Dialogs> shown, QObject* owner)
    : dialogs(std::move(shown)), context(owner) {}

template <typename Show> auto DialogsInTurn::Showing(Show show) {
    ++up;
    struct Closed {
        DialogsInTurn& dialogs;
        ~Closed() {
            if (--dialogs.up == 0)
                dialogs.ShowHeldLater();
        }
    } closed{*this};
    return show();
}

bool DialogsInTurn::AskYesNo(QWidget* parent, const QString& title, const QString& text) {
    return Showing([&] { return dialogs->AskYesNo(parent, title, text); });
}

void DialogsInTurn::ShowCritical(QWidget* parent, const QString& title, const QString& text) {
    Showing([&] { dialogs->ShowCritical(parent, title, text); });
}

void DialogsInTurn::ShowAbout(QWidget* parent) {
    Showing([&] { dialogs->ShowAbout(parent); });
}

void DialogsInTurn::ShowCriticalInTurn(QWidget* parent, const QString& title, const QString& text) {
    if (!Up())
        return ShowCritical(parent, title, text);
    held = Held{parent, title, text};
}

// After the handler that closed the box has returned: whatever it does next (the next question
// of its own) comes first.
void DialogsInTurn::ShowHeldLater() {
    if (!held)
        return;
    QTimer::singleShot(0, context, [this] {
        if (!held || Up())
            return;
        const Held next = *std::exchange(held, std::nullopt);
        ShowCritical(next.parent, next.title, next.text);
    });
}

} // namespace ui
