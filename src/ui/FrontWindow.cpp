#include "ui/FrontWindow.h"

namespace ui {

namespace {

BOOL CALLBACK FirstShown(HWND h, LPARAM lp) {
    // A window with a caption: not a tool tip or a menu of ours.
    if (GetWindowThreadProcessId(h, nullptr) != GetCurrentThreadId() || !IsWindowVisible(h) ||
        (GetWindowLongPtrW(h, GWL_STYLE) & WS_CAPTION) != WS_CAPTION)
        return TRUE;
    *reinterpret_cast<HWND*>(lp) = h;
    return FALSE;
}

}  // namespace

HWND FrontWindow() {
    HWND front = nullptr;
    EnumWindows(&FirstShown, reinterpret_cast<LPARAM>(&front));  // from the top of the z-order
    return front;
}

}  // namespace ui
