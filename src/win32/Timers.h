// Timers the system may fire together with others: fewer wake-ups of an idle machine.
#pragma once

#include <windows.h>

namespace win32 {

// SetCoalescableTimer (Windows 8 and later) with a tolerance of `toleranceMs`, looked up at run
// time; SetTimer where the system has it not. Its answer as SetTimer's.
UINT_PTR SetCoalescableTimer(HWND window, UINT_PTR id, UINT ms, ULONG toleranceMs);

}  // namespace win32
