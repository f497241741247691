#include "ui/about_box.h"
#include "ui/fonts.h"
#include "ui_test_support.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

using test::Harness;

namespace {

// The face that renders `family`: the family itself where a user has it, else its stand-in.
QString RenderingFamily(const QString& family, const QString& standIn) {
    return QFontDatabase::hasFamily(family) ? family : standIn;
}

QString TitleFamily() {
    return RenderingFamily(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
}
QString LayoutFamily() {
    return RenderingFamily(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

} // namespace

class FontsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void standIns_data();
    void standIns();
    void windowCaptions_data();
    void windowCaptions();
    void aboutCaption();
    void shrinkIsTheLastResort();

private:
    static void checkCaption(const QLabel* label, qreal points, const QString& family);
    QTemporaryDir home_;
};

void FontsTest::initTestCase() {
    QVERIFY(home_.isValid());
    qputenv("HOME", QFile::encodeName(home_.path()));
    // Both stand-ins are dependencies of the program (scripts/install-deps).
    QVERIFY2(QFontDatabase::hasFamily(QStringLiteral("Comic Neue")), "fonts-comic-neue is not installed");
    QVERIFY2(QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")),
             "fonts-liberation2 is not installed");
}

void FontsTest::standIns_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("standIn");
    QTest::addColumn<bool>("inserted");
    QTest::newRow("missing family, installed stand-in") << "Dorsk Missing Family"
                                                        << "Comic Neue" << true;
    QTest::newRow("installed family keeps its own face") << "Liberation Sans"
                                                         << "Comic Neue" << false;
    QTest::newRow("stand-in missing too") << "Dorsk Missing Family 2"
                                          << "Dorsk Missing Stand-In" << false;
}

void FontsTest::standIns() {
    QFETCH(QString, family);
    QFETCH(QString, standIn);
    QFETCH(bool, inserted);
    QCOMPARE(ui::InsertFontStandIn(family, standIn), inserted);
    QCOMPARE(QFont::substitutes(family).contains(standIn, Qt::CaseInsensitive), inserted);
    const QString rendered = QFontInfo(QFont(family)).family();
    if (inserted)
        QCOMPARE(rendered, standIn);
    else
        QVERIFY(rendered != standIn);
}

void FontsTest::windowCaptions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("title");
    QTest::newRow("Label9") << "Label9" << 15.75 << true;
    for (const char* name : {"Label7", "Label88", "Label8", "Label1", "Label2", "Label3", "Label4", "Label5",
                             "Label6", "lbTotalTime", "lbElapsedTime"})
        QTest::newRow(name) << name << 8.25 << false;
}

// Each caption at the size the layout gives it, none shrunk, inside its label, in the face made to
// stand in for the named one: the title in the look-alike of Comic Sans MS, not a script face.
void FontsTest::windowCaptions() {
    QFETCH(QString, name);
    QFETCH(qreal, points);
    QFETCH(bool, title);
    Harness h;
    auto* label = h.find<QLabel>(qPrintable(name));
    QVERIFY(label);
    if (name.startsWith(QLatin1String("lb")))
        label->setText(QStringLiteral("88:88")); // the widest time the clock shows
    checkCaption(label, points, title ? TitleFamily() : LayoutFamily());
}

void FontsTest::aboutCaption() {
    frmAcerca about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    checkCaption(about.findChild<QLabel*>(QStringLiteral("Label1")), 8.25, LayoutFamily());
}

// Where the system's fallback is wider than the font the layout was drawn for, the caption gets
// smaller until it fits; a caption that fits keeps its size.
void FontsTest::shrinkIsTheLastResort() {
    QLabel label(QStringLiteral("Tiempo &Transcurrido:"));
    label.setFont(ui::LayoutFont());
    const int needed = QFontMetrics(label.font()).horizontalAdvance(QStringLiteral("Tiempo Transcurrido:"));
    label.resize(needed, 17);
    ui::ShrinkFontToFit(&label);
    QCOMPARE(label.font().pointSizeF(), 8.25);
    label.resize(needed * 4 / 5, 17);
    ui::ShrinkFontToFit(&label);
    QVERIFY(label.font().pointSizeF() < 8.25);
    QVERIFY(QFontMetrics(label.font()).horizontalAdvance(QStringLiteral("Tiempo Transcurrido:")) <=
            label.width());
}

void FontsTest::checkCaption(const QLabel* label, qreal points, const QString& family) {
    QVERIFY(label);
    QCOMPARE(label->font().pointSizeF(), points);
    const QFontInfo rendered(label->font());
    QCOMPARE(rendered.family(), family);
    QCOMPARE(rendered.pointSizeF(), points);
    const QRect room = label->contentsRect();
    const QRect needed =
        QFontMetrics(label->font())
            .boundingRect(room, int(label->alignment()) | Qt::TextShowMnemonic, label->text());
    QVERIFY2(needed.width() <= room.width(), qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                                            .arg(label->text())
                                                            .arg(needed.width())
                                                            .arg(room.width())));
    QVERIFY2(needed.height() <= room.height(), qPrintable(label->text()));
}

QTEST_MAIN(FontsTest)
#include "test_fonts.moc"
