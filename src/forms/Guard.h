// The one place that catches: no exception crosses a window procedure or leaves the start.
#pragma once

#include <functional>

namespace forms {

// Runs an event handler. An exception that escapes it is caught here and reported to the
// debugger; the program goes on running. Returns false when one was caught.
bool Guarded(const std::function<void()>& handler) noexcept;

// What an exception during the start does: the hook set here runs first (the main window sets
// it to remove its icon), then the message "予期しないエラーが発生したため終了します。"
// (style 16, the error title) is shown through the seam and the process ends.
void OnFatal(std::function<void()> cleanup);

// Runs the start (Main, the load of the main window). An exception that escapes it ends the
// program as OnFatal describes; it never returns then.
void GuardedStart(const std::function<void()>& start) noexcept;

}  // namespace forms
