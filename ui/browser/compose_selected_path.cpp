#include "ui/browser/compose_selected_path.h"

namespace ui {

std::filesystem::path ComposeSelectedPath(const std::filesystem::path& folder,
                                          const std::filesystem::path& fileName) {
    std::string joined = folder.native();
    if (joined.empty() || joined.back() != '/')
        joined += '/';
    joined += fileName.native();
    return joined;
}

} // namespace ui
