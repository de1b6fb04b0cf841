#include "core/lists/JumpLists.h"

#include <shlobj.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <tuple>
#include <utility>

#include "core/CheckedDelete.h"
#include "core/formats/CompoundFile.h"
#include "core/formats/JumpListFile.h"
#include "core/formats/LittleEndian.h"
#include "core/formats/Sha256.h"
#include "win32/Handles.h"
#include "win32/Paths.h"
#include "win32/Platform.h"
#include "win32/Text.h"

namespace core {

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

bool WriteRange(HANDLE file, const unsigned char* bytes, size_t size) {
    for (size_t done = 0; done < size;) {
        DWORD put = 0;
        if (!WriteFile(file, bytes + done, static_cast<DWORD>(size - done), &put, nullptr) ||
            put == 0)
            return false;
        done += put;
    }
    return true;
}

// The test-only hooks of a replacement and of a recovery.
struct Hooks {
    const StepHook& step;
    std::optional<size_t> partial;
};

void Step(const Hooks& hooks, ReplaceStep step) {
    if (hooks.step) hooks.step(step);
}

// The whole of `bytes`; with a partial write asked for, `step` is also told once that many are
// written, so that a test can stop the write there.
bool WriteAll(HANDLE file, const std::vector<unsigned char>& bytes, const Hooks& hooks,
              ReplaceStep step) {
    size_t const cut =
        hooks.partial && *hooks.partial < bytes.size() ? *hooks.partial : bytes.size();
    if (!WriteRange(file, bytes.data(), cut)) return false;
    if (cut == bytes.size()) return true;
    Step(hooks, step);
    return WriteRange(file, bytes.data() + cut, bytes.size() - cut);
}

// Writes `bytes` over the whole of an open file: first cut to nothing, then written, then its end
// set and flushed. Cutting first matters: the new bytes are shorter, and a crash between writing
// them and setting the end would leave the old tail behind a valid compound file, where it reads
// as free space holding the removed entries.
bool Overwrite(HANDLE file, const std::vector<unsigned char>& bytes, const Hooks& hooks,
               ReplaceStep emptied, ReplaceStep written) {
    LARGE_INTEGER const start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) return false;
    Step(hooks, emptied);
    if (!WriteAll(file, bytes, hooks, written)) return false;
    Step(hooks, written);
    return SetEndOfFile(file) && FlushFileBuffers(file);
}

// Whether an open file holds exactly `bytes` now.
bool Holds(HANDLE file, const std::vector<unsigned char>& bytes) {
    std::optional<std::vector<unsigned char>> now = ReadWhole(file, nullptr);
    return now && *now == bytes;
}

struct Inspected {
    ListState state = ListState::Unknown;
    CheckedEntry entry;     // still open while the list may be deleted or rewritten
    bool writable = false;  // opened with write access too
    std::vector<unsigned char> bytes;
    FILETIME written{};  // when the list was last written, as it was read
    std::optional<JumpListFile> list;
};

// Through the checked deletion's own test, before anything is read: a link shown as a plain
// file (as Wine shows a Unix one) is never read through. The entry is opened once, for reading,
// deletion and (to change it) writing, shared for reading only: from the reading of it to its
// deletion or replacement nobody can write a pin into it, rename, replace or delete it.
Inspected Inspect(const CheckedFolder& folder, const std::wstring& name, bool toChange,
                  const KeepRule& keep) {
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
    BY_HANDLE_FILE_INFORMATION info{};
    if (bytes && GetFileInformationByHandle(out.entry.file.get(), &info))
        out.written = info.ftLastWriteTime;
    else
        bytes.reset();
    if (bytes) out.list = JumpListFile::Read(*bytes);
    if (!out.list) {
        out.state = locked ? ListState::Locked : ListState::Unknown;
    } else {
        size_t const kept = out.list->Kept(keep);
        out.state = kept == 0                     ? ListState::NoPins
                    : kept == out.list->Entries() ? ListState::AllPins
                                                  : ListState::SomePins;
    }
    if (out.state != ListState::NoPins && out.state != ListState::SomePins) out.entry.file.reset();
    if (bytes) out.bytes = std::move(*bytes);
    return out;
}

// The pruned copy of a list that keeps some entries and drops others, built in memory and read
// back with the same reader: nothing unless it gives exactly the kept entries.
std::optional<std::vector<unsigned char>> PrunedCopy(const JumpListFile& list,
                                                     const KeepRule& keep) {
    size_t const kept = list.Kept(keep);
    if (kept == 0 || kept == list.Entries()) return {};
    std::vector<unsigned char> pruned = list.PrunedTo(keep);
    std::optional<JumpListFile> check;
    if (!pruned.empty()) check = JumpListFile::Read(pruned);
    if (!check || !check->IsPrunedFrom(list, keep)) return {};
    return pruned;
}

// The backup's record: the magic, the version (32 bits), the name's length in UTF-16 units (32
// bits) and the name, then the sizes of the original and of the pruned bytes (64 bits each),
// their SHA-256, and the SHA-256 of all of the record before it.
unsigned char const kBackupMagic[8] = {'Z', 'R', 'V', 'N', 'J', 'L', 'B', 0x1A};
uint32_t const kBackupVersion = 1;
size_t const kAtBackupVersion = 8, kAtNameChars = 12, kAtName = 16;
size_t const kMaxBackupNameChars = 1024;
size_t const kDigestBytes = std::tuple_size_v<Sha256Digest>;

Sha256Digest Hash(const std::vector<unsigned char>& bytes, size_t from, size_t size) {
    return Sha256(bytes.data() + from, size);
}

// What a backup holds, as far as it is one of ours.
struct ParsedBackup {
    enum class Kind {
        NoRecord,  // no valid record: cut short while written, or not ours
        Partial,   // a valid record, but the bytes after it are not all there as it says
        Whole,
    } kind = Kind::NoRecord;
    uint64_t originalSize = 0;
    Sha256Digest originalHash{};
    std::vector<unsigned char> pruned, original;  // when whole

    bool IsOriginal(const std::vector<unsigned char>& list) const {
        return list.size() == originalSize && Hash(list, 0, list.size()) == originalHash;
    }
};

bool StartsWithMagic(const std::vector<unsigned char>& bytes) {
    return bytes.size() >= sizeof kBackupMagic &&
           std::equal(std::begin(kBackupMagic), std::end(kBackupMagic), bytes.begin());
}

ParsedBackup ParseBackup(const std::vector<unsigned char>& bytes, const std::wstring& listName) {
    ParsedBackup out;
    if (!StartsWithMagic(bytes) || bytes.size() < kAtName ||
        Get32(bytes.data() + kAtBackupVersion) != kBackupVersion)
        return out;
    size_t const chars = Get32(bytes.data() + kAtNameChars);
    if (chars > kMaxBackupNameChars) return out;
    size_t const sizesAt = kAtName + 2 * chars;
    size_t const hashesAt = sizesAt + 16;
    size_t const recordHashAt = hashesAt + 2 * kDigestBytes;
    size_t const recordBytes = recordHashAt + kDigestBytes;
    if (bytes.size() < recordBytes) return out;
    Sha256Digest recordHash;
    std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(recordHashAt), kDigestBytes,
                recordHash.begin());
    if (Hash(bytes, 0, recordHashAt) != recordHash) return out;
    std::wstring name(chars, L'\0');
    for (size_t i = 0; i < chars; ++i)
        name[i] = static_cast<wchar_t>(Get16(bytes.data() + kAtName + 2 * i));
    if (!win32::SameTextIgnoringCase(name, listName)) return out;
    out.kind = ParsedBackup::Kind::Partial;
    out.originalSize = Get64(bytes.data() + sizesAt);
    uint64_t const prunedSize = Get64(bytes.data() + sizesAt + 8);
    Sha256Digest prunedHash;
    std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(hashesAt), kDigestBytes,
                out.originalHash.begin());
    std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(hashesAt + kDigestBytes), kDigestBytes,
                prunedHash.begin());
    uint64_t const body = bytes.size() - recordBytes;
    if (out.originalSize > body || prunedSize != body - out.originalSize ||
        Hash(bytes, recordBytes, static_cast<size_t>(prunedSize)) != prunedHash ||
        Hash(bytes, recordBytes + static_cast<size_t>(prunedSize),
             static_cast<size_t>(out.originalSize)) != out.originalHash)
        return out;
    out.kind = ParsedBackup::Kind::Whole;
    auto prunedAt = bytes.begin() + static_cast<ptrdiff_t>(recordBytes);
    auto originalAt = prunedAt + static_cast<ptrdiff_t>(prunedSize);
    out.pruned.assign(prunedAt, originalAt);
    out.original.assign(originalAt, bytes.end());
    return out;
}

bool IsPrefix(const std::vector<unsigned char>& part, const std::vector<unsigned char>& whole) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

enum class Rewrite {
    Done,
    Kept,    // the pruned copy did not read back as exactly the kept entries: the original stays
    Failed,  // could not be replaced (read-only, a backup already there, a write refused, the
             // list changed under the held handle, or did not read back as written)
};

// The replacement of a list by its kept entries. The list's handle, opened by the checked path
// with read, write and delete access and shared for reading only, is held from the reading until
// the end, so no program that honours share modes can write into the list, rename or delete it
// meanwhile; a file held open cannot be renamed over, so the list is written in place. O is the
// list's bytes as read, P the pruned bytes:
//  1. P is built in memory and read back with the same reader; unless it gives exactly the kept
//     entries, nothing is written;
//  2. the backup is created with CREATE_NEW directly in the folder, under the list's name followed
//     by kJumpListBackupSuffix (so that it no longer ends in the list extension), never over an
//     existing one, checked by its own final path; its record, P and O are written and flushed;
//  3. the list is compared through the held handle with O (size, last-write time, bytes); if it
//     differs the backup goes and the list stays as it is;
//  4. the list is cut to nothing, written with P, its end set, and flushed, through the handle;
//  5. the list is read back; only when it is P does the backup go, through its own handle.
// What a crash (the process ends, the system's cache stays) can leave, and which row of Recover
// handles it:
//  - before 2's flush: O beside no backup, or beside one whose record is cut short or valid with
//    its body cut short: "no record" (a prefix of what the rewrite writes for O: it goes) or
//    "partial, the list is O": the backup goes;
//  - after 2 until 4 starts: O beside a whole backup: "whole, the list is O": the backup goes;
//  - during 4: an empty list, a prefix of P, or P beside a whole backup: "whole, empty or a
//    prefix of P": O is written back; "whole, the list is P": the backup goes;
//  - after 4: P beside a whole backup, or P alone.
// Recover's own write of O back can be cut by a crash in turn, leaving an empty list or a prefix
// of O beside the whole backup: "whole, a prefix of O" writes O again.
// A power loss can also leave pages of the last writes unwritten or stale: a backup whose record
// or body does not check ("no record", "partial", which keep the list unless it is O), or a list
// of the right length whose bytes are neither O, P nor a prefix of them, which does not read: both
// stay and the list is named. The sharing only binds programs that honour it: a writer that
// ignores share modes (a Unix one under Wine) and writes into the list between step 3's
// comparison and step 4's cut is lost, and nothing this program can hold prevents it.
Rewrite RewriteList(const CheckedFolder& folder, const std::wstring& name, Inspected& list,
                    const KeepRule& keep, const Hooks& hooks) {
    std::optional<std::vector<unsigned char>> pruned = PrunedCopy(*list.list, keep);
    if (!pruned) return Rewrite::Kept;
    if (!list.writable) return Rewrite::Failed;
    CheckedEntry backup = folder.Create(name + kJumpListBackupSuffix, GENERIC_WRITE, 0);
    if (!backup.file) return Rewrite::Failed;
    Step(hooks, ReplaceStep::BackupCreated);
    bool saved = WriteAll(backup.file.get(), JumpListBackup(name, list.bytes, *pruned), hooks,
                          ReplaceStep::BackupWritten);
    if (saved) Step(hooks, ReplaceStep::BackupWritten);
    if (!saved || !FlushFileBuffers(backup.file.get())) {
        CheckedFolder::Delete(backup);
        return Rewrite::Failed;
    }
    Step(hooks, ReplaceStep::BackupFlushed);
    HANDLE file = list.entry.file.get();
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info) ||
        CompareFileTime(&info.ftLastWriteTime, &list.written) != 0 || !Holds(file, list.bytes)) {
        CheckedFolder::Delete(backup);
        return Rewrite::Failed;
    }
    Step(hooks, ReplaceStep::ListCompared);
    if (!Overwrite(file, *pruned, hooks, ReplaceStep::ListEmptied, ReplaceStep::ListWritten)) {
        // Cut or half written: the original goes back through the same handle. Should that fail
        // too, the backup stays for the next start to put back.
        if (Overwrite(file, list.bytes, {hooks.step, {}}, ReplaceStep::OriginalEmptied,
                      ReplaceStep::OriginalWritten) &&
            Holds(file, list.bytes))
            CheckedFolder::Delete(backup);
        return Rewrite::Failed;
    }
    Step(hooks, ReplaceStep::ListFlushed);
    // Not what was written: both stay, for the next start to judge.
    if (!Holds(file, *pruned)) return Rewrite::Failed;
    Step(hooks, ReplaceStep::ListReadBack);
    // Should this fail, the next start finds the list as P beside a whole backup and deletes it.
    CheckedFolder::Delete(backup);
    Step(hooks, ReplaceStep::BackupDeleted);
    return Rewrite::Done;
}

enum class Recovery { Forward, Back, Left };

// One backup and its list; see RewriteList for which state each case below stands for.
Recovery RecoverList(const CheckedFolder& folder, const std::wstring& name,
                     const std::wstring& backupName, const KeepRule& keep, const Hooks& hooks) {
    CheckedEntry backup = folder.Open(backupName, GENERIC_READ | DELETE, FILE_SHARE_READ);
    if (!backup.file || !IsDiskFile(backup.file.get())) return Recovery::Left;
    std::optional<std::vector<unsigned char>> saved = ReadWhole(backup.file.get(), nullptr);
    if (!saved) return Recovery::Left;
    CheckedEntry list = folder.Open(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
    bool const gone = !list.file && list.outcome == DeleteOutcome::Failed &&
                      (list.error == ERROR_FILE_NOT_FOUND || list.error == ERROR_PATH_NOT_FOUND);
    if ((!list.file && !gone) ||
        (list.file && (!IsDiskFile(list.file.get()) || IsReadOnly(list.file.get()))))
        return Recovery::Left;
    std::optional<std::vector<unsigned char>> now;
    if (list.file) now = ReadWhole(list.file.get(), nullptr);
    if (list.file && !now) return Recovery::Left;
    std::optional<JumpListFile> reads;
    if (now) reads = JumpListFile::Read(*now);
    auto dropBackup = [&] {
        return CheckedFolder::Delete(backup) == DeleteOutcome::Deleted ? Recovery::Forward
                                                                       : Recovery::Left;
    };

    ParsedBackup parsed = ParseBackup(*saved, name);
    if (parsed.kind == ParsedBackup::Kind::NoRecord) {
        std::optional<JumpListFile> old;
        if (!StartsWithMagic(*saved)) old = JumpListFile::Read(*saved);
        if (old) {
            // The backup of the program's earlier versions, the original's bytes alone: it goes
            // only when the list holds every pin of it.
            return reads && old->PinsKeptIn(*reads) ? dropBackup() : Recovery::Left;
        }
        // Cut short while it was written, before the list was touched, it is a prefix of what
        // the rewrite writes for the list as it is: recomputed only to recognise it, never to
        // write anything.
        std::optional<std::vector<unsigned char>> pruned;
        if (reads) pruned = PrunedCopy(*reads, keep);
        if (pruned && IsPrefix(*saved, JumpListBackup(name, *now, *pruned))) return dropBackup();
        return Recovery::Left;
    }
    if (parsed.kind == ParsedBackup::Kind::Partial)
        return now && parsed.IsOriginal(*now) ? dropBackup() : Recovery::Left;

    // Whole. A list that is gone was deleted since, by the user or the shell: never recreated.
    if (gone || *now == parsed.original || *now == parsed.pruned) return dropBackup();
    if (IsPrefix(*now, parsed.pruned) || IsPrefix(*now, parsed.original)) {
        if (!Overwrite(list.file.get(), parsed.original, hooks, ReplaceStep::OriginalEmptied,
                       ReplaceStep::OriginalWritten))
            return Recovery::Left;
        Step(hooks, ReplaceStep::OriginalFlushed);
        if (!Holds(list.file.get(), parsed.original)) return Recovery::Left;
        CheckedFolder::Delete(backup);
        return Recovery::Back;
    }
    // Written since by someone else, in a form known for certain: it is theirs to keep.
    if (reads) return dropBackup();
    return Recovery::Left;
}

}  // namespace

std::vector<unsigned char> JumpListBackup(const std::wstring& listName,
                                          const std::vector<unsigned char>& original,
                                          const std::vector<unsigned char>& pruned) {
    size_t const sizesAt = kAtName + 2 * listName.size();
    size_t const hashesAt = sizesAt + 16;
    size_t const recordHashAt = hashesAt + 2 * kDigestBytes;
    std::vector<unsigned char> out(recordHashAt + kDigestBytes);
    std::copy(std::begin(kBackupMagic), std::end(kBackupMagic), out.begin());
    Put32(out.data() + kAtBackupVersion, kBackupVersion);
    Put32(out.data() + kAtNameChars, static_cast<uint32_t>(listName.size()));
    for (size_t i = 0; i < listName.size(); ++i)
        Put16(out.data() + kAtName + 2 * i, static_cast<uint16_t>(listName[i]));
    Put64(out.data() + sizesAt, original.size());
    Put64(out.data() + sizesAt + 8, pruned.size());
    Sha256Digest const originalHash = Hash(original, 0, original.size());
    Sha256Digest const prunedHash = Hash(pruned, 0, pruned.size());
    std::copy(originalHash.begin(), originalHash.end(),
              out.begin() + static_cast<ptrdiff_t>(hashesAt));
    std::copy(prunedHash.begin(), prunedHash.end(),
              out.begin() + static_cast<ptrdiff_t>(hashesAt + kDigestBytes));
    Sha256Digest const recordHash = Hash(out, 0, recordHashAt);
    std::copy(recordHash.begin(), recordHash.end(),
              out.begin() + static_cast<ptrdiff_t>(recordHashAt));
    out.insert(out.end(), pruned.begin(), pruned.end());
    out.insert(out.end(), original.begin(), original.end());
    return out;
}

// Without a Recent folder there is none: never "\AutomaticDestinations", the current drive's.
JumpLists::JumpLists(const std::wstring& recentFolder)
    : folder_(recentFolder.empty() ? std::wstring() : recentFolder + L"\\AutomaticDestinations") {}

// A kept entry stays as a pin does, its pin state as it was.
KeepRule JumpLists::RuleOf(const Pass& pass) const {
    const KeepList& kept = pass.Keep();
    if (kept.Empty()) return keep_;
    return [rule = keep_, kept](const ListEntry& entry) {
        return rule(entry) || kept.Keeps(entry.path);
    };
}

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

namespace {

// Whether a backup stands beside the list `name` among `backups`, the folder's.
bool HasBackup(const std::vector<WIN32_FIND_DATAW>& backups, const std::wstring& name) {
    std::wstring const backup = name + kJumpListBackupSuffix;
    return std::any_of(backups.begin(), backups.end(), [&](const WIN32_FIND_DATAW& b) {
        return win32::SameTextIgnoringCase(b.cFileName, backup);
    });
}

}  // namespace

std::vector<WIN32_FIND_DATAW> JumpLists::Backups() const {
    return PlainFiles(folder_, std::wstring(kExtension) + kJumpListBackupSuffix);
}

std::vector<std::wstring> JumpLists::Pending(const Pass& pass) {
    std::vector<std::wstring> pending;
    Visit(pass, true, &pending);
    return pending;
}

// Each file is read right before it is deleted or rewritten, through the handle that does it,
// not taken from an earlier Pending: a pin added before is kept, and none can be added between.
// A list with a backup beside it, which the recovery at the start left because it could not tell
// what happened, is kept as it is and named until the user sees to it.
CleanOutcome JumpLists::Clean(const Pass& pass) {
    // A keep-list other than the last pass's has every list read again.
    if (pass.Keep().Paths() != keptSeen_) {
        keptSeen_ = pass.Keep().Paths();
        leftAlone_.clear();
    }
    CleanOutcome outcome = Visit(pass, false, nullptr);
    // After the pass's own rewrites: they are no change for the next tick.
    last_.Saw(List());
    return outcome;
}

// The one decision of Clean and of its dry run: the dry run opens each list for reading only,
// reads every one (the lists left alone too), and names the lists Clean would delete or rewrite.
CleanOutcome JumpLists::Visit(const Pass& pass, bool dry, std::vector<std::wstring>* pending) {
    CleanOutcome outcome;
    CheckedFolder folder(folder_);
    std::vector<Entry> leftAlone;
    if (folder.Valid()) {
        std::vector<WIN32_FIND_DATAW> const backups = Backups();
        KeepRule const keep = RuleOf(pass);
        Hooks const hooks{stepHook, partialWriteBytes};
        auto stays = [&](const std::wstring& path, Stayed::Kind kind, Stayed::Reason reason) {
            if (!dry) outcome.stayed.push_back({path, kind, reason, path});
        };
        for (const Entry& entry : List()) {
            std::wstring const path = folder_ + L"\\" + entry.name;
            if (HasBackup(backups, entry.name)) {
                stays(path, Stayed::Kind::WholeList, Stayed::Reason::Interrupted);
                continue;
            }
            // Read at the last pass and left as it was, unchanged since: not read again, so that
            // a large list of pins costs nothing while another list changes beside it.
            if (!dry &&
                std::find(leftAlone_.begin(), leftAlone_.end(), entry) != leftAlone_.end()) {
                leftAlone.push_back(entry);
                continue;
            }
            Inspected inspected = Inspect(folder, entry.name, !dry, keep);
            if (inspected.state == ListState::Locked)
                stays(path, Stayed::Kind::File, Stayed::Reason::Unreadable);
            if (inspected.state == ListState::AllPins || inspected.state == ListState::Unknown)
                leftAlone.push_back(entry);
            bool const goes =
                inspected.state == ListState::NoPins || inspected.state == ListState::SomePins;
            if (dry) {
                if (goes) pending->push_back(path);
                continue;
            }
            bool changed = false;
            bool failed = false;
            if (inspected.state == ListState::NoPins) {
                DeleteOutcome deleted = CheckedFolder::Delete(inspected.entry);
                changed = deleted == DeleteOutcome::Deleted;
                failed = deleted == DeleteOutcome::Failed;
            } else if (inspected.state == ListState::SomePins) {
                Rewrite rewrite = RewriteList(folder, entry.name, inspected, keep, hooks);
                changed = rewrite == Rewrite::Done;
                failed = rewrite == Rewrite::Failed;
            }
            if (changed) {
                ++outcome.removed;
                outcome.tellShell = true;
            }
            if (failed) stays(path, Stayed::Kind::File, Stayed::Reason::Refused);
        }
    }
    if (!dry) leftAlone_ = std::move(leftAlone);
    return outcome;
}

bool JumpLists::ChangedSinceLastPass() { return last_.Changed(List()); }

RecoveryOutcome JumpLists::Recover(const Pass& pass) {
    RecoveryOutcome outcome;
    CheckedFolder folder(folder_);
    if (!folder.Valid()) return outcome;
    size_t const suffixSize = std::wstring(kJumpListBackupSuffix).size();
    KeepRule const keep = RuleOf(pass);
    for (const WIN32_FIND_DATAW& data : Backups()) {
        std::wstring backup = data.cFileName;
        switch (RecoverList(folder, backup.substr(0, backup.size() - suffixSize), backup, keep,
                            {stepHook, partialWriteBytes})) {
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

}  // namespace core
