// One pass at a time over the user's lists, whichever copy of the program runs it: the resident
// one's click, tick, lock and sign-out, and a command line's pass, possibly from a task in another
// session. The single-instance rule is the resident program's alone; this only keeps two passes
// from rewriting the same list at once.
#pragma once

#include <windows.h>

#include <string>

#include "win32/Handles.h"

namespace core {

// The named mutex every pass of this user holds: in the Global\ namespace, named for the user's
// SID, so that a scheduled task in another session meets the same one.
class PassMutex {
  public:
    static DWORD const kWaitMs = 30000;

    PassMutex();
    PassMutex(const PassMutex&) = delete;
    PassMutex& operator=(const PassMutex&) = delete;

    // Null when it could not be made or opened: then no pass runs.
    HANDLE get() const { return mutex_.get(); }

  private:
    win32::ScopedHandle mutex_;
};

// "Global\Zorvane.Pass.<SID>"; empty when the user's SID cannot be read.
std::wstring PassMutexName();

// Held for the scope of one pass, once the other copies' passes let go (at most `waitMs`).
class PassLock {
  public:
    explicit PassLock(const PassMutex& mutex, DWORD waitMs = PassMutex::kWaitMs);
    ~PassLock();
    PassLock(const PassLock&) = delete;
    PassLock& operator=(const PassLock&) = delete;

    bool Held() const { return held_; }

  private:
    HANDLE mutex_ = nullptr;
    bool held_ = false;
};

}  // namespace core
