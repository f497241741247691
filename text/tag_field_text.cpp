/*
 * Copies the part of a field that tag::ShownField keeps into a new QString.
 */
#include "text/tag_field_text.h"

#include "tag/trailer.h"

namespace text {

QString FieldText(std::u16string_view field) {
    const std::u16string_view shown = tag::ShownField(field);
    return QString::fromUtf16(shown.data(), static_cast<qsizetype>(shown.size()));
}

} // namespace text
