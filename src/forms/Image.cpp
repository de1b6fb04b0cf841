#include "forms/Image.h"

namespace forms {

HICON LoadIconResource(int resourceId, int size) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId),
                                         IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

HCURSOR LoadCursorResource(int resourceId) {
    return static_cast<HCURSOR>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId),
                                           IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
}

void Image::LoadIcon(int resourceId, int size) { icon_.reset(LoadIconResource(resourceId, size)); }

}  // namespace forms
