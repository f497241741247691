#pragma once

#include <system_error>

namespace tag {

// Errors of the file access and of the trailer's save, beside the system's errno values.
enum class TrailerError {
    NotARegularFile = 1, // a folder, FIFO, socket or device: only regular files carry a trailer
    FileChanged,         // the file's length changed while it was being read or written
    FileInUse,           // another process has the file open for writing
    FileReplaced,        // the path leads to another file than the one the tag was read from
};
const std::error_category& TrailerCategory() noexcept;
std::error_code make_error_code(TrailerError e) noexcept;

} // namespace tag

template <> struct std::is_error_code_enum<tag::TrailerError> : std::true_type {};
