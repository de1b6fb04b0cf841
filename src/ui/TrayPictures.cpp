#include "ui/TrayPictures.h"

#include "resource.h"
#include "win32/Resources.h"

namespace ui {

static_assert(IDI_TRAYANI_COUNT == TrayPictures::kFrames);

// The old pictures go only once the new ones are here: the icon may still show one of them.
void TrayPictures::Load(int size) {
    size_ = size;
    for (int k = 0; k < kFrames; ++k)
        pictures_[static_cast<size_t>(k)] = win32::LoadIconResource(IDI_TRAYANI0 + k, size);
    pictures_[kFull] = win32::LoadIconResource(IDI_TRAYFULL, size);
}

}  // namespace ui
