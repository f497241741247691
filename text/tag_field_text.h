#pragma once

#include <QString>

#include <string_view>

namespace text {

// A field of a tag as the tag panel and the remote control show it: what the field holds up to its
// padding (tag::ShownField).
QString FieldText(std::u16string_view field);

} // namespace text
