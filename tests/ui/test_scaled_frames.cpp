#include "ui_test_support.h"

#include <QImage>

#include <cmath>

using test::Harness;

namespace {

// The darkest grey of `count` device pixels from (x, y) on, a step of (dx, dy) each.
int Darkest(const QImage& image, int x, int y, int dx, int dy, int count) {
    int darkest = 255;
    for (int i = 0; i < count; ++i, x += dx, y += dy)
        if (image.rect().contains(x, y))
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

} // namespace

// Every list and box keeps its whole frame at the scale this program runs at (CTest runs it at 1x,
// 1.5x and 2x): the line seen across its top edge is there across its bottom edge, and the one at
// its left edge at its right edge, in the window as it is drawn.
class ScaledFramesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void wholeFrame_data();
    void wholeFrame();

private:
    QTemporaryDir home;
};

void ScaledFramesTest::initTestCase() {
    QVERIFY(home.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
    test::WriteBytes((home.path() + "/uno.mp3").toStdString(), test::Trailer("Uno", "", "", "", "", 3));
}

void ScaledFramesTest::wholeFrame_data() {
    QTest::addColumn<QString>("control");
    for (const char* name : {"Drive1", "Dir1", "File1", "txtTitle", "txtArtist", "txtAlbum", "txtYear",
                             "txtComment", "Combo1", "txtGenreCode"})
        QTest::newRow(name) << name;
}

void ScaledFramesTest::wholeFrame() {
    QFETCH(QString, control);
    Harness h;
    QVERIFY(h.exposed);
    QWidget* widget = h.Find<QWidget>(qPrintable(control));
    QVERIFY(widget);
    const QImage window = h.window->grab().toImage();
    const qreal ratio = window.devicePixelRatio();
    QCOMPARE(ratio, h.window->devicePixelRatio());

    // The control's device pixels, and how many of them one logical pixel at each edge can touch.
    const QRectF logical(widget->mapTo(h.window.get(), QPoint()), widget->size());
    const int left = int(std::floor(logical.left() * ratio));
    const int top = int(std::floor(logical.top() * ratio));
    const int right = int(std::ceil((logical.left() + logical.width()) * ratio)) - 1;
    const int bottom = int(std::ceil((logical.top() + logical.height()) * ratio)) - 1;
    const int band = int(std::ceil(ratio)) + 1;
    const int middleX = (left + right) / 2;
    const int middleY = (top + bottom) / 2;

    const int topLine = Darkest(window, middleX, top, 0, 1, band);
    const int bottomLine = Darkest(window, middleX, bottom, 0, -1, band);
    const int leftLine = Darkest(window, left, middleY, 1, 0, band);
    const int rightLine = Darkest(window, right, middleY, -1, 0, band);
    const int background = qGray(window.pixel(middleX, std::max(0, top - band - 1)));
    const QString seen = QStringLiteral("at %1x: top %2, bottom %3, left %4, right %5, window %6")
                             .arg(ratio)
                             .arg(topLine)
                             .arg(bottomLine)
                             .arg(leftLine)
                             .arg(rightLine)
                             .arg(background);
    QVERIFY2(topLine < background - 20, qPrintable(seen)); // the control has a frame to look for
    QVERIFY2(bottomLine <= topLine + 20, qPrintable(seen));
    QVERIFY2(rightLine <= leftLine + 20, qPrintable(seen));
}

QTEST_MAIN(ScaledFramesTest)
#include "test_scaled_frames.moc"
