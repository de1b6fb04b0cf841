// COM, loaded and entered on first use: only the shell calls of the About and Help windows need
// it, and loading it at every start would cost the resident program memory and start-up time.
#pragma once

#include <windows.h>

namespace win32 {

// Enters a single-threaded apartment for this thread (OLE1 DDE off) once; later calls do
// nothing. Call before a shell call that may use COM.
void EnsureComApartment();
// Leaves it again, if it was entered.
void EndComApartment();

}  // namespace win32
