#include "win32/Guard.h"

#include <windows.h>

#include <exception>

namespace win32 {

void ReportCaught(const char* where) noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        OutputDebugStringA(where);
        OutputDebugStringA(e.what());
    } catch (...) {
        OutputDebugStringA(where);
    }
}

bool Guarded(const std::function<void()>& handler) noexcept {
    try {
        handler();
        return true;
    } catch (...) {
        ReportCaught("unhandled exception in an event handler: ");
    }
    return false;
}

}  // namespace win32
