#include "core/Cleaner.h"

#include <utility>

#include "core/JumpLists.h"

Cleaner::Cleaner(Settings& settings, RecentFolder& folder,
                 std::vector<std::unique_ptr<ListCleaner>> lists)
    : settings_(settings), folder_(folder), lists_(std::move(lists)) {}

int Cleaner::Rescan() {
    lastCount_ = folder_.Rescan();
    return lastCount_;
}

bool Cleaner::AnyListOn() {
    for (const auto& list : lists_)
        if (settings_.On(list->ValueName())) return true;
    return false;
}

bool Cleaner::Chosen(const ListCleaner& list, const NamedLists* named) {
    if (!named) return settings_.On(list.ValueName());
    for (const std::wstring& name : named->lists)
        if (name == list.ValueName()) return true;
    return false;
}

// The options are read afresh, list by list.
CleanOutcome Cleaner::ClearLists(bool onlyChanged, const NamedLists* named,
                                 std::vector<ListTally>* tallies) {
    CleanOutcome all;
    for (auto& list : lists_) {
        if (!Chosen(*list, named)) continue;
        if (onlyChanged && !list->ChangedSinceLastPass()) continue;
        CleanOutcome one = list->Clean();
        if (tallies) tallies->push_back({list->ValueName(), one.removed, one.refused});
        all.removed += one.removed;
        all.jumpListsChanged = all.jumpListsChanged || one.jumpListsChanged;
        all.refused.insert(all.refused.end(), one.refused.begin(), one.refused.end());
    }
    return all;
}

bool Cleaner::HasWork() { return Rescan() != 0 || AnyListOn(); }

CleanResult Cleaner::CleanAll() { return Clean(true, false, nullptr); }

CleanResult Cleaner::CleanNow(const NamedLists* named) {
    return Clean(!named || named->recent, true, named);
}

// The shortcuts of the last listing go (the click's, or one made once the lock is held); a name
// another pass deleted meanwhile is not listed afterwards, so it counts as gone.
CleanResult Cleaner::Clean(bool recent, bool relist, const NamedLists* named) {
    CleanResult result;
    PassLock lock(passes_, lockWaitMs);
    if (!lock.Held()) {
        // What was to go is still there: the click's warning names it, the icon stays full.
        result.ran = false;
        if (recent) {
            result.remaining = folder_.Count();
            result.left = folder_.Names();
        }
        return result;
    }
    if (recent && relist) Rescan();
    result.folderMissing = recent && folder_.Missing();
    int const listed = recent ? folder_.Count() : 0;
    if (listed) {
        result.removed = result.shortcutsRemoved = folder_.Purge(listed);
        result.remaining = Rescan();
    }
    CleanOutcome lists = ClearLists(false, named, &result.lists);
    // The click's, the lock's, the sign-out's and the command line's pass tell the shell; the
    // tick never does.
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
    bool const known = lastCount_ >= 0 && !folder_.MayHaveMoved();
    // Nothing to learn from a listing: the folder was empty and nothing came, or shortcuts wait
    // and stay (the full icon) while always-delete is off.
    bool const listing =
        mayHaveChanged || !known || (lastCount_ != 0 && settings_.On(kValueAlways));
    int count = listing ? Rescan() : lastCount_;
    if (!settings_.On(kValueAlways)) return count;
    // Only a pass that may delete waits for the others; the tick's listing alone does not.
    PassLock lock(passes_, lockWaitMs);
    if (!lock.Held()) return count;
    if (count == 0) {
        if (AnyListOn()) ClearLists(true);
        return 0;
    }
    folder_.Purge(count);
    int remaining = Rescan();
    ClearLists(true);
    return remaining;
}
