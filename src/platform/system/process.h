// The process and its threads. ExitProcess is called by the window thread after its window is
// destroyed: the game thread stops wherever it is, and no global destructor runs behind its back.
#pragma once

#include <string_view>

namespace platform {

[[noreturn]] void ExitProcess(int exitCode);
// The calling thread's name as tools such as top and /proc show it; cut to 15 bytes.
void NameThisThread(std::string_view name);

}  // namespace platform
