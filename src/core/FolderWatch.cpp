#include "core/FolderWatch.h"

#include <utility>

#include "win32/Paths.h"

namespace core {

namespace {

// The folder that holds `folder`, or empty for a root.
std::wstring ParentOf(const std::wstring& folder) {
    size_t cut = folder.find_last_of(L"\\/");
    if (cut == std::wstring::npos || cut + 1 == folder.size()) return {};
    std::wstring parent = folder.substr(0, cut);
    if (!parent.empty() && parent.back() == L':') parent += L'\\';
    return parent;
}

}  // namespace

FolderWatch::FolderWatch(std::function<bool()> tell)
    : tell_(std::move(tell)), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

FolderWatch::~FolderWatch() { Stop(); }

// The volume and file index name a folder whatever its path: a folder deleted and made again
// under the same name is another one, and a watch on the old one hears nothing of the new.
FolderWatch::Identity FolderWatch::Identify(const std::wstring& folder) {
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
bool FolderWatch::Rearm(const std::wstring& folder) {
    Stop();
    folder_ = win32::WithoutTrailingBackslashes(folder);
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

void FolderWatch::Stop() {
    if (thread_) {
        SetEvent(stop_.get());
        WaitForSingleObject(thread_.get(), INFINITE);
        thread_.reset();
    }
    alive_.store(false);
    folderChange_.reset();
    parentChange_.reset();
}

DWORD WINAPI FolderWatch::Run(void* self) {
    static_cast<FolderWatch*>(self)->Loop();
    return 0;
}

// Told once per wake at most, and not while news is pending: a burst of thousands of names costs
// the owner one message, not thousands in its queue.
void FolderWatch::Loop() {
    // The stop, the further events, the folder, its parent (while it is watched).
    std::vector<HANDLE> waits{stop_.get()};
    waits.insert(waits.end(), extra_.begin(), extra_.end());
    size_t const folder = waits.size();
    waits.push_back(folderChange_.get());
    if (parentChange_) waits.push_back(parentChange_.get());
    for (;;) {
        DWORD const woke =
            WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, INFINITE);
        if (woke == WAIT_OBJECT_0) return;  // stopped: Stop() clears alive_
        size_t const which = woke - WAIT_OBJECT_0;
        if (which >= waits.size()) break;
        if (which < folder) {
            if (tellExtra_) tellExtra_(which - 1);
        } else if (which == folder) {
            Tell();
            if (!FindNextChangeNotification(waits[folder])) break;
        } else {
            // Some folder beside ours came, went or was renamed; ours only matters.
            if (!(Identify(folder_) == identity_)) break;
            if (!FindNextChangeNotification(waits[folder + 1])) waits.pop_back();
        }
    }
    // Let go of the folder now, not at the next Rearm: a deleted folder lingers while a handle
    // to it is open. The owner touches these handles only after joining this thread.
    folderChange_.reset();
    parentChange_.reset();
    alive_.store(false);
    Tell();
}

void FolderWatch::Tell() {
    if (pending_.exchange(true)) return;
    // News that did not reach the owner is not pending: the next change tries again.
    if (!tell_ || !tell_()) pending_.store(false);
}

}  // namespace core
