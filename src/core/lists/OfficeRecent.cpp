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

OfficeRecent::OfficeRecent(std::wstring folder)
    : folder_(win32::WithoutTrailingBackslashes(std::move(folder))) {}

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
    std::wstring const appData = win32::ShellFolder(CSIDL_APPDATA);
    if (appData.empty()) return {};
    return win32::WithoutTrailingBackslashes(appData) + L"\\Microsoft\\Office\\Recent";
}

}  // namespace core
