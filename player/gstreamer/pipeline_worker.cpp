#include "player/gstreamer/pipeline_worker.h"

#include "player/gstreamer/warm_up.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace player {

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
      ticket(settings.ticket), events(std::move(settings.events)), spare(std::move(settings.spare)),
      context(g_main_context_new()), loop(g_main_loop_new(context, FALSE)), volume(settings.volume),
      muted(settings.muted) {
    clock.duration = estimatedDuration;
    // Whether the file plays once it has prerolled: asked with the open, and changed by any Play or
    // Pause asked before then.
    if (settings.play) {
        pendingPlay = true;
    }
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
        requestsPosted = false;
    }
    if (taken.volume) {
        volume = *taken.volume;
        ApplyVolume();
    }
    if (taken.muted) {
        muted = *taken.muted;
        ApplyMute();
    }
    if (taken.play) {
        pendingPlay = taken.play;
    }
    if (!prerolled || failed) {
        return; // nothing is open to play or seek in yet
    }
    if (taken.seek) {
        pendingSeek = std::max<qint64>(*taken.seek, 0);
        restoringPosition = false;
    }
    ApplyPending();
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
    } else if (Build(true)) {
        g_main_loop_run(loop);
    }
    TearDown();
    g_main_context_pop_thread_default(context);
}

void PipelineWorker::Fail(FailureReason reason) {
    if (failed) {
        return;
    }
    failed = true;
    pipelineFailed = true;
    FollowPosition(false);
    TellWindow([reason](PlayerBackEndEvents& to, OpenTicket forOpen) { to.BackEnd_Failed(forOpen, reason); });
}

void PipelineWorker::TellWindow(std::function<void(PlayerBackEndEvents&, OpenTicket)> event) {
    events->QueueToWindow(
        [event = std::move(event), ticket = ticket](PlayerBackEndEvents& to) { event(to, ticket); });
}

} // namespace player
