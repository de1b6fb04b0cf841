#include "ui/WineTaskbarQuirks.h"

#include <commctrl.h>

#include "win32/Platform.h"

namespace ui {

namespace {

UINT const kTipPopMs = 100;

BOOL CALLBACK PopTip(HWND h, LPARAM) {
    wchar_t cls[32] = {};
    GetClassNameW(h, cls, 32);
    if (IsWindowVisible(h) && lstrcmpiW(cls, TOOLTIPS_CLASSW) == 0) PostMessageW(h, TTM_POP, 0, 0);
    return TRUE;
}

// The taskbar's thread when pt lies on it, pt moved to its edge and the alignment set so that the
// menu stands beside it; else 0.
DWORD BesideTaskbar(POINT& pt, UINT& flags) {
    HWND bar = win32::platform().FindWindowA("Shell_TrayWnd", nullptr);
    RECT r{};
    if (!bar || !GetWindowRect(bar, &r) || !PtInRect(&r, pt)) return 0;
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi)) return 0;
    if (r.right - r.left >= r.bottom - r.top) {
        if (r.top > mi.rcMonitor.top) {
            flags |= TPM_BOTTOMALIGN;
            pt.y = r.top;
        } else {
            pt.y = r.bottom;
        }
    } else if (r.left > mi.rcMonitor.left) {
        flags |= TPM_RIGHTALIGN;
        pt.x = r.left;
    } else {
        pt.x = r.right;
    }
    return GetWindowThreadProcessId(bar, nullptr);
}

}  // namespace

void WineTaskbarQuirks::BeforeMenu(HWND owner, POINT& pt, UINT& flags) {
    taskbarThread_ = 0;
    if (!win32::platform().RunsOnWine()) return;
    taskbarThread_ = BesideTaskbar(pt, flags);
    if (taskbarThread_) {
        PopTaskbarTips();
        SetTimer(owner, kTipTimer, kTipPopMs, nullptr);
    }
}

void WineTaskbarQuirks::AfterMenu(HWND owner) {
    if (taskbarThread_) KillTimer(owner, kTipTimer);
    taskbarThread_ = 0;
}

void WineTaskbarQuirks::PopTaskbarTips() const {
    if (taskbarThread_) EnumThreadWindows(taskbarThread_, &PopTip, 0);
}

}  // namespace ui
