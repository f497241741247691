#include "player/stream_length.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <span>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;
Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(std::optional<std::int64_t>)

namespace {

const fs::path Fixtures = MP3_FIXTURE_DIR;

// `count` frames of `length` bytes, each starting with `header`.
Bytes Frames(std::uint32_t header, std::size_t length, int count) {
    Bytes bytes;
    for (int i = 0; i < count; ++i) {
        const std::size_t at = bytes.size();
        bytes.resize(at + length);
        for (int b = 0; b < 4; ++b) {
            bytes[at + b] = static_cast<std::uint8_t>(header >> (24 - 8 * b));
        }
    }
    return bytes;
}

// Writes `tag` ("Xing", "Info", "VBRI") with a frame count into the first frame at `offset`.
Bytes WithCountHeader(Bytes bytes, std::size_t offset, const char* tag, std::uint32_t frames) {
    std::memcpy(&bytes[offset], tag, 4);
    const bool vbri = std::strcmp(tag, "VBRI") == 0;
    const std::size_t count = offset + (vbri ? 14 : 8);
    if (!vbri) {
        bytes[offset + 7] = 1; // flags: the frame count is present
    }
    for (int b = 0; b < 4; ++b) {
        bytes[count + b] = static_cast<std::uint8_t>(frames >> (24 - 8 * b));
    }
    return bytes;
}

Bytes WithVbriBytes(Bytes bytes, std::uint32_t size) {
    for (int b = 0; b < 4; ++b) {
        bytes[36 + 10 + b] = static_cast<std::uint8_t>(size >> (24 - 8 * b));
    }
    return bytes;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The estimate, or with `counted` the count of the frames, of the file at `path`.
std::optional<std::int64_t> LengthOfFile(const fs::path& path, bool counted = false) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    std::optional<std::int64_t> length;
    if (counted) {
        if (const auto count = player::CountStreamLength(descriptor, {})) {
            length = std::int64_t(count->milliseconds);
        }
    } else if (const auto estimate = player::ReadStreamLength(descriptor)) {
        length = std::int64_t(estimate->milliseconds);
    }
    ::close(descriptor);
    return length;
}

// The 60 s tone between an ID3v2 tag with 3,000 bytes of padding and an ID3v1 trailer.
fs::path WriteTagged() {
    const fs::path tagged =
        fs::temp_directory_path() / ("test_stream_length-tagged-" + std::to_string(::getpid()) + ".mp3");
    std::ofstream out(tagged, std::ios::binary | std::ios::trunc);
    const char id3v2[] = {'I', 'D', '3', 3, 0, 0, 0, 0, 0x17, 0x38}; // 3,000 bytes
    out.write(id3v2, sizeof id3v2);
    out << std::string(3000, '\0');
    std::ifstream in(Fixtures / "tone-60s-no-header.mp3", std::ios::binary);
    out << in.rdbuf();
    out << "TAG" << std::string(125, ' ');
    return tagged;
}

// The bytes of the file at `path` in the page cache.
std::uint64_t CachedBytes(const fs::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const auto size = static_cast<std::size_t>(fs::file_size(path));
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, descriptor, 0);
    ::close(descriptor);
    if (map == MAP_FAILED) {
        return size;
    }
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((size + page - 1) / page);
    ::mincore(map, size, resident.data());
    ::munmap(map, size);
    return std::uint64_t(
               std::count_if(resident.begin(), resident.end(), [](unsigned char p) { return p & 1; })) *
           page;
}

} // namespace

class StreamLengthTest : public QObject {
    Q_OBJECT
private slots:
    void streamLength_data();
    void streamLength();
    void lengthOfRealFiles_data();
    void lengthOfRealFiles();
    void countedLengthOfRealFiles_data();
    void countedLengthOfRealFiles();
    void lengthToTheSample_data();
    void lengthToTheSample();
    void countLeavesPageCache();
};

void StreamLengthTest::streamLength_data() {
    QTest::addColumn<Bytes>("head");
    QTest::addColumn<qulonglong>("streamBytes");
    QTest::addColumn<std::optional<std::int64_t>>("expected");

    constexpr std::uint32_t Mpeg1Layer3 = 0xFFFB9000; // 128 kbit/s, 44.1 kHz, stereo: 417 bytes
    constexpr std::uint32_t Mpeg1Layer3Mono = 0xFFFB90C0;
    constexpr std::uint32_t Mpeg25Layer3 = 0xFFE318C4; // 8 kbit/s, 8 kHz, mono: 72 bytes
    constexpr std::uint32_t Mpeg1Layer2 = 0xFFFDA400;  // 192 kbit/s, 48 kHz: 576 bytes
    constexpr std::uint32_t Mpeg2Layer1 = 0xFFF78000;  // 128 kbit/s, 22.05 kHz: 276 bytes
    const Bytes cbr = Frames(Mpeg1Layer3, 417, 3);

    // Constant bit rate: the stream's size over the bit rate (41,700 bytes at 16,000 bytes/s).
    QTest::newRow("MPEG-1 layer 3") << cbr << qulonglong(41700) << std::optional<std::int64_t>(2606);
    QTest::newRow("MPEG-2.5 layer 3")
        << Frames(Mpeg25Layer3, 72, 2) << qulonglong(1000 * 60) << std::optional<std::int64_t>(60000);
    QTest::newRow("MPEG-1 layer 2") << Frames(Mpeg1Layer2, 576, 2) << qulonglong(24000 * 10)
                                    << std::optional<std::int64_t>(10000);
    QTest::newRow("MPEG-2 layer 1") << Frames(Mpeg2Layer1, 276, 2) << qulonglong(16000 * 3)
                                    << std::optional<std::int64_t>(3000);
    QTest::newRow("padded first frame") << Concat(Frames(Mpeg1Layer3 | 0x200, 418, 1), cbr)
                                        << qulonglong(41700) << std::optional<std::int64_t>(2606);
    // Junk before the stream, a stray sync pattern in it, is not part of the stream's length.
    QTest::newRow("junk before the stream") << Concat(Bytes{'x', 0xFF, 0xFB, 0x90, 0x00, 'y', 'z', 0}, cbr)
                                            << qulonglong(41700 + 8) << std::optional<std::int64_t>(2606);

    // A frame index that fits the stream: the frame count times the frame's duration. An Info
    // header's frames all have the first one's length; VBRI gives the stream's bytes.
    QTest::newRow("Info, mono") << WithCountHeader(Frames(Mpeg1Layer3Mono, 417, 2), 4 + 17, "Info", 441)
                                << qulonglong(442 * 417) << std::optional<std::int64_t>(11520);
    QTest::newRow("VBRI") << WithVbriBytes(WithCountHeader(cbr, 36, "VBRI", 2000), 600000)
                          << qulonglong(600000) << std::optional<std::int64_t>(2000LL * 1152 * 1000 / 44100);
    // A Xing header that gives no byte count proves nothing: the size says what the stream holds.
    QTest::newRow("Xing without its bytes") << WithCountHeader(cbr, 4 + 32, "Xing", 1000) << qulonglong(41700)
                                            << std::optional<std::int64_t>(2606);

    const auto none = std::optional<std::int64_t>();
    QTest::newRow("text") << Bytes(400, 'a') << qulonglong(400) << none;
    QTest::newRow("empty") << Bytes() << qulonglong(0) << none;
    QTest::newRow("one frame only") << Frames(Mpeg1Layer3, 417, 1) << qulonglong(417) << none;
    QTest::newRow("reserved version") << Frames(0xFFEB9000, 417, 2) << qulonglong(41700) << none;
    QTest::newRow("free bit rate") << Frames(0xFFFB0000, 417, 2) << qulonglong(41700) << none;
    QTest::newRow("bad bit rate") << Frames(0xFFFBF000, 417, 2) << qulonglong(41700) << none;
    QTest::newRow("reserved sample rate") << Frames(0xFFFB9C00, 417, 2) << qulonglong(41700) << none;
    // A header whose follower belongs to another stream is not the first frame.
    QTest::newRow("header of another stream before")
        << Concat(Frames(Mpeg1Layer3, 417, 1), Frames(Mpeg25Layer3, 72, 2)) << qulonglong(417 + 1000 * 60)
        << std::optional<std::int64_t>(60000);
}

void StreamLengthTest::streamLength() {
    QFETCH(Bytes, head);
    QFETCH(qulonglong, streamBytes);
    QFETCH(std::optional<std::int64_t>, expected);
    const tag::ReadBytes read = [&head](std::uint64_t offset, std::span<std::uint8_t> into) -> std::size_t {
        if (offset >= head.size()) {
            return 0;
        }
        const auto count = std::min<std::size_t>(into.size(), head.size() - offset);
        std::memcpy(into.data(), head.data() + offset, count);
        return count;
    };
    const auto estimate = tag::EstimateMp3Length(head, tag::AudioSpan{0, streamBytes}, read);
    QCOMPARE(estimate.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(qint64(estimate->milliseconds), *expected);
    }
}

void StreamLengthTest::lengthOfRealFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("seconds");
    QTest::newRow("Info header") << "tone-3s.mp3" << 3.0;
    QTest::newRow("no header, 8 kbit/s") << "tone-2m05.6s.mp3" << 125.6;
    QTest::newRow("no header, 60 s") << "tone-60s-no-header.mp3" << 60.0;
    QTest::newRow("no header, 3 h") << "tone-3h-no-header.mp3" << 10800.0;
    QTest::newRow("no header, between ID3 tags") << "tagged" << 60.0;
}

void StreamLengthTest::lengthOfRealFiles() {
    QFETCH(QString, name);
    QFETCH(double, seconds);
    const bool tagged = name == QLatin1String("tagged");
    const fs::path path = tagged ? WriteTagged() : Fixtures / name.toStdString();
    const auto length = LengthOfFile(path);
    if (tagged) {
        fs::remove(path);
    }
    QVERIFY(length.has_value());
    QVERIFY2(qAbs(double(*length) / 1000.0 - seconds) < 0.5, qPrintable(QString::number(*length)));
}

// The count is exact to the frame (1,152 samples at 44.1 kHz, 576 at 8 kHz), whatever the bit
// rates; a file with a frame index is not counted.
void StreamLengthTest::countedLengthOfRealFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("milliseconds"); // -1: not counted
    QTest::newRow("VBR, 90 s") << "vbr-90s-no-header.mp3" << qint64(3447LL * 1152 * 1000 / 44100);
    QTest::newRow("VBR, 3 min") << "vbr-3m-no-header.mp3" << qint64(6892LL * 1152 * 1000 / 44100);
    QTest::newRow("CBR, 60 s") << "tone-60s-no-header.mp3" << qint64(2298LL * 1152 * 1000 / 44100);
    QTest::newRow("CBR, between ID3 tags") << "tagged" << qint64(2298LL * 1152 * 1000 / 44100);
    QTest::newRow("CBR, 3 h at 8 kHz") << "tone-3h-no-header.mp3" << qint64(150002LL * 576 * 1000 / 8000);
}

void StreamLengthTest::countedLengthOfRealFiles() {
    QFETCH(QString, name);
    QFETCH(qint64, milliseconds);
    const bool tagged = name == QLatin1String("tagged");
    const fs::path path = tagged ? WriteTagged() : Fixtures / name.toStdString();
    const auto length = LengthOfFile(path, true);
    if (tagged) {
        fs::remove(path);
    }
    QCOMPARE(length.has_value(), milliseconds >= 0);
    if (length) {
        QCOMPARE(*length, milliseconds);
    }
}

// What a gapless decoder plays of files lame made from tones of a known length: lame's header gives
// the encoder's delay and padding, which are not heard. A file cut short or joined to another keeps
// the header of what it was, which is then not believed.
void StreamLengthTest::lengthToTheSample_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("part"); // of the file kept, from its start
    QTest::addColumn<QString>("joined");
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<qint64>("within");
    QTest::addColumn<bool>("headerFits");
    QTest::newRow("LAME CBR") << "tone-3s.mp3" << 1.0 << QString() << qint64(3000) << qint64(1) << true;
    QTest::newRow("LAME VBR") << "vbr-60s.mp3" << 1.0 << QString() << qint64(60000) << qint64(1) << true;
    QTest::newRow("LAME, MPEG-2 at 22.05 kHz")
        << "tone-10s-22k.mp3" << 1.0 << QString() << qint64(10000) << qint64(1) << true;
    // A VBR tone's bit rate is about even but for its first frames: what is left is about that part
    // of the length, far from the header's.
    QTest::newRow("cut to half") << "vbr-60s.mp3" << 0.5 << QString() << qint64(30000) << qint64(1500)
                                 << false;
    QTest::newRow("cut to a tenth") << "vbr-60s.mp3" << 0.1 << QString() << qint64(6000) << qint64(300)
                                    << false;
    QTest::newRow("cut to a hundredth")
        << "vbr-60s.mp3" << 0.01 << QString() << qint64(600) << qint64(300) << false;
    // Without headers, the encoder's delay and padding stay in: a frame or two each.
    QTest::newRow("44.1 kHz, then 22.05 kHz")
        << "tone-60s-no-header.mp3" << 1.0 << "tone-10s-22k-no-header.mp3" << qint64(70000) << qint64(100)
        << false;
}

void StreamLengthTest::lengthToTheSample() {
    QFETCH(QString, name);
    QFETCH(double, part);
    QFETCH(QString, joined);
    QFETCH(qint64, milliseconds);
    QFETCH(qint64, within);
    QFETCH(bool, headerFits);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const fs::path made = fs::path(folder.path().toStdString()) / "made.mp3";
    {
        std::ifstream in(Fixtures / name.toStdString(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * part));
        std::ofstream out(made, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!joined.isEmpty()) {
            std::ifstream second(Fixtures / joined.toStdString(), std::ios::binary);
            out << second.rdbuf();
        }
    }
    const int descriptor = ::open(made.c_str(), O_RDONLY | O_CLOEXEC);
    QVERIFY(descriptor >= 0);
    const auto estimate = player::ReadStreamLength(descriptor);
    const auto count = player::CountStreamLength(descriptor, {});
    ::close(descriptor);
    QVERIFY(estimate && count);
    QCOMPARE(estimate->fromHeader, headerFits);
    const auto shown = qint64(headerFits ? estimate->milliseconds : count->milliseconds);
    QVERIFY2(qAbs(shown - milliseconds) <= within, qPrintable(QString::number(shown)));
    QVERIFY2(qAbs(qint64(count->milliseconds) - milliseconds) <= within,
             qPrintable(QString::number(count->milliseconds)));
}

// The count gives back the page cache it read through: of a large file it leaves a few blocks at
// most, even where the cache holds the file in large folios that a range from a frame's offset
// cuts through.
void StreamLengthTest::countLeavesPageCache() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const fs::path large = fs::path(folder.path().toStdString()) / "large.mp3";
    constexpr std::uint64_t Size = 96 * 1024 * 1024;
    {
        std::ifstream in(Fixtures / "tone-3h-no-header.mp3", std::ios::binary);
        const std::string part((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(large, std::ios::binary | std::ios::trunc);
        for (std::uint64_t written = 0; written < Size; written += part.size()) {
            out << part;
        }
    }
    const int descriptor = ::open(large.c_str(), O_RDONLY | O_CLOEXEC);
    QVERIFY(descriptor >= 0);
    ::fdatasync(descriptor);
    ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
    if (CachedBytes(large) > Size / 8) {
        ::close(descriptor);
        QSKIP("the file system keeps the file cached whatever it is told");
    }
    const auto count = player::CountStreamLength(descriptor, {});
    ::close(descriptor);
    QVERIFY(count.has_value());
    const std::uint64_t cached = CachedBytes(large);
    QVERIFY2(cached <= 8 * 1024 * 1024, qPrintable(QString::number(cached)));
}

QTEST_APPLESS_MAIN(StreamLengthTest)
#include "test_stream_length.moc"
