#include "platform/system/complaints.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace platform {

void ComplainOncePerRun(std::string_view kind, const std::string& line) {
    // Never freed: a writer on a thread of its own may still complain while the process exits.
    static std::mutex& mutex = *new std::mutex;
    static std::set<std::string, std::less<>>& said = *new std::set<std::string, std::less<>>;
    std::lock_guard lock(mutex);
    if (!said.emplace(kind).second) return;
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace platform
