#include "player/gstreamer/pipeline_worker.h"

#include <chrono>
#include <utility>

namespace player {
namespace {

// The sound server's stream is made when the pipeline prerolls. Until it has played, the sink's
// clock reads the time since then, and the sink places its first sample that far ahead: a file
// left paused at its start for a minute would sound a minute after Play. A stream older than this
// when it first plays is made again first, which costs a preroll (some 15 ms) instead.
constexpr auto StreamGoesStaleAfter = std::chrono::milliseconds(100);
// Play and pause reach the pipeline this often at most: the sound server's stream, corked and
// uncorked hundreds of times a second by a flood of toggles, lets the sink's clock run ahead of
// its samples, and the file then plays on at a crawl. The latest state asked for waits instead.
constexpr auto StatesAtMostEvery = std::chrono::milliseconds(100);

} // namespace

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

} // namespace player
