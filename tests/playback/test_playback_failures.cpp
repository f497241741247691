// What the user is told when GStreamer itself cannot play a good file: no sound output, no decoder.
// GStreamer's registry is changed in this process, so these cases have a test program of their own.
#include "player/media_player_component.h"
#include "tests/support/panel_wiring.h"
#include "tests/support/sound_server.h"

#include <QSignalSpy>
#include <QTest>

#include <gst/gst.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path ThreeSeconds = fs::path(MP3_FIXTURE_DIR) / "tone-3s.mp3";
constexpr int Patience = 15000;

// Every element factory that `matches` is left out of automatic choices (rank NONE) while this
// lives, as if it were not installed; the ranks come back after.
class Demoted {
public:
    explicit Demoted(const std::function<bool(GstElementFactory*)>& matches) {
        GList* factories = gst_registry_get_feature_list(gst_registry_get(), GST_TYPE_ELEMENT_FACTORY);
        for (GList* item = factories; item != nullptr; item = item->next) {
            auto* factory = GST_ELEMENT_FACTORY(item->data);
            if (matches(factory)) {
                auto* feature = GST_PLUGIN_FEATURE(gst_object_ref(factory));
                saved.emplace_back(feature, gst_plugin_feature_get_rank(feature));
                gst_plugin_feature_set_rank(feature, GST_RANK_NONE);
            }
        }
        gst_plugin_feature_list_free(factories);
    }
    ~Demoted() {
        for (auto& [feature, rank] : saved) {
            gst_plugin_feature_set_rank(feature, rank);
            gst_object_unref(feature);
        }
    }
    Demoted(const Demoted&) = delete;
    Demoted& operator=(const Demoted&) = delete;

    bool Any() const { return !saved.empty(); }

private:
    std::vector<std::pair<GstPluginFeature*, guint>> saved;
};

bool HasClass(GstElementFactory* factory, const char* a, const char* b) {
    const gchar* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    return klass != nullptr && g_strrstr(klass, a) != nullptr && g_strrstr(klass, b) != nullptr;
}

// Abrir on the panel, as the window has it; the failure box's text, or what went wrong instead.
QString OpenAndFail() {
    QStringList failures;
    QString captionWithBox;
    test::PanelRig<player::MediaPlayerComponent> f(nullptr, [&](QWidget*, const QString& text) {
        failures << text;
        captionWithBox = f.CmdOpen.text();
    });
    QSignalSpy states(&f.MediaPlayer1, &player::PlayerComponent::OpenStateChanged);
    f.CurrentPath = ThreeSeconds;
    QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return !failures.isEmpty(); }, Patience)) {
        return QStringLiteral("no failure reported");
    }
    if (states.isEmpty() || states.last().at(1).toInt() != 0 || f.MediaPlayer1.DurationSeconds() != 0.0 ||
        f.PlayerOpen) {
        return QStringLiteral("not closed again");
    }
    if (captionWithBox != QStringLiteral("Open")) {
        return QStringLiteral("the button reads ") + captionWithBox;
    }
    return failures.first();
}

} // namespace

class PlaybackFailuresTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void noSoundOutputIsReported();
    void missingDecoderIsReported();
    void playsOnceBothAreBack();
};

void PlaybackFailuresTest::initTestCase() {
    QVERIFY(fs::exists(ThreeSeconds));
    gst_init(nullptr, nullptr); // the same registry the back end finds
}

// No sound server answers and no other output is left: the automatic sink falls back to a fake
// one, which would play silently with the clock running.
void PlaybackFailuresTest::noSoundOutputIsReported() {
    const Demoted others([](GstElementFactory* factory) {
        return HasClass(factory, "Sink", "Audio") &&
               g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "pulsesink") != 0;
    });
    const QTemporaryDir nowhere;
    qputenv("PULSE_SERVER", "unix:" + nowhere.filePath(QStringLiteral("no-server")).toLocal8Bit());
    const QString text = OpenAndFail();
    qunsetenv("PULSE_SERVER");
    QVERIFY2(text.contains(QStringLiteral("No hay ninguna salida de sonido disponible")), qPrintable(text));
}

void PlaybackFailuresTest::missingDecoderIsReported() {
    const Demoted decoders([](GstElementFactory* factory) { return HasClass(factory, "Decoder", "Audio"); });
    QVERIFY(decoders.Any());
    const QString text = OpenAndFail();
    QVERIFY2(text.contains(QStringLiteral("gstreamer1.0-plugins-good")), qPrintable(text));
}

// Each open looks for its output and decoder anew.
void PlaybackFailuresTest::playsOnceBothAreBack() {
    const test::SoundServer sound;
    QVERIFY(sound.Ready());
    QStringList failures;
    player::MediaPlayerComponent MediaPlayer1(nullptr,
                                              [&](QWidget*, const QString& text) { failures << text; });
    QSignalSpy states(&MediaPlayer1, &player::PlayerComponent::OpenStateChanged);
    MediaPlayer1.SetFileName(ThreeSeconds);
    QTRY_COMPARE_WITH_TIMEOUT(states.last().at(1).toInt(), int(player::OpenState::Open), Patience);
    QTRY_VERIFY_WITH_TIMEOUT(MediaPlayer1.PositionSeconds() > 0.2, Patience);
    QVERIFY(failures.isEmpty());
}

QTEST_MAIN(PlaybackFailuresTest)
#include "test_playback_failures.moc"
