#include "tag/genres.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

class GenresTest : public QObject {
    Q_OBJECT
private slots:
    void sortedOrderIsTheListsOrder();
    void codeForListIndex_data();
    void codeForListIndex();
    void positionForCode_data();
    void positionForCode();
    void documentedTableIsTheCatalogue();
};

void GenresTest::sortedOrderIsTheListsOrder() {
    const std::vector<std::u16string> expected = {
        u"Alternative", u"Ambient",     u"Blues",      u"Classic Rock", u"Classical", u"Country",
        u"Dance",       u"Death Metal", u"Disco",      u"Euro -Techno", u"Funk",      u"Fusion",
        u"Grunge",      u"Hip -Hop",    u"Industrial", u"Instrumental", u"Jazz",      u"Jazz Funk",
        u"Metal",       u"New Age",     u"Oldies",     u"Other",        u"Pop",       u"Pranks",
        u"R&b",         u"Rap",         u"Reggae",     u"Rock",         u"Ska",       u"Soundtrack",
        u"Techno",      u"Trance",      u"Trip -Hop",  u"Vocal",
    };
    QCOMPARE(tag::SortedGenreNames(tag::BuiltInGenreNames()), expected);
    QCOMPARE(tag::BuiltInGenreNames().front(), u"Blues");
    QCOMPARE(tag::BuiltInGenreNames()[20], u"Alternative");
    QCOMPARE(tag::BuiltInGenreNames().back(), u"Instrumental");
}

void GenresTest::codeForListIndex_data() {
    QTest::addColumn<int>("listIndex");
    QTest::addColumn<int>("code");
    QTest::newRow("nothing selected") << -1 << 0;
    QTest::newRow("Alternative") << 0 << 1;
    QTest::newRow("Blues") << 2 << 3;
    QTest::newRow("Trance") << 31 << 32;
    QTest::newRow("Vocal") << 33 << 34;
}

void GenresTest::codeForListIndex() {
    QFETCH(int, listIndex);
    QFETCH(int, code);
    QCOMPARE(int(tag::GenreCodeFor(listIndex)), code);
}

void GenresTest::positionForCode_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("position");
    QTest::newRow("no genre") << 0 << -1;
    QTest::newRow("Blues") << 3 << 2;
    QTest::newRow("blank byte is Trance") << 32 << 31;
    QTest::newRow("Vocal") << 34 << 33;
    QTest::newRow("beyond the list") << 35 << 34;
    QTest::newRow("ID3v1 no genre") << 255 << 254;
}

void GenresTest::positionForCode() {
    QFETCH(int, code);
    QFETCH(int, position);
    QCOMPARE(tag::GenrePositionFor(code), position);
    if (code >= 1 && code <= tag::GenreCount)
        QCOMPARE(int(tag::GenreCodeFor(position)), code);
}

// docs/generos.md lists, code by code, the name this program shows; it must say what the catalogue does.
void GenresTest::documentedTableIsTheCatalogue() {
    QFile table(QStringLiteral(MP3_DOCS_DIR "/generos.md"));
    QVERIFY2(table.open(QIODevice::ReadOnly), qPrintable(table.fileName()));
    const QString text = QString::fromUtf8(table.readAll());
    static const QRegularExpression Row(QStringLiteral("^\\| (\\d+) \\| ([^|]+) \\|"),
                                        QRegularExpression::MultilineOption);
    const std::vector<std::u16string> sorted = tag::SortedGenreNames(tag::BuiltInGenreNames());
    int code = 0;
    for (auto rows = Row.globalMatch(text); rows.hasNext();) {
        const QRegularExpressionMatch row = rows.next();
        const QString shown = row.captured(2).trimmed();
        if (row.captured(1).toInt() > tag::GenreCount) { // a code no name of the list has
            QVERIFY2(shown.startsWith(QStringLiteral("ninguno")), qPrintable(row.captured(0)));
            continue;
        }
        QCOMPARE(row.captured(1).toInt(), code);
        const int position = tag::GenrePositionFor(code);
        QCOMPARE(shown,
                 position < 0 ? QStringLiteral("ninguno") : QString::fromStdU16String(sorted[position]));
        ++code;
    }
    QCOMPARE(code, tag::GenreCount + 1);
}

QTEST_APPLESS_MAIN(GenresTest)
#include "test_genres.moc"
