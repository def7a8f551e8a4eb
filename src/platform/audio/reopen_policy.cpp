/*
 * Keeps one due time for the next attempt: Needed and Lost set it to now, Opened clears it, and
 * Failed moves it later or, before any success, clears it.
 */
#include "platform/audio/reopen_policy.h"

#include <algorithm>

namespace platform {

void ReopenPolicy::Needed(std::int64_t now) {
    if (needed) return;
    needed = true;
    nextAttempt = now;
}

void ReopenPolicy::Opened() {
    everOpened = true;
    retryMs = firstRetryMs;
    nextAttempt.reset();
}

void ReopenPolicy::Failed(std::int64_t now) {
    if (!everOpened) {
        nextAttempt.reset();
        return;
    }
    nextAttempt = now + retryMs;
    // Successive failures wait 250, 500, 1000, then 1000 ms.
    retryMs = std::min(2 * retryMs, longestRetryMs);
}

void ReopenPolicy::Lost(std::int64_t now) {
    retryMs = firstRetryMs;
    nextAttempt = now;
}

}  // namespace platform
