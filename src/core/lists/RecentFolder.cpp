#include "core/lists/RecentFolder.h"

#include <windows.h>
#include <shlobj.h>

#include <utility>

#include "core/CheckedDelete.h"
#include "core/formats/ShellLink.h"
#include "win32/Files.h"
#include "win32/Handles.h"
#include "win32/Paths.h"

namespace core {

namespace {

wchar_t const kPattern[] = L"*.lnk";
wchar_t const kExtension[] = L".lnk";

}  // namespace

RecentFolder::RecentFolder(std::wstring path, std::function<std::wstring()> rule,
                           std::wstring preferred)
    : path_(std::move(path)), rule_(std::move(rule)), preferred_(std::move(preferred)) {}

// The platform's wildcard match also answers through 8.3 short names ("a.lnkx" is "A~1.LNK"),
// so the long name's extension is checked again: deleting those would destroy other files.
bool RecentFolder::Admits(const std::wstring& name, unsigned long attributes) const {
    // A link passes: the checked deletion keeps it by its final path, and names it.
    unsigned long const refused = win32::kNotAPlainFile & ~FILE_ATTRIBUTE_REPARSE_POINT;
    if (attributes & refused) return false;
    return win32::EndsWithIgnoringCase(name, kExtension);
}

// A missing or unreadable folder lists nothing. Listed in the long-path form, as the deletion
// opens it: a folder nested past 260 characters is read the same.
void RecentFolder::List(const Pass& pass) {
    names_.clear();
    kept_.clear();
    missing_ = true;
    bool const keeps = !pass.Keep().Empty();
    std::map<std::wstring, Seen> seen;
    WIN32_FIND_DATAW data;
    std::wstring folder = win32::LongPath(path_);
    if (folder.empty()) return;
    if (folder.back() != L'\\') folder += L'\\';
    win32::ScopedFind find(FindFirstFileExW((folder + kPattern).c_str(), FindExInfoBasic, &data,
                                            FindExSearchNameMatch, nullptr, 0));
    // No match in a folder that is there is no sign of a missing folder.
    missing_ = !find && GetLastError() != ERROR_FILE_NOT_FOUND;
    if (!find) return;
    // One string per entry, moved into the listing: allocation is most of our cost per entry.
    do {
        std::wstring name(data.cFileName);
        if (!Admits(name, data.dwFileAttributes)) continue;
        if (keeps && KeepsListed(pass, folder, data, seen)) {
            kept_.push_back(std::move(name));
            continue;
        }
        names_.push_back(std::move(name));
    } while (FindNextFileW(find.get(), &data));
    // Only the shortcuts still there are remembered; with no keep-list, none.
    seen_ = std::move(seen);
}

// A shortcut is read when its name, size or time is new; a target that cannot be read with
// certainty keeps nothing.
bool RecentFolder::KeepsListed(const Pass& pass, const std::wstring& folder,
                               const WIN32_FIND_DATAW& data,
                               std::map<std::wstring, Seen>& seen) const {
    unsigned long long const size = win32::SizeOf(data);
    unsigned long long const written = win32::Ticks(data.ftLastWriteTime);
    std::wstring const name = data.cFileName;
    auto known = seen_.find(name);
    Seen entry =
        known != seen_.end() && known->second.size == size && known->second.written == written
            ? known->second
            : Seen{size, written, ShellLinkFileTarget(folder + name)};
    bool const kept = pass.KeepsTarget(entry.target);
    seen.emplace(name, std::move(entry));
    return kept;
}

bool RecentFolder::MayHaveMoved() const {
    if (!rule_) return false;
    return missing_ ||
           (!preferred_.empty() && path_ != preferred_ && win32::FolderExists(preferred_));
}

// The folder is looked up again by its rule whenever it may have changed: when it is missing,
// and while the first choice is not the one in use, should that one have come back. An idle
// rescan on the first choice pays nothing for it.
int RecentFolder::Rescan(const Pass& pass) {
    List(pass);
    if (MayHaveMoved()) {
        std::wstring again = rule_();
        if (again != path_) {
            path_ = std::move(again);
            List(pass);
        }
    }
    return Count();
}

// A file that cannot be deleted (read-only, in use, already gone) or that is not really an entry
// of the folder (a link leading elsewhere, a name that reaches another folder) is passed over;
// the rest of the pass still runs.
int RecentFolder::Purge(const Pass& pass, int count) const {
    int n = count < Count() ? count : Count();
    if (n <= 0) return 0;
    CheckedFolder folder(path_);
    int deleted = 0;
    for (int i = 0; i < n; ++i) {
        if (pass.Keep().Empty()) {
            deleted += folder.Delete(Name(i)) == DeleteOutcome::Deleted;
            continue;
        }
        // Read through the handle that deletes it, shared for reading only: a shortcut written
        // over it since the listing, to a kept target, is read as it is now and stays.
        CheckedEntry entry = folder.Open(Name(i), GENERIC_READ | DELETE, FILE_SHARE_READ);
        if (!entry.file) continue;
        if (pass.KeepsShortcut(entry.file.get())) continue;
        deleted += CheckedFolder::Delete(entry) == DeleteOutcome::Deleted;
    }
    return deleted;
}

// The old layout kept the list under the Windows directory; the NT family keeps it per user.
std::wstring LegacyFirstRecentFolder(const std::wstring& windowsDir) {
    std::wstring legacy = windowsDir + L"recent";
    if (win32::FolderExists(legacy)) return legacy;
    std::wstring shell = ShellRecentFolder();
    return shell.empty() ? legacy : shell;
}

std::wstring ShellRecentFolder() { return win32::ShellFolder(CSIDL_RECENT); }

}  // namespace core
