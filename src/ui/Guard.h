// The one place that catches: no exception crosses a window procedure or leaves the start.
#pragma once

#include <functional>

namespace ui {

// Runs a handler. An exception that escapes it is caught here and reported to the debugger; the
// program goes on running. Returns false when one was caught.
bool Guarded(const std::function<void()>& handler) noexcept;

// Runs the start. An exception that escapes it ends the program: `cleanup` runs first (the icon
// must not outlive the program), then the message "予期しないエラーが発生したため終了します。"
// (style 16, the error title) is shown and the process ends; it never returns then.
void GuardedStart(const std::function<void()>& start,
                  const std::function<void()>& cleanup) noexcept;

}  // namespace ui
