// soak_open_close component|bare FILE CYCLES: opens FILE, plays it, seeks to its middle and closes
// it, CYCLES times, and prints the resident size (KiB) after each cycle, one per line.
//   component: the window's player component through PlayerComponent, played and sought with its
//              own PlayPause button and Seek bar, closed with an empty file name;
//   bare:      a QMediaPlayer with a QAudioOutput doing the same, the reference.
// Both sides follow the position the back end reports (positionChanged, ten times a second), as the
// component does, so that a cycle plays as long on each side: what GStreamer keeps grows with the
// time played, and a reference polling position() every millisecond played a third as long.
#include "playback/media_player_component.h"
#include "wait_until.h"

#include <QApplication>
#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QSlider>
#include <QToolButton>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

constexpr int StepTimeoutMs = 10'000;
constexpr int RepressAfterMs = 3'000;
// A seek lands on a frame: a little before the position asked for.
constexpr double SeekSlackSeconds = 0.5;
constexpr qint64 SeekSlackMs = 500;

long ResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

bool Step(const char* what, const std::function<bool()>& done) {
    if (WaitUntil(done, StepTimeoutMs))
        return true;
    std::fprintf(stderr, "soak_open_close: %s did not happen\n", what);
    return false;
}

// Presses Play until the file plays. Now and then (about once in 300 cycles, with either player)
// the back end answers a press with the end of the file at once; such a press is made again, as
// a user would, and counted.
class Player {
public:
    bool Play(const std::function<void()>& press, const std::function<bool()>& playing) {
        press();
        if (!WaitUntil(playing, RepressAfterMs)) {
            ++represses_;
            if (!playing())
                press();
        }
        return Step("play", playing);
    }
    int Represses() const { return represses_; }

private:
    int represses_ = 0;
};

class ComponentCycle : public Player {
public:
    explicit ComponentCycle(std::filesystem::path file) : file_(std::move(file)) {
        QObject::connect(&component_, &playback::PlayerComponent::OpenStateChanged,
                         [this](int, int newState) { state_ = newState; });
        playPause_ = component_.findChild<QToolButton*>(QStringLiteral("PlayPause"));
        seek_ = component_.findChild<QSlider*>(QStringLiteral("Seek"));
        component_.show();
    }

    bool operator()() {
        component_.SetFileName(file_);
        component_.SetAutoStart(false);
        if (!Step("open", [this] { return state_ == int(playback::OpenState::Open); }))
            return false;
        if (!Play([this] { playPause_->click(); }, [this] { return component_.PositionSeconds() > 0.0; }))
            return false;
        // A drag of the seek bar's handle to the middle, let go.
        const double middle = component_.DurationSeconds() / 2.0;
        seek_->setSliderDown(true);
        seek_->setSliderPosition(static_cast<int>(middle * 1000.0));
        seek_->setSliderDown(false);
        if (!Step("seek",
                  [this, middle] { return component_.PositionSeconds() >= middle - SeekSlackSeconds; }))
            return false;
        component_.SetFileName({});
        return Step("close", [this] { return state_ == int(playback::OpenState::Closed); });
    }

private:
    std::filesystem::path file_;
    playback::MediaPlayerComponent component_;
    QToolButton* playPause_ = nullptr;
    QSlider* seek_ = nullptr;
    int state_ = int(playback::OpenState::Closed);
};

class BareCycle : public Player {
public:
    explicit BareCycle(const std::filesystem::path& file)
        : url_(QUrl::fromLocalFile(QString::fromStdString(file.string()))) {
        player_.setAudioOutput(&output_);
        QObject::connect(&player_, &QMediaPlayer::positionChanged,
                         [this](qint64 milliseconds) { reported_ = milliseconds; });
    }

    bool operator()() {
        reported_ = 0;
        player_.setSource(url_);
        if (!Step("open", [this] { return IsLoaded(player_.mediaStatus()) && player_.duration() > 0; }))
            return false;
        if (!Play([this] { player_.play(); }, [this] { return reported_ > 0; }))
            return false;
        const qint64 middle = player_.duration() / 2;
        player_.setPosition(middle);
        if (!Step("seek", [this, middle] { return reported_ >= middle - SeekSlackMs; }))
            return false;
        player_.stop();
        player_.setSource(QUrl());
        return Step("close", [this] { return player_.mediaStatus() == QMediaPlayer::NoMedia; });
    }

private:
    static bool IsLoaded(QMediaPlayer::MediaStatus status) {
        return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia ||
               status == QMediaPlayer::BufferedMedia;
    }

    QUrl url_;
    qint64 reported_ = 0; // the position the back end last reported
    QMediaPlayer player_;
    QAudioOutput output_;
};

template <typename Cycle> int Soak(Cycle& cycle, int cycles) {
    for (int i = 0; i < cycles; ++i) {
        if (!cycle())
            return 1;
        std::printf("%ld\n", ResidentKiB());
        std::fflush(stdout);
    }
    std::fprintf(stderr, "soak_open_close: Play pressed twice in %d of %d cycles\n", cycle.Represses(),
                 cycles);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 4 || (std::strcmp(argv[1], "component") != 0 && std::strcmp(argv[1], "bare") != 0)) {
        std::fprintf(stderr, "usage: soak_open_close component|bare FILE CYCLES\n");
        return 2;
    }
    const std::filesystem::path file = std::filesystem::absolute(argv[2]);
    const int cycles = std::atoi(argv[3]);
    if (std::strcmp(argv[1], "component") == 0) {
        ComponentCycle cycle(file);
        return Soak(cycle, cycles);
    }
    BareCycle cycle(file);
    return Soak(cycle, cycles);
}
