#include "ui/tag_panel/standard_genre.h"

#include "modules/tag_reader_module.h"
#include "ui/off_thread.h"

#include <QCoreApplication>

#include <chrono>

namespace ui {

std::optional<QString> StandardGenreName(int byte) {
    const std::optional<const modules::TagReader*> reader = modules::TagReaderIfLoaded();
    if (!reader || !*reader)
        return std::nullopt;
    if (byte == 255)
        return QCoreApplication::translate("ui::StandardGenre", "sin género");
    if (byte < 0 || byte > 255)
        return QString();
    return (*reader)->StandardGenreName(byte);
}

void LoadStandardGenreNames(QObject* context, std::function<void()> loaded) {
    auto run = RunOffThread(
        context, std::chrono::milliseconds(0), [] { return modules::LoadedTagReader(); },
        [loaded](const modules::TagReader*) { loaded(); });
    if (run.result)
        loaded();
}

} // namespace ui
