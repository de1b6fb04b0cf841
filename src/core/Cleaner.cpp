#include "core/Cleaner.h"

#include <utility>

#include "core/JumpLists.h"

namespace core {

Cleaner::Cleaner(Settings& settings, RecentFolder& folder, std::vector<SwitchedList> lists)
    : settings_(settings), folder_(folder), lists_(std::move(lists)) {}

int Cleaner::Rescan() {
    lastCount_ = folder_.Rescan();
    return lastCount_;
}

bool Cleaner::AnyListOn() {
    for (const SwitchedList& list : lists_)
        if (settings_.On(list.valueName)) return true;
    return false;
}

// The options are read afresh, list by list.
CleanOutcome Cleaner::ClearLists(bool onlyChanged) {
    CleanOutcome all;
    for (SwitchedList& list : lists_) {
        if (!settings_.On(list.valueName)) continue;
        if (onlyChanged && !list.unit->ChangedSinceLastPass()) continue;
        CleanOutcome one = list.unit->Clean();
        all.removed += one.removed;
        all.jumpListsChanged = all.jumpListsChanged || one.jumpListsChanged;
        all.refused.insert(all.refused.end(), one.refused.begin(), one.refused.end());
    }
    return all;
}

bool Cleaner::HasWork() { return Rescan() != 0 || AnyListOn(); }

CleanResult Cleaner::CleanAll() {
    CleanResult result;
    int const listed = folder_.Count();
    if (listed) {
        result.removed = folder_.Purge(listed);
        result.remaining = Rescan();
    }
    CleanOutcome lists = ClearLists(false);
    // The click's and the sign-out's pass tell the shell; the tick never does.
    NotifyShellOfJumpLists(lists);
    result.removed += lists.removed;
    result.left = folder_.Names();
    result.left.resize(static_cast<size_t>(result.remaining));
    result.left.insert(result.left.end(), lists.refused.begin(), lists.refused.end());
    return result;
}

// With always-delete on, the lists beside the folder that are on go silently too, but only when
// they changed: a quiet tick rewrites nothing.
int Cleaner::SilentPass(bool mayHaveChanged) {
    bool const known = lastCount_ >= 0 && !folder_.MayHaveMoved();
    // Nothing to learn from a listing: the folder was empty and nothing came, or shortcuts wait
    // and stay (the full icon) while always-delete is off.
    bool const listing =
        mayHaveChanged || !known || (lastCount_ != 0 && settings_.On(kValueAlways));
    int count = listing ? Rescan() : lastCount_;
    if (count == 0) {
        if (settings_.On(kValueAlways) && AnyListOn()) ClearLists(true);
        return 0;
    }
    if (!settings_.On(kValueAlways)) return count;
    folder_.Purge(count);
    int remaining = Rescan();
    ClearLists(true);
    return remaining;
}

}  // namespace core
