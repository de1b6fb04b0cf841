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

OfficeRecent::OfficeRecent(std::wstring folder)
    : folder_(win32::WithoutTrailingBackslashes(std::move(folder))) {}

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

// What the keep test read is what goes. A dry run opens for reading only.
CleanOutcome OfficeRecent::Visit(const Pass& pass, bool dry, std::vector<std::wstring>* pending) {
    CleanOutcome outcome;
    CheckedFolder folder(folder_);
    bool const reads = !pass.Keep().Empty();
    DWORD const access = (dry ? 0 : DELETE) | (reads || dry ? GENERIC_READ : 0);
    for (const Entry& entry : List()) {
        CheckedEntry open = folder.Open(entry.name, access, kShareAll);
        if (open.file && reads && pass.KeepsShortcut(open.file.get())) continue;
        std::wstring path = folder_ + L"\\" + entry.name;
        if (dry) {
            if (open.file) pending->push_back(std::move(path));
            continue;
        }
        switch (CheckedFolder::Delete(open)) {
            case DeleteOutcome::Deleted:
                ++outcome.removed;
                break;
            case DeleteOutcome::Failed:
                outcome.stayed.push_back({path, Stayed::Kind::File, Stayed::Reason::Refused, path});
                break;
            case DeleteOutcome::Refused:
                break;
        }
    }
    return outcome;
}

CleanOutcome OfficeRecent::Clean(const Pass& pass) {
    CleanOutcome outcome = Visit(pass, false, nullptr);
    last_.Saw(List());
    return outcome;
}

std::vector<std::wstring> OfficeRecent::Pending(const Pass& pass) {
    std::vector<std::wstring> pending;
    Visit(pass, true, &pending);
    return pending;
}

bool OfficeRecent::ChangedSinceLastPass() { return last_.Changed(List()); }

std::wstring OfficeRecentFolder() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return win32::WithoutTrailingBackslashes(path) + L"\\Microsoft\\Office\\Recent";
}

}  // namespace core
