/*
 * Flushes stdio, then ends the process immediately.
 */
#include "platform/process.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void ExitProcess(int exitCode) {
    // Null flushes every output stream; _Exit may not.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

}  // namespace platform
