// A timer on its form: SetTimer with the form's window, ticks delivered as events.
#pragma once

#include <windows.h>

#include <functional>

namespace forms {

class Form;

class Timer {
  public:
    Timer(Form& owner, UINT_PTR id, UINT intervalMs, bool enabled);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void Enabled(bool on);
    bool Enabled() const { return enabled_; }
    UINT Interval() const { return interval_; }  // read by tests

    std::function<void()> Tick;

  private:
    friend class Form;
    // Starts the system timer for an enabled timer once its form has a window.
    void Attach();
    void Fire();
    void Sync();

    Form& owner_;
    UINT_PTR id_;
    UINT interval_;
    bool enabled_;
    bool running_ = false;
};

}  // namespace forms
