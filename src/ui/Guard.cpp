#include "ui/Guard.h"

#include <windows.h>

#include "ui/Boxes.h"
#include "win32/Guard.h"
#include "win32/Platform.h"

namespace ui {

namespace {

wchar_t const kFatalText[] = L"予期しないエラーが発生したため終了します。";

}  // namespace

void GuardedStart(const std::function<void()>& start,
                  const std::function<void()>& cleanup) noexcept {
    try {
        start();
        return;
    } catch (...) {
        win32::ReportCaught("unhandled exception at the start: ");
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
