#include "playback/media_player_component.h"
#include "playback/playback_failure.h"
#include "tests/support/panel_wiring.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const fs::path Fixtures = MP3_FIXTURE_DIR;
const fs::path ThreeSeconds = Fixtures / "tone-3s.mp3";
const fs::path TwoMinutesFive = Fixtures / "tone-2m05.6s.mp3";
const fs::path NotAudio = fs::path(MP3_TEST_DATA_DIR) / "not-audio.mp3";

constexpr int Patience = 15000; // ms; the back end may be slow to start on a loaded machine

// The component with its failure box replaced by a record of the texts it would show.
struct Fixture {
    QStringList failures;
    playback::MediaPlayerComponent MediaPlayer1{nullptr, [this](QWidget*, const QString& text) {
                                                    failures << text;
                                                }};
    QSignalSpy states{&MediaPlayer1, &playback::PlayerComponent::OpenStateChanged};

    int LastState() const { return states.isEmpty() ? -1 : states.last().at(1).toInt(); }
    QToolButton* PlayPause() const {
        return MediaPlayer1.findChild<QToolButton*>(QStringLiteral("PlayPause"));
    }
};

} // namespace

class MediaPlayerComponentTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void layoutAndClosedControls();
    void opensWithTheDurationKnown_data();
    void opensWithTheDurationKnown();
    void spaceTogglesPlayAndPause();
    void seekBarClickSeeks();
    void closeReportsClosed();
    void unplayableFileReturnsToClosed_data();
    void unplayableFileReturnsToClosed();
    void nameThatIsNotUtf8Opens();
    void failureBoxIsCriticalWithOneAceptar();
    void panelShowsTheTotalOfTheRealFile();
};

void MediaPlayerComponentTest::initTestCase() {
    QVERIFY2(fs::exists(ThreeSeconds), "fixtures are built with the test");
    QVERIFY(fs::exists(TwoMinutesFive));
}

void MediaPlayerComponentTest::layoutAndClosedControls() {
    Fixture f;
    QCOMPARE(f.MediaPlayer1.objectName(), QStringLiteral("MediaPlayer1"));
    QCOMPARE(f.MediaPlayer1.size(), QSize(329, 41));
    for (const char* name : {"PlayPause", "Stop", "Seek", "Volume", "Mute"}) {
        auto* control = f.MediaPlayer1.findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(control != nullptr, name);
        QVERIFY2(!control->isEnabled(), name);
        QVERIFY2(!control->toolTip().isEmpty(), name);
    }
    QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);
}

void MediaPlayerComponentTest::opensWithTheDurationKnown_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("tolerance");
    // A file with a frame index has its length at load; the other is estimated while playing.
    QTest::newRow("known at load") << QString::fromStdString(ThreeSeconds.string()) << 3.0 << 0.1;
    QTest::newRow("estimated by a probe") << QString::fromStdString(TwoMinutesFive.string()) << 125.6 << 0.4;
}

void MediaPlayerComponentTest::opensWithTheDurationKnown() {
    QFETCH(QString, path);
    QFETCH(double, duration);
    QFETCH(double, tolerance);
    Fixture f;
    QList<double> durationsAtNotification;
    connect(&f.MediaPlayer1, &playback::PlayerComponent::OpenStateChanged, this,
            [&] { durationsAtNotification << f.MediaPlayer1.DurationSeconds(); });

    f.MediaPlayer1.SetFileName(path.toStdString());
    f.MediaPlayer1.SetAutoStart(false);
    QCOMPARE(f.states.size(), 1);
    QCOMPARE(f.states.first(), (QList<QVariant>{0, int(playback::Opening)}));
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::Open), Patience);
    QCOMPARE(f.states.size(), 2);
    QCOMPARE(f.states.last().at(0).toInt(), int(playback::Opening));

    QVERIFY2(qAbs(durationsAtNotification.last() - duration) < tolerance,
             qPrintable(QString::number(durationsAtNotification.last())));
    // Waits at the start for Play, the probe's playing undone.
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);
    QCOMPARE(f.PlayPause()->toolTip(), QStringLiteral("Reproducir"));
    QVERIFY(f.PlayPause()->isEnabled());
    QVERIFY(!f.MediaPlayer1.findChild<QToolButton*>(QStringLiteral("Mute"))->isChecked());
    QVERIFY(f.failures.isEmpty());

    QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.3, Patience);
    QVERIFY(f.MediaPlayer1.PositionSeconds() < 2.5);
}

void MediaPlayerComponentTest::spaceTogglesPlayAndPause() {
    Fixture f;
    f.MediaPlayer1.SetFileName(ThreeSeconds);
    f.MediaPlayer1.SetAutoStart(false);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::Open), Patience);

    QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f.PlayPause()->toolTip(), QStringLiteral("Pausar"), Patience);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.3, Patience);

    f.MediaPlayer1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.MediaPlayer1));
    f.MediaPlayer1.activateWindow();
    f.MediaPlayer1.findChild<QSlider*>(QStringLiteral("Volume"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(f.PlayPause()->toolTip(), QStringLiteral("Reproducir"), Patience);
    const double paused = f.MediaPlayer1.PositionSeconds();
    QVERIFY(paused > 0.3 && paused < 3.0);
    QCOMPARE(f.LastState(), int(playback::Open));
}

void MediaPlayerComponentTest::seekBarClickSeeks() {
    Fixture f;
    f.MediaPlayer1.SetFileName(ThreeSeconds);
    f.MediaPlayer1.SetAutoStart(false);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::Open), Patience);
    f.MediaPlayer1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.MediaPlayer1));

    auto* seek = f.MediaPlayer1.findChild<QSlider*>(QStringLiteral("Seek"));
    QTest::mouseClick(seek, Qt::LeftButton, {}, QPoint(seek->width() * 3 / 4, seek->height() / 2));
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 1.5, Patience);
    QVERIFY(f.MediaPlayer1.PositionSeconds() < 2.9);
}

void MediaPlayerComponentTest::closeReportsClosed() {
    Fixture f;
    f.MediaPlayer1.SetFileName(ThreeSeconds);
    f.MediaPlayer1.SetAutoStart(true); // plays as soon as it is open
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::Open), Patience);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.1, Patience);

    f.MediaPlayer1.SetFileName({});
    QCOMPARE(f.states.last(), (QList<QVariant>{int(playback::Open), 0}));
    QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);
    QVERIFY(!f.PlayPause()->isEnabled());

    // Closing what is already closed is no change and raises nothing.
    const auto raised = f.states.size();
    f.MediaPlayer1.SetFileName({});
    QCOMPARE(f.states.size(), raised);
    QVERIFY(f.failures.isEmpty());
}

void MediaPlayerComponentTest::unplayableFileReturnsToClosed_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("not audio") << QString::fromStdString(NotAudio.string());
    QTest::newRow("missing") << QString::fromStdString((Fixtures / "no-such-file.mp3").string());
    QTest::newRow("folder") << QString::fromStdString(Fixtures.string());
}

void MediaPlayerComponentTest::unplayableFileReturnsToClosed() {
    QFETCH(QString, path);
    Fixture f;
    f.MediaPlayer1.SetFileName(path.toStdString());
    f.MediaPlayer1.SetAutoStart(false);
    QTRY_COMPARE_WITH_TIMEOUT(f.failures.size(), 1, Patience);
    QCOMPARE(f.LastState(), 0);
    QVERIFY(f.states.size() >= 2);
    QVERIFY2(f.failures.first().contains(path), qPrintable(f.failures.first()));
    QVERIFY(f.failures.first().startsWith(QStringLiteral("No se puede reproducir el archivo")));
    QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);

    // The component goes on: the next good file opens.
    f.MediaPlayer1.SetFileName(ThreeSeconds);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::Open), Patience);
    QCOMPARE(f.failures.size(), 1);
}

void MediaPlayerComponentTest::nameThatIsNotUtf8Opens() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path oddName = fs::path(dir.path().toStdString()) / "can\xe7i\xf3n #1 %20.mp3";
    fs::copy_file(ThreeSeconds, oddName);

    Fixture f;
    f.MediaPlayer1.SetFileName(oddName);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::Open), Patience);
    QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 3.0) < 0.1);
    QVERIFY(f.failures.isEmpty());
    f.MediaPlayer1.SetFileName({});
    fs::remove(oddName); // QTemporaryDir cannot remove a name it cannot spell
}

void MediaPlayerComponentTest::failureBoxIsCriticalWithOneAceptar() {
    QString shown = QStringLiteral("no modal window");
    QString title, text, button;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttons = 0;
    // Waits for the box, then only records and closes it: a failed check in here would leave the box
    // open and the test hung.
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        answer.stop();
        shown = QString::fromLatin1(modal->metaObject()->className());
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            modal->close();
            return;
        }
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->buttons().size();
        if (QAbstractButton* first = box->buttons().value(0)) {
            button = first->text();
            first->click();
        } else {
            box->done(0);
        }
    });
    answer.start();
    const fs::path path = NotAudio;
    playback::ShowFailureBox(nullptr, playback::FailureText(path, playback::FailureReason::NotPlayable));
    QCOMPARE(shown, QStringLiteral("QMessageBox"));
    QCOMPARE(title, QStringLiteral("Reproductor MP3"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
    QCOMPARE(button, QStringLiteral("Aceptar"));
    QVERIFY(text.contains(QString::fromStdString(path.string())));
    QVERIFY(text.contains(QStringLiteral("no es un MP3 válido")));
}

void MediaPlayerComponentTest::panelShowsTheTotalOfTheRealFile() {
    QStringList failures;
    test::PanelRig<playback::MediaPlayerComponent> f(
        nullptr, [&failures](QWidget*, const QString& text) { failures << text; });
    f.CurrentPath = TwoMinutesFive;
    f.Timer1.start(60);

    QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
    QVERIFY(f.PlayerOpen); // "opening" already counts as open
    QTRY_COMPARE_WITH_TIMEOUT(f.lbTotalTime.text(), QStringLiteral("02:06"), Patience);
    QTRY_COMPARE(f.lbElapsedTime.text(), QStringLiteral("00:00"));
    QCOMPARE(f.CmdOpen.text(), QStringLiteral("Close"));

    QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
    QCOMPARE(f.CmdOpen.text(), QStringLiteral("Open"));
    QVERIFY(!f.PlayerOpen);
    QCOMPARE(f.lbTotalTime.text(), QStringLiteral("00:00"));
    QVERIFY(failures.isEmpty());
}

QTEST_MAIN(MediaPlayerComponentTest)
#include "test_media_player_component.moc"
