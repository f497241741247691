#pragma once

#include <QByteArray>
#include <QString>
#include <QtPlugin>

namespace modules {

// What the tag panel's hints read with TagLib. TagLib lives in a module of its own that the
// program loads when a hint first needs it (playback/tag_reader_module.h), so that starting the
// program does not load and relocate the library.
class TagReader {
public:
    virtual ~TagReader() = default;
    // The name players using ID3v1's standard numbering show for `byte`; empty where it names none.
    virtual QString StandardGenreName(int byte) const = 0;
    // The title of the ID3v2 tag held in `tag` (the tag's bytes from the start of a file); empty
    // when it names none or cannot be parsed.
    virtual QString Id3v2Title(const QByteArray& tag) const = 0;
};

} // namespace modules

#define PlaybackTagReader_iid "io.github.dorsk.ReproductorMP3.TagReader/1"
Q_DECLARE_INTERFACE(modules::TagReader, PlaybackTagReader_iid)
