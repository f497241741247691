#pragma once

// A sound server of the test's own, as a desktop has one: PulseAudio with a null sink, so what the
// player plays goes where a desktop's sound goes and nobody hears it. The test process reaches it
// through PULSE_SERVER, set while the server runs.

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace test {

class SoundServer {
public:
    SoundServer() {
        const QString runtime = home.filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        socket = home.filePath(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        environment.remove(QStringLiteral("PULSE_SERVER"));
        server.setProcessEnvironment(environment);
        server.setStandardOutputFile(QProcess::nullDevice());
        server.setStandardErrorFile(QProcess::nullDevice());
        server.start(QStringLiteral("pulseaudio"),
                     {QStringLiteral("--daemonize=no"), QStringLiteral("-n"),
                      QStringLiteral("--use-pid-file=no"), QStringLiteral("--exit-idle-time=-1"),
                      QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                      QStringLiteral("--load=module-null-sink sink_name=tests")});
        server.waitForStarted(10000);
        const QDeadlineTimer deadline(10000);
        while (!QFileInfo::exists(socket) && server.state() != QProcess::NotRunning &&
               !deadline.hasExpired()) {
            QThread::msleep(10);
        }
        if (Ready()) {
            qputenv("PULSE_SERVER", "unix:" + socket.toLocal8Bit());
        }
    }
    ~SoundServer() {
        qunsetenv("PULSE_SERVER");
        server.terminate();
        server.waitForFinished(3000);
    }
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    bool Ready() const { return server.state() == QProcess::Running && QFileInfo::exists(socket); }

private:
    QTemporaryDir home;
    QString socket;
    QProcess server;
};

// A recorder on the null sink's monitor, as a desktop's sink is listened to: while it records, the
// null sink plays in real time instead of idling in two-second rounds. It tells when sound first
// reached the sink after Arm.
class SoundMonitor {
public:
    SoundMonitor() {
        QObject::connect(&recorder, &QProcess::readyReadStandardOutput, &recorder, [this] { Take(); });
        recorder.start(QStringLiteral("parec"),
                       {QStringLiteral("--device=tests.monitor"), QStringLiteral("--raw"),
                        QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                        QStringLiteral("--rate=8000"), QStringLiteral("--latency-msec=10")});
    }
    ~SoundMonitor() {
        recorder.kill();
        recorder.waitForFinished(3000);
    }
    SoundMonitor(const SoundMonitor&) = delete;
    SoundMonitor& operator=(const SoundMonitor&) = delete;

    bool Started() { return recorder.waitForStarted(5000); }
    void Arm() {
        heardAfter.reset();
        sinceArmed.start();
    }
    // Milliseconds from Arm to the first sound recorded; empty until it comes.
    std::optional<qint64> HeardAfter() const { return heardAfter; }

private:
    void Take() {
        pending += recorder.readAllStandardOutput();
        const qsizetype whole = pending.size() / 2 * 2;
        if (sinceArmed.isValid() && !heardAfter) {
            for (qsizetype at = 0; at < whole; at += 2) {
                std::int16_t sample = 0;
                std::memcpy(&sample, pending.constData() + at, sizeof sample);
                if (std::abs(sample) > 1000) { // the fixtures' tones are at 30 % of full scale
                    heardAfter = sinceArmed.elapsed();
                    break;
                }
            }
        }
        pending.remove(0, whole);
    }

    QProcess recorder;
    QByteArray pending;
    QElapsedTimer sinceArmed;
    std::optional<qint64> heardAfter;
};

} // namespace test
