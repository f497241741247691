#include "playback/media_player_component.h"

#include "playback/file_source.h"
#include "playback/playback_failure.h"

#include <QAudioOutput>
#include <QHBoxLayout>
#include <QPainter>
#include <QProxyStyle>
#include <QShortcut>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <initializer_list>
#include <utility>

namespace playback {
namespace {

// A click on the seek bar's groove jumps there (and starts a drag) instead of paging.
class JumpToClickStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Slider_AbsoluteSetButtons) {
            return Qt::LeftButton;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QToolButton* MakeButton(QWidget* parent, const QString& name, QStyle::StandardPixmap icon,
                        const QString& toolTip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    return button;
}

bool IsLoaded(QMediaPlayer::MediaStatus status) {
    switch (status) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::StalledMedia:
    case QMediaPlayer::EndOfMedia:
        return true;
    default:
        return false;
    }
}

} // namespace

MediaPlayerComponent::MediaPlayerComponent(QWidget* parent, FailureReporter reportFailure)
    : PlayerComponent(parent),
      reportFailure(reportFailure ? std::move(reportFailure) : FailureReporter(ShowFailureBox)) {
    setObjectName(QStringLiteral("MediaPlayer1"));
    setFixedSize(329, 41);
    setFocusPolicy(Qt::StrongFocus);
    // The component draws its own panel, so the seek bar moving while a file plays repaints only
    // this area and not the frames behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);

    playPause =
        MakeButton(this, QStringLiteral("PlayPause"), QStyle::SP_MediaPlay, QStringLiteral("Reproducir"));
    stop = MakeButton(this, QStringLiteral("Stop"), QStyle::SP_MediaStop, QStringLiteral("Detener"));

    seek = new QSlider(Qt::Horizontal, this);
    seek->setObjectName(QStringLiteral("Seek"));
    seek->setToolTip(QStringLiteral("Posición"));
    auto* seekStyle = new JumpToClickStyle(seek->style()->name());
    seekStyle->setParent(seek);
    seek->setStyle(seekStyle);

    volume = new QSlider(Qt::Horizontal, this);
    volume->setObjectName(QStringLiteral("Volume"));
    volume->setToolTip(QStringLiteral("Volumen"));
    volume->setRange(0, 100);
    volume->setValue(100);
    volume->setFixedWidth(64);

    mute = MakeButton(this, QStringLiteral("Mute"), QStyle::SP_MediaVolume, QStringLiteral("Silenciar"));
    mute->setCheckable(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(playPause);
    layout->addWidget(stop);
    layout->addWidget(seek, 1);
    layout->addWidget(volume);
    layout->addWidget(mute);

    SetControlsEnabled(false);

    // Space belongs to the play/pause toggle wherever the focus is inside the component.
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    space->setContext(Qt::WidgetWithChildrenShortcut);
    connect(space, &QShortcut::activated, this, [this] {
        if (openState == Open) {
            PlayPause_Click();
        }
    });

    connect(playPause, &QToolButton::clicked, this, &MediaPlayerComponent::PlayPause_Click);
    connect(stop, &QToolButton::clicked, this, &MediaPlayerComponent::Stop_Click);
    connect(seek, &QSlider::sliderReleased, this, &MediaPlayerComponent::Seek_Released);
    connect(seek, &QSlider::actionTriggered, this, &MediaPlayerComponent::Seek_ActionTriggered);
    connect(volume, &QSlider::valueChanged, this, &MediaPlayerComponent::Volume_ValueChanged);
    connect(mute, &QToolButton::toggled, this, &MediaPlayerComponent::Mute_Toggled);
}

void MediaPlayerComponent::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

void MediaPlayerComponent::SetFileName(const std::filesystem::path& path) {
    if (path.empty() && player == nullptr) {
        return; // nothing was ever opened: closed already, and no back end is needed for it
    }
    EnsureBackEnd();
    ++fileGeneration;
    EndDurationProbe();
    if (path.empty()) {
        player->stop();
        player->setSource(QUrl());
        source.reset();
        openPath.clear();
        ChangeOpenState(Closed);
        return;
    }
    openPath = path;
    ChangeOpenState(Opening);
    player->stop();
    FileSource next(path);
    player->setSource(next.Url());
    source = std::move(next);
    OpenWhenReady();
}

void MediaPlayerComponent::SetAutoStart(bool start) {
    autoStart = start;
}

double MediaPlayerComponent::DurationSeconds() const {
    return openState == Closed ? 0.0 : static_cast<double>(player->duration()) / 1000.0;
}

double MediaPlayerComponent::PositionSeconds() const {
    // A duration probe plays a little before the file is open; that is not the user's position.
    return openState != Open ? 0.0 : static_cast<double>(lastPosition) / 1000.0;
}

void MediaPlayerComponent::EnsureBackEnd() {
    if (player != nullptr) {
        return;
    }
    player = new QMediaPlayer(this);
    // The GStreamer back end reports duration and position only with an audio output set.
    audioOutput = new QAudioOutput(this);
    audioOutput->setVolume(static_cast<float>(volume->value()) / 100.0f);
    audioOutput->setMuted(mute->isChecked());
    player->setAudioOutput(audioOutput);

    probeTimeout = new QTimer(this);
    probeTimeout->setSingleShot(true);
    probeTimeout->setInterval(3000);
    connect(probeTimeout, &QTimer::timeout, this, &MediaPlayerComponent::FinishOpening);

    connect(player, &QMediaPlayer::mediaStatusChanged, this,
            &MediaPlayerComponent::MediaPlayer_MediaStatusChanged);
    connect(player, &QMediaPlayer::durationChanged, this, &MediaPlayerComponent::MediaPlayer_DurationChanged);
    connect(player, &QMediaPlayer::positionChanged, this, &MediaPlayerComponent::MediaPlayer_PositionChanged);
    connect(player, &QMediaPlayer::playbackStateChanged, this,
            &MediaPlayerComponent::MediaPlayer_PlaybackStateChanged);
    connect(player, &QMediaPlayer::errorOccurred, this, &MediaPlayerComponent::MediaPlayer_ErrorOccurred);
}

void MediaPlayerComponent::ChangeOpenState(OpenState next) {
    if (next == openState) {
        return;
    }
    const OpenState previous = openState;
    openState = next;

    const bool open = next == Open;
    SetControlsEnabled(open);
    seek->setRange(0, open ? static_cast<int>(player->duration()) : 0);
    seek->setValue(0);
    emit OpenStateChanged(previous, next);
}

void MediaPlayerComponent::SetControlsEnabled(bool enabled) {
    for (QWidget* control : std::initializer_list<QWidget*>{playPause, stop, seek, volume, mute}) {
        control->setEnabled(enabled);
    }
}

// The file is reported open only once its duration is known, so that whoever answers the
// notification reads the right length. The back end knows it at load for files with a frame
// index; for others it estimates it only while playing, so a muted probe plays until it does.
void MediaPlayerComponent::OpenWhenReady() {
    if (openState != Opening || !IsLoaded(player->mediaStatus())) {
        return;
    }
    if (player->duration() > 0) {
        FinishOpening();
        return;
    }
    if (!probing) {
        probing = true;
        audioOutput->setMuted(true);
        player->play();
        probeTimeout->start(); // a file whose length never comes opens with none
    }
}

void MediaPlayerComponent::FinishOpening() {
    if (openState != Opening) {
        return;
    }
    const bool probed = EndDurationProbe();
    if (probed && !autoStart) {
        player->pause();
        player->setPosition(0);
    }
    lastPosition = player->position();
    ChangeOpenState(Open);
    if (autoStart && player->playbackState() != QMediaPlayer::PlayingState) {
        player->play();
    }
}

bool MediaPlayerComponent::EndDurationProbe() {
    if (!probing) {
        return false;
    }
    probing = false;
    probeTimeout->stop();
    audioOutput->setMuted(mute->isChecked());
    return true;
}

void MediaPlayerComponent::Fail(QMediaPlayer::Error error) {
    if (openState == Closed) {
        return;
    }
    const QString text = FailureText(openPath, error);
    EndDurationProbe();
    openPath.clear();
    ChangeOpenState(Closed);
    // The back end is left to finish its own signal before it is reset, and the box does not
    // run its event loop inside that signal.
    const std::uint64_t generation = fileGeneration;
    QMetaObject::invokeMethod(
        this,
        [this, generation, text] {
            if (generation == fileGeneration) {
                player->stop();
                player->setSource(QUrl());
                source.reset();
            }
            reportFailure(this, text);
        },
        Qt::QueuedConnection);
}

void MediaPlayerComponent::PlayPause_Click() {
    if (player->playbackState() == QMediaPlayer::PlayingState) {
        player->pause();
    } else {
        player->play();
    }
}

void MediaPlayerComponent::Stop_Click() {
    player->stop();
}

void MediaPlayerComponent::Seek_Released() {
    player->setPosition(seek->sliderPosition());
}

void MediaPlayerComponent::Seek_ActionTriggered(int action) {
    // Drags and clicks seek when the handle is let go; keys and the wheel seek at once.
    if (action != QAbstractSlider::SliderMove && !seek->isSliderDown()) {
        player->setPosition(seek->sliderPosition());
    }
}

void MediaPlayerComponent::Volume_ValueChanged(int value) {
    if (audioOutput != nullptr) {
        audioOutput->setVolume(static_cast<float>(value) / 100.0f);
    }
}

void MediaPlayerComponent::Mute_Toggled(bool muted) {
    mute->setIcon(style()->standardIcon(muted ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
    mute->setToolTip(muted ? QStringLiteral("Activar sonido") : QStringLiteral("Silenciar"));
    if (audioOutput != nullptr) {
        audioOutput->setMuted(muted);
    }
}

void MediaPlayerComponent::MediaPlayer_MediaStatusChanged(QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::InvalidMedia) {
        Fail(player->error() == QMediaPlayer::NoError ? QMediaPlayer::FormatError : player->error());
        return;
    }
    OpenWhenReady();
}

void MediaPlayerComponent::MediaPlayer_DurationChanged(qint64 milliseconds) {
    if (openState == Open) {
        seek->setRange(0, static_cast<int>(milliseconds));
    }
    OpenWhenReady();
}

void MediaPlayerComponent::MediaPlayer_PositionChanged(qint64 milliseconds) {
    lastPosition = milliseconds;
    if (openState != Open || seek->isSliderDown()) {
        return;
    }
    // The bar is repainted only when its handle moves by a pixel, which keeps playing cheap.
    const auto pixel = [this](qint64 value) {
        return QStyle::sliderPositionFromValue(seek->minimum(), seek->maximum(), static_cast<int>(value),
                                               seek->width());
    };
    if (pixel(milliseconds) != pixel(seek->value())) {
        seek->setValue(static_cast<int>(milliseconds));
    }
}

void MediaPlayerComponent::MediaPlayer_PlaybackStateChanged(QMediaPlayer::PlaybackState playbackState) {
    const bool playing = playbackState == QMediaPlayer::PlayingState;
    playPause->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    playPause->setToolTip(playing ? QStringLiteral("Pausar") : QStringLiteral("Reproducir"));
}

void MediaPlayerComponent::MediaPlayer_ErrorOccurred(QMediaPlayer::Error error) {
    if (error != QMediaPlayer::NoError) {
        Fail(error);
    }
}

} // namespace playback
