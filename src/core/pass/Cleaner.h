// The cleaning as the click, the tick and the sign-out ask for it: the shortcuts of the recent
// folder, then the lists beside it whose options are on. Each pass is one Pass value, built once
// and handed to the folder and to every unit. It shows nothing: each pass returns what it did,
// and the ui turns that into the icon, the animation, the beep and the boxes.
#pragma once

#include <functional>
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
    // False when the pass did not run (busy): another copy's pass held the lock past the wait.
    // Nothing was done and nothing counts as left; `remaining` keeps the last listing's count.
    bool ran = true;
    // The recent folder was to be cleaned and is not there.
    bool folderMissing = false;
    int removed = 0;           // shortcuts deleted, and what the lists removed
    int remaining = 0;         // shortcuts still listed afterwards: the icon rule's count
    int shortcutsRemoved = 0;  // of `removed`
    int shortcutsKept = 0;     // left in the folder because the keep-list keeps their target
    // The shortcuts that should have gone and are still listed, by name in the folder: as many
    // as `remaining`.
    std::vector<std::wstring> shortcutsLeft;
    std::vector<ListTally> lists;  // each list the pass cleaned, in the cleaner's order, with
                                   // what stayed of it
    // False when the pass's time ran out before every list was begun: the rest waits for the next.
    bool finished = true;

    // Everything that should have gone and could not, as the warning names it: the shortcuts,
    // then what stayed of each list.
    std::vector<std::wstring> Left() const;
};

// How long a pass may wait for another copy's pass, and by when (from the call) it begins its last
// list: a list begun is finished, a rewrite begun ends as its transaction says.
struct PassTime {
    DWORD waitMs;
    DWORD beginWithinMs = 0;  // 0: every list, however long it takes
};
// The UI thread never waits for another copy for more than a second: a click or a lock that finds
// it held is told so, and a tick tries again at the next.
inline constexpr PassTime kClickPassTime{500};
// Windows grants the sign-out about 5 s: the whole handler returns within 2.
inline constexpr PassTime kSignOutPassTime{1000, 1500};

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

    // The load's look at the folder: its count, nothing deleted.
    int Survey() { return Rescan(Begin()); }
    // Whether a click has anything to do: shortcuts listed now, or a list switched on. Lists the
    // folder; the pass that follows deletes what this listing found.
    bool HasWork();
    // The click's, the lock's and the sign-out's pass: the shortcuts HasWork listed, not listed
    // again, then every list that is on; the shell is told when a list it shows changed.
    CleanResult CleanListed(PassTime time = kClickPassTime);
    // The command line's pass: the folder listed afresh, then cleaned as a click cleans it, with
    // the options' lists, or only what `named` names. It waits `lockWaitMs` for another pass,
    // the due recovery and the pass under the one wait.
    CleanResult ListAndClean(const NamedLists* named = nullptr);
    // The tick's pass, and the one after the watch told of a change; returns the icon rule's count.
    // It never waits for another copy's pass: what needs the lock waits for the next tick. With
    // always-delete on, shortcuts are deleted and the lists that are on and changed since
    // their last pass are cleared, silently. `mayHaveChanged` false (the watch stands and told of
    // nothing) spares the listing when the last count still holds: the folder rule is still asked.
    int SilentPass(bool mayHaveChanged = true);

    RecentFolder& Folder() { return folder_; }

    // Every unit's recovery of interrupted rewrites (ListUnit::RecoverInterrupted), whatever the
    // options, becomes due: it runs under the pass lock before the next pass of any kind (another
    // copy's pass under way has a backup of its own, not one left behind), or by Recover. The
    // start and the command line each ask for it before their first pass.
    void RecoverBeforeNextPass() { recoveryDue_ = true; }
    // Runs the due recovery once no other pass holds the lock (at most `waitMs`); true when none is
    // due any more.
    bool Recover(DWORD waitMs);
    bool RecoveryDue() const { return recoveryDue_; }

    // How long the command line's pass waits for another's end; shorter in tests.
    DWORD lockWaitMs = PassMutex::kWaitMs;

  private:
    bool AnyListOn();
    bool KeepListChanged();
    int Rescan(const Pass& pass);
    // Whether the list is cleaned: named, or (no names) its option on.
    bool Chosen(const SwitchedList& list, const NamedLists* named);
    CleanOutcome ClearLists(std::optional<Pass>& pass, bool onlyChanged,
                            const NamedLists* named = nullptr,
                            std::vector<ListTally>* tallies = nullptr,
                            const std::function<bool()>& inTime = {}, bool* cutShort = nullptr);
    CleanResult Clean(bool recent, bool relist, const NamedLists* named, PassTime time);
    // With the lock held.
    void RecoverIfDue();

    Settings& settings_;
    RecentFolder& folder_;
    std::vector<SwitchedList> lists_;
    PassMutex passes_;
    int lastCount_ = -1;  // the last listing's count; -1 before the first
    KeepStore* keep_;
    std::optional<KeyStamp> keepSeen_;  // the keep-list's key at the last pass
    bool recoveryDue_ = false;          // until it has run once
};

// Tells the shell once that a list it shows changed, when a unit's outcome says so, so that it
// rebuilds the jump-list menus it has open.
void TellShellOfChange(const CleanOutcome& outcome);

}  // namespace core
