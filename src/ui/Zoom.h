// The caption zoom between the taskbar's notification area and a window: out of the area as the
// window opens, back into it as it closes. Nothing is drawn, silently, when the taskbar or its
// notification area cannot be found.
#pragma once

#include <windows.h>

namespace ui {

// To the window's place, before it is first shown.
void ZoomOpening(HWND window);
// From where the window stands now.
void ZoomClosing(HWND window);

}  // namespace ui
