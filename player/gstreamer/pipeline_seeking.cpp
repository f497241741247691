#include "player/gstreamer/pipeline_worker.h"

#include <gst/base/gstbaseparse.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace player {
namespace {

// An accurate seek decodes its way from the last place the parser knows, which in a file without a
// frame index is its start: about 1 s for every 80 MB. It is asked for only where that stays short;
// farther in, a seek lands on the frame the stream's bitrate points to.
constexpr std::uint64_t AccurateSeekWithinBytes = 16 * 1024 * 1024;

} // namespace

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

} // namespace player
