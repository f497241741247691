#include "player/media_player_component.h"
#include "remote/mpris_service.h"
#include "tests/support/fake_player.h"
#include "tests/support/id3v2_bytes.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/sound_server.h"
#include "tests/support/trailer_bytes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

const QString Name = QStringLiteral("org.mpris.MediaPlayer2.reproductor_mp3");
const QString Path = QStringLiteral("/org/mpris/MediaPlayer2");
const QString Root = QStringLiteral("org.mpris.MediaPlayer2");
const QString Player = QStringLiteral("org.mpris.MediaPlayer2.Player");
constexpr int Patience = 15000; // ms; the back end may be slow to start on a loaded machine
// Started with it, the test program is a remote control that floods the player with calls.
const QString FloodArgument = QStringLiteral("--flood-play-pause");

} // namespace

// A client with a connection of its own, as a sound menu or playerctl is.
class BusClient : public QObject {
    Q_OBJECT
public:
    BusClient()
        : connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"))) {}
    ~BusClient() override { QDBusConnection::disconnectFromBus(QStringLiteral("client")); }

    bool Watch(const QString& service) {
        return connection.connect(service, Path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                  QStringLiteral("PropertiesChanged"), this,
                                  SLOT(PropertiesChanged(QString, QVariantMap, QStringList))) &&
               connection.connect(service, Path, Player, QStringLiteral("Seeked"), this,
                                  SLOT(Seeked(qlonglong)));
    }
    bool Registered(const QString& service) const {
        return connection.interface()->isServiceRegistered(service).value();
    }
    // The answer comes from this thread's event loop, so the call keeps it turning.
    QDBusMessage Call(const QString& service, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, Path, interface, method);
        call.setArguments(arguments);
        return connection.call(call, QDBus::BlockWithGui, 5000);
    }
    QVariant Get(const QString& service, const QString& interface, const QString& property) {
        const QDBusMessage reply = Call(service, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {interface, property});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().front().value<QDBusVariant>().variant();
    }
    QVariantMap Metadata(const QString& service) {
        return qdbus_cast<QVariantMap>(
            Get(service, Player, QStringLiteral("Metadata")).value<QDBusArgument>());
    }
    bool Changed(const QString& property, const QVariant& value = {}) const {
        return std::any_of(changes.begin(), changes.end(), [&](const QVariantMap& changed) {
            return changed.contains(property) && (!value.isValid() || changed.value(property) == value);
        });
    }

    QDBusConnection connection;
    QList<QVariantMap> changes; // of the Player interface
    QList<qlonglong> seeks;

public slots:
    void PropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
        if (interface == Player)
            changes << changed;
    }
    void Seeked(qlonglong position) { seeks << position; }
};

// A window with a player in it and its remote control.
template <typename Component> struct Remote {
    template <typename... Arguments>
    explicit Remote(Arguments&&... arguments)
        : player(new Component(&window, std::forward<Arguments>(arguments)...)) {}

    QWidget window;
    Component* player;
    remote::MprisService service{*player, window};

    bool Show() {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
};

// The real player and a client of its remote control. The player plays through a sound server, as
// on a desktop; a file it cannot play is told here instead of in a box that would wait for a click.
struct PlayingRemote {
    test::SoundServer sound;
    test::SoundMonitor recorder; // keeps the null sink playing in real time, as a desktop's sink does
    QStringList failures;
    BusClient client;
    Remote<player::MediaPlayerComponent> remote{[this](QWidget*, const QString& text) {
        failures << text;
    }};

    bool Ready() {
        return sound.Ready() && recorder.Started() && remote.Show() &&
               QTest::qWaitFor([this] { return client.Registered(Name); });
    }
    QToolButton* PlayPause() const {
        return remote.player->findChild<QToolButton*>(QStringLiteral("PlayPause"));
    }
    QString Status() { return client.Get(Name, Player, QStringLiteral("PlaybackStatus")).toString(); }
};

class MprisTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void registersAfterTheFirstFrame();
    void rootInterface();
    void metadataOfTheOpenFile();
    void sharesStateWithTheControls();
    void describesTheFileItPlays();
    void titleOfEachKindOfTag_data();
    void titleOfEachKindOfTag();
    void playPauseFloodSettlesOnTheLast();
    void noSessionBus();

private:
    QTemporaryDir dir;
    fs::path tagged;
};

void MprisTest::initTestCase() {
    QVERIFY(dir.isValid());
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.dorsk.ReproductorMP3"));
    tagged = fs::path(dir.path().toStdString()) / "tono con etiqueta.mp3";
    test::WriteBytes(tagged, test::ReadBytes(fs::path(MP3_FIXTURE_DIR) / "tone-3s.mp3") +
                                 test::Trailer("Canci\xf3n de prueba", "Artista", "\xc1lbum"));
}

void MprisTest::registersAfterTheFirstFrame() {
    BusClient client;
    Remote<test::FakePlayer> first;
    QTest::qWait(50);
    QVERIFY(first.service.BusName().isEmpty());
    QVERIFY(!client.Registered(Name));
    QVERIFY(first.Show());
    QTRY_COMPARE(first.service.BusName(), Name);
    QVERIFY(client.Registered(Name));

    // A second copy of the player takes a name of its own.
    Remote<test::FakePlayer> second;
    QVERIFY(second.Show());
    const QString instance = Name + QStringLiteral(".instance%1").arg(::getpid());
    QTRY_COMPARE(second.service.BusName(), instance);
    QVERIFY(client.Registered(instance));
}

void MprisTest::rootInterface() {
    BusClient client;
    Remote<test::FakePlayer> remote;
    QVERIFY(remote.Show());
    QTRY_VERIFY(client.Registered(Name));
    QCOMPARE(client.Get(Name, Root, QStringLiteral("Identity")).toString(),
             QStringLiteral("Reproductor MP3"));
    QCOMPARE(client.Get(Name, Root, QStringLiteral("DesktopEntry")).toString(),
             QStringLiteral("io.github.dorsk.ReproductorMP3"));
    QCOMPARE(client.Get(Name, Root, QStringLiteral("CanRaise")), QVariant(true));
    QCOMPARE(client.Get(Name, Root, QStringLiteral("CanQuit")), QVariant(false)); // closing asks first
    // What OpenUri takes.
    QCOMPARE(client.Get(Name, Root, QStringLiteral("SupportedUriSchemes")).toStringList(),
             QStringList{QStringLiteral("file")});
    QCOMPARE(client.Get(Name, Root, QStringLiteral("SupportedMimeTypes")).toStringList(),
             (QStringList{QStringLiteral("audio/mpeg"), QStringLiteral("audio/x-mp3")}));
    remote.window.hide();
    client.Call(Name, Root, QStringLiteral("Raise"));
    QTRY_VERIFY(remote.window.isVisible());
    // Quit does nothing: the window is still there.
    client.Call(Name, Root, QStringLiteral("Quit"));
    QVERIFY(remote.window.isVisible());
}

void MprisTest::metadataOfTheOpenFile() {
    BusClient client;
    Remote<test::FakePlayer> remote;
    QVERIFY(remote.Show());
    QTRY_VERIFY(client.Registered(Name));
    QVERIFY(client.Watch(Name));
    QVERIFY(client.Metadata(Name).isEmpty());
    QCOMPARE(client.Get(Name, Player, QStringLiteral("CanPlay")), QVariant(false));

    remote.player->ShowOpen(tagged, 3.0);
    QTRY_VERIFY(client.Changed(QStringLiteral("Metadata")));
    QVERIFY(client.Changed(QStringLiteral("CanPlay"), true));
    QVERIFY(client.Changed(QStringLiteral("PlaybackStatus"), QStringLiteral("Paused")));
    const QVariantMap metadata = client.Metadata(Name);
    QCOMPARE(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Canción de prueba"));
    QCOMPARE(metadata.value(QStringLiteral("xesam:artist")).toStringList(),
             QStringList{QStringLiteral("Artista")});
    QCOMPARE(metadata.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("Álbum"));
    QCOMPARE(metadata.value(QStringLiteral("mpris:length")).toLongLong(), 3000000);
    QCOMPARE(QUrl(metadata.value(QStringLiteral("xesam:url")).toString()).toLocalFile().toStdString(),
             tagged.native());
    const auto track = metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>();
    QVERIFY(!track.path().isEmpty());
    QVERIFY(!track.path().startsWith(QStringLiteral("/org/mpris")));
    QCOMPARE(client.Get(Name, Player, QStringLiteral("CanSeek")), QVariant(true));

    // Seeks go to the player; a position past the end or for another track does nothing.
    client.Call(Name, Player, QStringLiteral("SetPosition"),
                {QVariant::fromValue(track), qlonglong(1500000)});
    QTRY_COMPARE(client.seeks, QList<qlonglong>{1500000});
    client.Call(Name, Player, QStringLiteral("Seek"), {qlonglong(500000)});
    client.Call(Name, Player, QStringLiteral("Seek"), {qlonglong(10000000)});
    client.Call(Name, Player, QStringLiteral("SetPosition"),
                {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/otra/pista"))), qlonglong(0)});
    QTRY_COMPARE(client.seeks, (QList<qlonglong>{1500000, 2000000}));
    QCOMPARE(remote.player->calls, (std::vector<std::string>{"SeekTo:1500", "SeekTo:2000"}));

    // A file without a tag is named by its file name.
    const fs::path untagged = fs::path(MP3_FIXTURE_DIR) / "tone-3s.mp3";
    remote.player->ShowOpen(untagged, 3.0);
    QTRY_COMPARE(client.Metadata(Name).value(QStringLiteral("xesam:title")).toString(),
                 QStringLiteral("tone-3s.mp3"));
    QVERIFY(!client.Metadata(Name).contains(QStringLiteral("xesam:artist")));
    QVERIFY(client.Metadata(Name).value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>() != track);

    client.changes.clear();
    remote.player->ShowOpen({}, 0.0);
    QTRY_VERIFY(client.Changed(QStringLiteral("CanPlay"), false));
    QVERIFY(client.Changed(QStringLiteral("PlaybackStatus"), QStringLiteral("Stopped")));
    QVERIFY(client.Metadata(Name).isEmpty());
}

// The real player: what the bus asks shows on its controls, and what the user does there shows
// on the bus.
void MprisTest::sharesStateWithTheControls() {
    PlayingRemote f;
    QVERIFY(f.Ready());
    const QStringList& failures = f.failures;
    BusClient& client = f.client;
    auto& remote = f.remote;
    QVERIFY(client.Watch(Name));
    auto* playPause = f.PlayPause();
    const auto status = [&f] {
        return f.Status();
    };

    // Without a file nothing plays.
    client.Call(Name, Player, QStringLiteral("PlayPause"));
    QCOMPARE(status(), QStringLiteral("Stopped"));

    remote.player->SetFileName(tagged);
    remote.player->SetAutoStart(false);
    QTRY_VERIFY_WITH_TIMEOUT(status() == QStringLiteral("Paused") || !failures.isEmpty(), Patience);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QCOMPARE(status(), QStringLiteral("Paused"));
    QCOMPARE(client.Metadata(Name).value(QStringLiteral("xesam:title")).toString(),
             QStringLiteral("Canción de prueba"));

    client.Call(Name, Player, QStringLiteral("PlayPause"));
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Playing"), Patience);
    QCOMPARE(playPause->toolTip(), QStringLiteral("Pausar"));
    QTRY_VERIFY(client.Changed(QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")));
    // The position is read when asked, and it moves on while the file plays.
    const qlonglong early = client.Get(Name, Player, QStringLiteral("Position")).toLongLong();
    QTRY_VERIFY_WITH_TIMEOUT(
        client.Get(Name, Player, QStringLiteral("Position")).toLongLong() > early + 200000, Patience);

    client.Call(Name, Player, QStringLiteral("Pause"));
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Paused"), Patience);
    QCOMPARE(playPause->toolTip(), QStringLiteral("Reproducir"));
    QTRY_VERIFY(client.Changed(QStringLiteral("PlaybackStatus"), QStringLiteral("Paused")));

    // Two Plays before the player has told the first are one Play, not a toggle back.
    remote.player->Play();
    remote.player->Play();
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Playing"), Patience);
    QTest::qWait(300);
    QCOMPARE(status(), QStringLiteral("Playing"));
    remote.player->Pause();
    remote.player->Pause();
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Paused"), Patience);
    QTest::qWait(300);
    QCOMPARE(status(), QStringLiteral("Paused"));

    // The user's own button is seen on the bus.
    playPause->click();
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Playing"), Patience);

    const auto track = client.Metadata(Name).value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>();
    client.Call(Name, Player, QStringLiteral("SetPosition"),
                {QVariant::fromValue(track), qlonglong(1000000)});
    QTRY_COMPARE(client.seeks, QList<qlonglong>{1000000});

    client.Call(Name, Player, QStringLiteral("Stop"));
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Stopped"), Patience);
    // The player stops on its own thread; its button follows when it has.
    QTRY_COMPARE_WITH_TIMEOUT(playPause->toolTip(), QStringLiteral("Reproducir"), Patience);
    QTRY_VERIFY(client.Changed(QStringLiteral("PlaybackStatus"), QStringLiteral("Stopped")));
    // Stop returns to the start, and the remote control is told of the jump.
    QTRY_COMPARE(client.seeks, (QList<qlonglong>{1000000, 0}));

    // The volume is the controls' volume bar.
    auto* volume = remote.player->findChild<QSlider*>(QStringLiteral("Volume"));
    QDBusMessage set = QDBusMessage::createMethodCall(
        Name, Path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set.setArguments({Player, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(0.5))});
    client.connection.call(set, QDBus::BlockWithGui, 5000);
    QTRY_COMPARE(volume->value(), 50);
    QTRY_VERIFY(client.Changed(QStringLiteral("Volume"), 0.5));
    volume->setValue(20);
    QTRY_VERIFY(client.Changed(QStringLiteral("Volume"), 0.2));

    remote.player->SetFileName({});
    QTRY_COMPARE(status(), QStringLiteral("Stopped"));
    QTRY_VERIFY(client.Changed(QStringLiteral("CanPlay"), false));
}

// The file is described from the descriptor the player plays, not by its name: a file put in its
// place between the open and the moment it is reported open is not what the remote control shows.
// The length is the frames' count.
void MprisTest::describesTheFileItPlays() {
    PlayingRemote f;
    QVERIFY(f.Ready());
    const QStringList& failures = f.failures;
    BusClient& client = f.client;
    auto& remote = f.remote;

    const fs::path given = fs::path(dir.path().toStdString()) / "cambiado.mp3";
    const fs::path moved = fs::path(dir.path().toStdString()) / "movido.mp3";
    const auto vbr = test::ReadBytes(fs::path(MP3_FIXTURE_DIR) / "vbr-90s-no-header.mp3");
    test::WriteBytes(given, vbr + test::Trailer("Canci\xf3n de prueba", "Artista", "\xc1lbum"));
    remote.player->SetFileName(given);
    remote.player->SetAutoStart(false);
    // The file is opened off the window's thread: it is replaced once the player holds it.
    QTRY_VERIFY_WITH_TIMEOUT(test::DescriptorsOf(given) > 0 || !failures.isEmpty(), Patience);
    fs::rename(given, moved);
    test::WriteBytes(given, test::ReadBytes(fs::path(MP3_FIXTURE_DIR) / "tone-3s.mp3") +
                                test::Trailer("Otra", "Otro artista", "Otro"));

    QTRY_VERIFY_WITH_TIMEOUT(!client.Metadata(Name).isEmpty() || !failures.isEmpty(), Patience);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QVERIFY(client.Watch(Name));
    const QVariantMap metadata = client.Metadata(Name);
    QCOMPARE(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Canción de prueba"));
    QCOMPARE(metadata.value(QStringLiteral("xesam:artist")).toStringList(),
             QStringList{QStringLiteral("Artista")});
    QCOMPARE(metadata.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("Álbum"));
    constexpr qlonglong Counted = 3447LL * 1152 * 1000000 / 44100; // µs
    QTRY_VERIFY_WITH_TIMEOUT(
        qAbs(client.Metadata(Name).value(QStringLiteral("mpris:length")).toLongLong() - Counted) < 1000,
        4000);
    QCOMPARE(client.Metadata(Name).value(QStringLiteral("xesam:title")).toString(),
             QStringLiteral("Canción de prueba"));
    remote.player->SetFileName({});
}

void MprisTest::titleOfEachKindOfTag_data() {
    QTest::addColumn<bool>("id3v2");
    QTest::addColumn<bool>("trailer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("artist");
    QTest::addColumn<QString>("album");
    // The trailer wins where there is one; without it, the ID3v2 tag as other players show it.
    QTest::newRow("trailer") << true << true << "Del trailer" << QStringList{"Artista v1"} << "";
    QTest::newRow("ID3v2 only") << true << false << "Título v2" << QStringList{"Artista v2"} << "Álbum v2";
    QTest::newRow("neither") << false << false << "sin-etiqueta.mp3" << QStringList() << "";
}

void MprisTest::titleOfEachKindOfTag() {
    QFETCH(bool, id3v2);
    QFETCH(bool, trailer);
    QFETCH(QString, title);
    QFETCH(QStringList, artist);
    QFETCH(QString, album);
    PlayingRemote f;
    QVERIFY(f.Ready());
    const fs::path file = fs::path(dir.path().toStdString()) / "sin-etiqueta.mp3";
    const auto utf8 = [](const char* text) {
        return '\x03' + std::string(text);
    };
    const std::string tag = test::Id3v2Tag(4, test::Id3v2Frame(4, "TIT2", utf8("Título v2")) +
                                                  test::Id3v2Frame(4, "TPE1", utf8("Artista v2")) +
                                                  test::Id3v2Frame(4, "TALB", utf8("Álbum v2")));
    test::WriteBytes(file, (id3v2 ? tag : std::string()) +
                               test::ReadBytes(fs::path(MP3_FIXTURE_DIR) / "tone-3s.mp3") +
                               (trailer ? test::Trailer("Del trailer", "Artista v1") : std::string()));
    f.remote.player->SetFileName(file);
    f.remote.player->SetAutoStart(false);
    QTRY_VERIFY_WITH_TIMEOUT(!f.client.Metadata(Name).isEmpty() || !f.failures.isEmpty(), Patience);
    QVERIFY2(f.failures.isEmpty(), qPrintable(f.failures.join(QLatin1Char('\n'))));
    const QVariantMap metadata = f.client.Metadata(Name);
    QCOMPARE(metadata.value(QStringLiteral("xesam:title")).toString(), title);
    QCOMPARE(metadata.value(QStringLiteral("xesam:artist")).toStringList(), artist);
    QCOMPARE(metadata.value(QStringLiteral("xesam:album")).toString(), album);
    f.remote.player->SetFileName({});
}

namespace {
qint64 ResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}
} // namespace

// A remote control that sends a flood of toggles costs the player the last one only: it plays or
// pauses as the last asked, at once, and keeps no memory of the others.
void MprisTest::playPauseFloodSettlesOnTheLast() {
    PlayingRemote f;
    QVERIFY(f.Ready());
    const QStringList& failures = f.failures;
    auto& remote = f.remote;
    auto* playPause = f.PlayPause();
    const auto status = [&f] {
        return f.Status();
    };
    remote.player->SetFileName(fs::path(MP3_FIXTURE_DIR) / "tone-2m05.6s.mp3");
    remote.player->SetAutoStart(false);
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Paused"), Patience);
    // Played once, so that what playing itself takes is in the measure before the flood.
    remote.player->Play();
    QTRY_VERIFY_WITH_TIMEOUT(remote.player->PositionSeconds() > 0.3, Patience);
    remote.player->Pause();
    QTRY_COMPARE_WITH_TIMEOUT(playPause->toolTip(), QStringLiteral("Reproducir"), Patience);

    // The calls come from another process, as from playerctl: what they cost a client stays there.
    [[maybe_unused]] const qint64 before = ResidentBytes();
    QProcess flood;
    flood.start(QCoreApplication::applicationFilePath(),
                {FloodArgument, QString::number(10001)}); // odd: the last one asks to play
    QVERIFY(flood.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(flood.state(), QProcess::NotRunning, Patience);
    QCOMPARE(flood.exitCode(), 0);
    QElapsedTimer sinceSent;
    sinceSent.start();
    QTRY_VERIFY_WITH_TIMEOUT(
        status() == QStringLiteral("Playing") && playPause->toolTip() == QStringLiteral("Pausar"), Patience);
    const qint64 settledAfter = sinceSent.elapsed();
    QVERIFY2(settledAfter <= 1000,
             qPrintable(QStringLiteral("settled %1 ms after the calls").arg(settledAfter)));
    const double playingFrom = remote.player->PositionSeconds();
    QTRY_VERIFY_WITH_TIMEOUT(remote.player->PositionSeconds() > playingFrom + 0.3, 3000);
    QCOMPARE(status(), QStringLiteral("Playing"));
#ifndef __SANITIZE_ADDRESS__ // AddressSanitizer keeps freed memory in quarantine
    const qint64 grown = ResidentBytes() - before;
    QVERIFY2(grown <= 5 * 1024 * 1024, qPrintable(QStringLiteral("%1 bytes more resident").arg(grown)));
#endif
    QVERIFY(failures.isEmpty());
}

void MprisTest::noSessionBus() {
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("XDG_RUNTIME_DIR");
    {
        Remote<test::FakePlayer> remote;
        QVERIFY(remote.Show());
        QTest::qWait(100);
        QVERIFY(remote.service.BusName().isEmpty());
        remote.player->ShowOpen(tagged, 3.0); // and the player still works as before
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    if (!runtime.isEmpty())
        qputenv("XDG_RUNTIME_DIR", runtime);
}

// As a child of the test: sends `count` PlayPause calls to the player without waiting for replies,
// then waits until the player has taken them all.
int FloodPlayPause(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusMessage toggle =
        QDBusMessage::createMethodCall(Name, Path, Player, QStringLiteral("PlayPause"));
    const int count = QString::fromLocal8Bit(argv[2]).toInt();
    for (int call = 0; call < count; ++call) {
        if (!bus.send(toggle))
            return 1;
    }
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        Name, Path, QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    return bus.call(ping, QDBus::Block, 60000).type() == QDBusMessage::ReplyMessage ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc == 3 && QLatin1String(argv[1]) == FloodArgument)
        return FloodPlayPause(argc, argv);
    QApplication application(argc, argv);
    MprisTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_mpris.moc"
