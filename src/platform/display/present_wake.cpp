/*
 * Wakes the window thread by pushing an SDL event of a type registered once; while that type is 0,
 * unregistered or refused by SDL, Wake does nothing.
 */
#include "platform/display/present_wake.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace platform {

namespace {

std::atomic<std::uint32_t> wakeEventType{0};

}  // namespace

void RegisterWakeEvent() {
    if (wakeEventType.load() != 0) return;
    const Uint32 type = SDL_RegisterEvents(1);
    if (type != static_cast<Uint32>(-1)) wakeEventType.store(type);
}

void Wake() {
    const std::uint32_t type = wakeEventType.load();
    if (type == 0) return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

}  // namespace platform
