#include "tag/mp3_format.h"

#include <QTest>

#include <cstdint>
#include <optional>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
Q_DECLARE_METATYPE(Bytes)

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
    const std::optional<std::uint32_t> count = tag::VbrFrameCount(*header, frame);
    QCOMPARE(count ? qlonglong(*count) : qlonglong(-1), frames);
}

QTEST_APPLESS_MAIN(Mp3FormatTest)
#include "test_mp3_format.moc"
