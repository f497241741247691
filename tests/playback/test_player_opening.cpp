// Which file the player component has open, against a back end that plays nothing and reports
// only what the test raises: a close, the latest file given, the events of an earlier open, the
// files refused before the back end and those it gives up, the failure box.
#include "player/playback_failure.h"
#include "tests/support/failure_text.h"
#include "tests/support/fake_back_end_player.h"
#include "tests/support/panel_wiring.h"

#include <QFile>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using player::FailureReason;
using player::OpenState;
using player::PlayState;
using test::OpenCall;
using test::Settle;

namespace {

const fs::path Fixtures = MP3_FIXTURE_DIR;
const fs::path ThreeSeconds = Fixtures / "tone-3s.mp3";
const fs::path TwoMinutesFive = Fixtures / "tone-2m05.6s.mp3";
const fs::path VbrNinety = Fixtures / "vbr-90s-no-header.mp3";
const fs::path NotAudio = fs::path(MP3_TEST_DATA_DIR) / "not-audio.mp3";

using Fixture = test::FakeBackEndPlayer;

} // namespace

class PlayerOpeningTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void closeReportsClosed();
    void closeDuringPreroll();
    void latestFileGivenWins();
    void eventOfAnEarlierOpenIsIgnored_data();
    void eventOfAnEarlierOpenIsIgnored();
    void backEndFailureReturnsToClosed_data();
    void backEndFailureReturnsToClosed();
    void fileRefusedBeforeTheBackEnd_data();
    void fileRefusedBeforeTheBackEnd();
    void missingOrBrokenModuleFails_data();
    void missingOrBrokenModuleFails();
    void nameThatIsNotUtf8Opens();
    void failureBoxOffersOpenAgain_data();
    void failureBoxOffersOpenAgain();
    void backEndGoesWithTheComponent();
};

void PlayerOpeningTest::initTestCase() {
    QVERIFY2(fs::exists(ThreeSeconds), "fixtures are built with the test");
    QVERIFY2(test::LoadedFakeBackEndModule() != nullptr, qPrintable(test::FakeBackEndPath()));
}

void PlayerOpeningTest::closeReportsClosed() {
    Fixture f;
    f.Open(ThreeSeconds, true);
    f.BackEnd().position = 150;
    f.Playing(true);

    f.MediaPlayer1.SetFileName({});
    QCOMPARE(f.BackEnd().calls.last(), QStringLiteral("Close"));
    QCOMPARE(f.BackEnd().Descriptor(), -1);
    QCOMPARE(f.states.last(), (QList<QVariant>{int(OpenState::Open), 0}));
    QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Stopped);
    QVERIFY(f.MediaPlayer1.OpenFileName().empty());
    QVERIFY(!f.PlayPause()->isEnabled());
    QCOMPARE(f.PlayPause()->toolTip(), QStringLiteral("Reproducir"));
    QCOMPARE(f.SeekBar()->value(), 0);

    // Closing what is already closed is no change and raises nothing.
    const auto raised = f.states.size();
    const auto calls = f.BackEnd().calls.size();
    f.MediaPlayer1.SetFileName({});
    QCOMPARE(f.states.size(), raised);
    QCOMPARE(f.BackEnd().calls.size(), calls + 1); // another Close, harmless
    QVERIFY(f.failures.isEmpty());
}

// Closed before it has reached the back end, the file reports nothing more and the next one opens.
void PlayerOpeningTest::closeDuringPreroll() {
    Fixture f;
    for (int attempt = 0; attempt < 20; ++attempt) {
        f.MediaPlayer1.SetFileName(ThreeSeconds);
        f.MediaPlayer1.SetFileName({});
    }
    QCOMPARE(f.states.size(), 40);
    Settle();
    QCOMPARE(f.states.size(), 40);
    QCOMPARE(f.LastState(), 0);
    QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);

    // A file whose opening finished before SetFileName returned reached the back end, and was closed
    // there by the close that followed.
    f.Open(TwoMinutesFive);
    const QStringList& calls = f.BackEnd().calls;
    QCOMPARE(calls.filter(QStringLiteral("Open:")).last(), OpenCall(TwoMinutesFive));
    for (qsizetype call = 0; call + 1 < calls.size(); ++call) {
        if (calls[call].startsWith(QLatin1String("Open:")) && calls[call] != OpenCall(TwoMinutesFive)) {
            // A length its header gives may be handed on with it; then it is closed.
            qsizetype next = call + 1;
            while (next + 1 < calls.size() && calls[next].startsWith(QLatin1String("SetDuration:")))
                ++next;
            QCOMPARE(calls[next], QStringLiteral("Close"));
        }
    }
    QCOMPARE(f.LastState(), int(OpenState::Open));
    QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 125.6) < 0.4);
    QVERIFY(f.failures.isEmpty());
}

// Files given in quick succession: the last one given is the one open, whatever order their
// opening off the window's thread finishes in (one whose opening finished before SetFileName
// returned reached the back end, and the next Open replaced it).
void PlayerOpeningTest::latestFileGivenWins() {
    Fixture f;
    f.MediaPlayer1.SetFileName(TwoMinutesFive);
    f.MediaPlayer1.SetFileName(VbrNinety);
    f.MediaPlayer1.SetFileName(ThreeSeconds);
    QCOMPARE(f.states.size(), 1); // opening all along
    Settle();
    const QStringList& calls = f.BackEnd().calls;
    QCOMPARE(calls.filter(QStringLiteral("Open:")).last(), OpenCall(ThreeSeconds, 100, false, true));
    // An Info header that fits the file: its length stands at once, and nothing is counted.
    const QStringList lengths = calls.mid(calls.lastIndexOf(OpenCall(ThreeSeconds, 100, false, true)))
                                    .filter(QStringLiteral("SetDuration"));
    QCOMPARE(lengths.size(), 1);
    f.Events().BackEnd_Opened(f.Ticket());
    Settle();
    QCOMPARE(calls.mid(calls.lastIndexOf(OpenCall(ThreeSeconds, 100, false, true)))
                 .filter(QStringLiteral("SetDuration")),
             lengths);
    QCOMPARE(f.MediaPlayer1.OpenFileName(), ThreeSeconds);
    QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 3.0) < 0.1);

    // A file given while one is open replaces it: the back end's Open does, without a Close.
    f.Give(TwoMinutesFive);
    QCOMPARE(f.states.last(), (QList<QVariant>{int(OpenState::Open), int(OpenState::Opening)}));
    QCOMPARE(f.BackEnd().Calls(QStringLiteral("Open")).last(), OpenCall(TwoMinutesFive));
    QVERIFY(!f.BackEnd().calls.contains(QStringLiteral("Close")));
    QVERIFY(f.MediaPlayer1.OpenFileName().empty());
}

void PlayerOpeningTest::eventOfAnEarlierOpenIsIgnored_data() {
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("afterClose"); // the earlier file was closed, not replaced
    for (const bool afterClose : {false, true}) {
        for (const char* event :
             {"Opened", "Failed", "PlayingChanged", "DurationChanged", "PositionChanged"}) {
            QTest::addRow("%s, %s", event, afterClose ? "after a close" : "after the next file")
                << QString::fromLatin1(event) << afterClose;
        }
    }
}

// The back end's report of a file given up comes after the next file was given, or after the
// close: it is not taken for the file open now.
void PlayerOpeningTest::eventOfAnEarlierOpenIsIgnored() {
    QFETCH(QString, event);
    QFETCH(bool, afterClose);
    Fixture f;
    QList<double> durationsAtOpen;
    connect(&f.MediaPlayer1, &player::PlayerComponent::OpenStateChanged, this, [&](int, int next) {
        if (next == int(OpenState::Open)) {
            durationsAtOpen << f.MediaPlayer1.DurationSeconds();
        }
    });
    f.Give(ThreeSeconds, true);
    const player::OpenTicket earlier = f.Ticket();
    if (afterClose) {
        f.MediaPlayer1.SetFileName({});
    } else {
        f.Give(TwoMinutesFive);
        QVERIFY(f.Ticket() != earlier);
        f.Events().BackEnd_Opened(f.Ticket());
    }
    const auto states = f.states.size();
    const auto calls = f.BackEnd().calls.size();
    const auto played = f.playStates.size();
    f.BackEnd().position = 2000;
    if (event == "Opened") {
        f.Events().BackEnd_Opened(earlier);
    } else if (event == "Failed") {
        f.Events().BackEnd_Failed(earlier, FailureReason::NotPlayable);
    } else if (event == "PlayingChanged") {
        f.Events().BackEnd_PlayingChanged(earlier, true);
    } else if (event == "DurationChanged") {
        f.Events().BackEnd_DurationChanged(earlier, 9000);
    } else {
        f.Events().BackEnd_PositionChanged(earlier, 2000);
    }
    QCoreApplication::processEvents(); // a failure box would come now
    QCOMPARE(f.states.size(), states);
    QCOMPARE(f.BackEnd().calls.size(), calls); // neither its auto-start nor a Close
    QCOMPARE(f.playStates.size(), played);
    QVERIFY(f.seeked.isEmpty());
    QVERIFY(f.durations.isEmpty());
    QVERIFY(f.failures.isEmpty());
    if (afterClose) {
        QCOMPARE(f.LastState(), 0);
        QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);
        QVERIFY(durationsAtOpen.isEmpty());
    } else {
        QCOMPARE(durationsAtOpen.size(), 1);
        QVERIFY2(qAbs(durationsAtOpen.first() - 125.6) < 0.4,
                 qPrintable(QString::number(durationsAtOpen.first())));
        QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 125.6) < 0.4);
        QCOMPARE(f.PlayPause()->toolTip(), QStringLiteral("Reproducir"));
        QCOMPARE(f.SeekBar()->value(), 0);
        QVERIFY(f.BackEnd().Calls(QStringLiteral("Play")).isEmpty());
    }
}

void PlayerOpeningTest::backEndFailureReturnsToClosed_data() {
    QTest::addColumn<FailureReason>("reason");
    QTest::addColumn<bool>("whileOpen"); // the back end gave the file up after it had opened it
    QTest::newRow("not an MP3") << FailureReason::NotPlayable << false;
    QTest::newRow("no sound in it") << FailureReason::NotAudio << false;
    QTest::newRow("no decoder") << FailureReason::NoDecoder << false;
    QTest::newRow("no sound output") << FailureReason::NoSoundOutput << false;
    QTest::newRow("damaged further on, while playing") << FailureReason::NotPlayable << true;
}

// Given up by the back end, the file is closed in it and the component is Closed before the box
// shows why; the next file opens.
void PlayerOpeningTest::backEndFailureReturnsToClosed() {
    QFETCH(FailureReason, reason);
    QFETCH(bool, whileOpen);
    Fixture f;
    QSignalSpy failed(&f.MediaPlayer1, &player::PlayerComponent::PlaybackFailed);
    f.Give(TwoMinutesFive);
    if (whileOpen) {
        f.Events().BackEnd_Opened(f.Ticket());
        f.Playing(true);
    }
    const int before = f.states.last().at(1).toInt();
    f.Events().BackEnd_Failed(f.Ticket(), reason);
    QCOMPARE(f.BackEnd().calls.last(), QStringLiteral("Close"));
    QCOMPARE(f.BackEnd().Descriptor(), -1);
    QCOMPARE(f.states.last(), (QList<QVariant>{before, 0}));
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Stopped);
    QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);
    QVERIFY(!f.PlayPause()->isEnabled());
    QVERIFY(f.failures.isEmpty()); // not inside the back end's report
    QVERIFY(failed.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(f.failures, QStringList{player::FailureText(TwoMinutesFive, reason)});
    QCOMPARE(failed.size(), 1);

    f.Open(ThreeSeconds);
    QCOMPARE(f.LastState(), int(OpenState::Open));
    QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 3.0) < 0.1);
    QCOMPARE(f.failures.size(), 1);
}

void PlayerOpeningTest::fileRefusedBeforeTheBackEnd_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("openBefore"); // a file was open when this one was given
    const QString notAFile = QStringLiteral("No es un archivo normal");
    QTest::newRow("missing") << "missing" << QStringLiteral("no existe") << false;
    QTest::newRow("dangling link") << "dangling" << QStringLiteral("no existe") << false;
    QTest::newRow("folder") << "folder" << QStringLiteral("Es una carpeta") << false;
    QTest::newRow("FIFO") << "fifo" << notAFile << false;
    QTest::newRow("link to /dev/zero") << "/dev/zero" << notAFile << false;
    QTest::newRow("link to /dev/null") << "/dev/null" << notAFile << false;
    QTest::newRow("socket") << "socket" << notAFile << false;
    QTest::newRow("missing, a file open") << "missing" << QStringLiteral("no existe") << true;
    QTest::newRow("FIFO, a file open") << "fifo" << notAFile << true;
}

// What is no regular file is refused before the back end sees it; the file open before is closed
// all the same, and the component goes on with the next good file.
void PlayerOpeningTest::fileRefusedBeforeTheBackEnd() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(bool, openBefore);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path path = fs::path(dir.path().toStdString()) / (kind == "folder" ? "folder.mp3" : "song.mp3");
    int socketDescriptor = -1;
    if (kind == "dangling") {
        fs::create_symlink(path.parent_path() / "gone.mp3", path);
    } else if (kind == "folder") {
        fs::create_directory(path);
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
    } else if (kind.startsWith('/')) {
        fs::create_symlink(kind.toStdString(), path);
    } else if (kind == "socket") {
        socketDescriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        QCOMPARE(::bind(socketDescriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }

    Fixture f;
    if (openBefore) {
        f.Open(ThreeSeconds, true);
        f.Playing(true);
    }
    const int made = test::LoadedFakeBackEndModule()->MadeCount();
    const qsizetype calls = openBefore ? f.BackEnd().calls.size() : 0;
    f.Give(path);
    if (socketDescriptor >= 0) {
        ::close(socketDescriptor);
    }
    QCOMPARE(test::LoadedFakeBackEndModule()->MadeCount(), made);
    if (openBefore) {
        QCOMPARE(f.BackEnd().calls.mid(calls), QStringList{QStringLiteral("Close")});
    }
    QCOMPARE(f.LastState(), 0);
    QVERIFY(f.states.size() >= 2);
    QCOMPARE(f.states.last(), (QList<QVariant>{int(OpenState::Opening), 0}));
    QCOMPARE(f.failures.size(), 1);
    const QString& text = f.failures.first();
    QVERIFY2(test::TellsWhyNotPlayed(text, path, reason), qPrintable(text));
    QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);

    // The component goes on: the next good file opens and plays.
    f.Open(ThreeSeconds);
    QCOMPARE(f.LastState(), int(OpenState::Open));
    QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    QCOMPARE(f.BackEnd().calls.last(), QStringLiteral("Play"));
    f.BackEnd().position = 250;
    f.Playing(true);
    QVERIFY(f.MediaPlayer1.PositionSeconds() > 0.2);
    QCOMPARE(f.failures.size(), 1);
}

void PlayerOpeningTest::missingOrBrokenModuleFails_data() {
    QTest::addColumn<bool>("broken");
    QTest::newRow("missing") << false;
    QTest::newRow("broken") << true;
}

void PlayerOpeningTest::missingOrBrokenModuleFails() {
    QFETCH(bool, broken);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("reproductor-mp3-playback.so"));
    if (broken) {
        QFile file(missing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a shared library");
    }
    QStringList failures;
    player::MediaPlayerComponent MediaPlayer1(
        nullptr, [&](QWidget*, const QString& text) { failures << text; }, {missing});
    QSignalSpy states(&MediaPlayer1, &player::PlayerComponent::OpenStateChanged);

    for (int attempt = 0; attempt < 2; ++attempt) {
        MediaPlayer1.SetFileName(ThreeSeconds);
        // The file is opened off the window's thread; the module is looked for once it is.
        Settle();
        QCOMPARE(failures.size(), attempt + 1);
        QCOMPARE(states.last(), (QList<QVariant>{int(OpenState::Opening), 0}));
        QVERIFY2(failures.last().contains(QStringLiteral("módulo de reproducción")),
                 qPrintable(failures.last()));
        QCOMPARE(MediaPlayer1.DurationSeconds(), 0.0);
    }
    MediaPlayer1.SetFileName({}); // nothing is open: no change
    QCOMPARE(states.size(), 4);
}

void PlayerOpeningTest::nameThatIsNotUtf8Opens() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path oddName = fs::path(dir.path().toStdString()) / "can\xe7i\xf3n #1 %20.mp3";
    fs::copy_file(ThreeSeconds, oddName);

    Fixture f;
    f.Open(oddName);
    QCOMPARE(f.LastState(), int(OpenState::Open));
    QCOMPARE(f.MediaPlayer1.OpenFileName(), oddName);
    QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 3.0) < 0.1);
    QVERIFY(f.failures.isEmpty());
    f.MediaPlayer1.SetFileName({});
    fs::remove(oddName); // QTemporaryDir cannot remove a name it cannot spell
}

void PlayerOpeningTest::failureBoxOffersOpenAgain_data() {
    QTest::addColumn<QString>("path");
    // Refused before the back end sees it, and given up by the back end.
    QTest::newRow("missing") << QString::fromStdString((Fixtures / "gone.mp3").string());
    QTest::newRow("text named .mp3") << QString::fromStdString(NotAudio.string());
}

// The window's Open button says "Open" again by the time the box shows, and the next click opens.
void PlayerOpeningTest::failureBoxOffersOpenAgain() {
    QFETCH(QString, path);
    QStringList captionsWithBox;
    test::PanelRig<player::MediaPlayerComponent> f(
        nullptr, [&](QWidget*, const QString&) { captionsWithBox << f.CmdOpen.text(); },
        QStringList{test::FakeBackEndPath()});
    f.CurrentPath = path.toStdString();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
        Settle();
        if (test::FakeBackEnd* backEnd = test::LoadedFakeBackEndModule()->Made();
            backEnd && backEnd->Calls(QStringLiteral("Open")).size() == attempt) {
            backEnd->events.BackEnd_Failed(backEnd->ticket, FailureReason::NotPlayable);
            QCoreApplication::processEvents();
        }
        QCOMPARE(captionsWithBox.size(), attempt);
        QCOMPARE(captionsWithBox.last(), QStringLiteral("Open"));
        QCOMPARE(f.CmdOpen.text(), QStringLiteral("Open"));
        QCOMPARE(f.CmdOpen.accessibleName(), QStringLiteral("Abrir"));
        QVERIFY(!f.PlayerOpen);
    }
    // The next click opens, as the caption says.
    f.CurrentPath = ThreeSeconds;
    QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
    QCOMPARE(f.CmdOpen.text(), QStringLiteral("Close"));
    Settle();
    test::LoadedFakeBackEndModule()->Made()->events.BackEnd_Opened(
        test::LoadedFakeBackEndModule()->Made()->ticket);
    QCOMPARE(f.lbTotalTime.text(), QStringLiteral("00:03"));
    QVERIFY(f.PlayerOpen);
}

// Nothing of the back end outlives the component, whatever it was doing.
void PlayerOpeningTest::backEndGoesWithTheComponent() {
    auto f = std::make_unique<Fixture>();
    f->Open(ThreeSeconds, true);
    f->Playing(true);
    QVERIFY(test::LoadedFakeBackEndModule()->Made() != nullptr);
    f.reset();
    QCOMPARE(test::LoadedFakeBackEndModule()->Made(), nullptr);
}

QTEST_MAIN(PlayerOpeningTest)
#include "test_player_opening.moc"
