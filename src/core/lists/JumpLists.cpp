#include "core/lists/JumpLists.h"

#include <shlobj.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "core/CheckedDelete.h"
#include "core/formats/CompoundFile.h"
#include "core/formats/JumpListFile.h"
#include "win32/Files.h"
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

wchar_t const kExtension[] = L".automaticDestinations-ms";

struct Inspected {
    ListState state = ListState::Unknown;
    HeldFile held;          // its entry still open while the list may be deleted or rewritten
    bool writable = false;  // opened with write access too
    std::optional<JumpListFile> list;
};

// Through the checked deletion's own test, before anything is read: a link shown as a plain
// file (as Wine shows a Unix one) is never read through. The entry is opened once, for reading,
// deletion and (to change it) writing, shared for reading only: from the reading of it to its
// deletion or replacement nobody can write a pin into it, rename, replace or delete it.
Inspected Inspect(const CheckedFolder& folder, const std::wstring& name, bool toChange,
                  const KeepRule& keep) {
    Inspected out;
    CheckedEntry& entry = out.held.entry;
    if (toChange) {
        entry = folder.Open(name, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ);
        out.writable = entry.file && !win32::IsReadOnly(entry.file.get());
    }
    // Without write access for a look, and for a read-only file: read all the same, it is named
    // as refused only when it should have gone, and otherwise kept silently as before.
    if (!entry.file && (!toChange || (entry.outcome == DeleteOutcome::Failed &&
                                      entry.error == ERROR_ACCESS_DENIED)))
        entry = folder.Open(name, GENERIC_READ | DELETE, FILE_SHARE_READ);
    if (!entry.file) {
        bool locked = entry.outcome == DeleteOutcome::Failed && win32::IsLockError(entry.error);
        out.state = locked ? ListState::Locked : ListState::Unknown;
        return out;
    }
    DWORD error = 0;
    std::optional<std::vector<unsigned char>> bytes;
    if (win32::IsDiskFile(entry.file.get()))
        bytes = win32::ReadWhole(entry.file.get(), kMaxCompoundFileBytes, &error);
    bool const locked = win32::IsLockError(error);
    BY_HANDLE_FILE_INFORMATION info{};
    if (bytes && GetFileInformationByHandle(entry.file.get(), &info))
        out.held.written = info.ftLastWriteTime;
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
    if (out.state != ListState::NoPins && out.state != ListState::SomePins) entry.file.reset();
    if (bytes) out.held.bytes = std::move(*bytes);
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

enum class Rewrite {
    Done,
    Kept,    // the pruned copy did not read back as exactly the kept entries: the original stays
    Failed,  // could not be replaced (read-only, a backup already there, a write refused, the
             // list changed under the held handle, or did not read back as written)
};

// The replacement of a list by its kept entries, in place (Rewrite.h): the shell has the list
// open at any time, and a file held open cannot be renamed over.
Rewrite RewriteList(const CheckedFolder& folder, const std::wstring& name, Inspected& list,
                    const KeepRule& keep, const RewriteHooks& hooks) {
    std::optional<std::vector<unsigned char>> pruned = PrunedCopy(*list.list, keep);
    if (!pruned) return Rewrite::Kept;
    if (!list.writable) return Rewrite::Failed;
    return RewriteInPlace(folder, name, list.held, *pruned, hooks) == RewriteResult::Done
               ? Rewrite::Done
               : Rewrite::Failed;
}

}  // namespace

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
    for (const WIN32_FIND_DATAW& data : win32::PlainFiles(folder_, kExtension))
        entries.push_back({data.cFileName, data.ftLastWriteTime, win32::SizeOf(data)});
    // In name order, so that two listings compare whatever order the folder answers in.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

namespace {

// The backups of the folder: a list beside one is left as it is.
std::vector<WIN32_FIND_DATAW> Backups(const std::wstring& folder) {
    return win32::PlainFiles(folder, kRewriteBackupSuffix);
}

}  // namespace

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
        std::vector<WIN32_FIND_DATAW> const backups = Backups(folder_);
        KeepRule const keep = RuleOf(pass);
        RewriteHooks const hooks{stepHook, partialWriteBytes};
        auto stays = [&](const std::wstring& path, Stayed::Kind kind, Stayed::Reason reason) {
            if (!dry) outcome.stayed.push_back({path, kind, reason, path});
        };
        for (const Entry& entry : List()) {
            std::wstring const path = folder_ + L"\\" + entry.name;
            if (HasLeftovers(backups, entry.name)) {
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
                DeleteOutcome deleted = CheckedFolder::Delete(inspected.held.entry);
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

// How a list reads, and its pruned copy by what `pass` keeps: what the recovery recognises a
// backup by. A backup of the program's earlier versions, the original's bytes alone, goes only
// when the list holds every pin of it.
std::vector<RewrittenFiles> JumpLists::Rewrites(const Pass& pass) {
    RewrittenFiles files;
    files.mode = RewriteMode::InPlace;
    files.folder = folder_;
    files.suffix = kExtension;
    files.maxBytes = kMaxCompoundFileBytes;
    files.reads = [](const Bytes& bytes) { return JumpListFile::Read(bytes).has_value(); };
    files.rewrite = [keep = RuleOf(pass)](const Bytes& bytes) -> std::optional<Bytes> {
        std::optional<JumpListFile> list = JumpListFile::Read(bytes);
        if (!list) return {};
        return PrunedCopy(*list, keep);
    };
    files.earlierBackup = [](const Bytes& backup,
                             const std::optional<Bytes>& now) -> std::optional<bool> {
        std::optional<JumpListFile> old = JumpListFile::Read(backup);
        if (!old) return {};
        std::optional<JumpListFile> reads;
        if (now) reads = JumpListFile::Read(*now);
        return reads && old->PinsKeptIn(*reads);
    };
    return {std::move(files)};
}

RecoveryOutcome JumpLists::Recover(const Pass& pass) {
    RecoveryOutcome outcome;
    for (const RewrittenFiles& files : Rewrites(pass))
        outcome += RecoverRewrites(files, {stepHook, partialWriteBytes});
    return outcome;
}

}  // namespace core
