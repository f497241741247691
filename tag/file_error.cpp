#include "tag/file_error.h"

#include <string>

namespace tag {
namespace {

class TrailerCategoryImpl final : public std::error_category {
public:
    const char* name() const noexcept override { return "tag"; }
    std::string message(int value) const override {
        switch (static_cast<TrailerError>(value)) {
        case TrailerError::NotARegularFile:
            return "not a regular file";
        case TrailerError::FileChanged:
            return "the file changed while it was being written";
        case TrailerError::FileInUse:
            return "another process has the file open for writing";
        case TrailerError::FileReplaced:
            return "the path leads to another file than the one read";
        }
        return "unknown tag error";
    }
    std::error_condition default_error_condition(int value) const noexcept override {
        switch (static_cast<TrailerError>(value)) {
        case TrailerError::NotARegularFile:
            return std::errc::invalid_argument;
        case TrailerError::FileInUse:
            return std::errc::text_file_busy;
        case TrailerError::FileChanged:
        case TrailerError::FileReplaced:
            break;
        }
        return std::errc::io_error;
    }
};

} // namespace

const std::error_category& TrailerCategory() noexcept {
    static const TrailerCategoryImpl category;
    return category;
}

std::error_code make_error_code(TrailerError e) noexcept {
    return {static_cast<int>(e), TrailerCategory()};
}

} // namespace tag
