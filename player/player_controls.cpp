#include "player/player_controls.h"

#include "player/clock_text.h"
#include "player/player_component.h"
#include "player/player_icons.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QProxyStyle>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolButton>
#include <QToolTip>

#include <initializer_list>
#include <mutex>

namespace player {
namespace {

// A click on a slider's groove jumps there (and starts a drag) instead of paging.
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

void JumpToClick(QSlider* slider) {
    auto* style = new JumpToClickStyle(slider->style()->name());
    style->setParent(slider);
    slider->setStyle(style);
}

QToolButton* MakeButton(QWidget* parent, const QString& name, const QString& description) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAccessibleDescription(description);
    button->setAutoRaise(true);
    return button;
}

QSlider* MakeSlider(QWidget* parent, const QString& name, const QString& text) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setToolTip(text);
    slider->setAccessibleName(text);
    JumpToClick(slider);
    return slider;
}

QString TimeText(int milliseconds) {
    return QString::fromStdString(ClockText(milliseconds / 1000.0).Text);
}

// A time as a screen reader says it: "1:23", "1:02:03".
QString SpokenTime(int milliseconds) {
    const int total = milliseconds / 1000;
    const int hours = total / 3600;
    const QString minutesAndSeconds =
        QStringLiteral("%1:%2").arg(total / 60 % 60).arg(total % 60, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QStringLiteral("%1:%2").arg(hours).arg(minutesAndSeconds.rightJustified(5, u'0'))
                     : minutesAndSeconds;
}

// The seek bar as screen readers see it: its value is a time ("1:23 de 3:45") in seconds, not the
// milliseconds the bar counts in.
class SeekAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SeekAccessible(QSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return PlayerControls::tr("%1 de %2")
                .arg(SpokenTime(Slider()->value()), SpokenTime(Slider()->maximum()));
        }
        return QAccessibleWidget::text(kind);
    }
    QVariant currentValue() const override { return Slider()->value() / 1000.0; }
    void setCurrentValue(const QVariant& value) override {
        // Seeks as a key press on the bar does.
        Slider()->setSliderPosition(static_cast<int>(value.toDouble() * 1000.0));
        Slider()->triggerAction(QAbstractSlider::SliderNoAction);
    }
    QVariant maximumValue() const override { return Slider()->maximum() / 1000.0; }
    QVariant minimumValue() const override { return Slider()->minimum() / 1000.0; }
    QVariant minimumStepSize() const override { return Slider()->singleStep() / 1000.0; }

private:
    QSlider* Slider() const { return static_cast<QSlider*>(widget()); }
};

QAccessibleInterface* MakeSeekAccessible(const QString& /*key*/, QObject* object) {
    auto* slider = qobject_cast<QSlider*>(object);
    if (slider != nullptr && slider->objectName() == QLatin1String("Seek") &&
        qobject_cast<PlayerControls*>(slider->parent()) != nullptr) {
        return new SeekAccessible(slider);
    }
    return nullptr;
}

} // namespace

PlayerControls::PlayerControls(QWidget* parent) : QWidget(parent), icons(palette()) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Controles del reproductor"));
    // The panel is drawn here, so the seek bar moving while a file plays repaints only this area
    // and not the frames behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);

    playPause =
        MakeButton(this, QStringLiteral("PlayPause"), tr("Reproduce o pausa el archivo abierto (Espacio)"));
    stop = MakeButton(this, QStringLiteral("Stop"), tr("Detiene la reproducción y vuelve al principio"));
    stop->setToolTip(tr("Detener"));
    stop->setAccessibleName(tr("Detener"));

    static std::once_flag accessibleFactory;
    std::call_once(accessibleFactory, [] { QAccessible::installFactory(MakeSeekAccessible); });
    seek = MakeSlider(this, QStringLiteral("Seek"), tr("Posición"));
    // The bar counts milliseconds; the arrow keys and the wheel move it by 5 s, the page keys by 30 s.
    seek->setSingleStep(5000);
    seek->setPageStep(30000);
    DescribeSeekPosition(0);

    volume = MakeSlider(this, QStringLiteral("Volume"), tr("Volumen"));
    volume->setAccessibleDescription(tr("Volumen del sonido, en tanto por ciento"));
    volume->setRange(0, 100);
    volume->setValue(StartVolume);
    volume->setFixedWidth(64);

    mute = MakeButton(this, QStringLiteral("Mute"), tr("Quita o devuelve el sonido"));
    mute->setCheckable(true);
    // A toggle keeps its name; readers announce whether it is pressed.
    mute->setAccessibleName(tr("Silenciar"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(playPause);
    layout->addWidget(stop);
    layout->addWidget(seek, 1);
    layout->addWidget(volume);
    layout->addWidget(mute);

    ShowIcons();
    SetOpen(false);

    // Space belongs to the play/pause toggle wherever the focus is inside the controls.
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    space->setContext(Qt::WidgetWithChildrenShortcut);
    connect(space, &QShortcut::activated, this, [this] {
        if (playPause->isEnabledTo(this)) {
            emit PlayPauseRequested();
        }
    });

    connect(playPause, &QToolButton::clicked, this, &PlayerControls::PlayPauseRequested);
    connect(stop, &QToolButton::clicked, this, &PlayerControls::StopRequested);
    connect(seek, &QSlider::sliderReleased, this, &PlayerControls::Seek_Released);
    connect(seek, &QSlider::actionTriggered, this, &PlayerControls::Seek_ActionTriggered);
    connect(seek, &QSlider::sliderMoved, this, &PlayerControls::Seek_SliderMoved);
    connect(seek, &QSlider::valueChanged, this, &PlayerControls::DescribeSeekPosition);
    connect(volume, &QSlider::valueChanged, this, &PlayerControls::VolumeChanged);
    connect(mute, &QToolButton::toggled, this, &PlayerControls::Mute_Toggled);
}

void PlayerControls::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    if (hasFocus()) {
        // The style's own focus frame, so the panel shows the focus as the other controls do.
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = rect().adjusted(1, 1, -1, -1);
        frame.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
}

void PlayerControls::changeEvent(QEvent* event) {
    // Icons drawn by the program carry the palette's colours, and the theme may have others now.
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::ThemeChange:
        icons = PlayerIcons(palette());
        ShowIcons();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void PlayerControls::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void PlayerControls::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void PlayerControls::SetOpen(bool isOpen) {
    for (QWidget* control : std::initializer_list<QWidget*>{playPause, stop, seek, volume, mute}) {
        control->setEnabled(isOpen);
    }
}

void PlayerControls::SetPlaying(bool isPlaying) {
    playing = isPlaying;
    ShowPlaying();
}

void PlayerControls::ShowIcons() {
    stop->setIcon(icons[PlayerIcon::Stop]);
    ShowPlaying();
    ShowMuted();
}

void PlayerControls::ShowPlaying() {
    const QString text = playing ? tr("Pausar") : tr("Reproducir");
    playPause->setIcon(icons[playing ? PlayerIcon::Pause : PlayerIcon::Play]);
    playPause->setToolTip(text);
    playPause->setAccessibleName(text);
}

void PlayerControls::ShowMuted() {
    const bool muted = mute->isChecked();
    mute->setIcon(icons[muted ? PlayerIcon::Muted : PlayerIcon::Volume]);
    mute->setToolTip(muted ? tr("Activar sonido") : tr("Silenciar"));
}

void PlayerControls::SetDuration(qint64 milliseconds) {
    seek->setRange(0, static_cast<int>(milliseconds));
    DescribeSeekPosition(seek->value());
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

void PlayerControls::ShowVolume(int percent) {
    const QSignalBlocker quiet(volume);
    volume->setValue(percent);
}

bool PlayerControls::Muted() const {
    return mute->isChecked();
}

QString PlayerControls::SeekTimeText(int milliseconds, const QString& pattern) const {
    return pattern.arg(TimeText(milliseconds), TimeText(seek->maximum()));
}

// A screen reader reads the bar's value as milliseconds; its description says the time instead.
// It changes only when the shown second does, so readers are not flooded with changes.
void PlayerControls::DescribeSeekPosition(int milliseconds) {
    const QString text = SeekTimeText(milliseconds, tr("%1 de %2"));
    if (seek->accessibleDescription() != text) {
        seek->setAccessibleDescription(text);
    }
}

void PlayerControls::Seek_Released() {
    QToolTip::hideText();
    emit SeekRequested(seek->sliderPosition());
}

void PlayerControls::Seek_ActionTriggered(int action) {
    // Drags and clicks seek when the handle is let go; keys and the wheel seek at once.
    if (action != QAbstractSlider::SliderMove && !seek->isSliderDown()) {
        emit SeekRequested(seek->sliderPosition());
    }
}

// While the handle is held, its tooltip tells where it would land.
void PlayerControls::Seek_SliderMoved(int milliseconds) {
    QToolTip::showText(QCursor::pos(), SeekTimeText(milliseconds, QStringLiteral("%1 / %2")), seek);
}

void PlayerControls::Mute_Toggled(bool muted) {
    ShowMuted();
    emit MutedChanged(muted);
}

} // namespace player
