#pragma once

#include "modules/tag_reader_module.h"

#include <QString>

#include <optional>

namespace ui {

// What the user should know before editing the ID3v1 tag of a file that begins with an ID3v2 tag
// (which most players show instead), its title included, and whether part of that tag could not
// be read; empty for other files. Plain text: a tooltip makes it rich on purpose (text::RichText).
QString Id3v2Notice(const std::optional<modules::Id3v2Tag>& summary);

} // namespace ui
