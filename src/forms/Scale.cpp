#include "forms/Scale.h"

#include <windows.h>

namespace forms {

// The program is system-DPI aware: the density is fixed for the life of the process.
int ScreenDpi() {
    static int const dpi = [] {
        HDC dc = GetDC(nullptr);
        int d = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
        return d > 0 ? d : 96;
    }();
    return dpi;
}

int PxFrom96(int pixelsAt96) { return MulDiv(pixelsAt96, ScreenDpi(), 96); }
int PxFromTwips(int twips) { return MulDiv(twips, ScreenDpi(), 1440); }

}  // namespace forms
