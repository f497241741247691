#include "player/gstreamer/pipeline_worker.h"

#include <chrono>
#include <mutex>

namespace player {
namespace {

// While it plays, the streaming thread reads the position this often at most, on the buffers it
// passes to the sink anyway: no thread wakes for it.
constexpr auto SampleEvery = std::chrono::milliseconds(40);

} // namespace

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

} // namespace player
