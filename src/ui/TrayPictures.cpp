#include "ui/TrayPictures.h"

#include <utility>

#include "resource.h"
#include "win32/Resources.h"

namespace ui {

static_assert(IDI_TRAYANI_COUNT == TrayPictures::kFrames);

namespace {

win32::ScopedIcon LoadPicture(int which, int size) {
    return win32::LoadIconResource(
        which == TrayPictures::kFull ? IDI_TRAYFULL : IDI_TRAYANI0 + which, size);
}

}  // namespace

// The old pictures go only once the new ones are here: the icon may still show one of them.
void TrayPictures::Load(int size) {
    size_ = size;
    std::array<win32::ScopedIcon, kFrames + 1> loaded;
    loaded[kFull] = LoadPicture(kFull, size);
    loaded[kCleanFrame] = LoadPicture(kCleanFrame, size);
    pictures_ = std::move(loaded);
}

HICON TrayPictures::Picture(int which) const {
    win32::ScopedIcon& picture = pictures_.at(static_cast<size_t>(which));
    if (!picture) picture = LoadPicture(which, size_);
    return picture.get();
}

}  // namespace ui
