#include "core/Cleaner.h"

#include <utility>

#include "core/JumpLists.h"

Cleaner::Cleaner(Settings& settings, RecentFolder& folder,
                 std::vector<std::unique_ptr<ListCleaner>> lists, KeepStore* keep)
    : settings_(settings), folder_(folder), lists_(std::move(lists)), keep_(keep) {}

// A change to the keep-list is a change to every list: what it no longer keeps goes at this pass.
// Its key's stamp is all a quiet tick reads of it.
bool Cleaner::KeepListChanged() {
    if (!keep_) return false;
    registry::Stamp now = keep_->Stamp();
    bool const changed = keepSeen_ && !(*keepSeen_ == now);
    keepSeen_ = std::move(now);
    return changed;
}

int Cleaner::Rescan() {
    lastCount_ = folder_.Rescan();
    return lastCount_;
}

bool Cleaner::AnyListOn() {
    for (const auto& list : lists_)
        if (settings_.On(list->ValueName())) return true;
    return false;
}

// The options are read afresh, list by list.
CleanOutcome Cleaner::ClearLists(bool onlyChanged) {
    CleanOutcome all;
    for (auto& list : lists_) {
        if (!settings_.On(list->ValueName())) continue;
        if (onlyChanged && !list->ChangedSinceLastPass()) continue;
        CleanOutcome one = list->Clean();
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
int Cleaner::Pass(bool mayHaveChanged) {
    bool const keepChanged = KeepListChanged();
    mayHaveChanged = mayHaveChanged || keepChanged;
    bool const known = lastCount_ >= 0 && !folder_.MayHaveMoved();
    // Nothing to learn from a listing: the folder was empty and nothing came, or shortcuts wait
    // and stay (the full icon) while always-delete is off.
    bool const listing =
        mayHaveChanged || !known || (lastCount_ != 0 && settings_.On(kValueAlways));
    int count = listing ? Rescan() : lastCount_;
    if (count == 0) {
        if (settings_.On(kValueAlways) && AnyListOn()) ClearLists(!keepChanged);
        return 0;
    }
    if (!settings_.On(kValueAlways)) return count;
    folder_.Purge(count);
    int remaining = Rescan();
    ClearLists(!keepChanged);
    return remaining;
}
