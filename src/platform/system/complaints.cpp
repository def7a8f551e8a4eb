#include "platform/system/complaints.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace platform {

namespace {

std::string ComplaintLine(std::string_view about, std::string_view what) {
    std::string line = "vantorbel: ";
    line.append(about).append(": ").append(what);
    return line;
}

}  // namespace

void ComplainOncePerRun(std::string_view kind, const std::string& line) {
    // Never freed: a writer on a thread of its own may still complain while the process exits.
    static std::mutex& mutex = *new std::mutex;
    static std::set<std::string, std::less<>>& said = *new std::set<std::string, std::less<>>;
    std::lock_guard lock(mutex);
    if (!said.emplace(kind).second) return;
    std::fprintf(stderr, "%s\n", line.c_str());
}

void Complain(std::string_view about, std::string_view what) {
    std::fprintf(stderr, "%s\n", ComplaintLine(about, what).c_str());
}

void ComplainOnce(std::string_view about, std::string_view what) {
    const std::string line = ComplaintLine(about, what);
    ComplainOncePerRun(line, line);
}

}  // namespace platform
