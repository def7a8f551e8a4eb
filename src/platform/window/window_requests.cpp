/*
 * Hands work and messages to the thread that owns a window. A sent request is queued, the owner is
 * woken, and the sender sleeps until RunSentRequests has run it; a posted message waits for
 * TakePosted and holds nobody up. One mutex guards both queues and the alive flag.
 */
#include "platform/window/window_requests.h"

#include <mutex>
#include <thread>

#include "platform/window/window_state.h"

namespace platform {

bool OnWindowThread(const WindowState* window) {
    return window->owner == std::this_thread::get_id();
}

LResult RunOnWindowThread(WindowState* window, std::function<LResult()> work) {
    if (window == nullptr) return 0;
    if (OnWindowThread(window)) {
        {
            std::lock_guard lock(window->queue.mutex);
            if (!window->queue.alive) return 0;
        }
        // Runs with the mutex released, as the work may itself post to this window.
        return work();
    }
    // The queue holds only the address of this local, which stays valid because the sender waits
    // for done before returning.
    SentRequest request{std::move(work)};
    std::unique_lock lock(window->queue.mutex);
    if (!window->queue.alive) return 0;
    window->queue.sent.push_back(&request);
    lock.unlock();
    Wake();
    lock.lock();
    window->queue.done.wait(lock, [&] { return request.done; });
    return request.result;
}

void RunSentRequests(WindowState* window) {
    for (;;) {
        SentRequest* request;
        {
            std::lock_guard lock(window->queue.mutex);
            if (window->queue.sent.empty()) return;
            request = window->queue.sent.front();
            window->queue.sent.pop_front();
        }
        const LResult result = request->work();
        {
            std::lock_guard lock(window->queue.mutex);
            request->result = result;
            request->done = true;
        }
        // The request may already be gone with its sender, so it is not touched here. Senders
        // share one condition variable: all wake, and each checks its own request.
        window->queue.done.notify_all();
    }
}

void Post(WindowState* window, std::uint32_t message, WParam wParam, LParam lParam) {
    std::lock_guard lock(window->queue.mutex);
    if (window->queue.alive) window->queue.posted.push_back({window, message, wParam, lParam});
}

bool TakePosted(WindowState* window, Message& message) {
    std::lock_guard lock(window->queue.mutex);
    if (window->queue.posted.empty()) return false;
    message = window->queue.posted.front();
    window->queue.posted.pop_front();
    return true;
}

LResult SendMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    // A null window gives 0 before this runs; proc is read only when the work runs.
    return RunOnWindowThread(window, [=] {
        return CallWindowProc(window->proc.load(), window, message, wParam, lParam);
    });
}

void PostMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    if (window == nullptr) return;
    Post(window, message, wParam, lParam);
    if (!OnWindowThread(window)) Wake();
}

}  // namespace platform
