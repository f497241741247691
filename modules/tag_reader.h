#pragma once

#include <QByteArray>
#include <QString>
#include <QtPlugin>

namespace modules {

// The fields of an ID3v2 tag that the tag panel and the remote control show; empty where the tag
// names none.
struct Id3v2Fields {
    QString title, artist, album, year, comment;
    QString genre;        // by name, also where the tag gives a number ("(13)" is "Pop")
    bool skipped = false; // part of the tag could not be read within the bounds and was left out
};

// What the program reads with TagLib. TagLib lives in a module of its own that the program loads
// when it is first needed (playback/tag_reader_module.h), so that starting the program does not
// load and relocate the library.
class TagReader {
public:
    virtual ~TagReader() = default;
    // The name players using ID3v1's standard numbering show for `byte`; empty where it names none.
    virtual QString StandardGenreName(int byte) const = 0;
    // The fields of the ID3v2 tag held in `tag` (the tag's bytes from the start of a file, perhaps
    // cut short); empty when it cannot be parsed. Nothing in it costs more than a fixed bound: a
    // compressed frame that would inflate beyond it is left out (`skipped`).
    virtual Id3v2Fields ReadId3v2(const QByteArray& tag) const = 0;
};

} // namespace modules

#define PlaybackTagReader_iid "io.github.dorsk.ReproductorMP3.TagReader/2"
Q_DECLARE_INTERFACE(modules::TagReader, PlaybackTagReader_iid)
