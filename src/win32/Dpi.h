// Lengths of a layout (96-dpi pixels, twips) in device pixels at the screen's real density, and
// the sizes of icons at a window's density.
#pragma once

#include <windows.h>

namespace win32 {

// A length of a layout drawn at 96 dpi, at another density.
inline int Scaled(int pixelsAt96, int dpi) { return MulDiv(pixelsAt96, dpi, 96); }

int ScreenDpi();
int PxFrom96(int pixelsAt96);
int PxFromTwips(int twips);

// The density of a window, as read now: GetDpiForWindow where the system has it, the screen's
// otherwise. 96 when neither answers.
int WindowDpi(HWND window);

// The size, in pixels, of the icons the notification area shows for a window: the small-icon
// metric (SM_CXSMICON) at that window's density, 16 at 96 dpi, 24 at 144. Load tray images at
// this size, so that the shell never stretches them.
int NotifyIconSize(HWND window);

// A system metric at a given density (GetSystemMetricsForDpi where present, the system's own
// metric otherwise).
int MetricForDpi(int index, int dpi);

}  // namespace win32
