#include "windows/mdlAniRect.h"

#include "forms/Platform.h"

RECT rcFrom{};
RECT rcTo{};
HWND hTrayWnd = nullptr;
HWND hNotifyWnd = nullptr;

namespace {

// Looked up at every call: the taskbar may have been restarted since the last one.
bool FindNotifyArea() {
    hTrayWnd = forms::platform().FindWindowA("Shell_TrayWnd", nullptr);
    if (!hTrayWnd) return false;
    hNotifyWnd = forms::platform().FindWindowExA(hTrayWnd, nullptr, "TrayNotifyWnd", nullptr);
    return hNotifyWnd != nullptr;
}

}  // namespace

void AniRectOpen(HWND window) {
    if (!FindNotifyArea()) return;
    GetWindowRect(hNotifyWnd, &rcFrom);
    GetWindowRect(window, &rcTo);
    forms::platform().DrawAnimatedRects(window, IDANI_CAPTION, &rcFrom, &rcTo);
}

void AniRectClose(HWND window) {
    if (!FindNotifyArea()) return;
    GetWindowRect(window, &rcFrom);
    GetWindowRect(hNotifyWnd, &rcTo);
    forms::platform().DrawAnimatedRects(window, IDANI_CAPTION, &rcFrom, &rcTo);
}
