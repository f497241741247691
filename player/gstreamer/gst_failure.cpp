#include "player/gstreamer/gst_failure.h"

#include <gst/gst.h>

namespace player {
namespace {

FailureReason ReasonForStreamError(int code) {
    switch (code) {
    case GST_STREAM_ERROR_CODEC_NOT_FOUND:
        return FailureReason::NoDecoder;
    default: // no type found, wrong type, not decodable or not demuxable: the content is at fault
        return FailureReason::NotPlayable;
    }
}

FailureReason ReasonForResourceError(int code) {
    switch (code) {
    case GST_RESOURCE_ERROR_NOT_AUTHORIZED:
        return FailureReason::AccessDenied;
    case GST_RESOURCE_ERROR_OPEN_WRITE: // only the audio output writes
    case GST_RESOURCE_ERROR_WRITE:
    case GST_RESOURCE_ERROR_BUSY:
        return FailureReason::NoSoundOutput;
    default: // not found, not readable, a read or seek that failed
        return FailureReason::Unreadable;
    }
}

} // namespace

FailureReason ReasonForError(const GError* error, bool missingPlugin, bool fromAudioSink) {
    if (fromAudioSink) {
        return FailureReason::NoSoundOutput;
    }
    if (missingPlugin) {
        return FailureReason::NoDecoder;
    }
    if (error == nullptr) {
        return FailureReason::Other;
    }
    if (error->domain == GST_STREAM_ERROR) {
        return ReasonForStreamError(error->code);
    }
    if (error->domain == GST_RESOURCE_ERROR) {
        return ReasonForResourceError(error->code);
    }
    if (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN) {
        return FailureReason::NoDecoder;
    }
    return FailureReason::Other;
}

} // namespace player
