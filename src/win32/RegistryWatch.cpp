#include "win32/RegistryWatch.h"

namespace win32 {

namespace {

DWORD const kFilter = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;

}  // namespace

bool RegistryWatch::Arm(HKEY root, const wchar_t* path, bool subtree, REGSAM access) {
    Stop();
    root_ = root;
    path_ = path;
    subtree_ = subtree;
    access_ = access;
    return Rearm();
}

// The wait ends before the key closes: closing a key signals its pending notification, which
// must not be taken for news.
bool RegistryWatch::Rearm() {
    if (wait_) UnregisterWaitEx(wait_, INVALID_HANDLE_VALUE);
    wait_ = nullptr;
    armed_ = false;
    fired_.store(false);
    key_.reset();
    if (RegOpenKeyExW(root_, path_, 0, KEY_NOTIFY | access_, key_.receive()) != ERROR_SUCCESS) {
        key_.release();  // a failed open leaves no handle of ours to close
        return false;
    }
    if (!event_) event_.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!event_) return false;
    ResetEvent(event_.get());
    armed_ = Notify();
    return armed_;
}

bool RegistryWatch::Notify() {
    if (RegNotifyChangeKeyValue(key_.get(), subtree_, kFilter, event_.get(), TRUE) != ERROR_SUCCESS)
        return false;
    if (!RegisterWaitForSingleObject(&wait_, event_.get(), OnSignal, this, INFINITE,
                                     WT_EXECUTEONLYONCE)) {
        wait_ = nullptr;
        return false;
    }
    return true;
}

void CALLBACK RegistryWatch::OnSignal(void* self, BOOLEAN) {
    auto* watch = static_cast<RegistryWatch*>(self);
    watch->fired_.store(true);
    watch->tell_();
}

// Returns once a callback under way has ended.
void RegistryWatch::Stop() {
    if (wait_) UnregisterWaitEx(wait_, INVALID_HANDLE_VALUE);
    wait_ = nullptr;
    armed_ = false;
    key_.reset();
}

}  // namespace win32
