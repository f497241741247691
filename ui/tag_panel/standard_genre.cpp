#include "ui/tag_panel/standard_genre.h"

#include "modules/tag_reader_module.h"

#include <QCoreApplication>

namespace ui {

QString StandardGenreName(int byte) {
    if (byte == 255)
        return QCoreApplication::translate("ui::StandardGenre", "sin género");
    if (byte < 0 || byte > 255)
        return QString();
    const modules::TagReader* reader = modules::LoadedTagReader();
    return reader ? reader->StandardGenreName(byte) : QString();
}

bool StandardGenreNamesKnown() {
    return modules::LoadedTagReader() != nullptr;
}

} // namespace ui
