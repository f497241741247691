#include "playback/player_controls.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QProxyStyle>
#include <QShortcut>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include <initializer_list>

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

} // namespace

PlayerControls::PlayerControls(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // The panel is drawn here, so the seek bar moving while a file plays repaints only this area
    // and not the frames behind it.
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

    SetOpen(false);

    // Space belongs to the play/pause toggle wherever the focus is inside the controls.
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    space->setContext(Qt::WidgetWithChildrenShortcut);
    connect(space, &QShortcut::activated, this, [this] {
        if (open) {
            emit PlayPauseRequested();
        }
    });

    connect(playPause, &QToolButton::clicked, this, &PlayerControls::PlayPauseRequested);
    connect(stop, &QToolButton::clicked, this, &PlayerControls::StopRequested);
    connect(seek, &QSlider::sliderReleased, this, &PlayerControls::Seek_Released);
    connect(seek, &QSlider::actionTriggered, this, &PlayerControls::Seek_ActionTriggered);
    connect(volume, &QSlider::valueChanged, this, &PlayerControls::VolumeChanged);
    connect(mute, &QToolButton::toggled, this, &PlayerControls::Mute_Toggled);
}

void PlayerControls::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

void PlayerControls::SetOpen(bool isOpen) {
    open = isOpen;
    for (QWidget* control : std::initializer_list<QWidget*>{playPause, stop, seek, volume, mute}) {
        control->setEnabled(isOpen);
    }
}

void PlayerControls::SetPlaying(bool playing) {
    playPause->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    playPause->setToolTip(playing ? QStringLiteral("Pausar") : QStringLiteral("Reproducir"));
}

void PlayerControls::SetDuration(qint64 milliseconds) {
    seek->setRange(0, static_cast<int>(milliseconds));
}

void PlayerControls::SetPosition(qint64 milliseconds) {
    if (seek->isSliderDown()) {
        return;
    }
    // The bar is repainted only when its handle moves by a pixel, which keeps playing cheap.
    const auto pixel = [this](qint64 value) {
        return QStyle::sliderPositionFromValue(seek->minimum(), seek->maximum(), static_cast<int>(value),
                                               seek->width());
    };
    if (milliseconds == 0 || pixel(milliseconds) != pixel(seek->value())) {
        seek->setValue(static_cast<int>(milliseconds));
    }
}

int PlayerControls::Volume() const {
    return volume->value();
}

bool PlayerControls::Muted() const {
    return mute->isChecked();
}

void PlayerControls::Seek_Released() {
    emit SeekRequested(seek->sliderPosition());
}

void PlayerControls::Seek_ActionTriggered(int action) {
    // Drags and clicks seek when the handle is let go; keys and the wheel seek at once.
    if (action != QAbstractSlider::SliderMove && !seek->isSliderDown()) {
        emit SeekRequested(seek->sliderPosition());
    }
}

void PlayerControls::Mute_Toggled(bool muted) {
    mute->setIcon(style()->standardIcon(muted ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
    mute->setToolTip(muted ? QStringLiteral("Activar sonido") : QStringLiteral("Silenciar"));
    emit MutedChanged(muted);
}

} // namespace playback
