// The cleaning as the click, the tick and the sign-out ask for it: the shortcuts of the recent
// folder, then the lists beside it whose options are on. Each pass is one Pass value, built once
// and handed to the folder and to every unit. It shows nothing: each pass returns what it did,
// and the ui turns that into the icon, the animation, the beep and the boxes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/KeepList.h"
#include "core/pass/ListUnit.h"
#include "core/pass/PassLock.h"
#include "core/lists/RecentFolder.h"
#include "core/Settings.h"

namespace core {

// What one list beside the folder did in a pass: the units one option switches count as one.
struct ListTally {
    const wchar_t* valueName;  // the list's settings value
    int removed = 0;
    std::vector<Stayed> stayed;
};

// What a click's, a lock's, a sign-out's or a command line's pass did.
struct CleanResult {
    // False when the pass did not run: another pass held the lock past the wait. Nothing was done;
    // the shortcuts of the last listing count as left.
    bool ran = true;
    // The recent folder was to be cleaned and is not there.
    bool folderMissing = false;
    int removed = 0;           // shortcuts deleted, and what the lists removed
    int remaining = 0;         // shortcuts still listed afterwards: the icon rule's count
    int shortcutsRemoved = 0;  // of `removed`
    // The shortcuts that should have gone and are still listed, by name in the folder: as many
    // as `remaining`.
    std::vector<std::wstring> shortcutsLeft;
    std::vector<ListTally> lists;  // each list the pass cleaned, in the cleaner's order, with
                                   // what stayed of it

    // Everything that should have gone and could not, as the warning names it: the shortcuts,
    // then what stayed of each list.
    std::vector<std::wstring> Left() const;
};

// The lists a pass cleans when they are named rather than taken from the options: the recent
// folder only when named, and the lists by their settings values.
struct NamedLists {
    bool recent = false;
    std::vector<std::wstring> lists;
};

// A list unit and the settings value that switches it on ("ON") or off: the start pairs them.
struct SwitchedList {
    const wchar_t* valueName;
    std::unique_ptr<ListUnit> unit;
};

class Cleaner {
  public:
    // The settings, the folder and the keep-list stay the caller's and must outlive the cleaner.
    // The keep-list reaches the folder and the lists only through the Pass each pass is handed.
    Cleaner(Settings& settings, RecentFolder& folder, std::vector<SwitchedList> lists,
            KeepStore* keep = nullptr);

    // The keep-list as it stands now, as one pass sees it.
    Pass Begin();

    // Every unit's recovery of interrupted rewrites (ListUnit::RecoverInterrupted), once no
    // other pass is under way; none when another holds the lock past the wait. The start and
    // the command line each call it before their first pass.
    void RecoverInterrupted();

    // The load's look at the folder: its count, nothing deleted.
    int Survey() { return Rescan(Begin()); }
    // Whether a click has anything to do: shortcuts listed now, or a list switched on. Lists the
    // folder; the pass that follows deletes what this listing found.
    bool HasWork();
    // The click's, the lock's and the sign-out's pass: the shortcuts HasWork listed, not listed
    // again, then every list that is on; the shell is told when a list it shows changed.
    CleanResult CleanListed();
    // The command line's pass: the folder listed afresh, then cleaned as a click cleans it, with
    // the options' lists, or only what `named` names.
    CleanResult ListAndClean(const NamedLists* named = nullptr);
    // The tick's pass, and the one after the watch told of a change; returns the icon rule's count.
    // With always-delete on, shortcuts are deleted and the lists that are on and changed since
    // their last pass are cleared, silently. `mayHaveChanged` false (the watch stands and told of
    // nothing) spares the listing when the last count still holds: the folder rule is still asked.
    int SilentPass(bool mayHaveChanged = true);

    RecentFolder& Folder() { return folder_; }

    // For tests only: how long a pass waits for another's end.
    DWORD lockWaitMs = PassMutex::kWaitMs;

  private:
    bool AnyListOn();
    bool KeepListChanged();
    int Rescan(const Pass& pass);
    // Whether the list is cleaned: named, or (no names) its option on.
    bool Chosen(const SwitchedList& list, const NamedLists* named);
    CleanOutcome ClearLists(std::optional<Pass>& pass, bool onlyChanged,
                            const NamedLists* named = nullptr,
                            std::vector<ListTally>* tallies = nullptr);
    CleanResult Clean(bool recent, bool relist, const NamedLists* named);

    Settings& settings_;
    RecentFolder& folder_;
    std::vector<SwitchedList> lists_;
    PassMutex passes_;
    int lastCount_ = -1;  // the last listing's count; -1 before the first
    KeepStore* keep_;
    std::optional<KeyStamp> keepSeen_;  // the keep-list's key at the last pass
};

// Tells the shell once that a list it shows changed, when a unit's outcome says so, so that it
// rebuilds the jump-list menus it has open.
void TellShellOfChange(const CleanOutcome& outcome);

}  // namespace core
