// The trailer codec on arbitrary files: the input is the whole file. A file read as tagged must take
// its own record back unchanged, byte for byte, without a byte before the trailer moving; an untagged
// one takes an appended trailer and keeps all it had.
#include "tag/trailer.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

bool SameRecord(const tag::TagRecord& a, const tag::TagRecord& b) {
    return a.Id == b.Id && a.Title == b.Title && a.Artist == b.Artist && a.Album == b.Album &&
           a.Year == b.Year && a.Comment == b.Comment && a.Genre == b.Genre;
}

const tag::TagRecord Appended{u"TAG", u"t\u00edtulo", u"\u20ac", u"", u"1999", u"\xd800", 7};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Scratch scratch;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto original = scratch / "original.mp3";
    const auto copy = scratch / "copy.mp3";
    fuzz::WriteFile(original, input);

    const auto record = tag::ReadTrailer(original);
    fuzz::Require(fuzz::ReadFile(original) == input, "reading leaves the file as it was");
    fuzz::WriteFile(copy, input);
    if (record) {
        fuzz::Require(size >= tag::TrailerSize, "only a file of 128 bytes or more has a trailer");
        fuzz::Require(input.compare(size - tag::TrailerSize, 3, "TAG") == 0, "a trailer starts with TAG");
        fuzz::Require(record->Id == u"TAG" && record->Title.size() == tag::TitleWidth &&
                          record->Artist.size() == tag::ArtistWidth &&
                          record->Album.size() == tag::AlbumWidth && record->Year.size() == tag::YearWidth &&
                          record->Comment.size() == tag::CommentWidth,
                      "every field holds its width");

        fuzz::Require(!tag::WriteTrailer(copy, *record), "a tagged file takes its own record back");
        const std::string written = fuzz::ReadFile(copy);
        fuzz::Require(written.size() == size, "rewriting a trailer keeps the length");
        fuzz::Require(written.compare(0, size - tag::TrailerSize, input, 0, size - tag::TrailerSize) == 0,
                      "the bytes before the trailer are unchanged");
        const auto again = tag::ReadTrailer(copy);
        fuzz::Require(again && SameRecord(*again, *record), "reading again gives the same record");
        fuzz::Require(written == input, "every byte of the trailer survives a read and a write");

        // The panel's save of a file whose boxes are untouched: whatever the record holds, nothing changes.
        fuzz::WriteFile(copy, input);
        tag::TrailerEdit untouched;
        (void)tag::ReadTrailer(copy, untouched.file);
        fuzz::Require(!tag::WriteTrailer(copy, Appended, untouched).error && fuzz::ReadFile(copy) == input,
                      "a save that changes no field keeps every byte");
    } else {
        fuzz::Require(!tag::WriteTrailer(copy, Appended), "an untagged file takes an appended trailer");
        const std::string written = fuzz::ReadFile(copy);
        fuzz::Require(written.size() == size + tag::TrailerSize, "appending adds exactly 128 bytes");
        fuzz::Require(written.compare(0, size, input) == 0, "appending keeps every earlier byte");
        const auto back = tag::ReadTrailer(copy);
        fuzz::Require(back && back->Title == tag::FitToWidth(u"t\u00edtulo", tag::TitleWidth) &&
                          back->Comment == tag::FitToWidth(u"?", tag::CommentWidth) && back->Genre == 7,
                      "the appended trailer reads back");
    }
    return 0;
}
