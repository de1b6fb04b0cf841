#include "core/JumpLists.h"

#include <shlobj.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "core/CheckedDelete.h"
#include "core/CompoundFile.h"
#include "core/JumpListFile.h"
#include "win32/Handles.h"
#include "win32/Paths.h"
#include "win32/Platform.h"

namespace {

// What one list file is, as read through the handle held on it.
enum class ListState {
    NoPins,    // known for certain, nothing pinned or kept: deleted whole
    SomePins,  // known for certain, some entries pinned or kept: rewritten to those
    AllPins,   // known for certain, every entry pinned or kept: left as it is
    Unknown,   // anything not known for certain, a link, a folder: kept whole, silently
    Locked,    // another program holds it so that it cannot be read: kept, and named
};

using StepHook = std::function<void(ReplaceStep)>;

wchar_t const kExtension[] = L".automaticDestinations-ms";

// Another program holds the file so that it cannot be opened or read as we need.
bool IsLockError(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

// A name that is the suffix alone names nothing.
bool EndsWith(const std::wstring& name, const std::wstring& suffix) {
    return name.size() > suffix.size() && win32::EndsWithIgnoringCase(name, suffix.c_str());
}

// The plain files of a folder whose names end in `suffix`, compared here rather than left to a
// wildcard that each file system matches in its own way (and through 8.3 names). A folder, a
// link or junction, a device, and a file someone hid or marked as the system's are left alone,
// whatever their name. A missing or unreadable folder lists nothing.
std::vector<WIN32_FIND_DATAW> PlainFiles(const std::wstring& folder, const std::wstring& suffix) {
    std::vector<WIN32_FIND_DATAW> files;
    if (folder.empty()) return files;
    WIN32_FIND_DATAW data;
    win32::ScopedFind find(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data,
                                            FindExSearchNameMatch, nullptr, 0));
    if (!find) return files;
    DWORD const refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                          FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    do {
        if (!(data.dwFileAttributes & refused) && EndsWith(data.cFileName, suffix))
            files.push_back(data);
    } while (FindNextFileW(find.get(), &data));
    return files;
}

// An open entry that is a file on a disk, not a link, a pipe or a device.
bool IsDiskFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(file, &info) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           GetFileType(file) == FILE_TYPE_DISK;
}

// Windows refuses to open a read-only file for writing; Wine, run by root, opens it. The attribute
// is asked for itself, so that a read-only list is never written to on either.
bool IsReadOnly(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    return !GetFileInformationByHandle(file, &info) ||
           (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
}

// The whole file, read once through its handle into a buffer sized at the start; nothing when
// it is larger than any list the shell writes, or could not be read (`locked` says whether
// another program's lock was why). Nobody can write to it meanwhile: every handle this unit reads
// through shares reading only.
std::optional<std::vector<unsigned char>> ReadWhole(HANDLE file, bool* locked) {
    LARGE_INTEGER size{};
    LARGE_INTEGER const start{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart > LONGLONG{kMaxCompoundFileBytes} ||
        !SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return {};
    std::vector<unsigned char> bytes(static_cast<size_t>(size.QuadPart));
    for (size_t done = 0; done < bytes.size();) {
        DWORD got = 0;
        if (!ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got,
                      nullptr)) {
            if (locked) *locked = IsLockError(GetLastError());
            return {};
        }
        if (got == 0) return {};
        done += got;
    }
    return bytes;
}

bool WriteAll(HANDLE file, const std::vector<unsigned char>& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        DWORD put = 0;
        if (!WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &put,
                       nullptr) ||
            put == 0)
            return false;
        done += put;
    }
    return true;
}

void Step(const StepHook& hook, ReplaceStep step) {
    if (hook) hook(step);
}

// Writes `bytes` over the whole of an open file: first cut to nothing, then written, then its end
// set and flushed. Cutting first matters: the new bytes are shorter, and a crash between writing
// them and setting the end would leave the old tail behind a valid compound file, where it reads
// as free space holding the removed entries.
bool Overwrite(HANDLE file, const std::vector<unsigned char>& bytes, const StepHook& hook) {
    LARGE_INTEGER const start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) return false;
    Step(hook, ReplaceStep::ListEmptied);
    if (!WriteAll(file, bytes)) return false;
    Step(hook, ReplaceStep::ListWritten);
    return SetEndOfFile(file) && FlushFileBuffers(file);
}

struct Inspected {
    ListState state = ListState::Unknown;
    CheckedEntry entry;     // still open while the list may be deleted or rewritten
    bool writable = false;  // opened with write access too
    std::vector<unsigned char> bytes;
    std::optional<JumpListFile> list;
};

// Through the checked deletion's own test, before anything is read: a link shown as a plain
// file (as Wine shows a Unix one) is never read through. The entry is opened once, for reading,
// deletion and (to change it) writing, shared for reading only: from the reading of it to its
// deletion or replacement nobody can write a pin into it, rename, replace or delete it.
Inspected Inspect(const CheckedFolder& folder, const std::wstring& name, bool toChange,
                  const KeepList& keep) {
    Inspected out;
    if (toChange) {
        out.entry = folder.Open(name, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ);
        out.writable = out.entry.file && !IsReadOnly(out.entry.file.get());
    }
    // Without write access for a look, and for a read-only file: read all the same, it is named
    // as refused only when it should have gone, and otherwise kept silently as before.
    if (!out.entry.file && (!toChange || (out.entry.outcome == DeleteOutcome::Failed &&
                                          out.entry.error == ERROR_ACCESS_DENIED)))
        out.entry = folder.Open(name, GENERIC_READ | DELETE, FILE_SHARE_READ);
    if (!out.entry.file) {
        bool locked = out.entry.outcome == DeleteOutcome::Failed && IsLockError(out.entry.error);
        out.state = locked ? ListState::Locked : ListState::Unknown;
        return out;
    }
    bool locked = false;
    std::optional<std::vector<unsigned char>> bytes;
    if (IsDiskFile(out.entry.file.get())) bytes = ReadWhole(out.entry.file.get(), &locked);
    if (bytes) out.list = JumpListFile::Read(*bytes);
    if (out.list) out.list->Keep(keep);
    if (!out.list) {
        out.state = locked ? ListState::Locked : ListState::Unknown;
    } else if (out.list->Staying() == 0) {
        out.state = ListState::NoPins;
    } else {
        out.state =
            out.list->Staying() == out.list->Entries() ? ListState::AllPins : ListState::SomePins;
    }
    if (out.state != ListState::NoPins && out.state != ListState::SomePins) out.entry.file.reset();
    if (bytes) out.bytes = std::move(*bytes);
    return out;
}

enum class Rewrite {
    Done,
    Kept,    // the pruned copy did not read back as exactly the pins: the original stays
    Failed,  // could not be replaced (read-only, a backup already there, a write refused)
};

// The replacement of a list by its pinned entries. The list's handle, opened by the checked
// path with read, write and delete access and shared for reading only, is held from the reading
// until the end, so no other program can write a pin into the list, rename or delete it
// meanwhile; a file held open cannot be renamed over, so the list is written in place:
//  1. the pruned copy is built in memory and read back with the same reader; unless it gives
//     exactly the pinned entries, nothing is written;
//  2. a backup of the list's bytes is created with CREATE_NEW directly in the folder, under the
//     list's name followed by kJumpListBackupSuffix, so that it no longer ends in the list
//     extension (never over an existing one), checked by its own final path, written and flushed;
//  3. the list is cut to nothing, written with the pruned bytes, its end set, and flushed,
//     through the held handle;
//  4. the backup is deleted through its own handle.
// Why it holds: until step 2's flush the list is untouched; from then until step 4 a flushed backup
// of the original stands beside it. A crash or power loss at any point therefore leaves the
// original (beside no backup, or one cut short), or the original, the pruned list or a cut or
// half-written list beside a whole backup. At the next start Recover keeps the list when it reads
// with certainty and holds every pinned entry of the backup (the original, or the pruned copy), and
// writes the backup back otherwise; a backup cut short is deleted only when the list beside it
// reads with certainty, which it does because the list was not touched before the backup was whole.
// Every file opened, created or deleted is a plain entry of the folder by its final path, through
// the checked path.
Rewrite RewriteToPins(const CheckedFolder& folder, const std::wstring& name, Inspected& list,
                      const StepHook& hook) {
    std::vector<unsigned char> pruned = list.list->PrunedToPins();
    std::optional<JumpListFile> check;
    if (!pruned.empty()) check = JumpListFile::Read(pruned);
    if (!check || !check->IsPrunedFrom(*list.list)) return Rewrite::Kept;
    if (!list.writable) return Rewrite::Failed;
    CheckedEntry backup = folder.Create(name + kJumpListBackupSuffix, GENERIC_WRITE, 0);
    if (!backup.file) return Rewrite::Failed;
    Step(hook, ReplaceStep::BackupCreated);
    bool saved = WriteAll(backup.file.get(), list.bytes);
    if (saved) Step(hook, ReplaceStep::BackupWritten);
    if (!saved || !FlushFileBuffers(backup.file.get())) {
        CheckedFolder::Delete(backup);
        return Rewrite::Failed;
    }
    Step(hook, ReplaceStep::BackupFlushed);
    HANDLE file = list.entry.file.get();
    if (!Overwrite(file, pruned, hook)) {
        // Cut or half written: the original goes back through the same handle. Should that fail
        // too, the backup stays for the next start to put back.
        if (Overwrite(file, list.bytes, {})) CheckedFolder::Delete(backup);
        return Rewrite::Failed;
    }
    Step(hook, ReplaceStep::ListFlushed);
    // Should this fail, the next start finds the list holding the backup's pins and deletes it.
    CheckedFolder::Delete(backup);
    Step(hook, ReplaceStep::BackupDeleted);
    return Rewrite::Done;
}

enum class Recovery { Forward, Back, Left };

// One backup of ours and its list; see RewriteToPins for the states a crash can leave.
Recovery RecoverList(const CheckedFolder& folder, const std::wstring& name,
                     const std::wstring& backupName) {
    CheckedEntry backup = folder.Open(backupName, GENERIC_READ | DELETE, FILE_SHARE_READ);
    if (!backup.file || !IsDiskFile(backup.file.get())) return Recovery::Left;
    std::optional<std::vector<unsigned char>> saved = ReadWhole(backup.file.get(), nullptr);
    if (!saved) return Recovery::Left;
    std::optional<JumpListFile> savedList = JumpListFile::Read(*saved);
    CheckedEntry list = folder.Open(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
    bool const gone = !list.file && list.outcome == DeleteOutcome::Failed &&
                      (list.error == ERROR_FILE_NOT_FOUND || list.error == ERROR_PATH_NOT_FOUND);
    if ((!list.file && !gone) ||
        (list.file && (!IsDiskFile(list.file.get()) || IsReadOnly(list.file.get()))))
        return Recovery::Left;
    std::optional<JumpListFile> now;
    if (list.file) {
        std::optional<std::vector<unsigned char>> bytes = ReadWhole(list.file.get(), nullptr);
        if (bytes) now = JumpListFile::Read(*bytes);
    }
    // A backup that does not read was cut short while it was written, before the list was
    // touched; a backup that reads is the original whole.
    if (now && (!savedList || savedList->PinsKeptIn(*now)))
        return CheckedFolder::Delete(backup) == DeleteOutcome::Deleted ? Recovery::Forward
                                                                       : Recovery::Left;
    // Neither reads: nothing is put back that is not known, and nothing deleted.
    if (!savedList) return Recovery::Left;
    if (gone) list = folder.Create(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
    if (!list.file || !Overwrite(list.file.get(), *saved, {})) return Recovery::Left;
    CheckedFolder::Delete(backup);
    return Recovery::Back;
}

}  // namespace

bool JumpLists::Entry::operator==(const Entry& o) const {
    return name == o.name && written.dwLowDateTime == o.written.dwLowDateTime &&
           written.dwHighDateTime == o.written.dwHighDateTime && size == o.size;
}

// Without a Recent folder there is none: never "\AutomaticDestinations", the current drive's.
JumpLists::JumpLists(const std::wstring& recentFolder, KeepStore* keep)
    : folder_(recentFolder.empty() ? std::wstring() : recentFolder + L"\\AutomaticDestinations"),
      keep_(keep) {}

// Read afresh at each pass: a path the user has just added is kept by the next one.
KeepList JumpLists::Kept() const { return keep_ ? keep_->Current() : KeepList(); }

std::vector<JumpLists::Entry> JumpLists::List() const {
    std::vector<Entry> entries;
    for (const WIN32_FIND_DATAW& data : PlainFiles(folder_, kExtension))
        entries.push_back({data.cFileName, data.ftLastWriteTime,
                           static_cast<ULONGLONG>(data.nFileSizeHigh) << 32 | data.nFileSizeLow});
    // In name order, so that two listings compare whatever order the folder answers in.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

std::vector<std::wstring> JumpLists::Pending() {
    std::vector<std::wstring> pending;
    CheckedFolder folder(folder_);
    KeepList const keep = Kept();
    for (const Entry& entry : List()) {
        ListState state = Inspect(folder, entry.name, false, keep).state;
        if (state == ListState::NoPins || state == ListState::SomePins)
            pending.push_back(folder_ + L"\\" + entry.name);
    }
    return pending;
}

// Each file is read right before it is deleted or rewritten, through the handle that does it,
// not taken from an earlier Pending: a pin added before is kept, and none can be added between.
CleanOutcome JumpLists::Clean() {
    CleanOutcome outcome;
    CheckedFolder folder(folder_);
    if (folder.Valid()) {
        KeepList const keep = Kept();
        for (const Entry& entry : List()) {
            Inspected inspected = Inspect(folder, entry.name, true, keep);
            bool changed = false;
            bool failed = inspected.state == ListState::Locked;
            if (inspected.state == ListState::NoPins) {
                DeleteOutcome deleted = CheckedFolder::Delete(inspected.entry);
                changed = deleted == DeleteOutcome::Deleted;
                failed = deleted == DeleteOutcome::Failed;
            } else if (inspected.state == ListState::SomePins) {
                Rewrite rewrite = RewriteToPins(folder, entry.name, inspected, stepHook);
                changed = rewrite == Rewrite::Done;
                failed = rewrite == Rewrite::Failed;
            }
            if (changed) {
                ++outcome.removed;
                outcome.jumpListsChanged = true;
            }
            if (failed) outcome.refused.push_back(folder_ + L"\\" + entry.name);
        }
    }
    // After the pass's own rewrites: they are no change for the next tick.
    last_.Saw(List());
    return outcome;
}

bool JumpLists::ChangedSinceLastPass() { return last_.Changed(List()); }

RecoveryOutcome JumpLists::Recover() {
    RecoveryOutcome outcome;
    CheckedFolder folder(folder_);
    if (!folder.Valid()) return outcome;
    std::wstring const suffix = std::wstring(kExtension) + kJumpListBackupSuffix;
    size_t const suffixSize = std::wstring(kJumpListBackupSuffix).size();
    for (const WIN32_FIND_DATAW& data : PlainFiles(folder_, suffix)) {
        std::wstring backup = data.cFileName;
        switch (RecoverList(folder, backup.substr(0, backup.size() - suffixSize), backup)) {
            case Recovery::Forward:
                ++outcome.rolledForward;
                break;
            case Recovery::Back:
                ++outcome.rolledBack;
                break;
            case Recovery::Left:
                ++outcome.left;
                break;
        }
    }
    return outcome;
}

void NotifyShellOfJumpLists(const CleanOutcome& outcome) {
    if (outcome.jumpListsChanged)
        win32::platform().SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}
