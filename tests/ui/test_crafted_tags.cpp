// A crafted ID3v2 tag costs no more memory than a fixed bound, however far its frames claim to
// inflate; the panel says only that the tag could not be read. A program of its own, so that the
// peak resident size it measures is this test's alone.
#include "tests/support/id3v2_bytes.h"
#include "tests/support/shown_text.h"
#include "ui_test_support.h"

#include <QLabel>

#include <zlib.h>

#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// `size` zero bytes, deflated without ever holding them: about a thousandth of their size.
std::string DeflatedZeros(std::size_t size) {
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const std::string zeros(1 << 20, '\0');
    std::string out;
    char chunk[1 << 16];
    std::size_t left = size;
    int flush = Z_NO_FLUSH;
    do {
        const std::size_t now = std::min(left, zeros.size());
        left -= now;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = static_cast<uInt>(now);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk);
            stream.avail_out = sizeof chunk;
            deflate(&stream, flush);
            out.append(chunk, sizeof chunk - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}

long PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

class CraftedTagsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void compressedFrameInflatesWithinItsBound();

private:
    QTemporaryDir home;
};

void CraftedTagsTest::initTestCase() {
    QVERIFY(home.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
}

void CraftedTagsTest::compressedFrameInflatesWithinItsBound() {
    // A title frame flagged compressed (version 2.3: its inflated size, then zlib's stream) that
    // inflates to 950 MiB, in a file of about 1 MB; the artist after it is still read.
    constexpr unsigned long Claimed = 950ul << 20;
    const std::string frame =
        test::Id3v2Frame(3, "TIT2", test::SizeBytes(Claimed, 4, 8) + DeflatedZeros(Claimed), 0x0080);
    const std::string tag =
        test::Id3v2Tag(3, frame + test::Id3v2Frame(3, "TPE1", std::string("\0Artista", 8)));
    const std::string audio(64 * 1024, '\x55');
    constexpr int Files = 10;
    for (int i = 0; i < Files; ++i)
        test::WriteBytes(fs::path(home.path().toStdString()) / ("crafted-" + std::to_string(i) + ".mp3"),
                         tag + audio);
    const long before = PeakResidentMiB();

    test::Harness h;
    QVERIFY(h.exposed);
    auto* files = h.Find<ui::FileList>("File1");
    auto* status = h.Find<QLabel>("Label8");
    // Picked in a row, as when arrowing down the list, without waiting for any read.
    for (int i = 0; i < Files; ++i)
        QVERIFY(test::ClickFileOnly(files, QStringLiteral("crafted-%1.mp3").arg(i)));
    QVERIFY(test::WaitForDisk(files));
    const long peak = PeakResidentMiB();
    qInfo("peak resident size: %ld MiB before the window, %ld MiB after ten crafted files", before, peak);
    QVERIFY2(peak < 300, qPrintable(QStringLiteral("%1 MiB").arg(peak)));

    QCOMPARE(status->text(), QStringLiteral("No tag"));
    const QString notice = test::ShownTip(status->toolTip());
    QVERIFY2(notice.contains(QStringLiteral("Parte de la etiqueta ID3v2.3 no se ha podido leer")),
             qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("Al programa no le pasa nada")), qPrintable(notice));
}

QTEST_MAIN(CraftedTagsTest)
#include "test_crafted_tags.moc"
