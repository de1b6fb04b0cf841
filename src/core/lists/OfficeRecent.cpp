#include "core/lists/OfficeRecent.h"

#include <shlobj.h>

#include <algorithm>
#include <utility>

#include "core/CheckedDelete.h"
#include "win32/Handles.h"
#include "win32/Paths.h"

namespace core {

namespace {

wchar_t const kExtension[] = L".lnk";
// Shared for everything: a shortcut is never refused only because Office has it open to read.
DWORD const kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

OfficeRecent::OfficeRecent(std::wstring folder, Keep keep)
    : folder_(win32::WithoutTrailingBackslashes(std::move(folder))), keep_(std::move(keep)) {}

// Every name is compared here, not left to a "*.lnk" wildcard, which also answers through 8.3
// names ("a.lnkx" is "A~1.LNK"). A folder, a link, a device and a file someone hid or marked as
// the system's are passed over, as in the recent folder. In name order, so that two listings
// compare whatever order the folder answers in.
std::vector<OfficeRecent::Entry> OfficeRecent::List() const {
    std::vector<Entry> entries;
    if (folder_.empty()) return entries;
    std::wstring pattern = win32::LongPath(folder_);
    if (pattern.empty()) return entries;
    pattern += L"\\*";
    WIN32_FIND_DATAW data;
    win32::ScopedFind find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                            FindExSearchNameMatch, nullptr, 0));
    if (!find) return entries;
    DWORD const passed = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                         FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    do {
        std::wstring name(data.cFileName);
        if (!(data.dwFileAttributes & passed) && name.size() > std::size(kExtension) - 1 &&
            win32::EndsWithIgnoringCase(name, kExtension))
            entries.push_back(
                {std::move(name), data.ftLastWriteTime,
                 static_cast<ULONGLONG>(data.nFileSizeHigh) << 32 | data.nFileSizeLow});
    } while (FindNextFileW(find.get(), &data));
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

std::vector<std::wstring> OfficeRecent::Pending() {
    std::vector<std::wstring> pending;
    CheckedFolder folder(folder_);
    for (const Entry& entry : List()) {
        if (keep_) {
            CheckedEntry open = folder.Open(entry.name, GENERIC_READ, kShareAll);
            if (open.file && keep_(open.file.get(), entry.name)) continue;
        }
        pending.push_back(folder_ + L"\\" + entry.name);
    }
    return pending;
}

// Each shortcut is opened once, as itself, for the keep test and the deletion: what the test read
// is what goes.
CleanOutcome OfficeRecent::Clean() {
    CleanOutcome outcome;
    std::vector<Entry> const entries = List();
    CheckedFolder folder(folder_);
    DWORD const access = DELETE | (keep_ ? GENERIC_READ : 0);
    for (const Entry& entry : entries) {
        CheckedEntry open = folder.Open(entry.name, access, kShareAll);
        if (open.file && keep_ && keep_(open.file.get(), entry.name)) continue;
        switch (CheckedFolder::Delete(open)) {
            case DeleteOutcome::Deleted:
                ++outcome.removed;
                break;
            case DeleteOutcome::Failed:
                outcome.refused.push_back(folder_ + L"\\" + entry.name);
                break;
            case DeleteOutcome::Refused:
                break;
        }
    }
    last_.Saw(List());
    return outcome;
}

bool OfficeRecent::ChangedSinceLastPass() { return last_.Changed(List()); }

std::wstring OfficeRecentFolder() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return win32::WithoutTrailingBackslashes(path) + L"\\Microsoft\\Office\\Recent";
}

}  // namespace core
