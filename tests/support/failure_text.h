#pragma once

#include <QString>

#include <filesystem>

namespace test {

// Whether `text` is what the user is told of `path` that cannot be played for `reason`: the name
// first, in Unicode isolates (U+2068 ... U+2069) so that nothing in it turns the rest, then why.
inline bool TellsWhyNotPlayed(const QString& text, const std::filesystem::path& path, const QString& reason) {
    return text.startsWith(QStringLiteral("No se puede reproducir el archivo:\n\u2068") +
                           QString::fromStdString(path.string()) + QChar(0x2069)) &&
           text.contains(reason);
}

} // namespace test
