#include "tag/mp3_format.h"
#include "tag/mp3_length.h"

#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
Q_DECLARE_METATYPE(Bytes)

namespace {

// An MPEG-1 layer 3 frame at 44.1 kHz, stereo, of the bit rate at `bitrateIndex` (1: 32 kbit/s,
// 104 bytes; 5: 64 kbit/s, 208; 9: 128 kbit/s, 417; 14: 320 kbit/s, 1,044), its body `fill`.
Bytes Frame(int bitrateIndex, std::uint8_t fill = 0) {
    static constexpr int Kilobits[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    Bytes frame(144 * Kilobits[bitrateIndex] * 1000 / 44100, fill);
    frame[0] = 0xFF;
    frame[1] = 0xFB;
    frame[2] = static_cast<std::uint8_t>(bitrateIndex << 4);
    frame[3] = 0;
    return frame;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// `frames` frames whose bit rates go round the indexes given.
Bytes VariableFrames(int frames, std::initializer_list<int> indexes) {
    Bytes bytes;
    for (int i = 0; i < frames; ++i) {
        bytes = bytes + Frame(std::data(indexes)[i % indexes.size()]);
    }
    return bytes;
}

tag::ReadBytes ReaderOf(const Bytes& file) {
    return [&file](std::uint64_t offset, std::span<std::uint8_t> into) -> std::size_t {
        if (offset >= file.size()) {
            return 0;
        }
        const auto count = std::min<std::size_t>(into.size(), file.size() - offset);
        std::memcpy(into.data(), file.data() + offset, count);
        return count;
    };
}

void PutBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

// A 128 kbit/s first frame holding an Info header with every field, then a LAME header.
Bytes InfoFrame(std::uint32_t frames, std::uint32_t bytes, std::uint32_t delay, std::uint32_t padding) {
    Bytes frame = Frame(9);
    std::memcpy(&frame[36], "Info", 4);
    PutBigEndian(frame, 40, 0x0F);
    PutBigEndian(frame, 44, frames);
    PutBigEndian(frame, 48, bytes);
    constexpr std::size_t Lame = 36 + 8 + 4 + 4 + 100 + 4;
    std::memcpy(&frame[Lame], "LAME3.100", 9);
    frame[Lame + 21] = static_cast<std::uint8_t>(delay >> 4);
    frame[Lame + 22] = static_cast<std::uint8_t>(((delay & 0x0F) << 4) | (padding >> 8));
    frame[Lame + 23] = static_cast<std::uint8_t>(padding & 0xFF);
    return frame;
}

// `count` MPEG-2 layer 3 frames at 22.05 kHz and 80 kbit/s (261 bytes, 576 samples each).
Bytes Mpeg2Frames(int count) {
    Bytes bytes;
    for (int i = 0; i < count; ++i) {
        Bytes frame(261, 0);
        frame[0] = 0xFF, frame[1] = 0xF3, frame[2] = 0x90;
        bytes = bytes + frame;
    }
    return bytes;
}

} // namespace

// The layout of an MP3 file as the player's length estimate, the tag panel's notice and the
// trailer codec read it.
class Mp3FormatTest : public QObject {
    Q_OBJECT
private slots:
    void id3v2Header_data();
    void id3v2Header();
    void frameHeader_data();
    void frameHeader();
    void vbrFrameCount_data();
    void vbrFrameCount();
    void countFrames_data();
    void countFrames();
    void countGivesUp();
    void length_data();
    void length();
    void seekTableBounded();
    void findAudio_data();
    void findAudio();
};

void Mp3FormatTest::id3v2Header_data() {
    QTest::addColumn<Bytes>("start");
    QTest::addColumn<int>("version"); // 0: no tag
    QTest::addColumn<qulonglong>("tagSize");
    QTest::newRow("v2.3") << Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 2, 1} << 3 << qulonglong(10 + 257);
    QTest::newRow("v2.2") << Bytes{'I', 'D', '3', 2, 0, 0, 0, 0, 0, 5} << 2 << qulonglong(15);
    QTest::newRow("v2.4 with footer")
        << Bytes{'I', 'D', '3', 4, 0, 0x10, 0, 0, 2, 1} << 4 << qulonglong(20 + 257);
    // Before version 4 the bit is not a footer flag (in v2.3 it is unused), so nothing follows.
    QTest::newRow("v2.3, footer bit")
        << Bytes{'I', 'D', '3', 3, 0, 0x10, 0, 0, 2, 1} << 3 << qulonglong(10 + 257);
    QTest::newRow("largest") << Bytes{'I', 'D', '3', 4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F} << 4
                             << qulonglong(10 + 0x0FFFFFFF);
    QTest::newRow("version 5") << Bytes{'I', 'D', '3', 5, 0, 0, 0, 0, 2, 1} << 0 << qulonglong(0);
    QTest::newRow("version 1") << Bytes{'I', 'D', '3', 1, 0, 0, 0, 0, 2, 1} << 0 << qulonglong(0);
    QTest::newRow("revision 0xFF") << Bytes{'I', 'D', '3', 3, 0xFF, 0, 0, 0, 2, 1} << 0 << qulonglong(0);
    QTest::newRow("size not synchsafe") << Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0x80, 1} << 0 << qulonglong(0);
    QTest::newRow("no tag") << Bytes{0xFF, 0xFB, 0x90, 0, 0, 0, 0, 0, 0, 0} << 0 << qulonglong(0);
    QTest::newRow("too short") << Bytes{'I', 'D', '3', 3, 0} << 0 << qulonglong(0);
}

void Mp3FormatTest::id3v2Header() {
    QFETCH(Bytes, start);
    QFETCH(int, version);
    QFETCH(qulonglong, tagSize);
    const std::optional<tag::Id3v2Header> header = tag::ParseId3v2Header(start);
    QCOMPARE(header.has_value(), version != 0);
    if (header) {
        QCOMPARE(header->version, version);
        QCOMPARE(qulonglong(header->tagSize), tagSize);
    }
}

void Mp3FormatTest::frameHeader_data() {
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<int>("version"); // 0: no frame
    QTest::addColumn<int>("layer");
    QTest::addColumn<int>("bitrate");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<qulonglong>("length");
    QTest::newRow("MPEG-1 layer 3, 128k, 44.1k")
        << Bytes{0xFF, 0xFB, 0x90, 0x00} << 1 << 3 << 128000 << 44100 << qulonglong(417);
    QTest::newRow("padded") << Bytes{0xFF, 0xFB, 0x92, 0x00} << 1 << 3 << 128000 << 44100 << qulonglong(418);
    QTest::newRow("MPEG-2 layer 3, 64k, 22.05k")
        << Bytes{0xFF, 0xF3, 0x80, 0x00} << 2 << 3 << 64000 << 22050 << qulonglong(208);
    QTest::newRow("MPEG-2.5 layer 3, 8k, 8k")
        << Bytes{0xFF, 0xE3, 0x18, 0x00} << 25 << 3 << 8000 << 8000 << qulonglong(72);
    QTest::newRow("MPEG-1 layer 1, 32k, 32k")
        << Bytes{0xFF, 0xFF, 0x18, 0x00} << 1 << 1 << 32000 << 32000 << qulonglong(48);
    QTest::newRow("free bit rate") << Bytes{0xFF, 0xFB, 0x00, 0x00} << 0 << 0 << 0 << 0 << qulonglong(0);
    QTest::newRow("bad bit rate") << Bytes{0xFF, 0xFB, 0xF0, 0x00} << 0 << 0 << 0 << 0 << qulonglong(0);
    QTest::newRow("reserved rate") << Bytes{0xFF, 0xFB, 0x9C, 0x00} << 0 << 0 << 0 << 0 << qulonglong(0);
    QTest::newRow("reserved version") << Bytes{0xFF, 0xEB, 0x90, 0x00} << 0 << 0 << 0 << 0 << qulonglong(0);
    QTest::newRow("reserved layer") << Bytes{0xFF, 0xF9, 0x90, 0x00} << 0 << 0 << 0 << 0 << qulonglong(0);
    QTest::newRow("no sync") << Bytes{0xFF, 0x1B, 0x90, 0x00} << 0 << 0 << 0 << 0 << qulonglong(0);
}

void Mp3FormatTest::frameHeader() {
    QFETCH(Bytes, bytes);
    QFETCH(int, version);
    const auto frame = tag::ParseMpegFrameHeader(std::span<const std::uint8_t, 4>(bytes.data(), 4));
    QCOMPARE(frame.has_value(), version != 0);
    if (frame) {
        QCOMPARE(frame->version, version);
        QTEST(frame->layer, "layer");
        QTEST(frame->bitrate, "bitrate");
        QTEST(frame->sampleRate, "sampleRate");
        QTEST(qulonglong(frame->length), "length");
    }
}

void Mp3FormatTest::vbrFrameCount_data() {
    QTest::addColumn<Bytes>("frame");
    QTest::addColumn<qlonglong>("frames"); // -1: none
    Bytes xing(417, 0);                    // MPEG-1 stereo: the side information is 32 bytes
    xing[0] = 0xFF, xing[1] = 0xFB, xing[2] = 0x90;
    const auto put = [](Bytes& frame, std::size_t at, const char* magic, std::uint32_t flags,
                        std::size_t countAt, std::uint32_t count) {
        std::copy(magic, magic + 4, frame.begin() + static_cast<std::ptrdiff_t>(at));
        for (int i = 0; i < 4; ++i) {
            frame[at + 4 + i] = static_cast<std::uint8_t>(flags >> (24 - 8 * i));
            frame[countAt + i] = static_cast<std::uint8_t>(count >> (24 - 8 * i));
        }
    };
    Bytes withXing = xing;
    put(withXing, 36, "Xing", 1, 44, 1234);
    Bytes withInfo = xing;
    put(withInfo, 36, "Info", 1, 44, 99);
    Bytes noFrameField = xing;
    put(noFrameField, 36, "Xing", 6, 44, 1234);
    Bytes withVbri = xing;
    put(withVbri, 36, "VBRI", 0, 50, 4321);
    Bytes mono = xing; // mono: the side information is 17 bytes
    mono[3] = 0xC0;
    put(mono, 21, "Xing", 1, 29, 77);
    QTest::newRow("Xing") << withXing << qlonglong(1234);
    QTest::newRow("Info") << withInfo << qlonglong(99);
    QTest::newRow("Xing without frame count") << noFrameField << qlonglong(-1);
    QTest::newRow("VBRI") << withVbri << qlonglong(4321);
    QTest::newRow("mono Xing") << mono << qlonglong(77);
    QTest::newRow("none") << xing << qlonglong(-1);
    QTest::newRow("cut short") << Bytes(withXing.begin(), withXing.begin() + 40) << qlonglong(-1);
}

void Mp3FormatTest::vbrFrameCount() {
    QFETCH(Bytes, frame);
    QFETCH(qlonglong, frames);
    const auto header = tag::ParseMpegFrameHeader(std::span<const std::uint8_t, 4>(frame.data(), 4));
    QVERIFY(header);
    const auto info = tag::ParseInfoHeader(*header, frame);
    QCOMPARE(info && info->frames ? qlonglong(*info->frames) : qlonglong(-1), frames);
}

void Mp3FormatTest::countFrames_data() {
    QTest::addColumn<Bytes>("stream");
    QTest::addColumn<qulonglong>("frames"); // 0: no stream found

    const Bytes vbr = VariableFrames(50, {1, 9, 14, 5, 9});
    QTest::newRow("variable bit rate") << vbr << qulonglong(50);
    QTest::newRow("one frame") << Frame(9) << qulonglong(1);
    QTest::newRow("one frame in junk") << Text("junk") + Frame(9) << qulonglong(1);
    // A stray sync pattern in the junk is not confirmed by a header where its length says.
    QTest::newRow("junk before, a sync pattern in it")
        << Bytes{'x', 0xFF, 0xFB, 0x90, 0x00, 'y', 0xFF, 0xFB} + vbr << qulonglong(50);
    QTest::newRow("junk between frames") << vbr + Bytes(3000, 0) + vbr << qulonglong(100);
    QTest::newRow("damaged header") << vbr + Bytes{0xFF, 0xFB, 0xF0, 0} + Bytes(413, 0) + vbr
                                    << qulonglong(100);
    // A body full of sync patterns: the count steps over it from header to header.
    QTest::newRow("bodies of sync bytes")
        << Frame(9, 0xFF) + Frame(14, 0xFF) + Frame(1, 0xFF) << qulonglong(3);
    const Bytes large = Frame(14);
    QTest::newRow("last frame cut short")
        << vbr + Bytes(large.begin(), large.begin() + 500) << qulonglong(50);
    // An MPEG-2 layer 3 frame (22.05 kHz) among the stream's belongs to no stream of its own.
    QTest::newRow("frame of another stream")
        << vbr + Bytes{0xFF, 0xF3, 0x90, 0x00} + Bytes(624, 0) + vbr << qulonglong(100);
    QTest::newRow("empty") << Bytes() << qulonglong(0);
    QTest::newRow("text") << Text(std::string(5000, 'a')) << qulonglong(0);
    QTest::newRow("all 0xFF") << Bytes(5000, 0xFF) << qulonglong(0);
    QTest::newRow("free bit rate") << Bytes{0xFF, 0xFB, 0x00, 0x00} + Bytes(413, 0) + Bytes{0xFF, 0xFB, 0, 0}
                                   << qulonglong(0);
}

void Mp3FormatTest::countFrames() {
    QFETCH(Bytes, stream);
    QFETCH(qulonglong, frames);
    // With the stream between two tags, the count keeps to the span it is given.
    const Bytes file = Text("ID3") + stream + Text("TAG");
    const auto count = tag::CountMpegFrames(ReaderOf(file), 3, 3 + stream.size());
    QCOMPARE(count.has_value(), frames != 0);
    if (count) {
        QCOMPARE(qulonglong(count->frames), frames);
        QCOMPARE(count->first.samplesPerFrame, 1152);
        QCOMPARE(count->first.sampleRate, 44100);
        QCOMPARE(qulonglong(count->time.Milliseconds()), frames * 1152 * 1000 / 44100);
    }
}

// A count that is stopped or cannot read on gives nothing rather than a short length.
void Mp3FormatTest::countGivesUp() {
    const Bytes stream = VariableFrames(2000, {1, 9, 14, 5}); // over 1 MB, several blocks
    std::stop_source stop;
    std::size_t reads = 0;
    const tag::ReadBytes stopping = [&](std::uint64_t offset, std::span<std::uint8_t> into) {
        if (++reads == 2) {
            stop.request_stop();
        }
        return ReaderOf(stream)(offset, into);
    };
    QVERIFY(!tag::CountMpegFrames(stopping, 0, stream.size(), stop.get_token()));
    QCOMPARE(reads, std::size_t(2));

    const tag::ReadBytes failing = [&](std::uint64_t offset, std::span<std::uint8_t> into) {
        return offset > 300'000 ? 0 : ReaderOf(stream)(offset, into);
    };
    QVERIFY(!tag::CountMpegFrames(failing, 0, stream.size()));
    QCOMPARE(tag::CountMpegFrames(ReaderOf(stream), 0, stream.size())->frames, std::uint64_t(2000));
}

void Mp3FormatTest::length_data() {
    QTest::addColumn<Bytes>("stream");
    QTest::addColumn<qulonglong>("estimate"); // ms
    QTest::addColumn<bool>("fromHeader");
    QTest::addColumn<bool>("constantBitRate");
    QTest::addColumn<qulonglong>("counted"); // ms
    // The seek table's second point, a second in, stamped as GStreamer's parser stamps its frame:
    // frames of 26,122,448 ns, the Info header's frame of none.
    QTest::addColumn<qulonglong>("secondPoint"); // ns
    constexpr qulonglong Frame = 26'122'448;

    // 100 frames of 1,152 samples at 44.1 kHz, less the encoder's 576 + 1,000 samples.
    const Bytes info = InfoFrame(100, 101 * 417, 576, 1000);
    const Bytes cbr = VariableFrames(100, {9});
    QTest::newRow("Info header that fits")
        << info + cbr << qulonglong(2576) << true << false << qulonglong(2576) << 38 * Frame;
    // Cut short: the header's length is not believed (its mean bit rate over the bytes there is a
    // guess), the frames that are there are counted.
    QTest::newRow("cut to half") << info + VariableFrames(50, {9}) << qulonglong(1300) << false << false
                                 << qulonglong(1270) << 38 * Frame;
    QTest::newRow("cut to a tenth") << info + VariableFrames(10, {9}) << qulonglong(280) << false << false
                                    << qulonglong(225) << 0ULL;
    QTest::newRow("Info header of a longer file joined")
        << info + cbr + cbr << qulonglong(5126) << false << false << qulonglong(5188) << 38 * Frame;
    QTest::newRow("no header, one bit rate")
        << cbr << qulonglong(2606) << false << true << qulonglong(100 * 1152 * 1000 / 44100) << 39 * Frame;
    // The estimate takes the bit rates at its probes, not the first frame's alone (3,253 ms).
    QTest::newRow("no header, bit rates vary")
        << VariableFrames(100, {9, 1, 14}) << qulonglong(2765) << false << false
        << qulonglong(100 * 1152 * 1000 / 44100) << 39 * Frame;
    // 100 frames at 44.1 kHz then 100 at 22.05 kHz: each at its own rate, 2,612.2 ms twice.
    QTest::newRow("44.1 kHz, then 22.05 kHz")
        << cbr + Mpeg2Frames(100) << qulonglong(4237) << false << false << qulonglong(5224) << 39 * Frame;
}

void Mp3FormatTest::length() {
    QFETCH(Bytes, stream);
    const Bytes file = Text("ID3") + stream + Text("TAG");
    const tag::AudioSpan audio{3, 3 + stream.size()};
    const Bytes head(file.begin() + 3, file.begin() + 3 + std::min<std::size_t>(stream.size(), 16384));
    const auto estimate = tag::EstimateMp3Length(head, audio, ReaderOf(file));
    QVERIFY(estimate);
    QTEST(qulonglong(estimate->milliseconds), "estimate");
    QTEST(estimate->fromHeader, "fromHeader");
    QTEST(estimate->constantBitRate, "constantBitRate");
    const auto count = tag::CountMp3Length(ReaderOf(file), audio);
    QVERIFY(count);
    QTEST(qulonglong(count->milliseconds), "counted");
    QFETCH(qulonglong, secondPoint);
    if (secondPoint == 0) {
        QCOMPARE(count->seekTable.size(), std::size_t(1)); // a quarter of a second: its first frame only
    } else {
        QVERIFY(count->seekTable.size() >= 2);
        QCOMPARE(qulonglong(count->seekTable[1].nanoseconds), secondPoint);
    }
    QCOMPARE(count->seekTable[0].nanoseconds, std::uint64_t(0));
    QCOMPARE(count->seekTable[0].offset, std::uint64_t(0));
}

// Five hours of frames keep a table of at most its bound, spread over all of it.
void Mp3FormatTest::seekTableBounded() {
    tag::SeekTable table;
    const std::uint64_t frames = 5ULL * 3600 * 44100 / 1152;
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        table.Offer(frame * 1152 * 1'000'000'000 / 44100, frame * 417);
    }
    const auto& points = table.Points();
    QVERIFY(points.size() <= tag::SeekTable::MaxPoints);
    QVERIFY(points.size() > tag::SeekTable::MaxPoints / 2);
    QCOMPARE(points.front().offset, std::uint64_t(0));
    QVERIFY(points.back().nanoseconds > (5ULL * 3600 - 60) * 1'000'000'000);
    QVERIFY(std::is_sorted(points.begin(), points.end(),
                           [](const auto& a, const auto& b) { return a.offset < b.offset; }));
}

void Mp3FormatTest::findAudio_data() {
    QTest::addColumn<Bytes>("file");
    QTest::addColumn<qulonglong>("begin");
    QTest::addColumn<qulonglong>("end");

    const Bytes audio(1000, 0x55);
    const Bytes id3v2 = Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20} + Bytes(20, 0);
    const Bytes trailer = Text("TAG") + Bytes(125, ' ');
    // An APE tag of 40 bytes of items, with its header in front (flags bit 31) or without.
    const auto ape = [](bool header) {
        Bytes footer = Text("APETAGEX") + Bytes(24, 0);
        footer[12] = 40 + 32;
        footer[23] = header ? 0x80 : 0;
        return (header ? Text("APETAGEX") + Bytes(24, 0) : Bytes()) + Bytes(40, 'i') + footer;
    };
    // An appended ID3v2.4 tag: header, 30 bytes of body, footer.
    const Bytes appended = Bytes{'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 30} + Bytes(30, 0) +
                           Bytes{'3', 'D', 'I', 4, 0, 0x10, 0, 0, 0, 30};

    QTest::newRow("bare") << audio << qulonglong(0) << qulonglong(1000);
    QTest::newRow("ID3v2 and ID3v1") << id3v2 + audio + trailer << qulonglong(30) << qulonglong(1030);
    QTest::newRow("APE tag with header") << audio + ape(true) << qulonglong(0) << qulonglong(1000);
    QTest::newRow("APE tag, ID3v1") << audio + ape(false) + trailer << qulonglong(0) << qulonglong(1000);
    QTest::newRow("appended ID3v2, ID3v1") << audio + appended + trailer << qulonglong(0) << qulonglong(1000);
    QTest::newRow("APE tag and appended ID3v2")
        << id3v2 + audio + ape(true) + appended << qulonglong(30) << qulonglong(1030);
    QTest::newRow("tags only") << id3v2 + trailer << qulonglong(30) << qulonglong(30);
    QTest::newRow("ID3v2 larger than the file")
        << Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0x7F, 0} + audio << qulonglong(1010) << qulonglong(1010);
    // Footers that claim more than the file holds are no tags: the bytes stay audio.
    Bytes hugeApe = audio + ape(false);
    hugeApe[hugeApe.size() - 32 + 14] = 0x10;
    QTest::newRow("APE size past the start") << hugeApe << qulonglong(0) << qulonglong(hugeApe.size());
    Bytes hugeId3 = audio + appended;
    hugeId3[hugeId3.size() - 2] = 0x7F;
    QTest::newRow("ID3v2 footer size past the start")
        << hugeId3 << qulonglong(0) << qulonglong(hugeId3.size());
    QTest::newRow("two ID3v1 trailers: the second is audio")
        << audio + trailer + trailer << qulonglong(0) << qulonglong(1128);
    QTest::newRow("empty") << Bytes() << qulonglong(0) << qulonglong(0);
}

void Mp3FormatTest::findAudio() {
    QFETCH(Bytes, file);
    QFETCH(qulonglong, begin);
    QFETCH(qulonglong, end);
    const tag::AudioSpan span = tag::FindAudio(ReaderOf(file), file.size());
    QCOMPARE(qulonglong(span.begin), begin);
    QCOMPARE(qulonglong(span.end), end);
}

QTEST_APPLESS_MAIN(Mp3FormatTest)
#include "test_mp3_format.moc"
