// Inside the platform only: a window's message queue, the messages posted to it and the requests
// sent from other threads, which run on the window thread while their senders wait.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/window/window.h"

namespace platform {

// A request from another thread, carried out on the window thread while the sender waits.
struct SentRequest {
    std::function<LResult()> work;
    LResult result = 0;
    bool done = false;
};

struct WindowQueue {
    // Guards the rest; done wakes the senders.
    std::mutex mutex;
    std::condition_variable done;
    bool alive = true;
    std::deque<Message> posted;
    std::deque<SentRequest*> sent;
};

}  // namespace platform
