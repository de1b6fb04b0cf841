// Puts the keyboard focus back on one control of a window at an interval, so that Enter presses
// it; but only while the window is the one the user works in.
#pragma once

#include <windows.h>

namespace ui {

class FocusKeeper {
  public:
    FocusKeeper(UINT_PTR timerId, UINT intervalMs) : id_(timerId), interval_(intervalMs) {}

    // Keeps the focus on target from now on, a timer of window's.
    void Start(HWND window, HWND target);
    // On restarts the interval; the keeper stays on or off until told otherwise.
    void Keep(bool on);
    bool Keeping() const { return on_; }
    // The window's WM_TIMER; true when it was the keeper's.
    bool OnTimer(WPARAM id);
    // The window is gone, and with it the timer.
    void Stop();

    // The window can take the focus without taking it from a window the user sees: it is
    // enabled, and it is the active window of the system or the active one is none the user sees.
    static bool MayTakeFocus(HWND window);

  private:
    UINT_PTR id_;
    UINT interval_;
    HWND window_ = nullptr;
    HWND target_ = nullptr;
    bool on_ = false;
};

}  // namespace ui
