#include "ui/browser/drive_list_accessible.h"

#include "ui/browser/drive_list.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QKeySequence>

namespace ui {
namespace {

// Qt's own combo box interface but for the name: the list of places is its one child, pressing
// it opens or closes that list.
class DriveListAccessible final : public QAccessibleWidget {
public:
    explicit DriveListAccessible(DriveList* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return list()->currentText();
        if (kind == QAccessible::Accelerator)
            return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == list()->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (list()->view()->isVisible())
            list()->hidePopup();
        else
            list()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    DriveList* list() const { return static_cast<DriveList*>(widget()); }
};

QAccessibleInterface* DriveListFactory(const QString& className, QObject* object) {
    auto* list = qobject_cast<DriveList*>(object);
    if (className != QLatin1String(DriveList::staticMetaObject.className()) || !list)
        return nullptr;
    return new DriveListAccessible(list);
}

} // namespace

void InstallDriveListAccessible() {
    QAccessible::installFactory(DriveListFactory);
}

} // namespace ui
