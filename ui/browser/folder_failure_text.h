#pragma once

#include <QString>

#include <system_error>

namespace ui {

// Why a folder could not be opened and listed, in Spanish.
QString FolderFailureReason(std::error_code error);

} // namespace ui
