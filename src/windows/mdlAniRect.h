// The caption zoom between the taskbar's notification area and a window.
#pragma once

#include <windows.h>

// Set by the two procedures as they go; a call that stops early leaves the later ones as they were.
extern RECT rcFrom;
extern RECT rcTo;
extern HWND hTrayWnd;
extern HWND hNotifyWnd;

// From the notification area to the window; nothing when the area cannot be found.
void AniRectOpen(HWND window);
// From the window back into the notification area.
void AniRectClose(HWND window);
