// The position the window reads between two readings of the sink: run on from the last reading,
// at most 250 ms, never past the length.
#include "player/gstreamer/playback_clock.h"

#include <QTest>

#include <chrono>

// Qt Test calls positionAt once for each row that positionAt_data adds, and each call fills a
// fresh clock, so no row depends on another.
class PlaybackClockTest : public QObject {
    Q_OBJECT
private slots:
    void positionAt_data();
    void positionAt();
};

void PlaybackClockTest::positionAt_data() {
    QTest::addColumn<bool>("running");
    QTest::addColumn<qint64>("anchor");        // ms, the last reading
    QTest::addColumn<qint64>("duration");      // ms, 0 while unknown
    QTest::addColumn<qint64>("sinceAnchorUs"); // how long after the reading it is asked
    QTest::addColumn<qint64>("expected");      // ms

    // 200 ms lies under the 250 ms limit, so only the running flag can hold the answer at 1000.
    QTest::newRow("paused: stays at the reading")
        << false << qint64(1000) << qint64(3000) << qint64(200'000) << qint64(1000);
    QTest::newRow("at the reading") << true << qint64(1000) << qint64(3000) << qint64(0) << qint64(1000);
    // A negative age counts as zero: without that, 5 ms before the reading would give 995.
    QTest::newRow("asked before the reading")
        << true << qint64(1000) << qint64(3000) << qint64(-5'000) << qint64(1000);
    // Whole milliseconds only, cut off and not rounded: 999 µs adds 0, where rounding would give
    // 1001.
    QTest::newRow("under a millisecond")
        << true << qint64(1000) << qint64(3000) << qint64(999) << qint64(1000);
    QTest::newRow("runs on with the clock")
        << true << qint64(1000) << qint64(3000) << qint64(40'000) << qint64(1040);
    QTest::newRow("runs on 250 ms at most")
        << true << qint64(1000) << qint64(3000) << qint64(250'000) << qint64(1250);
    QTest::newRow("a stalled sink stops")
        << true << qint64(1000) << qint64(3000) << qint64(5'000'000) << qint64(1250);
    // 2900 + 200 is 3100, within the 250 ms limit but past the length, so the length decides.
    QTest::newRow("never past the length")
        << true << qint64(2900) << qint64(3000) << qint64(200'000) << qint64(3000);
    // A length of 0 must not act as a bound, or the answer would drop to 0.
    QTest::newRow("unknown length: no bound")
        << true << qint64(2900) << qint64(0) << qint64(200'000) << qint64(3100);
}

void PlaybackClockTest::positionAt() {
    QFETCH(bool, running);
    QFETCH(qint64, anchor);
    QFETCH(qint64, duration);
    QFETCH(qint64, sinceAnchorUs);
    QFETCH(qint64, expected);
    player::PlaybackClock clock;
    clock.running = running;
    clock.anchorPosition = anchor;
    clock.duration = duration;
    // The moment asked about is counted from this same anchor, so the time the test itself takes
    // never enters the result.
    clock.anchorTime = std::chrono::steady_clock::now();
    QCOMPARE(clock.PositionAt(clock.anchorTime + std::chrono::microseconds(sinceAnchorUs)), expected);
}

QTEST_GUILESS_MAIN(PlaybackClockTest)
#include "test_playback_clock.moc"
