#include "ui/pick_list_accessible.h"

#include "ui/browser/drive_list.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QKeySequence>

namespace ui {
namespace {

// Qt's own combo box interface but for the name: the list of entries is its one child, pressing
// it opens or closes that list.
class PickListAccessible final : public QAccessibleWidget {
public:
    explicit PickListAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return List()->currentText();
        if (kind == QAccessible::Accelerator)
            return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(List()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == List()->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (List()->view()->isVisible())
            List()->hidePopup();
        else
            List()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* List() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* PickListFactory(const QString& className, QObject* object) {
    auto* list = qobject_cast<QComboBox*>(object);
    // Asked once for each class of the object, from its own: an editable box keeps Qt's interface.
    if (!list || list->isEditable() ||
        (className != QLatin1String(DriveList::staticMetaObject.className()) &&
         className != QLatin1String(QComboBox::staticMetaObject.className())))
        return nullptr;
    return new PickListAccessible(list);
}

} // namespace

void InstallPickListAccessible() {
    QAccessible::installFactory(PickListFactory);
}

} // namespace ui
