// Densities: a window's own, lengths of a layout drawn at 96 dpi at another one, and the sizes of
// system metrics and icons at a density.
#pragma once

#include <windows.h>

namespace win32 {

// The densities a monitor can have. WM_DPICHANGED can be sent by any program, with any number: one
// outside these is no monitor's and is ignored, lest pictures thousands of pixels wide be loaded.
inline constexpr int kLowestMonitorDpi = 48, kHighestMonitorDpi = 960;
inline bool IsMonitorDpi(int dpi) { return dpi >= kLowestMonitorDpi && dpi <= kHighestMonitorDpi; }

// The density a WM_DPICHANGED names, when it is one a monitor can have (the same on both axes);
// 0 otherwise.
inline int ChangedDpi(WPARAM wp) {
    int const x = LOWORD(wp), y = HIWORD(wp);
    return x == y && IsMonitorDpi(x) ? x : 0;
}

// A length of a layout drawn at 96 dpi, at another density.
inline int Scaled(int pixelsAt96, int dpi) { return MulDiv(pixelsAt96, dpi, 96); }

// The density of a window, as read now: GetDpiForWindow where the system has it, the screen's
// otherwise (before Windows 10 1607). 96 when neither answers.
int WindowDpi(HWND window);

// The size, in pixels, of the icons the notification area shows for a window: the small-icon
// metric (SM_CXSMICON) at that window's density, 16 at 96 dpi, 24 at 144. Load tray images at
// this size, so that the shell never stretches them.
int NotifyIconSize(HWND window);

// A system metric at a given density (GetSystemMetricsForDpi where present, the system's own
// metric otherwise).
int MetricForDpi(int index, int dpi);

}  // namespace win32
