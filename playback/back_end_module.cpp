#include "playback/back_end_module.h"

#include "playback/loadable_module.h"

namespace playback {

QStringList BackEndModuleLocations() {
    return ModuleLocations(QStringLiteral(MP3_BACK_END_FILE_NAME), QStringLiteral(MP3_BACK_END_INSTALLED_DIR),
                           QStringLiteral(MP3_BACK_END_BUILD_PATH));
}

PlayerBackEndFactory* LoadBackEndModule(const QStringList& locations) {
    return LoadModule<PlayerBackEndFactory>(locations);
}

} // namespace playback
