#include "ui/system_error_text.h"

#include <cstring>

namespace ui {

QString UnnamedSystemErrorText(int value) {
    const char* name = ::strerrorname_np(value);
    return QStringLiteral("error del sistema %1")
        .arg(name ? QString::fromLatin1(name) : QString::number(value));
}

} // namespace ui
