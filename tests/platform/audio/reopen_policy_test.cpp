/*
 * Runs scripted events with made-up times through a ReopenPolicy and checks after each one when
 * the next attempt is due. Times are plain numbers handed in, so the test itself never waits.
 * Every case starts with a fresh policy, and its steps build on one another, so their order
 * matters.
 */
#include "platform/audio/reopen_policy.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

enum class Event { needed, opened, failed, lost };

struct Step {
    Event event;
    std::int64_t now;
    // On the same scale as now and counted from the failure: failed at 8260 expects 8760, the
    // second wait of 500 ms. Empty means none is due.
    std::optional<std::int64_t> next;  // the attempt due after the event
};

// A failure before any output has opened leaves nothing due, even when Needed comes again; after a
// loss, each failure sets another attempt.
TEST(ReopenPolicy, TriesOnceWithoutAnOutputAndAgainAndAgainOnceOneWasLost) {
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"no output at all: one attempt, and silence after it",
         {{Event::needed, 100, 100},
          {Event::failed, 120, std::nullopt},
          {Event::needed, 5000, std::nullopt}}},
        {"opened at the first attempt: nothing more to do",
         {{Event::needed, 0, 0}, {Event::opened, 30, std::nullopt}}},
        {"lost: at once, then at 250, 500, 1000 ms and every second after",
         {{Event::needed, 0, 0},
          {Event::opened, 10, std::nullopt},
          {Event::lost, 8000, 8000},
          {Event::failed, 8005, 8255},
          {Event::failed, 8260, 8760},
          {Event::failed, 8770, 9770},
          {Event::failed, 9780, 10780},
          {Event::failed, 10790, 11790}}},
        {"lost again after a reopen: the short waits again",
         {{Event::needed, 0, 0},
          {Event::opened, 10, std::nullopt},
          {Event::lost, 1000, 1000},
          {Event::failed, 1001, 1251},
          {Event::failed, 1252, 1752},
          {Event::opened, 1760, std::nullopt},
          {Event::lost, 9000, 9000},
          {Event::failed, 9001, 9251}}},
        {"a stalled first attempt that opens in the end",
         {{Event::needed, 0, 0}, {Event::opened, 12000, std::nullopt}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ReopenPolicy policy;
        // Nothing is due until the first event.
        EXPECT_EQ(policy.NextAttempt(), std::nullopt);
        for (const Step& step : c.steps) {
            switch (step.event) {
                case Event::needed:
                    policy.Needed(step.now);
                    break;
                case Event::opened:
                    // Opened takes no time, so this step's now serves only the failure message.
                    policy.Opened();
                    break;
                case Event::failed:
                    policy.Failed(step.now);
                    break;
                case Event::lost:
                    policy.Lost(step.now);
                    break;
            }
            // A mismatch does not stop the case; the trace and the time tell which step failed.
            EXPECT_EQ(policy.NextAttempt(), step.next) << "at " << step.now;
        }
    }
}

}  // namespace
