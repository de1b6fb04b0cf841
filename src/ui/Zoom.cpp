#include "ui/Zoom.h"

#include "win32/Platform.h"

namespace ui {

namespace {

// Looked up at every call: the taskbar may have been restarted since the last one. The zoom starts
// or ends on the whole area, not on the program's icon in it.
bool FindNotifyArea(RECT& area) {
    HWND bar = win32::platform().FindWindowA("Shell_TrayWnd", nullptr);
    if (!bar) return false;
    HWND notify = win32::platform().FindWindowExA(bar, nullptr, "TrayNotifyWnd", nullptr);
    if (!notify) return false;
    GetWindowRect(notify, &area);
    return true;
}

void Zoom(HWND window, bool opening) {
    RECT area{}, place{};
    if (!FindNotifyArea(area)) return;
    GetWindowRect(window, &place);
    win32::platform().DrawAnimatedRects(window, IDANI_CAPTION, opening ? &area : &place,
                                        opening ? &place : &area);
}

}  // namespace

void ZoomOpening(HWND window) { Zoom(window, true); }
void ZoomClosing(HWND window) { Zoom(window, false); }

}  // namespace ui
