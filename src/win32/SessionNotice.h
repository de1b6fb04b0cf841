// The session's changes (its lock, its unlock) told to a window as WM_WTSSESSION_CHANGE, through
// wtsapi32, loaded from the system folder on first use.
#pragma once

#include <windows.h>

#include "win32/Handles.h"
#include "win32/Waits.h"

namespace win32 {

class SessionNotice {
  public:
    SessionNotice() = default;
    ~SessionNotice();
    SessionNotice(const SessionNotice&) = delete;
    SessionNotice& operator=(const SessionNotice&) = delete;

    // Asks for this session's changes to be told to `window`. Early at logon the terminal
    // services may not run yet and refuse: then `readyMessage` is posted to the window once their
    // ready event is set (the thread's message loop waits for it), and OnReady asks again.
    void Start(HWND window, UINT readyMessage);
    void OnReady();
    // Before the window goes.
    void Stop();

  private:
    bool Register();
    void StopWaiting();

    HWND window_ = nullptr;
    UINT readyMessage_ = 0;
    bool registered_ = false;
    ScopedHandle readyEvent_;
    WaitFor wait_;  // on readyEvent_; goes before the event
};

}  // namespace win32
