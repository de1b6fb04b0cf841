// The jump lists the shell keeps per program, the files of Recent\AutomaticDestinations: a list
// without pins is deleted, a list with some pins is rewritten to hold its pinned entries only, a
// list of pins alone is left as it is, and whatever cannot be read with certainty is kept whole.
// An entry the keep-list keeps counts as a pin here, its own pin state unchanged.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "core/KeepList.h"
#include "core/ListCleaner.h"
#include "core/Settings.h"

// The steps of replacing a list by its pruned copy, in their order.
enum class ReplaceStep {
    BackupCreated,  // the backup exists, still empty
    BackupWritten,  // it holds the list's bytes, not yet flushed
    BackupFlushed,
    ListEmptied,  // the list cut to nothing through the held handle
    ListWritten,  // the new bytes written into it, not yet flushed
    ListFlushed,
    BackupDeleted,
};

// The backup of a list being replaced is the list's name with this after it, in the same folder:
// without the list extension at its end, so that no pass takes it for a list.
inline constexpr wchar_t kJumpListBackupSuffix[] = L".zorvane-backup";

// What the recovery at a start did with the backups an interrupted replacement left.
struct RecoveryOutcome {
    int rolledForward = 0;  // the list held the backup's pins: the backup went
    int rolledBack = 0;     // the list was written again from its backup, which went then
    int left = 0;           // nothing could be done now (held, unreadable): kept as it was
};

class JumpLists : public ListCleaner {
  public:
    // `recentFolder` is the per-user Recent folder; the lists are in its AutomaticDestinations.
    // The keep-list, when given, stays the caller's and must outlive this object.
    explicit JumpLists(const std::wstring& recentFolder, KeepStore* keep = nullptr);

    const wchar_t* ValueName() const override { return kValueJumpList; }
    // Full paths of the lists a Clean would delete or rewrite. A file held so that it cannot be
    // read is not among them: Clean names it as refused.
    std::vector<std::wstring> Pending() override;
    // removed: lists deleted or rewritten; refused: full paths of those held, read-only or that
    // could not be replaced. The shell is not told here: see NotifyShellOfJumpLists.
    CleanOutcome Clean() override;

    bool ChangedSinceLastPass() override;

    // Completes or undoes what an interrupted replacement left behind; run at every start,
    // whatever the options say.
    RecoveryOutcome Recover();

    const std::wstring& Folder() const { return folder_; }

    // For tests only: called at each step of a replacement. Null in the program.
    std::function<void(ReplaceStep)> stepHook;

  private:
    struct Entry {
        std::wstring name;
        FILETIME written;
        ULONGLONG size;
        bool operator==(const Entry& o) const;
    };
    std::vector<Entry> List() const;
    KeepList Kept() const;

    std::wstring folder_;  // ...\Recent\AutomaticDestinations
    KeepStore* keep_;
    LastPass<Entry> last_;
};

// Tells the shell once that jump lists changed, when the outcome of a click's or a sign-out's
// pass says so, so that it rebuilds the jump-list menus it has open. Never from the tick: with
// always-delete on, Explorer's own list may be rewritten at every folder the user opens.
void NotifyShellOfJumpLists(const CleanOutcome& outcome);
