// The start's guard, which ends the program with a box; a handler's guard is win32::Guarded.
#pragma once

#include <functional>

namespace ui {

// Runs the start. An exception that escapes it ends the program: `cleanup` runs first (the icon
// must not outlive the program), then the message "予期しないエラーが発生したため終了します。"
// (style 16, the error title) is shown and the process ends; it never returns then.
void GuardedStart(const std::function<void()>& start,
                  const std::function<void()>& cleanup) noexcept;

}  // namespace ui
