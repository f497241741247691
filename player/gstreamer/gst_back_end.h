#pragma once

#include "player/gstreamer/event_sink.h"
#include "player/gstreamer/running_workers.h"
#include "player/gstreamer/spare_pipeline.h"
#include "player/player_back_end.h"

#include <QObject>

#include <memory>

namespace player {

class PipelineWorker;

// The back end on GStreamer's playbin. It lives on the window's thread and only hands commands
// to the worker of the open file; what it answers is what that worker last wrote, and what the
// worker reports goes to the listener queued on this thread, tagged with the open's ticket. A pipeline given
// up is taken down by its own thread, and nothing here waits for it. A file's pipeline is kept
// for the next file as the spare; the warm-up makes the first one.
class GstBackEnd final : public QObject, public PlayerBackEnd {
    Q_OBJECT
public:
    GstBackEnd(PlayerBackEndEvents& listener, std::shared_ptr<RunningWorkers> workerThreads);
    ~GstBackEnd() override;

    void Prepare() override;
    OpenTicket Open(FileSource source, qint64 estimatedDuration, int volume, bool muted, bool play) override;
    void Close() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Seek(qint64 milliseconds) override;
    void SetVolume(int percent) override;
    void SetMuted(bool muted) override;
    void SetDuration(qint64 milliseconds, std::vector<tag::SeekPoint> seekTable) override;
    qint64 Duration() const override;
    qint64 Position() const override;

private:
    void Retire();

    const std::shared_ptr<EventSink> sink; // queues the workers' events to the listener

    const std::shared_ptr<RunningWorkers> threads;
    const std::shared_ptr<SparePipeline> spare = std::make_shared<SparePipeline>();
    std::shared_ptr<PipelineWorker> worker; // of the open file; null when closed
    OpenTicket ticket = 0;                  // of the latest open
    bool prepared = false;                  // the warm-up was started
};

} // namespace player
