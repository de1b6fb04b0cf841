#include "win32/Dpi.h"

#include "win32/Exports.h"

#include "win32/Handles.h"

namespace win32 {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);

// Both arrived with Windows 10 1607; the program runs from Windows 7, so they are looked up.
template <typename Fn>
Fn User32Export(const char* name) {
    return ExportOf<Fn>(GetModuleHandleW(L"user32.dll"), name);
}

int ReadScreenDpi() {
    WindowDC screen(nullptr);
    int d = GetDeviceCaps(screen.get(), LOGPIXELSY);
    return d > 0 ? d : 96;
}

}  // namespace

int WindowDpi(HWND window) {
    static auto const forWindow = User32Export<GetDpiForWindowFn>("GetDpiForWindow");
    if (forWindow && window) {
        int d = static_cast<int>(forWindow(window));
        // GetDpiForWindow returns 0 for an invalid window; the screen's density then stands in.
        if (d > 0) return d;
    }
    return ReadScreenDpi();
}

int MetricForDpi(int index, int dpi) {
    static auto const forDpi = User32Export<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
    if (forDpi && dpi > 0) {
        int m = forDpi(index, static_cast<UINT>(dpi));
        if (m > 0) return m;
    }
    // This fallback takes no account of the dpi argument.
    return GetSystemMetrics(index);
}

int NotifyIconSize(HWND window) { return MetricForDpi(SM_CXSMICON, WindowDpi(window)); }

}  // namespace win32
