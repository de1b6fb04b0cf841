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

FolderWatch::FolderWatch(std::function<bool()> tell) : tell_(std::move(tell)) {}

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

// A folder that cannot be watched answers at once. The parent's watch on folder names is what
// tells a deleted or replaced folder: the folder's own watch may stay silent then.
bool FolderWatch::Rearm(const std::wstring& folder) {
    Stop();
    folder_ = win32::WithoutTrailingBackslashes(folder);
    if (folder_.empty()) return false;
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
    for (size_t i = 0; i < extra_.size(); ++i) {
        waits_.emplace_back(extra_[i], [this, i] {
            if (tellExtra_) tellExtra_(i);
        });
    }
    waits_.emplace_back(folderChange_.get(), [this] { FolderChanged(); });
    if (parentChange_)
        parentWait_ = win32::WaitFor(parentChange_.get(), [this] { ParentChanged(); });
    armed_ = true;
    return true;
}

// The waits end before their handles close.
void FolderWatch::Stop() {
    waits_.clear();
    parentWait_ = {};
    armed_ = false;
    folderChange_.reset();
    parentChange_.reset();
}

// Told once per change at most, and not while news is pending: a burst of thousands of names costs
// the owner one message, not thousands in its queue.
void FolderWatch::FolderChanged() {
    Tell();
    if (!FindNextChangeNotification(folderChange_.get())) Fall();
}

// Some folder beside ours came, went or was renamed; ours only matters.
void FolderWatch::ParentChanged() {
    if (!(Identify(folder_) == identity_)) {
        Fall();
    } else if (!FindNextChangeNotification(parentChange_.get())) {
        parentWait_ = {};
        parentChange_.reset();
    }
}

// Lets go of the folder now, not at the next Rearm: a deleted folder lingers while a handle to it
// is open. The owner is told once more, so that it can Rearm at once.
void FolderWatch::Fall() {
    Stop();
    Tell();
}

void FolderWatch::Tell() {
    if (std::exchange(pending_, true)) return;
    // News that did not reach the owner is not pending: the next change tries again.
    if (!tell_ || !tell_()) pending_ = false;
}

}  // namespace core
