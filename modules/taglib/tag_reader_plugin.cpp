#include "modules/tag_reader.h"

#include <id3v1genres.h>
#include <id3v2tag.h>
#include <mpegfile.h>
#include <tbytevectorstream.h>

#include <QObject>

namespace modules {

// The module's root object: TagLib's answers for the tag panel's hints.
class TagLibReader final : public QObject, public TagReader {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PlaybackTagReader_iid)
    Q_INTERFACES(modules::TagReader)
public:
    QString StandardGenreName(int byte) const override {
        return QString::fromStdWString(TagLib::ID3v1::genre(byte).toWString());
    }

    QString Id3v2Title(const QByteArray& tag) const override {
        // TagLib parses the bytes given, never the file: no scan of the audio, nothing written.
        TagLib::ByteVector data(tag.constData(), static_cast<unsigned int>(tag.size()));
        TagLib::ByteVectorStream stream(data);
        TagLib::MPEG::File parsed(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        const TagLib::ID3v2::Tag* id3v2 = parsed.isValid() ? parsed.ID3v2Tag() : nullptr;
        return id3v2 ? QString::fromStdWString(id3v2->title().toWString()).trimmed() : QString();
    }
};

} // namespace modules

#include "tag_reader_plugin.moc"
