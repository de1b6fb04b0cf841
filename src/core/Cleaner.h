// The cleaning as the click, the tick and the sign-out ask for it: the shortcuts of the recent
// folder, then the lists beside it whose options are on. It shows nothing: each pass returns what
// it did, and the ui turns that into the icon, the animation, the beep and the boxes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/KeepList.h"
#include "core/ListCleaner.h"
#include "core/RecentFolder.h"
#include "core/Settings.h"

// What a click's or a sign-out's pass did.
struct CleanResult {
    int removed = 0;    // shortcuts deleted, and what the lists removed
    int remaining = 0;  // shortcuts still listed afterwards: the icon rule's count
    // Should have gone and could not: the shortcuts left by name, then the lists' refusals.
    std::vector<std::wstring> left;
};

class Cleaner {
  public:
    // The settings, the folder and the keep-list stay the caller's and must outlive the cleaner.
    Cleaner(Settings& settings, RecentFolder& folder,
            std::vector<std::unique_ptr<ListCleaner>> lists, KeepStore* keep = nullptr);

    // The load's look at the folder: its count, nothing deleted.
    int Survey() { return Rescan(); }
    // Whether a click has anything to do: shortcuts listed now, or a list switched on. Lists the
    // folder; the pass that follows deletes what this listing found.
    bool HasWork();
    // The click's and the sign-out's pass: the shortcuts HasWork listed, then every list that is
    // on; the shell is told when a jump list changed.
    CleanResult CleanAll();
    // The tick's pass, and the one after the watch told of a change; returns the icon rule's count.
    // With always-delete on, shortcuts are deleted and the lists that are on and changed since
    // their last pass are cleared, silently. `mayHaveChanged` false (the watch stands and told of
    // nothing) spares the listing when the last count still holds: the folder rule is still asked.
    int Pass(bool mayHaveChanged = true);

    RecentFolder& Folder() { return folder_; }

  private:
    bool AnyListOn();
    bool KeepListChanged();
    int Rescan();
    CleanOutcome ClearLists(bool onlyChanged);

    Settings& settings_;
    RecentFolder& folder_;
    std::vector<std::unique_ptr<ListCleaner>> lists_;
    int lastCount_ = -1;  // the last listing's count; -1 before the first
    KeepStore* keep_;
    std::optional<registry::Stamp> keepSeen_;  // the keep-list's key at the last pass
};
