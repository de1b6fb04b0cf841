#include "forms/Scale.h"

#include <windows.h>

#include "forms/Handles.h"

namespace forms {

// The program is system-DPI aware: the density is fixed for the life of the process.
int ScreenDpi() {
    static int const dpi = [] {
        WindowDC screen(nullptr);
        int d = GetDeviceCaps(screen.get(), LOGPIXELSY);
        return d > 0 ? d : 96;
    }();
    return dpi;
}

int PxFrom96(int pixelsAt96) { return MulDiv(pixelsAt96, ScreenDpi(), 96); }
int PxFromTwips(int twips) { return MulDiv(twips, ScreenDpi(), 1440); }

}  // namespace forms
