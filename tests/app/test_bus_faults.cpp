#include "app/session_instance.h"
#include "tests/ui/ui_test_support.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>

#include <csignal>
#include <memory>
#include <vector>

#include <sys/types.h>

namespace {

const QString AppId = QStringLiteral(MP3_APP_ID);
const QString MprisName = QStringLiteral("org.mpris.MediaPlayer2.reproductor_mp3");

// A unix socket that takes every connection and says nothing, as a bus daemon that hangs does;
// once it answers, each later connection is passed on, byte for byte, to the real bus.
class SilentBus : public QObject {
public:
    SilentBus(const QString& socketPath, QString realBusAddress) : real(std::move(realBusAddress)) {
        QLocalServer::removeServer(socketPath);
        server.listen(socketPath);
        connect(&server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* client = server.nextPendingConnection()) {
                ++connections;
                if (answering)
                    PassOn(client);
            }
        });
    }
    QString Address() const { return QStringLiteral("unix:path=") + server.fullServerName(); }
    void Answer() { answering = true; }
    int connections = 0;

private:
    void PassOn(QLocalSocket* client) {
        auto* bus = new QLocalSocket(client);
        const bool abstract = real.startsWith(QLatin1String("unix:abstract="));
        bus->setSocketOptions(abstract ? QLocalSocket::AbstractNamespaceOption : QLocalSocket::NoOptions);
        bus->setServerName(real.section(QLatin1Char('='), 1).section(QLatin1Char(','), 0, 0));
        connect(client, &QLocalSocket::readyRead, bus, [client, bus] { bus->write(client->readAll()); });
        connect(bus, &QLocalSocket::readyRead, client, [client, bus] { client->write(bus->readAll()); });
        connect(bus, &QLocalSocket::connected, client, [client, bus] { bus->write(client->readAll()); });
        connect(client, &QLocalSocket::disconnected, bus, &QLocalSocket::disconnectFromServer);
        bus->connectToServer();
    }

    QLocalServer server;
    QString real;
    bool answering = false;
};

QProcessEnvironment OffscreenEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

} // namespace

// One copy per session when the bus or the running copy fails: a bus that never answers, a running
// copy that is stopped, one that is killed.
class BusFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void hungCopyDies_data();
    void hungCopyDies();
    void silentBusHoldsNoWindow();

private:
    QDBusConnection Bus() const { return QDBusConnection(QStringLiteral("checks")); }
    qint64 OwnerPid(const QString& name) const {
        const QDBusReply<uint> pid = Bus().interface()->servicePid(name);
        return pid.isValid() ? qint64(pid.value()) : -1;
    }

    QTemporaryDir dir;
    QString realBus;
};

void BusFaultsTest::initTestCase() {
    QVERIFY(dir.isValid());
    qputenv("HOME", QFile::encodeName(dir.path()));
    realBus = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    QVERIFY(!realBus.isEmpty());
    QVERIFY(QDBusConnection::connectToBus(realBus, QStringLiteral("checks")).isConnected());
}

void BusFaultsTest::hungCopyDies_data() {
    QTest::addColumn<int>("killAfter"); // milliseconds after the second start
    QTest::newRow("stopped, killed after the second start gave up") << 2500;
    QTest::newRow("killed while the second start waits for it") << 300;
}

// The second start opens its own window, waits in the bus's queue for the id and takes it when the
// hung copy dies; a third start is handed to it and ends at once.
void BusFaultsTest::hungCopyDies() {
    QFETCH(int, killAfter);
    QProcess first, second, third;
    for (QProcess* program : {&first, &second, &third})
        program->setProcessEnvironment(OffscreenEnvironment());
    first.start(QStringLiteral(MP3_PROGRAM), {});
    QVERIFY(first.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(OwnerPid(AppId), first.processId(), 10000);
    ::kill(static_cast<pid_t>(first.processId()), SIGSTOP);

    second.start(QStringLiteral(MP3_PROGRAM), {dir.path()});
    QVERIFY(second.waitForStarted());
    QVERIFY(!second.waitForFinished(killAfter));
    ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
    QVERIFY(first.waitForFinished());
    QVERIFY(!second.waitForFinished(1500)); // its own window, still up
    QTRY_COMPARE_WITH_TIMEOUT(OwnerPid(AppId), second.processId(), 5000);

    QElapsedTimer clock;
    clock.start();
    third.start(QStringLiteral(MP3_PROGRAM), {dir.path()});
    QVERIFY(third.waitForFinished(5000));
    QCOMPARE(third.exitCode(), 0);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(second.state(), QProcess::Running);
    second.kill();
    second.waitForFinished();
}

// The window comes up on its own, as with no bus; once the bus answers, it takes the id and the
// player's name there.
void BusFaultsTest::silentBusHoldsNoWindow() {
    SilentBus bus(dir.filePath(QStringLiteral("silent-bus")), realBus);
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8());
    QElapsedTimer clock;
    clock.start();
    {
        SessionInstance instance;
        QCOMPARE(instance.Claim({}), SessionInstance::Start::Alone);
        test::Harness h;
        QVERIFY(h.exposed);
        instance.Serve(*h.window);
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(bus.connections >= 1);

        bus.Answer();
        QTRY_VERIFY_WITH_TIMEOUT(instance.OwnsId(), 10000);
        QCOMPARE(OwnerPid(AppId), QCoreApplication::applicationPid());
        QTRY_COMPARE_WITH_TIMEOUT(OwnerPid(MprisName), QCoreApplication::applicationPid(), 10000);
    }
    // Gone with the window: the next start finds no owner.
    QTRY_COMPARE(OwnerPid(AppId), qint64(-1));
    qputenv("DBUS_SESSION_BUS_ADDRESS", realBus.toUtf8());
}

QTEST_MAIN(BusFaultsTest)
#include "test_bus_faults.moc"
