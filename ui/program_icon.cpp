#include "ui/program_icon.h"

#include <QImageReader>
#include <QPixmap>

namespace ui {

QIcon ProgramIcon(int largest) {
    QIcon icon;
    for (const int size : {MP3_WINDOW_ICON_SIZES}) {
        if (largest > 0 && size > largest)
            break;
        // Named as PNG with detection off, the reader takes Qt's built-in PNG decoder at once;
        // QIcon::addFile would ask every image-format plugin installed (GIF, JPEG, SVG...)
        // whether it reads the file, loading each one into the program for good.
        QImageReader reader(QStringLiteral(":/icons/reproductor-mp3-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

} // namespace ui
