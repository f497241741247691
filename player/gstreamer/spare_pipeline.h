#pragma once

#include <gst/gst.h>

#include <memory>
#include <mutex>
#include <optional>

namespace player {

struct ObjectUnref {
    void operator()(GstElement* element) const { gst_object_unref(element); }
};
using OwnedElement = std::unique_ptr<GstElement, ObjectUnref>;

// A playbin set up for this player (audio only, its video and text sinks discarding) with the
// desktop's audio output as its audio sink.
struct Pipeline {
    OwnedElement playbin;
    OwnedElement audioOutput;
};

// Empty when GStreamer lacks an element it needs.
std::optional<Pipeline> MakePipeline();

// To NULL and let go, on the calling thread; its file and its sound-server stream are closed.
void TakeDown(Pipeline pipeline);

// The pipeline the next file opens in: a playbin kept in READY with its audio output open, so that
// the file does not wait for a new playbin to sort the registry's factories again, nor for the
// audio output to find its device. One thread at a time holds a pipeline; the spare is handed
// between them here. Once closed (the back end is going), what is given back is taken down.
class SparePipeline {
public:
    std::optional<Pipeline> Take();
    // `pipeline` in READY, its bus watched by nobody. A second one is taken down.
    void Give(Pipeline pipeline);
    // What is kept, for the caller to take down; nothing is kept from now on.
    std::optional<Pipeline> Close();

private:
    std::mutex mutex;
    std::optional<Pipeline> kept;
    bool closed = false;
};

} // namespace player
