#include "platform/player/background_writes.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

namespace {

// Never freed: a writer may still run while the process exits.
struct BackgroundWrites {
    std::mutex mutex;
    std::condition_variable finished;
    int running = 0;
};
BackgroundWrites& writes = *new BackgroundWrites;

// How long the window's end waits for writes still running: well within the close's answer.
constexpr std::chrono::milliseconds finishWait{100};

}  // namespace

void RunInBackground(std::function<void()> work) {
    {
        std::lock_guard lock(writes.mutex);
        ++writes.running;
    }
    std::thread([work = std::move(work)] {
        work();
        {
            std::lock_guard lock(writes.mutex);
            --writes.running;
        }
        writes.finished.notify_all();
    }).detach();
}

bool FinishDisplayWrites() {
    std::unique_lock lock(writes.mutex);
    return writes.finished.wait_for(lock, finishWait, [] { return writes.running == 0; });
}

}  // namespace platform
