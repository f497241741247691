#include "tag/genres.h"

#include <algorithm>

namespace tag {
namespace {

// Blanks and punctuation come before letters and digits; letters compare without case.
int SortKey(char16_t c) noexcept {
    if (c >= u'a' && c <= u'z')
        return c - u'a' + u'A';
    return c;
}

bool GenreNameLess(std::u16string_view a, std::u16string_view b) noexcept {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return SortKey(x) < SortKey(y); });
}

constexpr std::array<std::u16string_view, GenreCount> Names = {
    u"Blues",    u"Classic Rock", u"Country", u"Dance",      u"Disco",        u"Funk",         u"Grunge",
    u"Hip -Hop", u"Jazz",         u"Metal",   u"New Age",    u"Oldies",       u"Other",        u"Pop",
    u"R&b",      u"Rap",          u"Reggae",  u"Rock",       u"Techno",       u"Industrial",   u"Alternative",
    u"Ska",      u"Death Metal",  u"Pranks",  u"Soundtrack", u"Euro -Techno", u"Ambient",      u"Trip -Hop",
    u"Vocal",    u"Jazz Funk",    u"Fusion",  u"Trance",     u"Classical",    u"Instrumental",
};

} // namespace

const std::array<std::u16string_view, GenreCount>& BuiltInGenreNames() noexcept {
    return Names;
}

std::vector<std::u16string> SortedGenreNames(const std::array<std::u16string_view, GenreCount>& names) {
    std::vector<std::u16string> sorted(names.begin(), names.end());
    std::stable_sort(sorted.begin(), sorted.end(), GenreNameLess);
    return sorted;
}

std::uint8_t GenreCodeFor(int listIndex) {
    if (listIndex < 0 || listIndex >= GenreCount)
        return 0;
    return static_cast<std::uint8_t>(listIndex + 1);
}

int GenrePositionFor(int code) {
    return code - 1;
}

} // namespace tag
