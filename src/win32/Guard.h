// The one place that catches, beside the start's: no exception crosses a window procedure, a
// callback of the system's or a command line's pass.
#pragma once

#include <functional>

namespace win32 {

// Runs a handler. An exception that escapes it is caught here and reported to the debugger; the
// program goes on running. Returns false when one was caught.
bool Guarded(const std::function<void()>& handler) noexcept;

// Reports the exception being handled to the debugger, after `where`.
void ReportCaught(const char* where) noexcept;

}  // namespace win32
