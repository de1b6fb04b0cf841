// A watch on the recent folder: a thread that waits for names to come, go or change there and
// then posts one message to a window. It holds no state of the program and decides nothing; the
// receiver does the work on its own thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "win32/Handles.h"

class RecentWatch {
  public:
    // Changes are announced by posting `message` (wParam and lParam 0) to `target`.
    RecentWatch(HWND target, UINT message);
    ~RecentWatch();  // Stop()
    RecentWatch(const RecentWatch&) = delete;
    RecentWatch& operator=(const RecentWatch&) = delete;

    // Arms the watch on `folder`, ending any earlier watch first (the same folder again is fine).
    // False, and not armed, when the folder cannot be watched: a missing folder is no error, the
    // caller's periodic pass covers it until a later Rearm succeeds. Call a pass of your own
    // after arming: changes made before the watch was armed are not announced.
    bool Rearm(const std::wstring& folder);

    // Ends the watch; returns once its thread has ended. Harmless when not armed.
    void Stop();

    // True while the watch stands on the folder it was armed on. It falls to false by itself when
    // that folder is deleted, renamed or replaced by another of the same name, or the system ends
    // the notification; a last message is posted then, so that the receiver can Rearm at once.
    bool Armed() const { return alive_.load(); }

    // The folder of the last Rearm.
    const std::wstring& Folder() const { return folder_; }

    // At most one message is pending: further changes post nothing until the receiver calls
    // this. Call it when the pass the message asks for begins, before that pass lists the
    // folder: a change after the call posts anew, a change before it is seen by the pass.
    void Acknowledge() { pending_.store(false); }

  private:
    struct Identity {
        DWORD volume = 0, high = 0, low = 0;
        bool known = false;
        bool operator==(const Identity&) const = default;
    };

    static Identity Identify(const std::wstring& folder);
    static DWORD WINAPI Run(void* self);
    void Loop();
    void Post();

    HWND target_;
    UINT message_;
    std::wstring folder_;
    Identity identity_;
    win32::ScopedHandle stop_;
    win32::ScopedChangeNotification folderChange_;
    win32::ScopedChangeNotification parentChange_;
    win32::ScopedHandle thread_;
    std::atomic<bool> alive_{false};
    std::atomic<bool> pending_{false};
};
