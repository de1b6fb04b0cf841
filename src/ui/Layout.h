// Places of a layout table, in pixels at 96 dpi, at a window's density.
#pragma once

#include <windows.h>

#include "win32/Dpi.h"

namespace ui {

struct Box {
    int x, y, width, height;
};

// Each length scaled by itself, as the controls are placed.
inline RECT ScaledBox(const Box& box, int dpi) {
    int const x = win32::Scaled(box.x, dpi), y = win32::Scaled(box.y, dpi);
    return {x, y, x + win32::Scaled(box.width, dpi), y + win32::Scaled(box.height, dpi)};
}

inline void Place(HWND child, const RECT& r) {
    SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}
inline void Place(HWND child, const Box& box, int dpi) { Place(child, ScaledBox(box, dpi)); }

}  // namespace ui
