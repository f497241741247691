#pragma once

#include <QString>

#include <optional>
#include <system_error>

namespace ui {

// The errno value of a system error; nullopt for an error of any other category.
std::optional<int> SystemErrorValue(std::error_code error);

// A Spanish reason for `error` that holds for any file or folder, for the cases a caller does not
// word itself: too many open files, no memory, a device that is gone; "error del sistema ECHRNG"
// for the other system errors, with the error's name so that it can be looked up; "error
// desconocido (category value)" for an error of another category.
QString SystemErrorText(std::error_code error);

} // namespace ui
