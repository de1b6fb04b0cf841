/*
 * Plays the system's caption animation between two screen rectangles, looking up the notification
 * area afresh for each call and swapping start and end for the two directions.
 */
#include "windows/mdlAniRect.h"

#include "win32/Platform.h"

RECT rcFrom{};
RECT rcTo{};
HWND hTrayWnd = nullptr;
HWND hNotifyWnd = nullptr;

namespace {

// Looked up at every call: the taskbar may have been restarted since the last one.
bool FindNotifyArea() {
    hTrayWnd = win32::platform().FindWindowA("Shell_TrayWnd", nullptr);
    if (!hTrayWnd) return false;
    hNotifyWnd = win32::platform().FindWindowExA(hTrayWnd, nullptr, "TrayNotifyWnd", nullptr);
    return hNotifyWnd != nullptr;
}

}  // namespace

void AniRectOpen(HWND window) {
    if (!FindNotifyArea()) return;
    GetWindowRect(hNotifyWnd, &rcFrom);
    GetWindowRect(window, &rcTo);
    win32::platform().DrawAnimatedRects(window, IDANI_CAPTION, &rcFrom, &rcTo);
}

void AniRectClose(HWND window) {
    if (!FindNotifyArea()) return;
    // The window must still exist here: for a destroyed one GetWindowRect fails and rcFrom keeps
    // its earlier values.
    GetWindowRect(window, &rcFrom);
    GetWindowRect(hNotifyWnd, &rcTo);
    win32::platform().DrawAnimatedRects(window, IDANI_CAPTION, &rcFrom, &rcTo);
}
