#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include <csignal>

#include <sys/statfs.h>
#include <unistd.h>

namespace test {

// A 10 ms timer's ticks from construction on: the longest gap between two of them is how long the
// window stopped answering.
class GapWatch {
public:
    GapWatch() {
        clock.start();
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        tick.start();
    }
    // After `milliseconds` more of events.
    qint64 LongestGapMs(int milliseconds) {
        QTest::qWait(milliseconds);
        return std::max(longest, clock.elapsed() - last);
    }

private:
    QElapsedTimer clock;
    QTimer tick;
    qint64 last = 0, longest = 0;
};

// A mount of tests/ui/stalling_fs.py over a folder of the test's own; the file system stops
// answering while stall(true) holds.
class StallingMount {
public:
    explicit StallingMount(const QString& root)
        : backing(root + "/backing"), mountPoint(root + "/mnt"), flag(root + "/stalled") {
        std::filesystem::create_directories(backing.toStdString());
        std::filesystem::create_directories(mountPoint.toStdString());
        daemon.setProcessChannelMode(QProcess::ForwardedChannels);
        daemon.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(MP3_TEST_SOURCE_DIR "/stalling_fs.py"), backing, mountPoint, flag});
        mounted = daemon.waitForStarted() && QTest::qWaitFor([this] { return IsFuse(); }, 5000);
    }
    ~StallingMount() {
        Stall(false);
        Freeze(false);
        daemon.terminate(); // the daemon unmounts on SIGTERM
        if (!daemon.waitForFinished(5000))
            daemon.kill();
        QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-uqz"), mountPoint});
    }
    StallingMount(const StallingMount&) = delete;
    StallingMount& operator=(const StallingMount&) = delete;

    void Stall(bool on) const {
        if (on)
            std::ofstream(flag.toStdString()).put('1');
        else
            std::filesystem::remove(flag.toStdString());
    }

    // Stops the daemon itself, as a server that went away: unlike a stall, what waits for it is
    // not yet taken by the daemon, so a process that ends does not wait for its answer.
    void Freeze(bool on) const {
        if (daemon.processId() > 0)
            ::kill(static_cast<pid_t>(daemon.processId()), on ? SIGSTOP : SIGCONT);
    }

    const QString backing, mountPoint, flag;
    QProcess daemon;
    bool mounted = false;

private:
    bool IsFuse() const {
        struct statfs info {};
        return ::statfs(mountPoint.toLocal8Bit().constData(), &info) == 0 && info.f_type == 0x65735546;
    }
};

// Mounts the stalling file system in a folder of its own; why it cannot, for the test's skip,
// otherwise (no usable /dev/fuse, fusepy or fusermount missing).
inline std::optional<QString> MountStalling(std::unique_ptr<QTemporaryDir>& root,
                                            std::unique_ptr<StallingMount>& mount) {
    if (::access("/dev/fuse", R_OK | W_OK) != 0 || !QFile::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("no usable /dev/fuse here");
    root = std::make_unique<QTemporaryDir>();
    if (!root->isValid())
        return QStringLiteral("no temporary folder for the mount");
    mount = std::make_unique<StallingMount>(root->path());
    if (!mount->mounted)
        return QStringLiteral("the stalling file system could not be mounted (fusepy or fusermount missing)");
    return std::nullopt;
}

} // namespace test
