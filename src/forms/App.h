// Process-level services: the program's folder, the message loop, the end of the program.
#pragma once

#include <string>

namespace forms {

// The folder of the running program file, as the platform reports it (no separator added).
std::wstring AppPath();

// Pumps messages until WM_QUIT; returns its exit code.
int RunMessageLoop();

// Ends the process at once; nothing after the call runs.
[[noreturn]] void End();

}  // namespace forms
