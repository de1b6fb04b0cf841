// An image control: holds one icon picture from the program's resources.
#pragma once

#include <windows.h>

#include "win32/Handles.h"

namespace forms {

// A picture of the program's own resources, a new one at each call and owned by the caller (the
// shared copies LoadIcon and LoadCursor hand out must not be destroyed, these must).
win32::ScopedIcon LoadIconResource(int resourceId, int size);
win32::ScopedCursor LoadCursorResource(int resourceId);

class Image {
  public:
    Image() = default;
    // Loads icon resource id at the given size (pixels).
    void LoadIcon(int resourceId, int size);
    // Takes a picture the caller made; a shared system icon is never destroyed by DestroyIcon.
    void Adopt(HICON icon) { icon_.reset(icon); }
    HICON Picture() const { return icon_.get(); }

  private:
    win32::ScopedIcon icon_;
};

}  // namespace forms
