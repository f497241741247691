#include "ui/type_ahead_guard.h"

#include <QComboBox>
#include <QKeyEvent>

namespace ui {
namespace {

class TypeAheadGuard final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        constexpr Qt::KeyboardModifiers Held = Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier;
        // Character keys come before Qt::Key_Escape; arrows and Alt+Down (the popup) pass.
        if ((key->modifiers() & Held) && key->key() < Qt::Key_Escape) {
            key->ignore();
            return true; // an ignored key goes on to the list's containers
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void GuardTypeAhead(QComboBox* list) {
    list->installEventFilter(new TypeAheadGuard(list));
}

} // namespace ui
