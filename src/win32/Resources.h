// Pictures of the program's own resources.
#pragma once

#include "win32/Handles.h"

namespace win32 {

// A new icon at each call, owned by the caller (the shared copies LoadIcon and LoadCursor hand
// out must not be destroyed, these must), loaded at the given size and never stretched.
ScopedIcon LoadIconResource(int resourceId, int size);
ScopedCursor LoadCursorResource(int resourceId);

}  // namespace win32
