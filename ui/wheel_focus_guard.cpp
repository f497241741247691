#include "ui/wheel_focus_guard.h"

#include <QComboBox>
#include <QEvent>

namespace ui {
namespace {

class WheelFocusGuard final : public QObject {
public:
    explicit WheelFocusGuard(QComboBox* combo) : QObject(combo), list(combo) {
        combo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list && event->type() == QEvent::Wheel && !list->hasFocus()) {
            event->ignore();
            return true; // an ignored wheel goes on to the list's containers
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox* list;
};

} // namespace

void TakeWheelOnlyWithFocus(QComboBox* list) {
    list->setFocusPolicy(Qt::StrongFocus);
    new WheelFocusGuard(list);
}

} // namespace ui
