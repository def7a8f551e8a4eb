// Ending the process. Called by the window thread after its window is destroyed: the game thread
// stops wherever it is, and no global destructor runs behind its back.
#pragma once

namespace platform {

[[noreturn]] void ExitProcess(int exitCode);

}  // namespace platform
