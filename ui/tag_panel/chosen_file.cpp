#include "ui/tag_panel/chosen_file.h"

#include "modules/tag_reader_module.h"
#include "tag/trailer.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace ui {

ChosenFile ReadChosenFile(const std::filesystem::path& path) {
    ChosenFile file;
    file.path = path;
    std::error_code error;
    struct stat info {};
    const tag::FileDescriptor fd = tag::OpenRegular(path, O_RDONLY, error, info);
    if (!fd.Valid()) {
        // A file that cannot be read now (no permission) is still the one a save may go into later.
        if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            file.identity = tag::IdentityOf(path, info);
        return file;
    }
    file.identity = tag::IdentityOf(path, info);
    file.trailer = tag::ReadTrailerOf(fd.Get(), info);
    file.id3v2 = modules::ReadId3v2Of(fd.Get());
    return file;
}

} // namespace ui
