#include "player/gstreamer/gst_back_end.h"

#include "player/gstreamer/pipeline_worker.h"
#include "player/gstreamer/warm_up.h"

#include <QDebug>
#include <QTimer>

#include <functional>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace player {
namespace {

// A pipeline still not down after this long is left to its thread and said so once.
constexpr int TeardownBoundMs = 2000;

// On a thread of its own, counted with the pipelines' so that the program's end waits for it too.
bool RunCounted(const std::shared_ptr<RunningWorkers>& threads, std::function<void()> work) {
    threads->Enter();
    try {
        std::thread([workers = threads, work = std::move(work)] {
            work();
            workers->Leave();
        }).detach();
        return true;
    } catch (const std::system_error&) {
        threads->Leave();
        return false;
    }
}

} // namespace

GstBackEnd::GstBackEnd(PlayerBackEndEvents& listener, std::shared_ptr<RunningWorkers> workerThreads)
    : sink(std::make_shared<EventSink>(this, listener)), threads(std::move(workerThreads)) {}

// The spare closes its sound-server connection off this thread: a server that does not answer
// must not hold the program's end.
GstBackEnd::~GstBackEnd() {
    sink->Detach();
    Retire();
    if (std::optional<Pipeline> kept = spare->Close()) {
        auto held = std::make_shared<Pipeline>(std::move(*kept));
        if (!RunCounted(threads, [held] { TakeDown(std::move(*held)); })) {
            TakeDown(std::move(*held));
        }
    }
}

void GstBackEnd::Prepare() {
    if (std::exchange(prepared, true)) {
        return;
    }
    RunCounted(threads, [kept = spare] { WarmUpGStreamer(*kept); }); // else the first file loads it all
}

OpenTicket GstBackEnd::Open(FileSource source, qint64 estimatedDuration, int volume, bool muted, bool play) {
    Retire();
    ++ticket;
    worker = PipelineWorker::Start(
        {std::move(source), estimatedDuration, ticket, volume, muted, play, sink, threads, spare});
    return ticket;
}

void GstBackEnd::Close() {
    Retire();
}

void GstBackEnd::Retire() {
    if (!worker) {
        return;
    }
    worker->Shutdown();
    QTimer::singleShot(TeardownBoundMs, this, [tornDown = worker->TornDown()] {
        if (!tornDown->load()) {
            qWarning("reproductor-mp3: a GStreamer pipeline did not stop within %d ms; it is left to end "
                     "on its own",
                     TeardownBoundMs);
        }
    });
    worker.reset();
}

void GstBackEnd::Play() {
    if (worker) {
        worker->Play();
    }
}

void GstBackEnd::Pause() {
    if (worker) {
        worker->Pause();
    }
}

void GstBackEnd::Stop() {
    if (worker) {
        worker->Stop();
    }
}

void GstBackEnd::Seek(qint64 milliseconds) {
    if (worker) {
        worker->Seek(milliseconds);
    }
}

void GstBackEnd::SetVolume(int percent) {
    if (worker) {
        worker->SetVolume(percent);
    }
}

void GstBackEnd::SetMuted(bool mute) {
    if (worker) {
        worker->SetMuted(mute);
    }
}

void GstBackEnd::SetDuration(qint64 milliseconds, std::vector<tag::SeekPoint> seekTable) {
    if (worker) {
        worker->SetDuration(milliseconds, std::move(seekTable));
    }
}

qint64 GstBackEnd::Duration() const {
    return worker ? worker->Duration() : 0;
}

qint64 GstBackEnd::Position() const {
    return worker ? worker->Position() : 0;
}

} // namespace player
