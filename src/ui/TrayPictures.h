// The tray icon's pictures at the size the notification area shows them: the full icon and the
// cleaning animation's frames, of which the last is the clean icon.
#pragma once

#include <array>

#include "win32/Handles.h"

namespace ui {

class TrayPictures {
  public:
    static int const kFrames = 20;
    static int const kCleanFrame = kFrames - 1;
    static int const kAnimationFrames = kCleanFrame;  // played: 0 .. kCleanFrame - 1

    // Loaded at `size` pixels, drawn for 16, 20, 24 and 32, so that the shell never stretches them.
    void Load(int size);
    int Size() const { return size_; }

    HICON Full() const { return full_.get(); }
    HICON Frame(int k) const { return frames_.at(static_cast<size_t>(k)).get(); }
    HICON Clean() const { return Frame(kCleanFrame); }
    // The icon rule: shortcuts waiting show the full icon, none the clean one.
    HICON For(int count) const { return count ? Full() : Clean(); }

  private:
    int size_ = 0;
    win32::ScopedIcon full_;
    std::array<win32::ScopedIcon, kFrames> frames_;
};

}  // namespace ui
