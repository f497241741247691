#include "ui/program_icon.h"

namespace ui {

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/icons/reproductor-mp3-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace ui
