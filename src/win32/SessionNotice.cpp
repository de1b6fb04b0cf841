#include "win32/SessionNotice.h"

#include <string>

#include "win32/Exports.h"

namespace win32 {

namespace {

DWORD const kThisSession = 0;  // NOTIFY_FOR_THIS_SESSION

// By its full path in the system folder: never a copy that lies beside the program.
HMODULE Wtsapi32() {
    static HMODULE const module = [] {
        wchar_t dir[MAX_PATH] = {};
        UINT n = GetSystemDirectoryW(dir, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return HMODULE{};
        return LoadLibraryW((std::wstring(dir) + L"\\wtsapi32.dll").c_str());
    }();
    return module;
}

using RegisterFn = BOOL(WINAPI*)(HWND, DWORD);
using UnregisterFn = BOOL(WINAPI*)(HWND);

}  // namespace

SessionNotice::~SessionNotice() { Stop(); }

bool SessionNotice::Register() {
    auto reg = ExportOf<RegisterFn>(Wtsapi32(), "WTSRegisterSessionNotification");
    registered_ = reg && reg(window_, kThisSession);
    return registered_;
}

// One retry only, after the ready event: a refusal once the services run is final.
void SessionNotice::Start(HWND window, UINT readyMessage) {
    window_ = window;
    readyMessage_ = readyMessage;
    if (Register()) return;
    readyEvent_.reset(OpenEventW(SYNCHRONIZE, FALSE, L"Global\\TermSrvReadyEvent"));
    if (!readyEvent_) return;
    // The event stays set: one call, then the wait ends.
    wait_ = WaitFor(readyEvent_.get(), [this] {
        StopWaiting();
        PostMessageW(window_, readyMessage_, 0, 0);
    });
}

void SessionNotice::OnReady() {
    StopWaiting();
    if (!registered_ && window_) Register();
}

void SessionNotice::StopWaiting() {
    wait_ = {};
    readyEvent_.reset();
}

void SessionNotice::Stop() {
    StopWaiting();
    if (registered_) {
        if (auto unreg = ExportOf<UnregisterFn>(Wtsapi32(), "WTSUnRegisterSessionNotification"))
            unreg(window_);
    }
    registered_ = false;
    window_ = nullptr;
}

}  // namespace win32
