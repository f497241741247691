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

// What is wrong with `label`'s caption against the layout: its size, its face, or room it lacks;
// empty when nothing is.
QString CaptionProblem(const QLabel& label, qreal points, const QString& family) {
    if (!qFuzzyCompare(label.font().pointSizeF(), points))
        return QStringLiteral("%1 is set at %2 pt, not %3")
            .arg(label.text())
            .arg(label.font().pointSizeF())
            .arg(points);
    const QFontInfo rendered(label.font());
    if (rendered.family() != family)
        return QStringLiteral("%1 renders in %2, not %3").arg(label.text(), rendered.family(), family);
    if (!qFuzzyCompare(rendered.pointSizeF(), points))
        return QStringLiteral("%1 renders at %2 pt, not %3")
            .arg(label.text())
            .arg(rendered.pointSizeF())
            .arg(points);
    const QRect room = label.contentsRect();
    const QRect needed = QFontMetrics(label.font())
                             .boundingRect(room, int(label.alignment()) | Qt::TextShowMnemonic, label.text());
    if (needed.width() > room.width() || needed.height() > room.height())
        return QStringLiteral("%1 needs %2x%3 px, has %4x%5")
            .arg(label.text())
            .arg(needed.width())
            .arg(needed.height())
            .arg(room.width())
            .arg(room.height());
    return {};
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
    QTemporaryDir home;
};

void FontsTest::initTestCase() {
    QVERIFY(home.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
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
    QVERIFY(h.exposed);
    auto* label = h.Find<QLabel>(qPrintable(name));
    QVERIFY(label);
    if (name.startsWith(QLatin1String("lb")))
        label->setText(QStringLiteral("88:88")); // the widest time the clock shows
    const QString problem = CaptionProblem(*label, points, title ? TitleFamily() : LayoutFamily());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void FontsTest::aboutCaption() {
    frmAcerca about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const auto* label = about.findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(label);
    const QString problem = CaptionProblem(*label, 8.25, LayoutFamily());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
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

QTEST_MAIN(FontsTest)
#include "test_fonts.moc"
