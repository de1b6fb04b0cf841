#include "ui/FocusKeeper.h"

namespace ui {

void FocusKeeper::Start(HWND window, HWND target) {
    window_ = window;
    target_ = target;
    Keep(true);
}

void FocusKeeper::Keep(bool on) {
    on_ = on;
    if (!window_) return;
    if (on) {
        SetTimer(window_, id_, interval_, nullptr);
    } else {
        KillTimer(window_, id_);
    }
}

// Never from a window the user works in: SetFocus would bring this one back in front of a message
// box or of another program's window.
bool FocusKeeper::OnTimer(WPARAM id) {
    if (id != id_ || !window_) return false;
    if (on_ && MayTakeFocus(window_)) SetFocus(target_);
    return true;
}

void FocusKeeper::Stop() {
    window_ = nullptr;
    target_ = nullptr;
    on_ = false;
}

// The notification area's callbacks bring the program's hidden main window to the front: the user
// still sees (and works in) this window then, not that one. Another program's window, a message
// box or another window of ours is never passed over.
bool FocusKeeper::MayTakeFocus(HWND window) {
    if (!IsWindowEnabled(window)) return false;
    HWND active = GetForegroundWindow();
    if (!active || active == window) return true;
    return !IsWindowVisible(active) && IsWindowEnabled(active) &&
           GetWindowThreadProcessId(active, nullptr) == GetCurrentThreadId();
}

}  // namespace ui
