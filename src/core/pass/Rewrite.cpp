#include "core/pass/Rewrite.h"

#include <algorithm>

#include "core/formats/RewriteBackup.h"
#include "core/formats/Sha256.h"
#include "win32/Files.h"
#include "win32/Paths.h"
#include "win32/Text.h"

namespace core {

namespace {

void Step(const RewriteHooks& hooks, ReplaceStep step) {
    if (hooks.step) hooks.step(step);
}

// The whole of `bytes`; with a partial write asked for, `step` is also told once that many are
// written, so that a test can stop the write there.
bool WriteAll(HANDLE file, const Bytes& bytes, const RewriteHooks& hooks, ReplaceStep step,
              size_t* written = nullptr) {
    size_t const done = written ? *written : 0;
    size_t const cut = hooks.partialWriteBytes && *hooks.partialWriteBytes >= done &&
                               *hooks.partialWriteBytes < done + bytes.size()
                           ? *hooks.partialWriteBytes - done
                           : bytes.size();
    if (written) *written += bytes.size();
    if (!win32::WriteBytes(file, bytes.data(), cut)) return false;
    if (cut == bytes.size()) return true;
    Step(hooks, step);
    return win32::WriteBytes(file, bytes.data() + cut, bytes.size() - cut);
}

// Writes `bytes` over the whole of an open file: first cut to nothing, then written, then its end
// set and flushed. Cutting first matters: the new bytes are shorter, and a crash between writing
// them and setting the end would leave the old tail behind a valid file, where (in a compound
// file) it reads as free space holding what was removed.
bool Overwrite(HANDLE file, const Bytes& bytes, const RewriteHooks& hooks, ReplaceStep emptied,
               ReplaceStep written) {
    LARGE_INTEGER const start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) return false;
    Step(hooks, emptied);
    if (!WriteAll(file, bytes, hooks, written)) return false;
    Step(hooks, written);
    return SetEndOfFile(file) && FlushFileBuffers(file);
}

bool IsPrefix(const Bytes& part, const Bytes& whole) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

bool Gone(const CheckedEntry& entry) {
    return !entry.file && entry.outcome == DeleteOutcome::Failed &&
           (entry.error == ERROR_FILE_NOT_FOUND || entry.error == ERROR_PATH_NOT_FOUND);
}

DWORD const kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

bool RewrittenFiles::Names(const std::wstring& name) const {
    if (wholeName) return win32::SameTextIgnoringCase(name, suffix);
    return name.size() > suffix.size() && win32::EndsWithIgnoringCase(name, suffix.c_str());
}

bool HasLeftovers(const std::vector<WIN32_FIND_DATAW>& folderFiles, const std::wstring& name) {
    std::wstring const backup = name + kRewriteBackupSuffix, fresh = name + kRewriteNewSuffix;
    return std::any_of(folderFiles.begin(), folderFiles.end(), [&](const WIN32_FIND_DATAW& f) {
        return win32::SameTextIgnoringCase(f.cFileName, backup) ||
               win32::SameTextIgnoringCase(f.cFileName, fresh);
    });
}

// ---- In place ----
//
// The file's handle, opened by the checked path with read, write and delete access and shared for
// reading only, is held from the reading until the end, so no program that honours share modes
// can write into it, rename or delete it meanwhile; a file held open cannot be renamed over, so it
// is written in place:
//  1. P is built in memory by the unit and read back with the same reader; unless it gives exactly
//     what should stay, nothing is written;
//  2. the backup is created with CREATE_NEW directly in the folder, under the file's name followed
//     by kRewriteBackupSuffix, never over an existing one, checked by its own final path; its
//     record, P and O are written and flushed;
//  3. the file is compared through the held handle with O (size, last-write time, bytes); if it
//     differs the backup goes and the file stays as it is;
//  4. the file is cut to nothing, written with P, its end set, and flushed, through the handle;
//  5. the file is read back; only when it is P does the backup go, through its own handle.
// What a crash (the process ends, the system's cache stays) can leave, and which row of
// RecoverInPlace handles it:
//  - before 2's flush: O beside no backup, or beside one whose record is cut short or valid with
//    its body cut short: "no record" (a prefix of what the rewrite writes for O: it goes) or
//    "partial, the file is O": the backup goes;
//  - after 2 until 4 starts: O beside a whole backup: "whole, the file is O": the backup goes;
//  - during 4: an empty file, a prefix of P, or P beside a whole backup: "whole, empty or a
//    prefix of P": O is written back; "whole, the file is P": the backup goes;
//  - after 4: P beside a whole backup, or P alone.
// The recovery's own write of O back can be cut by a crash in turn, leaving an empty file or a
// prefix of O beside the whole backup: "whole, a prefix of O" writes O again.
// A power loss can also leave pages of the last writes unwritten or stale: a backup whose record
// or body does not check ("no record", "partial", which keep the file unless it is O), or a file
// of the right length whose bytes are neither O, P nor a prefix of them, which does not read: both
// stay and the file is named. The sharing only binds programs that honour it: a writer that
// ignores share modes (a Unix one under Wine) and writes into the file between step 3's
// comparison and step 4's cut is lost, and nothing this program can hold prevents it.
RewriteResult RewriteInPlace(const CheckedFolder& folder, const std::wstring& name, HeldFile& held,
                             const Bytes& rewritten, const RewriteHooks& hooks) {
    CheckedEntry backup = folder.Create(name + kRewriteBackupSuffix, GENERIC_WRITE, 0);
    if (!backup.file) return RewriteResult::Refused;
    Step(hooks, ReplaceStep::BackupCreated);
    // Written from the parts as they are: no copy of O is made for it.
    Bytes const record =
        BackupRecord(name, held.bytes.size(), Sha256(held.bytes.data(), held.bytes.size()),
                     rewritten.size(), Sha256(rewritten.data(), rewritten.size()));
    size_t written = 0;
    bool saved =
        WriteAll(backup.file.get(), record, hooks, ReplaceStep::BackupWritten, &written) &&
        WriteAll(backup.file.get(), rewritten, hooks, ReplaceStep::BackupWritten, &written) &&
        WriteAll(backup.file.get(), held.bytes, hooks, ReplaceStep::BackupWritten, &written);
    if (saved) Step(hooks, ReplaceStep::BackupWritten);
    if (!saved || !FlushFileBuffers(backup.file.get())) {
        CheckedFolder::Delete(backup);
        return RewriteResult::Refused;
    }
    Step(hooks, ReplaceStep::BackupFlushed);
    HANDLE file = held.entry.file.get();
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info) ||
        CompareFileTime(&info.ftLastWriteTime, &held.written) != 0 ||
        !win32::Holds(file, held.bytes)) {
        CheckedFolder::Delete(backup);
        return RewriteResult::Refused;
    }
    Step(hooks, ReplaceStep::ListCompared);
    if (!Overwrite(file, rewritten, hooks, ReplaceStep::ListEmptied, ReplaceStep::ListWritten)) {
        // Cut or half written: the original goes back through the same handle. Should that fail
        // too, the backup stays for the next start to put back.
        if (Overwrite(file, held.bytes, {hooks.step, {}}, ReplaceStep::OriginalEmptied,
                      ReplaceStep::OriginalWritten) &&
            win32::Holds(file, held.bytes))
            CheckedFolder::Delete(backup);
        return RewriteResult::Refused;
    }
    Step(hooks, ReplaceStep::ListFlushed);
    // Not what was written: both stay, for the next start to judge.
    if (!win32::Holds(file, rewritten)) return RewriteResult::Refused;
    Step(hooks, ReplaceStep::ListReadBack);
    // Should this fail, the next start finds the file as P beside a whole backup and deletes it.
    CheckedFolder::Delete(backup);
    Step(hooks, ReplaceStep::BackupDeleted);
    return RewriteResult::Done;
}

namespace {

enum class Recovery { Forward, Back, Left };

// One backup and its file; see RewriteInPlace for which state each case below stands for.
Recovery RecoverInPlace(const RewrittenFiles& files, const CheckedFolder& folder,
                        const std::wstring& name, const std::wstring& backupName,
                        const RewriteHooks& hooks) {
    CheckedEntry backup = folder.Open(backupName, GENERIC_READ | DELETE, FILE_SHARE_READ);
    if (!backup.file || !win32::IsDiskFile(backup.file.get())) return Recovery::Left;
    // The record, P and O of a file of the bound.
    std::optional<Bytes> saved = win32::ReadWhole(backup.file.get(), 2 * files.maxBytes + 4096);
    if (!saved) return Recovery::Left;
    CheckedEntry list = folder.Open(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
    bool const gone = Gone(list);
    if ((!list.file && !gone) ||
        (list.file && (!win32::IsDiskFile(list.file.get()) || win32::IsReadOnly(list.file.get()))))
        return Recovery::Left;
    std::optional<Bytes> now;
    if (list.file) now = win32::ReadWhole(list.file.get(), files.maxBytes);
    if (list.file && !now) return Recovery::Left;
    bool const reads = now && files.reads(*now);
    auto dropBackup = [&] {
        return CheckedFolder::Delete(backup) == DeleteOutcome::Deleted ? Recovery::Forward
                                                                       : Recovery::Left;
    };

    ParsedBackup parsed = ParseBackup(*saved, name);
    if (parsed.kind == ParsedBackup::Kind::NoRecord) {
        if (!StartsWithBackupMagic(*saved) && files.earlierBackup) {
            if (std::optional<bool> mayGo = files.earlierBackup(*saved, now))
                return *mayGo ? dropBackup() : Recovery::Left;
        }
        // Cut short while it was written, before the file was touched, it is a prefix of what
        // the rewrite writes for the file as it is: recomputed only to recognise it, never to
        // write anything.
        std::optional<Bytes> rewritten;
        if (reads) rewritten = files.rewrite(*now);
        if (rewritten && IsPrefix(*saved, RewriteBackup(name, *now, *rewritten)))
            return dropBackup();
        return Recovery::Left;
    }
    if (parsed.kind == ParsedBackup::Kind::Partial)
        return now && parsed.IsOriginal(*now) ? dropBackup() : Recovery::Left;

    // Whole. A file that is gone was deleted since, by the user or its owner: never recreated.
    if (gone || *now == parsed.original || *now == parsed.rewritten) return dropBackup();
    if (IsPrefix(*now, parsed.rewritten) || IsPrefix(*now, parsed.original)) {
        if (!Overwrite(list.file.get(), parsed.original, hooks, ReplaceStep::OriginalEmptied,
                       ReplaceStep::OriginalWritten))
            return Recovery::Left;
        Step(hooks, ReplaceStep::OriginalFlushed);
        if (!win32::Holds(list.file.get(), parsed.original)) return Recovery::Left;
        CheckedFolder::Delete(backup);
        return Recovery::Back;
    }
    // Written since by someone else, in a form known for certain: it is theirs to keep.
    if (reads) return dropBackup();
    return Recovery::Left;
}

}  // namespace

// ---- Replaced whole ----
//
// Another program's file is never held while it is rewritten (its own save, by ReplaceFile, would
// fail) nor written in place (a program starting meanwhile would read a cut file). N is the file's
// name, T the new file beside it (N followed by kRewriteNewSuffix), B the backup (N followed by
// kRewriteBackupSuffix):
//  1. N is opened by the checked path, shared for reading only (a program writing it refuses
//     that), read whole within the bound, and closed; its time is noted;
//  2. P is built by the unit and must read with certainty;
//  3. T is created with CREATE_NEW, never over an existing file, checked by its final path;
//     written with P, flushed, read back as P, closed;
//  4. N is read again: still O, by its time and its bytes, or T goes and N stays;
//  5. ReplaceFileW puts T in N's place and O under B (ReplaceFileW moves N to B, then T to N;
//     it keeps N's attributes and security on P);
//  6. N is read: when it is P and B is still O, B goes; when B is not O, it goes back over P.
// What a crash can leave, and which row of RecoverWhole handles it:
//  - during 1 to 4: N as O, beside T (empty, a prefix of P, or P): T goes;
//  - within 5, between its two moves: B as O, T as P, no N: B is moved back to N (never over a
//    file there), T goes: O again;
//  - after 5: N as P beside B: N is what the unit makes of B, B goes;
//  - after 6: N as P alone.
// Anything else beside B (N does not read, N is not P of B: the owner saved since, or its save is
// what ReplaceFileW moved aside) and B alone (N deleted since) stay with what is beside them and
// are named: nothing of the owner's is ever guessed at. Between 4's check and 5 a program may
// still save N; ReplaceFileW then keeps that save under B, which 6 finds not to be O and renames
// back over P.
RewriteResult ReplaceWhole(const RewrittenFiles& files, const std::wstring& name,
                           const RewriteHooks& hooks) {
    CheckedFolder folder(files.folder);
    if (!folder.Valid()) return RewriteResult::Unchanged;
    std::wstring const fresh = name + kRewriteNewSuffix, backup = name + kRewriteBackupSuffix;
    // A file of ours beside it, which the start's recovery left: it stays as it is, named.
    for (const std::wstring* ours : {&fresh, &backup})
        if (!Gone(folder.Open(*ours, FILE_READ_ATTRIBUTES, kShareAll)))
            return RewriteResult::Refused;
    FILETIME written{};
    std::optional<Bytes> original;
    {
        CheckedEntry file = folder.Open(name, GENERIC_READ, FILE_SHARE_READ);
        // Gone, a link or a folder: nothing of ours to change. Held by a writer: named.
        if (!file.file)
            return file.outcome == DeleteOutcome::Failed && !Gone(file) ? RewriteResult::Refused
                                                                        : RewriteResult::Unchanged;
        BY_HANDLE_FILE_INFORMATION info{};
        if (!win32::IsDiskFile(file.file.get()) ||
            !GetFileInformationByHandle(file.file.get(), &info))
            return RewriteResult::Unchanged;
        if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) return RewriteResult::Refused;
        written = info.ftLastWriteTime;
        bool tooLarge = false;
        original = win32::ReadWhole(file.file.get(), files.maxBytes, nullptr, &tooLarge);
        if (tooLarge) return RewriteResult::Refused;
        if (!original) return RewriteResult::Refused;
    }
    if (!files.reads(*original)) return RewriteResult::Unchanged;
    std::optional<Bytes> rewritten = files.rewrite(*original);
    if (!rewritten || *rewritten == *original || !files.reads(*rewritten))
        return RewriteResult::Unchanged;

    CheckedEntry created = folder.Create(fresh, GENERIC_READ | GENERIC_WRITE, 0);
    if (!created.file) return RewriteResult::Refused;
    Step(hooks, ReplaceStep::NewCreated);
    auto dropNew = [&] {
        if (created.file) {
            CheckedFolder::Delete(created);
        } else {
            CheckedEntry again = folder.Open(fresh, DELETE, kShareAll);
            CheckedFolder::Delete(again);
        }
        return RewriteResult::Refused;
    };
    if (!WriteAll(created.file.get(), *rewritten, hooks, ReplaceStep::NewWritten)) return dropNew();
    Step(hooks, ReplaceStep::NewWritten);
    if (!FlushFileBuffers(created.file.get())) return dropNew();
    Step(hooks, ReplaceStep::NewFlushed);
    if (!win32::Holds(created.file.get(), *rewritten)) return dropNew();
    created.file.reset();
    Step(hooks, ReplaceStep::NewReadBack);
    {
        CheckedEntry file = folder.Open(name, GENERIC_READ, FILE_SHARE_READ);
        BY_HANDLE_FILE_INFORMATION info{};
        if (!file.file || !GetFileInformationByHandle(file.file.get(), &info) ||
            CompareFileTime(&info.ftLastWriteTime, &written) != 0 ||
            !win32::Holds(file.file.get(), *original))
            return dropNew();
    }
    Step(hooks, ReplaceStep::FileCompared);
    DWORD error = 0;
    if (!folder.Replace(name, fresh, backup, &error)) {
        // O moved aside and P not in its place: O goes back, never over a file there now.
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            CheckedEntry moved = folder.Open(backup, DELETE, kShareAll);
            if (!folder.Rename(moved, name)) return RewriteResult::Refused;
        }
        return dropNew();
    }
    Step(hooks, ReplaceStep::FileReplaced);
    {
        CheckedEntry file = folder.Open(name, GENERIC_READ, FILE_SHARE_READ);
        // Not what was written: both stay, for the next start to judge.
        if (!file.file || !win32::Holds(file.file.get(), *rewritten)) return RewriteResult::Refused;
    }
    Step(hooks, ReplaceStep::FileReadBack);
    CheckedEntry old = folder.Open(backup, GENERIC_READ | DELETE, FILE_SHARE_READ);
    if (!old.file) return RewriteResult::Refused;  // for the next start
    if (!win32::Holds(old.file.get(), *original)) {
        // The owner saved between the check and the replacement, and ReplaceFileW kept that save
        // as the backup: it goes back in its place, over our P built from the older O.
        folder.Rename(old, name, true);
        return RewriteResult::Refused;
    }
    // Should this fail, the next start finds N as P beside B and deletes B.
    CheckedFolder::Delete(old);
    Step(hooks, ReplaceStep::OldDeleted);
    return RewriteResult::Done;
}

namespace {

// What is beside one file replaced whole; see ReplaceWhole for which state each case stands for.
Recovery RecoverWhole(const RewrittenFiles& files, const CheckedFolder& folder,
                      const std::wstring& name) {
    std::wstring const fresh = name + kRewriteNewSuffix, backup = name + kRewriteBackupSuffix;
    CheckedEntry file = folder.Open(name, GENERIC_READ, FILE_SHARE_READ);
    CheckedEntry old = folder.Open(backup, GENERIC_READ | DELETE, FILE_SHARE_READ);
    CheckedEntry made = folder.Open(fresh, DELETE, kShareAll);
    bool const fileGone = Gone(file), oldGone = Gone(old), madeGone = Gone(made);
    // Anything there that the checked path refuses or cannot open stays, and all beside it.
    if ((!file.file && !fileGone) || (!old.file && !oldGone) || (!made.file && !madeGone))
        return Recovery::Left;
    if (old.file && fileGone) {
        // Cut between ReplaceFileW's two moves: O back in its place, P gone.
        if (!made.file) return Recovery::Left;
        if (!folder.Rename(old, name)) return Recovery::Left;
        CheckedFolder::Delete(made);
        return Recovery::Back;
    }
    if (made.file && CheckedFolder::Delete(made) != DeleteOutcome::Deleted) return Recovery::Left;
    if (!old.file) return Recovery::Forward;
    // B goes only when N is what the replacement makes of it: B is then the O it was made from.
    // Anything else (the owner saved since, or its save was what ReplaceFileW moved aside) stays.
    std::optional<Bytes> now, saved;
    if (win32::IsDiskFile(file.file.get())) now = win32::ReadWhole(file.file.get(), files.maxBytes);
    if (win32::IsDiskFile(old.file.get())) saved = win32::ReadWhole(old.file.get(), files.maxBytes);
    if (!now || !saved || !files.reads(*now) || !files.reads(*saved)) return Recovery::Left;
    std::optional<Bytes> const fromSaved = files.rewrite(*saved);
    if (*now != *saved && (!fromSaved || *fromSaved != *now)) return Recovery::Left;
    return CheckedFolder::Delete(old) == DeleteOutcome::Deleted ? Recovery::Forward
                                                                : Recovery::Left;
}

}  // namespace

RecoveryOutcome RecoverRewrites(const RewrittenFiles& files, const RewriteHooks& hooks) {
    RecoveryOutcome outcome;
    CheckedFolder folder(files.folder);
    if (!folder.Valid()) return outcome;
    // Each file once, by whichever of ours stands beside it.
    std::vector<std::wstring> names;
    for (const wchar_t* ours : {kRewriteBackupSuffix, kRewriteNewSuffix}) {
        if (files.mode == RewriteMode::InPlace && ours == kRewriteNewSuffix) continue;
        for (const WIN32_FIND_DATAW& data : win32::PlainFiles(files.folder, ours)) {
            std::wstring const leftover = data.cFileName;
            std::wstring const name = leftover.substr(0, leftover.size() - wcslen(ours));
            if (!files.Names(name)) continue;
            if (std::none_of(names.begin(), names.end(), [&](const std::wstring& n) {
                    return win32::SameTextIgnoringCase(n, name);
                }))
                names.push_back(name);
        }
    }
    for (const std::wstring& name : names) {
        Recovery const done =
            files.mode == RewriteMode::InPlace
                ? RecoverInPlace(files, folder, name, name + kRewriteBackupSuffix, hooks)
                : RecoverWhole(files, folder, name);
        switch (done) {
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
