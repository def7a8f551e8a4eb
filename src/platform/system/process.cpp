/*
 * Ends the process at once and labels threads, keeping no state.
 */
#include "platform/system/process.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

void ExitProcess(int exitCode) {
    // _Exit skips stdio's cleanup, so unflushed output could be lost.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void NameThisThread(std::string_view name) {
    // Linux allows 16 bytes with the terminator and rejects longer names outright.
    constexpr std::size_t longestName = 15;
    const std::string cut(name.substr(0, longestName));
    pthread_setname_np(pthread_self(), cut.c_str());
}

}  // namespace platform
