/*
 * Loads icons and cursors from the running module's resources as unshared copies, which their
 * wrappers destroy.
 */
#include "forms/Image.h"

namespace forms {

win32::ScopedIcon LoadIconResource(int resourceId, int size) {
    return win32::ScopedIcon(
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId),
                                      IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

win32::ScopedCursor LoadCursorResource(int resourceId) {
    // Zero sizes with LR_DEFAULTSIZE give the system's cursor size.
    return win32::ScopedCursor(
        static_cast<HCURSOR>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId),
                                        IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE)));
}

// The assignment destroys the previous icon; a failed load leaves the picture null.
void Image::LoadIcon(int resourceId, int size) { icon_ = LoadIconResource(resourceId, size); }

}  // namespace forms
