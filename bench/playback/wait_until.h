#pragma once

#include <functional>

// Runs the event loop until `done` holds, checking it every millisecond; false after `timeoutMs`.
// QTest::qWaitFor is no stand-in here: between its passes over the events it sleeps, and the media
// back end's messages were seen to arrive half a second late under it.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);
