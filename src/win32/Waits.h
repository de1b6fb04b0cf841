// Objects the user-interface thread waits for beside its messages, each with what to do once it is
// signalled: a watch needs no thread of its own. Under Wine every thread costs the working set
// about a megabyte (its kernel stack, touched whole), more than a started tray program holds of
// its own beyond the system's. One thread registers, waits and is called back: the one that runs
// the program's windows.
#pragma once

#include <windows.h>

#include <functional>

namespace win32 {

// While it stands, the thread's message loops call `signalled` each time `object` is signalled. An
// object that stays signalled (a change notification not asked again) must be asked again or let
// go in the call: it is called back at every turn of the loop until then.
class WaitFor {
  public:
    WaitFor() = default;
    WaitFor(HANDLE object, std::function<void()> signalled);
    ~WaitFor();
    WaitFor(WaitFor&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    WaitFor& operator=(WaitFor&& other) noexcept;
    WaitFor(const WaitFor&) = delete;
    WaitFor& operator=(const WaitFor&) = delete;

  private:
    unsigned id_ = 0;
};

// The thread's next message, as GetMessageW answers it (0 at WM_QUIT, -1 on a failure), each
// object waited for called back as it is signalled meanwhile. Between two callbacks the messages
// have their turn: a burst of signals never holds up the windows.
BOOL NextMessage(MSG& msg);

// Calls back each object waited for that is signalled now, without waiting: for the loops the
// program does not own (a message box's, a menu's), which wait for messages alone, from the tick
// that runs in them; and for a test's own pump.
void CallSignalled();

}  // namespace win32
