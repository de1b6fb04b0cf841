/*
 * Runs event handlers and the program's start inside catch-all blocks, so that an exception leaves
 * neither. Both paths go through Report; after a handler the caller gets false and carries on,
 * while after the start the stored cleanup, a message and the process exit follow in that order.
 */
#include "forms/Guard.h"

#include <windows.h>

#include <exception>

#include "forms/MsgBox.h"
#include "win32/Platform.h"

namespace forms {

namespace {

std::function<void()>& FatalCleanup() {
    static std::function<void()> cleanup;
    return cleanup;
}

// Call it only from inside a catch block: the bare throw raises the current exception again to
// learn its type, and with none in flight it would end in std::terminate.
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

wchar_t const kFatalText[] = L"予期しないエラーが発生したため終了します。";

bool Guarded(const std::function<void()>& handler) noexcept {
    try {
        handler();
        return true;
    } catch (...) {
        Report("unhandled exception in an event handler: ");
    }
    return false;
}

void OnFatal(std::function<void()> cleanup) { FatalCleanup() = std::move(cleanup); }

void GuardedStart(const std::function<void()>& start) noexcept {
    try {
        start();
        return;
    } catch (...) {
        Report("unhandled exception at the start: ");
    }
    // The icon must not outlive the program; each step is guarded on its own.
    try {
        if (FatalCleanup()) FatalCleanup()();
    } catch (...) {
    }
    try {
        MsgBox(kFatalText, kMsgCritical, kErrorTitle);
    } catch (...) {
    }
    win32::platform().ExitProcess(1);
}

}  // namespace forms
