// Inside the platform only: the lines the game says on standard error about the player's files,
// and what goes wrong again and again in one run (a settings file that cannot be written, a
// pictures folder that is full) said once, while play goes on.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Writes line, and a line end, to standard error the first time this run sees kind; nothing
// after that. Any thread.
void ComplainOncePerRun(std::string_view kind, const std::string& line);

// "vantorbel: <about>: <what>" on standard error: every time, or (ComplainOnce) the first time
// this run sees that line. Any thread.
void Complain(std::string_view about, std::string_view what);
void ComplainOnce(std::string_view about, std::string_view what);

}  // namespace platform
