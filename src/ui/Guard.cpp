#include "ui/Guard.h"

#include <windows.h>

#include <exception>

#include "ui/Boxes.h"
#include "win32/Platform.h"

namespace ui {

namespace {

wchar_t const kFatalText[] = L"予期しないエラーが発生したため終了します。";

void Report(const char* where) noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        OutputDebugStringA(where);
        OutputDebugStringA(e.what());
    } catch (...) {
        OutputDebugStringA(where);
    }
}

}  // namespace

bool Guarded(const std::function<void()>& handler) noexcept {
    try {
        handler();
        return true;
    } catch (...) {
        Report("unhandled exception in an event handler: ");
    }
    return false;
}

void GuardedStart(const std::function<void()>& start,
                  const std::function<void()>& cleanup) noexcept {
    try {
        start();
        return;
    } catch (...) {
        Report("unhandled exception at the start: ");
    }
    // Each step on its own: a failing cleanup must not keep the message from showing.
    try {
        if (cleanup) cleanup();
    } catch (...) {
    }
    try {
        ShowBox(kFatalText, kBoxCritical, kErrorTitle);
    } catch (...) {
    }
    win32::platform().ExitProcess(1);
}

}  // namespace ui
