#include "ui/captioned_label_accessible.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace ui {
namespace {

const QLabel* CaptionOf(const QLabel* label) {
    const QWidget* container = label->parentWidget();
    if (!container)
        return nullptr;
    for (const QLabel* sibling : container->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (sibling->buddy() == label)
            return sibling;
    return nullptr;
}

class CaptionedLabelAccessible final : public QAccessibleWidget {
public:
    explicit CaptionedLabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        const auto* label = static_cast<const QLabel*>(widget());
        if (kind != QAccessible::Name || !label->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        const QLabel* caption = CaptionOf(label);
        if (!caption)
            return label->text();
        const QString captionText = QString(caption->text()).remove(QLatin1Char('&'));
        return label->text().isEmpty() ? captionText : captionText + QLatin1Char(' ') + label->text();
    }
};

QAccessibleInterface* CaptionedLabelFactory(const QString& className, QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    if (className != QLatin1String("QLabel") || !label || !CaptionOf(label))
        return nullptr;
    return new CaptionedLabelAccessible(label);
}

} // namespace

void InstallCaptionedLabelAccessible() {
    QAccessible::installFactory(CaptionedLabelFactory);
}

} // namespace ui
