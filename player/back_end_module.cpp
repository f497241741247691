/*
 * Hands the generic module loader the back end's file name, two folders and factory type.
 */
#include "player/back_end_module.h"

#include "modules/loadable_module.h"

namespace player {

// The three macros must expand to string literals, since QStringLiteral accepts nothing else.
QStringList BackEndModuleLocations() {
    return modules::ModuleLocations(QStringLiteral(MP3_BACK_END_FILE_NAME),
                                    QStringLiteral(MP3_BACK_END_INSTALLED_DIR),
                                    QStringLiteral(MP3_BACK_END_BUILD_PATH));
}

PlayerBackEndFactory* LoadBackEndModule(const QStringList& locations) {
    return modules::LoadModule<PlayerBackEndFactory>(locations);
}

} // namespace player
