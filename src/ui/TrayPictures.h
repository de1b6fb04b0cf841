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
    static int const kFull = kFrames;                 // the full icon, after the frames

    // The icon rule: shortcuts waiting show the full icon, none the clean one.
    static int ForCount(int count) { return count ? kFull : kCleanFrame; }

    // At `size` pixels, drawn for 16, 20, 24 and 32, so that the shell never stretches them. The
    // icon rule's two are loaded here, the animation's frames on their first use: a start shows
    // one picture, and twenty loads were a tenth of its time to the icon.
    void Load(int size);
    int Size() const { return size_; }

    // A frame of the animation, or the full icon (kFull).
    HICON Picture(int which) const;

  private:
    int size_ = 0;
    mutable std::array<win32::ScopedIcon, kFrames + 1> pictures_;
};

}  // namespace ui
