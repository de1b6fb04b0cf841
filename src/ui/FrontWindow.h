// The window of ours the user sees in front, which owns what the tray shows.
#pragma once

#include <windows.h>

namespace ui {

// The frontmost shown window of this thread, or none. A box owned by it stays above it and keeps
// it disabled while up: the window can neither cover the box nor take the focus back.
HWND FrontWindow();

}  // namespace ui
