#include "ui/standard_genre.h"

#include <id3v1genres.h>

namespace ui {

QString StandardGenreName(int byte) {
    if (byte == 255)
        return QStringLiteral("sin género");
    if (byte < 0 || byte > 255)
        return QString();
    return QString::fromStdWString(TagLib::ID3v1::genre(byte).toWString());
}

} // namespace ui
