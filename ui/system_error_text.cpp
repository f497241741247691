#include "ui/system_error_text.h"

#include <cerrno>
#include <cstring>

namespace ui {

std::optional<int> SystemErrorValue(std::error_code error) {
    if (error.category() == std::system_category() || error.category() == std::generic_category())
        return error.value();
    return std::nullopt;
}

QString SystemErrorText(std::error_code error) {
    const std::optional<int> value = SystemErrorValue(error);
    if (!value)
        return QStringLiteral("error desconocido (%1 %2)")
            .arg(QString::fromLatin1(error.category().name()))
            .arg(error.value());
    switch (*value) {
    case EMFILE:
    case ENFILE:
        return QStringLiteral("hay demasiados archivos abiertos");
    case ENOMEM:
        return QStringLiteral("no hay memoria suficiente");
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return QStringLiteral("el dispositivo no está disponible");
    default:
        break;
    }
    const char* name = ::strerrorname_np(*value);
    return QStringLiteral("error del sistema %1")
        .arg(name ? QString::fromLatin1(name) : QString::number(*value));
}

} // namespace ui
