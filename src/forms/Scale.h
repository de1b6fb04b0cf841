// Lengths of a layout (96-dpi pixels, twips) in device pixels at the screen's real density.
#pragma once

namespace forms {

int ScreenDpi();
int PxFrom96(int pixelsAt96);
int PxFromTwips(int twips);

}  // namespace forms
