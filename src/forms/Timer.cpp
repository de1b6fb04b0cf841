/*
 * Keeps a system timer in step with a wanted state: enabled_ holds the wish, running_ records that
 * SetTimer was called, and Sync brings them together once the form has a window.
 */
#include "forms/Timer.h"

#include <algorithm>

#include "forms/Form.h"

namespace forms {

Timer::Timer(Form& owner, UINT_PTR id, UINT intervalMs, bool enabled)
    : owner_(owner), id_(id), interval_(intervalMs), enabled_(enabled) {
    owner_.timers_.push_back(this);
}

Timer::~Timer() {
    if (running_ && owner_.hWnd()) KillTimer(owner_.hWnd(), id_);
    auto& all = owner_.timers_;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Timer::Enabled(bool on) {
    enabled_ = on;
    Sync();
}

void Timer::Attach() { Sync(); }

// Enabling restarts the interval, as the user of a timer expects after a stop.
void Timer::Sync() {
    HWND wnd = owner_.hWnd();
    if (!wnd) {
        running_ = false;
        return;
    }
    if (enabled_) {
        SetTimer(wnd, id_, interval_, nullptr);
        running_ = true;
    } else if (running_) {
        KillTimer(wnd, id_);
        running_ = false;
    }
}

void Timer::Fire() {
    // KillTimer leaves a WM_TIMER already posted in the queue, so a late tick is dropped here.
    if (enabled_ && Tick) Tick();
}

}  // namespace forms
