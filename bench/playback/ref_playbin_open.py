#!/usr/bin/python3
"""The reference for the time to open a file: a bare playbin brought to PAUSED on FILE, timed from
its making to its preroll (ASYNC_DONE), the file ready to play.

usage: ref_playbin_open.py FILE   (prints "MS DURATION_SECONDS", -1 when playbin has no duration yet)
"""

import sys
import time

import gi

gi.require_version("Gst", "1.0")
from gi.repository import Gst  # noqa: E402

Gst.init(None)
started = time.monotonic()
playbin = Gst.ElementFactory.make("playbin", None)
playbin.set_property("uri", Gst.filename_to_uri(sys.argv[1]))
playbin.set_property("flags", 0x2)  # audio only, as the player plays a file
playbin.set_state(Gst.State.PAUSED)
message = playbin.get_bus().timed_pop_filtered(20 * Gst.SECOND,
                                               Gst.MessageType.ASYNC_DONE | Gst.MessageType.ERROR)
if message is None or message.type == Gst.MessageType.ERROR:
    print(message.parse_error()[0].message if message else "not prerolled in 20 s", file=sys.stderr)
    playbin.set_state(Gst.State.NULL)
    sys.exit(1)
# A file without header may have no duration until it plays: the player shows its own estimate.
known, duration = playbin.query_duration(Gst.Format.TIME)
elapsed = (time.monotonic() - started) * 1000
playbin.set_state(Gst.State.NULL)
print(f"{elapsed:.2f} {(duration if known else -Gst.SECOND) / Gst.SECOND:.3f}")
