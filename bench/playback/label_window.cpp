#include "label_window.h"

#include <QLabel>
#include <QWidget>

void AddPanelLabels(QWidget& window) {
    window.setWindowTitle(QStringLiteral("Reproductor MP3"));
    window.resize(753, 330);
    const struct {
        const char* name;
        const char* text;
        int left, top, width;
    } labels[] = {
        {"Label7", "Tiempo Total:", 136, 192, 89},
        {"lbTotalTime", "", 232, 192, 89},
        {"Label88", "Tiempo Transcurrido:", 120, 216, 105},
        {"lbElapsedTime", "", 232, 216, 81},
    };
    for (const auto& entry : labels) {
        auto* label = new QLabel(QString::fromUtf8(entry.text), &window);
        label->setObjectName(QLatin1String(entry.name));
        label->setGeometry(entry.left, entry.top, entry.width, 17);
    }
}
