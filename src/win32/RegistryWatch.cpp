#include "win32/RegistryWatch.h"

namespace win32 {

namespace {

DWORD const kFilter = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;

}  // namespace

bool RegistryWatch::Arm(HKEY root, const wchar_t* path, bool subtree, REGSAM access) {
    root_ = root;
    path_ = path;
    subtree_ = subtree;
    access_ = access;
    key_.reset();
    armed_ = false;
    return Rearm();
}

// A key deleted meanwhile refuses the request (ERROR_KEY_DELETED): the key of that name is
// opened anew, if there is one again.
bool RegistryWatch::Rearm() {
    fired_.store(false);
    armed_ = false;
    if (!event_ || !path_) return false;
    if (key_ && Notify()) return armed_ = true;
    key_.reset();
    if (RegOpenKeyExW(root_, path_, 0, KEY_NOTIFY | access_, key_.receive()) != ERROR_SUCCESS) {
        key_.release();  // a failed open leaves no handle of ours to close
        return false;
    }
    armed_ = Notify();
    return armed_;
}

bool RegistryWatch::Notify() {
    return RegNotifyChangeKeyValue(key_.get(), subtree_, kFilter, event_.get(), TRUE) ==
           ERROR_SUCCESS;
}

}  // namespace win32
