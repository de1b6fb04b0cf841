#include "cleaning/RecentWatch.h"

namespace {

std::wstring WithoutTrailingSeparator(std::wstring path) {
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/') &&
           path[path.size() - 2] != L':') {
        path.pop_back();
    }
    return path;
}

// The folder that holds `folder`, or empty for a root.
std::wstring ParentOf(const std::wstring& folder) {
    size_t cut = folder.find_last_of(L"\\/");
    if (cut == std::wstring::npos || cut + 1 == folder.size()) return {};
    std::wstring parent = folder.substr(0, cut);
    if (!parent.empty() && parent.back() == L':') parent += L'\\';
    return parent;
}

}  // namespace

RecentWatch::RecentWatch(HWND target, UINT message)
    : target_(target), message_(message), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

RecentWatch::~RecentWatch() { Stop(); }

// The volume and file index name a folder whatever its path: a folder deleted and made again
// under the same name is another one, and a watch on the old one hears nothing of the new.
RecentWatch::Identity RecentWatch::Identify(const std::wstring& folder) {
    Identity id;
    win32::ScopedFile dir(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!dir || !GetFileInformationByHandle(dir.get(), &info) ||
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return id;
    }
    id.volume = info.dwVolumeSerialNumber;
    id.high = info.nFileIndexHigh;
    id.low = info.nFileIndexLow;
    id.known = true;
    return id;
}

// The handles are made here, on the caller's thread, so that a folder that cannot be watched
// answers at once. The parent's watch on folder names is what tells a deleted or replaced folder:
// the folder's own watch may stay silent then.
bool RecentWatch::Rearm(const std::wstring& folder) {
    Stop();
    folder_ = WithoutTrailingSeparator(folder);
    if (!stop_ || folder_.empty()) return false;
    std::wstring parent = ParentOf(folder_);
    if (!parent.empty()) {
        parentChange_.reset(
            FindFirstChangeNotificationW(parent.c_str(), FALSE, FILE_NOTIFY_CHANGE_DIR_NAME));
    }
    folderChange_.reset(
        FindFirstChangeNotificationW(folder_.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME));
    // After both watches: a replacement from here on wakes the parent's watch.
    identity_ = Identify(folder_);
    if (!folderChange_ || !identity_.known) {
        Stop();
        return false;
    }
    ResetEvent(stop_.get());
    alive_.store(true);
    thread_.reset(CreateThread(nullptr, 0, Run, this, 0, nullptr));
    if (!thread_) {
        Stop();
        return false;
    }
    return true;
}

void RecentWatch::Stop() {
    if (thread_) {
        SetEvent(stop_.get());
        WaitForSingleObject(thread_.get(), INFINITE);
        thread_.reset();
    }
    alive_.store(false);
    folderChange_.reset();
    parentChange_.reset();
}

DWORD WINAPI RecentWatch::Run(void* self) {
    static_cast<RecentWatch*>(self)->Loop();
    return 0;
}

// One message per wake at most, and none while one is pending: a burst of thousands of names
// costs the receiver one message, not thousands in its queue.
void RecentWatch::Loop() {
    HANDLE waits[3] = {stop_.get(), folderChange_.get(), parentChange_.get()};
    DWORD count = parentChange_ ? 3 : 2;
    for (;;) {
        DWORD woke = WaitForMultipleObjects(count, waits, FALSE, INFINITE);
        if (woke == WAIT_OBJECT_0) return;  // stopped: Stop() clears alive_
        if (woke == WAIT_OBJECT_0 + 1) {
            Post();
            if (!FindNextChangeNotification(waits[1])) break;
        } else if (woke == WAIT_OBJECT_0 + 2) {
            // Some folder beside ours came, went or was renamed; ours only matters.
            if (!(Identify(folder_) == identity_)) break;
            if (!FindNextChangeNotification(waits[2])) count = 2;
        } else {
            break;
        }
    }
    // Let go of the folder now, not at the next Rearm: a deleted folder lingers while a handle
    // to it is open. The owner touches these handles only after joining this thread.
    folderChange_.reset();
    parentChange_.reset();
    alive_.store(false);
    Post();
}

void RecentWatch::Post() {
    if (pending_.exchange(true)) return;
    // A message that could not be queued is not pending: the next change tries again.
    if (!PostMessageW(target_, message_, 0, 0)) pending_.store(false);
}
