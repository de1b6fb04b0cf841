// Where the process runs, as the system answers it.
#pragma once

#include <windows.h>

namespace win32 {

// Whether a box can be seen: the process runs in the interactive window station (WinSta0) on the
// desktop that takes the input. A task that runs whether or not the user is signed in has none.
bool OnInteractiveDesktop();

}  // namespace win32
