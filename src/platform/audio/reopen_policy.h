// Inside the platform only: when the audio thread tries to open the sound output. The first use of
// sound tries once; a run that never had an output stays silent. Once an output has been open, a
// lost one is tried again at once (a restarted server is often back by then) and then at growing
// intervals of at most a second, so that a server that comes back is heard within two seconds.
// Pure: the caller gives the time, in milliseconds of a steady clock.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

class ReopenPolicy {
  public:
    static constexpr std::int64_t firstRetryMs = 250;
    static constexpr std::int64_t longestRetryMs = 1000;

    // Sound is wanted for the first time.
    void Needed(std::int64_t now);
    void Opened();
    void Failed(std::int64_t now);
    // The open output went away.
    void Lost(std::int64_t now);
    // When the next attempt is due; nothing while none is.
    std::optional<std::int64_t> NextAttempt() const { return nextAttempt; }

  private:
    bool needed = false;
    bool everOpened = false;
    std::int64_t retryMs = firstRetryMs;
    std::optional<std::int64_t> nextAttempt;
};

}  // namespace platform
