#pragma once

// A sound server of the test's own, as a desktop has one: PulseAudio with a null sink, so what the
// player plays goes where a desktop's sound goes and nobody hears it. The test process reaches it
// through PULSE_SERVER, set while the server runs.

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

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

} // namespace test
