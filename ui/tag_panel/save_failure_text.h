#pragma once

#include "tag/trailer.h"

#include <QString>

#include <filesystem>
#include <system_error>

namespace ui {

// Why a tag could not be saved, in Spanish, for an error of tag::WriteTrailer.
QString SaveFailureReason(std::error_code error);

// What follows the reason of a failed save of the file `path`, as sentences of their own: what the
// user can do about a file or disk that cannot be written, and, when the save could not be undone,
// what the file now holds (read back from it). Empty when there is nothing to add.
QString SaveFailureFollowUp(const tag::SaveResult& saved, const std::filesystem::path& path);

} // namespace ui
