/*
 * Loads icons and cursors from the running executable's module and wraps each handle in a scoped
 * owner; a failed load passes null to it.
 */
#include "win32/Resources.h"

namespace win32 {

ScopedIcon LoadIconResource(int resourceId, int size) {
    return ScopedIcon(
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId),
                                      IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

ScopedCursor LoadCursorResource(int resourceId) {
    // Zero sizes with LR_DEFAULTSIZE select the system's cursor size.
    return ScopedCursor(
        static_cast<HCURSOR>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId),
                                        IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE)));
}

}  // namespace win32
