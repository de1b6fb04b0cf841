// Functions of the system's libraries looked up by name or ordinal at run time: those not every
// Windows the program runs on exports, and those of libraries loaded only on first use.
#pragma once

#include <windows.h>

namespace win32 {

// The function `name` of `module` as type F; null when the module or the function is absent.
template <typename F>
F ExportOf(HMODULE module, const char* name) {
    FARPROC p = module ? GetProcAddress(module, name) : nullptr;
    return reinterpret_cast<F>(reinterpret_cast<void*>(p));
}

}  // namespace win32
