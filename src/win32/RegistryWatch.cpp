#include "win32/RegistryWatch.h"

#include <utility>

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

RegistryWatcher::RegistryWatcher(std::vector<RegistryWatch*> watches, std::function<void()> tell)
    : watches_(std::move(watches)),
      tell_(std::move(tell)),
      stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (stop_ && watches_.size() < MAXIMUM_WAIT_OBJECTS)
        thread_.reset(CreateThread(nullptr, 0, Run, this, 0, nullptr));
}

RegistryWatcher::~RegistryWatcher() {
    if (!thread_) return;
    SetEvent(stop_.get());
    WaitForSingleObject(thread_.get(), INFINITE);
}

DWORD WINAPI RegistryWatcher::Run(void* self) {
    auto* watcher = static_cast<RegistryWatcher*>(self);
    std::vector<HANDLE> handles{watcher->stop_.get()};
    for (RegistryWatch* watch : watcher->watches_) handles.push_back(watch->event_.get());
    for (;;) {
        DWORD const which = WaitForMultipleObjects(static_cast<DWORD>(handles.size()),
                                                   handles.data(), FALSE, INFINITE);
        if (which <= WAIT_OBJECT_0 || which >= WAIT_OBJECT_0 + handles.size()) return 0;
        watcher->watches_[which - WAIT_OBJECT_0 - 1]->fired_.store(true);
        watcher->tell_();
    }
}

}  // namespace win32
