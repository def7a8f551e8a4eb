// Inside the platform only: what goes wrong again and again in one run (a settings file that
// cannot be written, a pictures folder that is full) is said once, and play goes on.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Writes line, and a line end, to standard error the first time this run sees kind; nothing
// after that. Any thread.
void ComplainOncePerRun(std::string_view kind, const std::string& line);

}  // namespace platform
