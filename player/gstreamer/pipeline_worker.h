#pragma once

#include "player/file_source.h"
#include "player/gstreamer/event_sink.h"
#include "player/gstreamer/playback_clock.h"
#include "player/gstreamer/running_workers.h"
#include "player/gstreamer/spare_pipeline.h"
#include "player/player_back_end.h"

#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace player {

// One file's playbin and the thread that owns it: every state change, seek and query of the
// pipeline is made there, from commands queued to the thread's own GMainContext, where the
// pipeline's bus is watched too; only the sink's position is read on its streaming thread.
// Events go back through the EventSink with the open's ticket. The thread ends after Shutdown has
// taken the pipeline down; only then is the file's descriptor closed.
class PipelineWorker {
public:
    struct Settings {
        FileSource source;
        qint64 estimatedDuration = 0; // ms
        OpenTicket ticket = 0;
        int volume; // percent, perceptual: the component's, handed on at each open
        bool muted = false;
        bool play = false; // plays as soon as it is open
        std::shared_ptr<EventSink> events;
        std::shared_ptr<RunningWorkers> threads; // counts this worker's thread while it runs
        std::shared_ptr<SparePipeline> spare;    // where the pipeline is taken from and given back
    };

    static std::shared_ptr<PipelineWorker> Start(Settings settings);
    ~PipelineWorker();
    PipelineWorker(const PipelineWorker&) = delete;
    PipelineWorker& operator=(const PipelineWorker&) = delete;

    // Requests: never waited on, and the latest of each kind wins (one state, one seek, one
    // volume, one mute), however many come before the worker takes them.
    void Play();
    void Pause();
    void Stop();
    void Seek(qint64 milliseconds);
    void SetVolume(int percent);
    void SetMuted(bool muted);
    // Exact: GStreamer's later estimates are not taken; the table, where there is one, guides seeks.
    void SetDuration(qint64 milliseconds, std::vector<tag::SeekPoint> seekTable);
    void Shutdown();

    qint64 Duration() const;
    qint64 Position() const;
    // Set once the pipeline is down and its file closed; shared so that it can be watched after
    // the worker is let go.
    std::shared_ptr<const std::atomic<bool>> TornDown() const { return tornDown; }

private:
    explicit PipelineWorker(Settings settings);

    // What was asked of the worker since its last round; the latest of each kind wins.
    struct Requests {
        std::optional<bool> play;
        std::optional<qint64> seek;
        std::optional<int> volume;
        std::optional<bool> muted;
    };

    void RunOnWorker(std::function<void(PipelineWorker&)> command);
    void Ask(const std::function<void(Requests&)>& change);
    void TakeRequests();
    void Run();
    bool Build(bool spareAllowed);
    void BuildAfresh();
    Pipeline LetGo();
    void ApplyVolume() const;
    void ApplyMute() const;
    void TearDown();
    void IndexSeekTable();

    void Bus_Message(GstMessage* message);
    void Bus_Error(GstMessage* message);
    void Bus_StateChanged(GstMessage* message);
    void Pipeline_Prerolled();
    void Pipeline_DurationChanged();
    void Pipeline_EndOfStream();

    void DoPlay();
    void StartPlaying();
    void RemakeStream();
    void DoPause();
    void DoSeek(qint64 milliseconds);
    void TrySeek();
    void TryPlayState();
    void ApplyPending();
    void RetryPendingIn(std::chrono::milliseconds wait);
    bool StateChangeUnderWay() const;
    GstSeekFlags SeekPrecision(qint64 target) const;
    void Fail(FailureReason reason);
    std::optional<qint64> QueryDuration() const;
    void SetPosition(qint64 position);
    void RefreshPosition();
    void FollowPosition(bool follow);
    void TellWindow(std::function<void(PlayerBackEndEvents&, OpenTicket)> event);

    static gboolean OnBusMessage(GstBus* bus, GstMessage* message, gpointer self);
    static GstPadProbeReturn OnSinkBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    void Sink_Buffer();

    std::optional<FileSource> source;
    const qint64 estimatedDuration;
    const OpenTicket ticket;
    const std::shared_ptr<EventSink> events;
    const std::shared_ptr<SparePipeline> spare;
    std::shared_ptr<std::atomic<bool>> tornDown = std::make_shared<std::atomic<bool>>(false);

    GMainContext* context;
    GMainLoop* loop;

    // Touched only on the worker's thread.
    GstElement* playbin = nullptr;
    GstElement* audioSink = nullptr;
    gulong sinkProbe = 0;
    std::uint64_t fileBytes = 0;
    int volume;
    bool muted;
    bool busWatched = false;
    bool prerolled = false;         // the first preroll is done: the file is open
    bool failed = false;            // given up: nothing more is reported
    bool pipelineFailed = false;    // the pipeline is not kept for the next file
    bool fromSpare = false;         // the pipeline was the spare, its sound-server connection old
    bool rebuilding = false;        // the spare failed: a pipeline of its own is on its way
    bool missingPlugin = false;     // an element was looked for and not found
    bool playing = false;           // what the user asked for
    bool seekInFlight = false;      // a flushing seek waits for its preroll
    bool remaking = false;          // READY and back to PAUSED, to make the sink's stream anew
    bool sounded = false;           // the sink's stream has played since it was made
    bool restoringPosition = false; // the pending seek only brings back the position
    bool durationExact = false;     // counted from the frames: GStreamer's estimates are not taken
    bool bitRateVaries = false;     // the count differs from the estimate at the open
    std::vector<tag::SeekPoint> seekTable;
    bool seekTableIndexed = false; // the parser knows where the table's times lie
    std::chrono::steady_clock::time_point streamMadeAt{};
    std::optional<qint64> pendingSeek;
    // Asked for, waiting for the pipeline to settle; before the first preroll, the state it opens in.
    std::optional<bool> pendingPlay;
    std::chrono::steady_clock::time_point lastStateAt{}; // when a play or pause last went out
    bool retryArmed = false;

    // Written on the caller's thread, taken on the worker's.
    std::mutex requestsMutex;
    Requests requests;
    bool requestsPosted = false;

    // Written on the worker's and the streaming threads, read on the window's.
    mutable std::mutex clockMutex;
    PlaybackClock clock;
    std::atomic<unsigned> clockGeneration{0};           // moves at every change the worker makes
    std::atomic<bool> following{false};                 // the streaming thread reads the position
    std::chrono::steady_clock::time_point lastSample{}; // streaming thread only
};

} // namespace player
