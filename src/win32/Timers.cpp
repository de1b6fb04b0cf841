#include "win32/Timers.h"

#include "win32/Exports.h"

namespace win32 {

UINT_PTR SetCoalescableTimer(HWND window, UINT_PTR id, UINT ms, ULONG toleranceMs) {
    using Fn = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC, ULONG);
    static Fn const coalescable =
        ExportOf<Fn>(GetModuleHandleW(L"user32.dll"), "SetCoalescableTimer");
    if (coalescable) return coalescable(window, id, ms, nullptr, toleranceMs);
    return SetTimer(window, id, ms, nullptr);
}

}  // namespace win32
