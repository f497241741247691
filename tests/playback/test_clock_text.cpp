#include "player/clock_text.h"

#include <QTest>

#include <limits>

class ClockTextTest : public QObject {
    Q_OBJECT
private slots:
    void clockText_data();
    void clockText();
    void elapsedRule_data();
    void elapsedRule();
};

void ClockTextTest::clockText_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("secs");

    QTest::newRow("zero") << 0.0 << "00:00" << 0 << 0;
    QTest::newRow("five") << 5.0 << "00:05" << 0 << 5;
    QTest::newRow("59.4") << 59.4 << "00:59" << 0 << 59;
    QTest::newRow("89.6") << 89.6 << "01:30" << 1 << 30;
    QTest::newRow("125.6") << 125.6 << "02:06" << 2 << 6;
    QTest::newRow("minutes keep all digits") << 7265.0 << "121:05" << 121 << 5;
    QTest::newRow("largest 16-bit product") << 32819.4 << "546:59" << 546 << 59;

    // Halves go to the even neighbour, in the minutes and in the seconds.
    QTest::newRow("half 0.5") << 0.5 << "00:00" << 0 << 0;
    QTest::newRow("half 1.5") << 1.5 << "00:02" << 0 << 2;
    QTest::newRow("half 2.5") << 2.5 << "00:02" << 0 << 2;
    QTest::newRow("half 58.5") << 58.5 << "00:58" << 0 << 58;
    QTest::newRow("half 59.5") << 59.5 << "01:00" << 1 << 0;
    QTest::newRow("half 119.5") << 119.5 << "02:00" << 2 << 0;
    QTest::newRow("half 178.5") << 178.5 << "02:58" << 2 << 58;
    QTest::newRow("just under a minute") << 59.6 << "01:00" << 1 << 0;

    // Past 546 minutes the product is formed wide: nothing wraps.
    QTest::newRow("547 minutes") << 32820.0 << "547:00" << 547 << 0;
    QTest::newRow("600 minutes") << 36000.0 << "600:00" << 600 << 0;
    QTest::newRow("9999:59") << 599999.4 << "9999:59" << 9999 << 59;
    QTest::newRow("9999:59.5 rounds up") << 599999.5 << "10000:00" << 10000 << 0;

    QTest::newRow("negative") << -65.0 << "-01:-05" << -1 << -5;
    QTest::newRow("beyond 16-bit minutes is clamped") << 1e12 << "32767:59" << 32767 << 59;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "00:00" << 0 << 0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "00:00" << 0 << 0;
}

void ClockTextTest::clockText() {
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QFETCH(int, minutes);
    QFETCH(int, secs);

    const player::ClockReading reading = player::ClockText(seconds);
    QCOMPARE(QString::fromStdString(reading.Text), text);
    QCOMPARE(reading.Minutes, minutes);
    QCOMPARE(reading.Seconds, secs);
}

void ClockTextTest::elapsedRule_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << "00:00";
    QTest::newRow("0.4") << 0.4 << "00:00";
    QTest::newRow("0.6") << 0.6 << "00:01";
    QTest::newRow("negative") << -0.4 << "00:00";
    QTest::newRow("negative minute") << -65.0 << "00:00";
    QTest::newRow("one minute") << 60.0 << "01:00";
    QTest::newRow("125.6") << 125.6 << "02:06";
}

void ClockTextTest::elapsedRule() {
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(player::ElapsedClockText(player::ClockText(seconds))), text);
}

QTEST_APPLESS_MAIN(ClockTextTest)
#include "test_clock_text.moc"
