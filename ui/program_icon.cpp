#include "ui/program_icon.h"

namespace ui {

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {MP3_ICON_SIZES})
        icon.addFile(QStringLiteral(":/icons/reproductor-mp3-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace ui
