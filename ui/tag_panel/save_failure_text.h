#pragma once

#include <QString>

#include <system_error>

namespace ui {

// Why a tag could not be saved, in Spanish, for an error of tag::WriteTrailer.
QString SaveFailureReason(std::error_code error);

} // namespace ui
