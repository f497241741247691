#include "modules/tag_reader.h"

#include "modules/taglib/bounded_id3v2.h"

#include <id3v1genres.h>
#include <id3v2tag.h>
#include <mpegfile.h>
#include <tbytevectorstream.h>

#include <QObject>

namespace modules {
namespace {

QString Text(const TagLib::String& text) {
    return QString::fromStdWString(text.toWString()).trimmed();
}

} // namespace

// The module's root object: TagLib's answers for the tag panel and the remote control.
class TagLibReader final : public QObject, public TagReader {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PlaybackTagReader_iid)
    Q_INTERFACES(modules::TagReader)
public:
    QString StandardGenreName(int byte) const override {
        return QString::fromStdWString(TagLib::ID3v1::genre(byte).toWString());
    }

    Id3v2Fields ReadId3v2(const QByteArray& tag) const override {
        // TagLib is handed a tag with nothing left to inflate: it would inflate any frame whole.
        const BoundedTag bounded =
            BoundedId3v2(std::string_view(tag.constData(), static_cast<std::size_t>(tag.size())));
        Id3v2Fields fields;
        fields.skipped = bounded.skipped;
        if (bounded.bytes.empty())
            return fields;
        // TagLib parses the bytes given, never the file: no scan of the audio, nothing written.
        TagLib::ByteVector data(bounded.bytes.data(), static_cast<unsigned int>(bounded.bytes.size()));
        TagLib::ByteVectorStream stream(data);
        TagLib::MPEG::File parsed(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        const TagLib::ID3v2::Tag* id3v2 = parsed.isValid() ? parsed.ID3v2Tag() : nullptr;
        if (!id3v2)
            return fields;
        fields.title = Text(id3v2->title());
        fields.artist = Text(id3v2->artist());
        fields.album = Text(id3v2->album());
        // TagLib reads TYER (2.3) and TDRC (2.4, "1999-05-01") alike as the year.
        if (const unsigned year = id3v2->year())
            fields.year = QString::number(year);
        fields.comment = Text(id3v2->comment());
        fields.genre = Text(id3v2->genre());
        return fields;
    }
};

} // namespace modules

#include "tag_reader_plugin.moc"
