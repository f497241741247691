/*
 * Translates between the bus's remote control calls and the player component. Calls and property
 * writes are checked, converted from the bus's units and passed to the component or to the
 * window's requests. In the other direction the component's signals lead to TellChanges, which
 * compares a fresh snapshot with the one last told and sends the difference. The open file's texts
 * are cached by ReadTrack, so it has to run before a snapshot is taken whenever the open file
 * changes; status, volume, duration and position are asked of the component each time.
 */
#include "remote/mpris_player_adaptor.h"

#include "player/player_component.h"
#include "remote/mpris_service.h"
#include "tag/trailer.h"
#include "text/outside_text.h"
#include "text/tag_field_text.h"

#include <QDBusMessage>
#include <QUrl>

#include <cmath>
#include <optional>

namespace remote {

using player::PlayerComponent;
using player::PlayState;

namespace {

constexpr double MicrosecondsPerSecond = 1e6;

} // namespace

MprisPlayerAdaptor::MprisPlayerAdaptor(PlayerComponent& component, const WindowRequests& windowRequests,
                                       QDBusConnection bus, QObject* exported)
    : QDBusAbstractAdaptor(exported), player(component), requests(windowRequests),
      connection(std::move(bus)) {
    connect(&player, &PlayerComponent::OpenStateChanged, this, &MprisPlayerAdaptor::Player_OpenStateChanged);
    connect(&player, &PlayerComponent::PlayingStateChanged, this, &MprisPlayerAdaptor::TellChanges);
    connect(&player, &PlayerComponent::VolumeChanged, this, &MprisPlayerAdaptor::TellChanges);
    connect(&player, &PlayerComponent::DurationChanged, this, &MprisPlayerAdaptor::TellChanges);
    connect(&player, &PlayerComponent::Seeked, this,
            [this](double seconds) { emit Seeked(std::llround(seconds * MicrosecondsPerSecond)); });
    // The starting state becomes the baseline without a signal, so the first TellChanges reports
    // just what differs from it. ReadTrack goes first because Current builds its metadata from the
    // cached texts.
    ReadTrack();
    toldBus = Current();
}

QString MprisPlayerAdaptor::playbackStatus() const {
    switch (player.PlayingState()) {
    case PlayState::Playing:
        return QStringLiteral("Playing");
    case PlayState::Paused:
        return QStringLiteral("Paused");
    case PlayState::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    if (!fileOpen()) {
        return {};
    }
    // The length is live while the texts are cached, so a duration that becomes known later
    // changes this map and is told through DurationChanged.
    QVariantMap data{
        {QStringLiteral("mpris:trackid"),
         QVariant::fromValue(
             QDBusObjectPath(QStringLiteral("/io/github/dorsk/ReproductorMP3/track/%1").arg(trackNumber)))},
        {QStringLiteral("mpris:length"),
         qlonglong(std::llround(player.DurationSeconds() * MicrosecondsPerSecond))},
        {QStringLiteral("xesam:url"), url},
        {QStringLiteral("xesam:title"), title},
    };
    if (!artist.isEmpty()) {
        // MPRIS defines the artist as a list of strings, hence the list of one.
        data.insert(QStringLiteral("xesam:artist"), QStringList{artist});
    }
    if (!album.isEmpty()) {
        data.insert(QStringLiteral("xesam:album"), album);
    }
    return data;
}

double MprisPlayerAdaptor::volume() const {
    return player.Volume() / 100.0;
}

void MprisPlayerAdaptor::setVolume(double volume) {
    // NaN would pass through the clamp and has no meaningful integer, so non-finite values are
    // ignored. Others are clamped and rounded to a percentage: 1.7 gives 100. Rounding matters,
    // since 0.29 * 100 comes out just below 29 and truncation would make it 28.
    if (std::isfinite(volume)) {
        player.SetVolume(static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 100.0)));
    }
}

qlonglong MprisPlayerAdaptor::position() const {
    return std::llround(player.PositionSeconds() * MicrosecondsPerSecond);
}

bool MprisPlayerAdaptor::fileOpen() const {
    return !player.OpenFileName().empty();
}

bool MprisPlayerAdaptor::canPlay() const {
    // The callback may be unset, so it is tested before the call. The answer can change without a
    // signal from the player; TellChanges must then be called from outside.
    return fileOpen() || (requests.fileChosen && requests.fileChosen());
}

// With nothing open, the file chosen in the window is opened and played, as a media key asks.
void MprisPlayerAdaptor::Play() {
    if (!fileOpen() && canPlay() && requests.playChosen) {
        requests.playChosen();
        return;
    }
    player.Play();
}

void MprisPlayerAdaptor::Pause() {
    player.Pause();
}

void MprisPlayerAdaptor::PlayPause() {
    if (!fileOpen()) {
        Play(); // the media keys' play button sends PlayPause
        return;
    }
    player.PlayPause();
}

// Only file:// URIs of MP3 files: any other is refused with an error, and nothing changes. The
// answer waits for the window's look at the disk, without holding the window.
void MprisPlayerAdaptor::OpenUri(const QString& Uri, const QDBusMessage& message) {
    // Stops Qt from replying by itself when this slot returns. From here each path must call the
    // answer once, or the caller waits until its call times out.
    message.setDelayedReply(true);
    // The connection and message are captured by copy because the answer may run after this method
    // has returned. An empty optional means success and sends an empty reply.
    WindowRequests::Answer answer = [bus = connection, message](const std::optional<QString>& refusal) {
        bus.send(refusal ? message.createErrorReply(QDBusError::NotSupported, *refusal)
                         : message.createReply());
    };
    if (QUrl(Uri).scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) {
        answer(tr("Solo se abren URI file://"));
    } else if (!requests.openUri) {
        answer(tr("No hay ventana que lo muestre"));
    } else {
        requests.openUri(Uri, std::move(answer));
    }
}

void MprisPlayerAdaptor::Stop() {
    player.Stop();
}

// A position past the end would start the next track; there is none, so nothing happens.
void MprisPlayerAdaptor::Seek(qlonglong Offset) {
    if (!fileOpen()) {
        return;
    }
    // The offset is relative and may be negative: at 10 s, -15000000 gives -5 s, which is raised
    // to 0, while 5000000 gives 15 s.
    const double target =
        std::max(0.0, player.PositionSeconds() + static_cast<double>(Offset) / MicrosecondsPerSecond);
    if (target <= player.DurationSeconds()) {
        player.SeekTo(target);
    }
}

// Only for the track still open, and within it.
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    // A client may still hold the previous track's id when it sends this; comparing ids keeps its
    // position from being applied to the new file.
    if (!fileOpen() ||
        TrackId != metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>()) {
        return;
    }
    const double seconds = static_cast<double>(Position) / MicrosecondsPerSecond;
    if (Position >= 0 && seconds <= player.DurationSeconds()) {
        player.SeekTo(seconds);
    }
}

MprisPlayerAdaptor::Told MprisPlayerAdaptor::Current() const {
    // The values follow the order of Told's fields. The last two are both bool, so swapping them
    // would still compile.
    return {playbackStatus(), metadata(), volume(), fileOpen(), canPlay()};
}

void MprisPlayerAdaptor::Player_OpenStateChanged() {
    ReadTrack();
    TellChanges();
}

// The tag is the player's, read when the file opened from the file it plays (the trailer, else the
// ID3v2 tag); no save can change it while the player holds it.
void MprisPlayerAdaptor::ReadTrack() {
    const std::filesystem::path file = player.OpenFileName();
    // Cleared first, so nothing of the previous file remains when none is open or the new one
    // lacks a field.
    title.clear();
    artist.clear();
    album.clear();
    url.clear();
    if (!file.empty()) {
        // Goes up at each read with a file open, so the same file opened again gets a new track id
        // and old ids stop matching.
        ++trackNumber;
        // The fully encoded URL is plain ASCII (a space becomes %20), so the Latin-1 conversion
        // loses nothing.
        url = QString::fromLatin1(QUrl::fromLocalFile(text::DisplayText(file)).toEncoded(QUrl::FullyEncoded));
        if (const std::optional<tag::TagRecord> record = player.OpenFileTag()) {
            title = text::FieldText(record->Title);
            artist = text::FieldText(record->Artist);
            album = text::FieldText(record->Album);
        } else if (const std::optional<modules::Id3v2Fields> id3v2 = player.OpenFileId3v2()) {
            // A file without a trailer shows what other players show of it.
            title = id3v2->title;
            artist = id3v2->artist;
            album = id3v2->album;
        }
        // Without a title the sound menu shows the file's name.
        if (title.isEmpty()) {
            title = text::DisplayText(file.filename());
        }
    }
}

void MprisPlayerAdaptor::TellChanges() {
    const Told now = Current();
    QVariantMap changed;
    if (now.status != toldBus.status) {
        changed.insert(QStringLiteral("PlaybackStatus"), now.status);
    }
    if (now.metadata != toldBus.metadata) {
        changed.insert(QStringLiteral("Metadata"), now.metadata);
    }
    if (now.volume != toldBus.volume) {
        changed.insert(QStringLiteral("Volume"), now.volume);
    }
    if (now.open != toldBus.open) {
        // Both properties are read from fileOpen, so they change together.
        for (const char* name : {"CanPause", "CanSeek"}) {
            changed.insert(QLatin1String(name), now.open);
        }
    }
    if (now.canPlay != toldBus.canPlay) {
        changed.insert(QStringLiteral("CanPlay"), now.canPlay);
    }
    toldBus = now;
    if (changed.isEmpty()) {
        return;
    }
    // Qt's adaptors do not announce property changes themselves, so the standard signal is built
    // by hand: the interface, the changed values, and an empty list of properties invalidated
    // without a value.
    QDBusMessage signal =
        QDBusMessage::createSignal(MprisObjectPath(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    connection.send(signal);
}

} // namespace remote
