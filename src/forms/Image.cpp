#include "forms/Image.h"

namespace forms {

void Image::LoadIcon(int resourceId, int size) {
    icon_.reset(
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId),
                                      IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

}  // namespace forms
