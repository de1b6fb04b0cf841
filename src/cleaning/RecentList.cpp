#include "cleaning/RecentList.h"

#include <windows.h>
#include <shlobj.h>

#include <utility>

#include "cleaning/CheckedDelete.h"
#include "win32/Handles.h"

namespace {

bool FolderExists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool EndsWithIgnoringCase(const std::wstring& text, const wchar_t* tail, size_t tailSize) {
    if (tailSize > text.size()) return false;
    return CompareStringOrdinal(text.c_str() + (text.size() - tailSize), static_cast<int>(tailSize),
                                tail, static_cast<int>(tailSize), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::wstring RecentList::FullPath(int i) const { return Path + L"\\" + List(i); }

// The platform's wildcard match also answers through 8.3 short names ("a.lnkx" is "A~1.LNK"),
// so the long name's extension is checked again: deleting those would destroy other files.
bool RecentList::Admits(const std::wstring& name, unsigned long attributes) const {
    unsigned long const refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
    if (attributes & refused) return false;
    // The tail is pointed at, not copied: this runs once per entry of a large folder.
    size_t skip = Pattern.size() > 1 && Pattern[0] == L'*' ? 1 : 0;
    return EndsWithIgnoringCase(name, Pattern.c_str() + skip, Pattern.size() - skip);
}

// A missing or unreadable folder lists nothing. Listed in the long-path form, as the
// deletion opens it: a folder nested past 260 characters is read the same.
void RecentList::Refresh() {
    names_.clear();
    missing_ = true;
    WIN32_FIND_DATAW data;
    std::wstring folder = LongPath(Path);
    if (folder.empty()) return;
    if (folder.back() != L'\\') folder += L'\\';
    win32::ScopedFind find(FindFirstFileExW((folder + Pattern).c_str(), FindExInfoBasic, &data,
                                            FindExSearchNameMatch, nullptr, 0));
    // No match in a folder that is there is no sign of a missing folder.
    missing_ = !find && GetLastError() != ERROR_FILE_NOT_FOUND;
    if (!find) return;
    // One string per entry, moved into the listing: allocation is most of our cost per entry.
    do {
        std::wstring name(data.cFileName);
        if (Admits(name, data.dwFileAttributes)) names_.push_back(std::move(name));
    } while (FindNextFileW(find.get(), &data));
}

// The old layout kept the list under the Windows directory; the NT family keeps it per user.
std::wstring ResolveRecentFolder(const std::wstring& winDir) {
    std::wstring legacy = winDir + L"recent";
    if (FolderExists(legacy)) return legacy;
    wchar_t shell[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_RECENT, nullptr, SHGFP_TYPE_CURRENT, shell)) &&
        shell[0] != L'\0') {
        return shell;
    }
    return legacy;
}

// The folder is looked up again by its rule whenever it may have changed: when it is missing,
// and while the first choice is not the one in use, should that one have come back. An idle
// tick on the first choice pays nothing for it.
int RescanRecent(RecentList& fileMain) {
    fileMain.Refresh();
    if (!fileMain.Resolve) return fileMain.ListCount();
    bool const otherMayWin = !fileMain.Preferred.empty() && fileMain.Path != fileMain.Preferred &&
                             FolderExists(fileMain.Preferred);
    if (fileMain.Missing() || otherMayWin) {
        std::wstring again = fileMain.Resolve();
        if (again != fileMain.Path) {
            fileMain.Path = std::move(again);
            fileMain.Refresh();
        }
    }
    return fileMain.ListCount();
}

// A file that cannot be deleted (read-only, in use, already gone) or that is not really an
// entry of the folder (a link leading elsewhere, a name that reaches another folder) is passed
// over; the rest of the pass still runs.
int PurgeRecent(const RecentList& fileMain, int count) {
    int n = count < fileMain.ListCount() ? count : fileMain.ListCount();
    if (n <= 0) return 0;
    CheckedFolder folder(fileMain.Path);
    int deleted = 0;
    for (int i = 0; i < n; ++i)
        deleted += folder.Delete(fileMain.List(i)) == DeleteOutcome::Deleted;
    return deleted;
}
