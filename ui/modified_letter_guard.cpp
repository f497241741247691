#include "ui/modified_letter_guard.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {
namespace {

class ModifiedLetterGuard final : public QObject {
public:
    ModifiedLetterGuard(QWidget* control, Qt::KeyboardModifiers modifiers)
        : QObject(control), ignoredWith(modifiers) {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // Character keys come before Qt::Key_Escape; arrows and Alt+Down (a list's popup) pass.
        if ((key->modifiers() & ignoredWith) && key->key() < Qt::Key_Escape) {
            key->ignore();
            return true; // an ignored key goes on to the control's containers
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Qt::KeyboardModifiers ignoredWith;
};

} // namespace

void IgnoreModifiedLetters(QComboBox* list) {
    new ModifiedLetterGuard(list, Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
}

void IgnoreModifiedLetters(QLineEdit* box) {
    new ModifiedLetterGuard(box, Qt::AltModifier | Qt::MetaModifier);
}

} // namespace ui
