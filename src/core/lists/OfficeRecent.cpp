#include "core/lists/OfficeRecent.h"

#include <shlobj.h>

#include <algorithm>
#include <utility>

#include "core/CheckedDelete.h"
#include "win32/Files.h"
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
    for (const WIN32_FIND_DATAW& data : win32::PlainFiles(folder_, kExtension))
        entries.push_back({data.cFileName, data.ftLastWriteTime, win32::SizeOf(data)});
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
    std::wstring const appData = win32::ShellFolder(CSIDL_APPDATA);
    if (appData.empty()) return {};
    return win32::WithoutTrailingBackslashes(appData) + L"\\Microsoft\\Office\\Recent";
}

}  // namespace core
