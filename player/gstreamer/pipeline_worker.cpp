#include "player/gstreamer/pipeline_worker.h"

#include "player/gstreamer/audio_output.h"
#include "player/gstreamer/gst_failure.h"
#include "player/gstreamer/warm_up.h"

#include <gst/audio/streamvolume.h>
#include <gst/base/gstbaseparse.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace player {
namespace {

// playbin's GstPlayFlags (not in a public header): audio only. Without the soft-volume flag, playbin's
// "volume" is the sink's own where it has one (the sound server's volume for this stream) and a volume
// element of playbin's where it has none.
constexpr guint PlayFlagAudio = 1U << 1;

// While it plays, the streaming thread reads the position this often at most, on the buffers it
// passes to the sink anyway: no thread wakes for it.
constexpr auto SampleEvery = std::chrono::milliseconds(40);
// The sound server's stream is made when the pipeline prerolls. Until it has played, the sink's
// clock reads the time since then, and the sink places its first sample that far ahead: a file
// left paused at its start for a minute would sound a minute after Play. A stream older than this
// when it first plays is made again first, which costs a preroll (some 15 ms) instead.
constexpr auto StreamGoesStaleAfter = std::chrono::milliseconds(100);
// An accurate seek decodes its way from the last place the parser knows, which in a file without a
// frame index is its start: about 1 s for every 80 MB. It is asked for only where that stays short;
// farther in, a seek lands on the frame the stream's bitrate points to.
constexpr std::uint64_t AccurateSeekWithinBytes = 16 * 1024 * 1024;
// Play and pause reach the pipeline this often at most: the sound server's stream, corked and
// uncorked hundreds of times a second by a flood of toggles, lets the sink's clock run ahead of
// its samples, and the file then plays on at a crawl. The latest state asked for waits instead.
constexpr auto StatesAtMostEvery = std::chrono::milliseconds(100);

// playbin builds a video or subtitle output for such a stream even with the audio flag alone, and
// the display sinks it would pick can crash where no display is at hand: a picture or a video
// named .mp3 gets sinks that drop what they are given and keep nothing of it.
struct ObjectUnref {
    void operator()(GstElement* element) const { gst_object_unref(element); }
};
using OwnedElement = std::unique_ptr<GstElement, ObjectUnref>;

OwnedElement MakeDiscardingSink() {
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink == nullptr) {
        return nullptr;
    }
    gst_object_ref_sink(sink);
    g_object_set(sink, "enable-last-sample", FALSE, nullptr);
    return OwnedElement(sink);
}

double VolumeFraction(int percent) {
    return std::clamp(percent, 0, 100) / 100.0;
}

} // namespace

std::shared_ptr<PipelineWorker> PipelineWorker::Start(Settings settings) {
    std::shared_ptr<RunningWorkers> threads = std::move(settings.threads);
    std::shared_ptr<PipelineWorker> worker(new PipelineWorker(std::move(settings)));
    threads->Enter();
    try {
        // The thread keeps the worker alive until the pipeline is down, however long that takes.
        std::thread([worker, threads]() mutable {
            worker->Run();
            worker.reset();
            threads->Leave();
        }).detach();
    } catch (const std::system_error&) {
        threads->Leave();
        worker->Fail(FailureReason::Other);
        worker->source.reset();
        worker->tornDown->store(true);
    }
    return worker;
}

PipelineWorker::PipelineWorker(Settings settings)
    : source(std::move(settings.source)), estimatedDuration(settings.estimatedDuration),
      ticket(settings.ticket), events(std::move(settings.events)), context(g_main_context_new()),
      loop(g_main_loop_new(context, FALSE)), volume(settings.volume), muted(settings.muted) {
    clock.duration = estimatedDuration;
    // Whether the file plays once it has prerolled: asked with the open, and changed by any Play or
    // Pause asked before then.
    requests.lastPlay = settings.play;
}

PipelineWorker::~PipelineWorker() {
    g_main_loop_unref(loop);
    g_main_context_unref(context); // drops commands never run, with their closures
}

// Always through a source of the worker's context: g_main_context_invoke would run the command
// at once on the caller's thread while the worker does not hold its context.
void PipelineWorker::RunOnWorker(std::function<void(PipelineWorker&)> command) {
    GSource* idle = g_idle_source_new();
    g_source_set_priority(idle, G_PRIORITY_HIGH); // before bus messages queued meanwhile
    struct Closure {
        PipelineWorker* worker;
        std::function<void(PipelineWorker&)> command;
    };
    g_source_set_callback(
        idle,
        [](gpointer data) -> gboolean {
            auto* closure = static_cast<Closure*>(data);
            closure->command(*closure->worker);
            return G_SOURCE_REMOVE;
        },
        new Closure{this, std::move(command)}, [](gpointer data) { delete static_cast<Closure*>(data); });
    g_source_attach(idle, context);
    g_source_unref(idle);
}

// Requests are latest-wins: each changes what waits for the worker's next round, which is posted
// once however many come meanwhile, so a flood of them costs the worker the last one only.
void PipelineWorker::Ask(const std::function<void(Requests&)>& change) {
    const std::lock_guard lock(requestsMutex);
    change(requests);
    if (!requestsPosted) {
        requestsPosted = true;
        RunOnWorker([](PipelineWorker& self) { self.TakeRequests(); });
    }
}

void PipelineWorker::Play() {
    Ask([](Requests& asked) { asked.play = true; });
}

void PipelineWorker::Pause() {
    Ask([](Requests& asked) { asked.play = false; });
}

void PipelineWorker::PlayPause() {
    Ask([](Requests& asked) { asked.play = !asked.play.value_or(asked.lastPlay); });
}

void PipelineWorker::Stop() {
    Ask([](Requests& asked) {
        asked.play = false;
        asked.seek = 0;
    });
}

void PipelineWorker::Seek(qint64 milliseconds) {
    Ask([milliseconds](Requests& asked) { asked.seek = milliseconds; });
}

void PipelineWorker::SetVolume(int percent) {
    Ask([percent](Requests& asked) { asked.volume = percent; });
}

void PipelineWorker::SetMuted(bool mute) {
    Ask([mute](Requests& asked) { asked.muted = mute; });
}

void PipelineWorker::TakeRequests() {
    Requests taken;
    {
        const std::lock_guard lock(requestsMutex);
        taken = std::exchange(requests, Requests{});
        requests.lastPlay = taken.play.value_or(taken.lastPlay);
        requestsPosted = false;
    }
    if (taken.volume) {
        volume = *taken.volume;
        if (playbin != nullptr) {
            // The slider is perceptual: its middle sounds like the middle.
            gst_stream_volume_set_volume(GST_STREAM_VOLUME(playbin), GST_STREAM_VOLUME_FORMAT_CUBIC,
                                         VolumeFraction(volume));
        }
    }
    if (taken.muted) {
        muted = *taken.muted;
        if (playbin != nullptr) {
            gst_stream_volume_set_mute(GST_STREAM_VOLUME(playbin), muted);
        }
    }
    if (!prerolled || failed) {
        return; // nothing is open to play or seek in yet
    }
    if (taken.seek) {
        pendingSeek = std::max<qint64>(*taken.seek, 0);
        restoringPosition = false;
    }
    if (taken.play) {
        pendingPlay = taken.play;
    }
    ApplyPending();
}

// A state or a seek goes to a pipeline with no state change under way: one sent while the last
// is still settling can leave the sink's clock behind its samples, so that it plays on at a crawl.
// A pause goes before a seek, so that a Stop does not sound the start.
void PipelineWorker::ApplyPending() {
    if (pendingPlay == false) {
        TryPlayState();
        if (pendingPlay) {
            return; // the seek waits for the pause
        }
    }
    TrySeek();
    TryPlayState();
}

void PipelineWorker::RetryPendingIn(std::chrono::milliseconds wait) {
    if (std::exchange(retryArmed, true)) {
        return;
    }
    GSource* timer = g_timeout_source_new(static_cast<guint>(wait.count()) + 1);
    g_source_set_callback(
        timer,
        [](gpointer data) -> gboolean {
            auto* self = static_cast<PipelineWorker*>(data);
            self->retryArmed = false;
            self->ApplyPending();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    g_source_attach(timer, context);
    g_source_unref(timer);
}

bool PipelineWorker::StateChangeUnderWay() const {
    GstState state = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    return gst_element_get_state(playbin, &state, &pending, 0) == GST_STATE_CHANGE_ASYNC ||
           pending != GST_STATE_VOID_PENDING || state < GST_STATE_PAUSED;
}

void PipelineWorker::TryPlayState() {
    if (!pendingPlay || !prerolled || failed || StateChangeUnderWay()) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - lastStateAt < StatesAtMostEvery) {
        RetryPendingIn(
            std::chrono::duration_cast<std::chrono::milliseconds>(lastStateAt + StatesAtMostEvery - now));
        return;
    }
    lastStateAt = now;
    if (*std::exchange(pendingPlay, std::nullopt)) {
        DoPlay();
    } else {
        DoPause();
    }
}

void PipelineWorker::SetDuration(qint64 milliseconds, std::vector<tag::SeekPoint> table) {
    RunOnWorker([milliseconds, table = std::move(table)](PipelineWorker& self) mutable {
        self.durationExact = true;
        self.bitRateVaries =
            std::abs(milliseconds - self.estimatedDuration) > std::max<qint64>(1000, milliseconds / 100);
        if (!table.empty()) {
            self.seekTable = std::move(table);
            self.seekTableIndexed = false;
            self.IndexSeekTable();
        }
        const std::lock_guard lock(self.clockMutex);
        self.clock.duration = milliseconds;
    });
}

// The parser finds a time in a file without a frame index by decoding its way from the last place
// it knows: told where the counted frames lie, it decodes from the nearest one before the time, a
// few seconds at most, however long the file.
void PipelineWorker::IndexSeekTable() {
    if (seekTable.empty() || seekTableIndexed || !prerolled || playbin == nullptr) {
        return;
    }
    GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(playbin));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
        auto* element = static_cast<GstElement*>(g_value_get_object(&item));
        if (GST_IS_BASE_PARSE(element)) {
            bool added = true;
            for (const tag::SeekPoint& point : seekTable) {
                added = gst_base_parse_add_index_entry(GST_BASE_PARSE(element), point.offset,
                                                       point.nanoseconds, TRUE, TRUE) &&
                        added;
            }
            seekTableIndexed = added;
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
}

void PipelineWorker::Shutdown() {
    RunOnWorker([](PipelineWorker& self) {
        self.failed = true; // nothing more is reported
        self.TearDown();
        g_main_loop_quit(self.loop);
    });
}

qint64 PipelineWorker::Duration() const {
    const std::lock_guard lock(clockMutex);
    return clock.duration;
}

qint64 PipelineWorker::Position() const {
    const std::lock_guard lock(clockMutex);
    return clock.PositionAt(std::chrono::steady_clock::now());
}

void PipelineWorker::Run() {
    g_main_context_push_thread_default(context);
    if (!StartGStreamer()) {
        Fail(FailureReason::NoBackEnd);
    } else if (Build()) {
        g_main_loop_run(loop);
    }
    TearDown();
    g_main_context_pop_thread_default(context);
}

bool PipelineWorker::Build() {
    // Held as our own references, so that TearDown releases whichever was made.
    playbin = gst_element_factory_make("playbin", nullptr);
    audioSink = MakeAudioOutput();
    const OwnedElement videoSink = MakeDiscardingSink();
    const OwnedElement textSink = MakeDiscardingSink();
    if (playbin != nullptr) {
        gst_object_ref_sink(playbin);
    }
    if (playbin == nullptr || audioSink == nullptr || !videoSink || !textSink) {
        Fail(FailureReason::NoDecoder); // the GStreamer plugins this needs are not installed
        return false;
    }

    struct stat status {};
    if (::fstat(source->Descriptor(), &status) == 0) {
        fileBytes = static_cast<std::uint64_t>(status.st_size);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(source->Descriptor());
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    g_object_set(playbin, "uri", uri, "flags", PlayFlagAudio, "audio-sink", audioSink, "video-sink",
                 videoSink.get(), "text-sink", textSink.get(), nullptr);
    g_free(uri);
    gst_stream_volume_set_volume(GST_STREAM_VOLUME(playbin), GST_STREAM_VOLUME_FORMAT_CUBIC,
                                 VolumeFraction(volume));
    gst_stream_volume_set_mute(GST_STREAM_VOLUME(playbin), muted);

    GstBus* bus = gst_element_get_bus(playbin);
    busWatched =
        gst_bus_add_watch_full(bus, G_PRIORITY_DEFAULT, &PipelineWorker::OnBusMessage, this, nullptr) != 0;
    gst_object_unref(bus);
    GstPad* pad = gst_element_get_static_pad(audioSink, "sink");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &PipelineWorker::OnSinkBuffer, this, nullptr);
    gst_object_unref(pad);

    gst_element_set_state(playbin, GST_STATE_PAUSED); // a failure arrives on the bus with its reason
    return true;
}

void PipelineWorker::TearDown() {
    if (playbin != nullptr) {
        FollowPosition(false);
        gst_element_set_state(playbin, GST_STATE_NULL);
        if (busWatched) {
            GstBus* bus = gst_element_get_bus(playbin);
            gst_bus_remove_watch(bus);
            gst_object_unref(bus);
        }
        gst_object_unref(playbin);
        playbin = nullptr;
    }
    if (audioSink != nullptr) {
        gst_object_unref(audioSink);
        audioSink = nullptr;
    }
    // Only now: /proc/self/fd/N must not name another file while the pipeline may still open it.
    source.reset();
    tornDown->store(true);
}

gboolean PipelineWorker::OnBusMessage(GstBus* /*bus*/, GstMessage* message, gpointer self) {
    static_cast<PipelineWorker*>(self)->Bus_Message(message);
    return G_SOURCE_CONTINUE;
}

GstPadProbeReturn PipelineWorker::OnSinkBuffer(GstPad* /*pad*/, GstPadProbeInfo* /*info*/, gpointer self) {
    static_cast<PipelineWorker*>(self)->Sink_Buffer();
    return GST_PAD_PROBE_OK;
}

// On the streaming thread. The sink answers from its clock; a reading overtaken by a seek, a
// pause or a stop made meanwhile on the worker is dropped.
void PipelineWorker::Sink_Buffer() {
    const auto now = std::chrono::steady_clock::now();
    const unsigned generation = clockGeneration.load();
    if (!following.load() || now - lastSample < SampleEvery) {
        return;
    }
    lastSample = now;
    gint64 position = 0;
    if (!gst_element_query_position(audioSink, GST_FORMAT_TIME, &position)) {
        return;
    }
    const std::lock_guard lock(clockMutex);
    if (clockGeneration.load() == generation && clock.running) {
        clock.anchorPosition = position / GST_MSECOND;
        clock.anchorTime = now;
    }
}

void PipelineWorker::Bus_Message(GstMessage* message) {
    if (failed) {
        return;
    }
    const bool fromPlaybin = GST_MESSAGE_SRC(message) == GST_OBJECT(playbin);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
        Bus_Error(message);
        break;
    case GST_MESSAGE_ELEMENT:
        if (gst_message_has_name(message, "missing-plugin")) {
            missingPlugin = true; // its error follows
        }
        break;
    case GST_MESSAGE_ASYNC_DONE:
        Pipeline_Prerolled();
        break;
    case GST_MESSAGE_STATE_CHANGED:
        if (fromPlaybin) {
            Bus_StateChanged(message);
        }
        break;
    case GST_MESSAGE_DURATION_CHANGED:
        Pipeline_DurationChanged();
        break;
    case GST_MESSAGE_EOS:
        Pipeline_EndOfStream();
        break;
    default:
        break;
    }
}

void PipelineWorker::Bus_Error(GstMessage* message) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const bool fromAudioSink =
        audioSink != nullptr && (GST_MESSAGE_SRC(message) == GST_OBJECT(audioSink) ||
                                 gst_object_has_as_ancestor(GST_MESSAGE_SRC(message), GST_OBJECT(audioSink)));
    const FailureReason reason = ReasonForError(error, missingPlugin, fromAudioSink);
    g_clear_error(&error);
    Fail(reason);
}

void PipelineWorker::Bus_StateChanged(GstMessage* message) {
    GstState previous = GST_STATE_VOID_PENDING;
    GstState current = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    gst_message_parse_state_changed(message, &previous, &current, &pending);
    if (previous == GST_STATE_PLAYING || current == GST_STATE_PLAYING) {
        RefreshPosition();
    }
    if (pending == GST_STATE_VOID_PENDING) {
        ApplyPending();
    }
}

// The first preroll opens the file; later ones end a flushing seek.
void PipelineWorker::Pipeline_Prerolled() {
    if (!prerolled) {
        gint audioStreams = 0;
        g_object_get(playbin, "n-audio", &audioStreams, nullptr);
        if (audioStreams == 0) {
            Fail(FailureReason::NotAudio);
            return;
        }
        // With no device to open, the automatic sink plays into a fake one, silently.
        if (FellBackToFakeSink(audioSink)) {
            Fail(FailureReason::NoSoundOutput);
            return;
        }
        if (const auto known = durationExact ? std::nullopt : QueryDuration()) {
            const std::lock_guard lock(clockMutex);
            clock.duration = *known;
        }
        prerolled = true;
        IndexSeekTable();
        streamMadeAt = std::chrono::steady_clock::now();
        TellWindow([](PlayerBackEndEvents& to, OpenTicket forOpen) { to.BackEnd_Opened(forOpen); });
        // Played from here, without waiting for the window to hear of the open and ask for it.
        {
            const std::lock_guard lock(requestsMutex);
            if (!requests.play && requests.lastPlay) {
                pendingPlay = true;
            }
        }
    }
    if (remaking) {
        remaking = false;
        IndexSeekTable();
        streamMadeAt = std::chrono::steady_clock::now();
        if (FellBackToFakeSink(audioSink)) {
            Fail(FailureReason::NoSoundOutput);
            return;
        }
    }
    if (seekInFlight) {
        seekInFlight = false;
        RefreshPosition();
    }
    ApplyPending();
    // A Play asked for while the stream was made again starts once it is where it was.
    if (playing && !sounded && !seekInFlight && !pendingSeek) {
        StartPlaying();
    }
}

// A file without a frame index gets its length from GStreamer only while it plays; the estimate
// stands until then, and a different length is reported, unless the frames were counted.
void PipelineWorker::Pipeline_DurationChanged() {
    const auto known = durationExact ? std::nullopt : QueryDuration();
    if (!known) {
        return;
    }
    {
        const std::lock_guard lock(clockMutex);
        if (std::llabs(clock.duration - *known) < 100) {
            return;
        }
        clock.duration = *known;
    }
    if (prerolled) {
        TellWindow([duration = *known](PlayerBackEndEvents& to, OpenTicket forOpen) {
            to.BackEnd_DurationChanged(forOpen, duration);
        });
    }
}

// At the end the file waits at its start for Play again.
void PipelineWorker::Pipeline_EndOfStream() {
    {
        const std::lock_guard lock(requestsMutex);
        requests.lastPlay = false; // a toggle asked from now on plays
    }
    DoPause();
    DoSeek(0);
}

void PipelineWorker::DoPlay() {
    if (!prerolled || failed || playing) {
        return;
    }
    playing = true;
    TellWindow([](PlayerBackEndEvents& to, OpenTicket forOpen) { to.BackEnd_PlayingChanged(forOpen, true); });
    if (remaking) {
        return; // plays once the stream is made
    }
    if (!sounded && std::chrono::steady_clock::now() - streamMadeAt > StreamGoesStaleAfter) {
        RemakeStream();
        return;
    }
    StartPlaying();
}

void PipelineWorker::StartPlaying() {
    sounded = true;
    gst_element_set_state(playbin, GST_STATE_PLAYING);
}

// Down to READY and back, which makes the sink's stream anew; the position comes back with a seek
// that the remote control is not told of, since the position does not change.
void PipelineWorker::RemakeStream() {
    if (!pendingSeek) {
        if (const qint64 at = Position(); at > 0) {
            pendingSeek = at;
            restoringPosition = true;
        }
    }
    seekInFlight = false; // a seek still under way is undone by READY; its target is the position
    remaking = true;
    sounded = false;
    seekTableIndexed = false; // READY empties the parser's index
    FollowPosition(false);
    gst_element_set_state(playbin, GST_STATE_READY);
    gst_element_set_state(playbin, GST_STATE_PAUSED);
}

void PipelineWorker::DoPause() {
    if (!prerolled || failed) {
        return;
    }
    const bool wasPlaying = std::exchange(playing, false);
    gst_element_set_state(playbin, GST_STATE_PAUSED);
    RefreshPosition();
    if (wasPlaying) {
        TellWindow(
            [](PlayerBackEndEvents& to, OpenTicket forOpen) { to.BackEnd_PlayingChanged(forOpen, false); });
    }
}

void PipelineWorker::DoSeek(qint64 milliseconds) {
    pendingSeek = std::max<qint64>(milliseconds, 0);
    restoringPosition = false;
    TrySeek();
}

// A seek is sent only to a prerolled pipeline with no state change under way; until then the
// latest one asked for waits.
void PipelineWorker::TrySeek() {
    if (!pendingSeek || !prerolled || failed || seekInFlight || remaking || StateChangeUnderWay()) {
        return;
    }
    const qint64 target = *pendingSeek;
    const bool announce = !std::exchange(restoringPosition, false);
    pendingSeek.reset();
    if (!gst_element_seek_simple(playbin, GST_FORMAT_TIME,
                                 static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | SeekPrecision(target)),
                                 target * GST_MSECOND)) {
        return;
    }
    seekInFlight = true;
    FollowPosition(false);
    SetPosition(target); // shown at once; the preroll that ends the seek says where it landed
    if (announce) {
        TellWindow([target](PlayerBackEndEvents& to, OpenTicket forOpen) {
            to.BackEnd_PositionChanged(forOpen, target);
        });
    }
}

GstSeekFlags PipelineWorker::SeekPrecision(qint64 target) const {
    // In a file without an index whose bit rate varies (its counted length is not what its first
    // frame's bit rate said), the parser's guess of where a time lies can miss by minutes, or land
    // past the end it believes in. Only decoding the way there finds the time asked.
    if (bitRateVaries || seekTableIndexed) {
        return GST_SEEK_FLAG_ACCURATE;
    }
    const qint64 duration = Duration();
    const auto bytesIn = duration > 0 ? static_cast<double>(fileBytes) * static_cast<double>(target) /
                                            static_cast<double>(duration)
                                      : static_cast<double>(fileBytes);
    return bytesIn <= static_cast<double>(AccurateSeekWithinBytes) ? GST_SEEK_FLAG_ACCURATE
                                                                   : GST_SEEK_FLAG_KEY_UNIT;
}

void PipelineWorker::Fail(FailureReason reason) {
    if (failed) {
        return;
    }
    failed = true;
    FollowPosition(false);
    TellWindow([reason](PlayerBackEndEvents& to, OpenTicket forOpen) { to.BackEnd_Failed(forOpen, reason); });
}

std::optional<qint64> PipelineWorker::QueryDuration() const {
    gint64 duration = 0;
    if (!gst_element_query_duration(playbin, GST_FORMAT_TIME, &duration) || duration <= 0) {
        return std::nullopt;
    }
    return duration / GST_MSECOND;
}

void PipelineWorker::SetPosition(qint64 position) {
    const std::lock_guard lock(clockMutex);
    ++clockGeneration;
    clock.anchorPosition = position;
    clock.anchorTime = std::chrono::steady_clock::now();
}

void PipelineWorker::RefreshPosition() {
    GstState state = GST_STATE_VOID_PENDING;
    gst_element_get_state(playbin, &state, nullptr, 0);
    if (!seekInFlight && !remaking) {
        gint64 position = 0;
        if (gst_element_query_position(playbin, GST_FORMAT_TIME, &position)) {
            SetPosition(position / GST_MSECOND);
        }
    }
    FollowPosition(state == GST_STATE_PLAYING && playing && !seekInFlight);
}

void PipelineWorker::FollowPosition(bool follow) {
    const std::lock_guard lock(clockMutex);
    ++clockGeneration;
    if (follow && !clock.running) {
        clock.anchorTime = std::chrono::steady_clock::now();
    } else if (!follow && clock.running) {
        clock.anchorPosition = clock.PositionAt(std::chrono::steady_clock::now());
    }
    clock.running = follow;
    following = follow;
}

void PipelineWorker::TellWindow(std::function<void(PlayerBackEndEvents&, OpenTicket)> event) {
    events->QueueToWindow(
        [event = std::move(event), ticket = ticket](PlayerBackEndEvents& to) { event(to, ticket); });
}

} // namespace player
