#include "core/pass/Cleaner.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/lists/JumpLists.h"

namespace core {

Cleaner::Cleaner(Settings& settings, RecentFolder& folder, std::vector<SwitchedList> lists,
                 KeepStore* keep)
    : settings_(settings), folder_(folder), lists_(std::move(lists)), keep_(keep) {}

// A change to the keep-list is a change to every list: what it no longer keeps goes at this pass.
// Its key's stamp is all a quiet tick reads of it.
bool Cleaner::KeepListChanged() {
    if (!keep_) return false;
    KeyStamp now = keep_->Stamp();
    bool const changed = keepSeen_ && !(*keepSeen_ == now);
    keepSeen_ = std::move(now);
    return changed;
}

int Cleaner::Rescan() {
    lastCount_ = folder_.Rescan();
    return lastCount_;
}

bool Cleaner::AnyListOn() {
    for (const SwitchedList& list : lists_)
        if (settings_.On(list.valueName)) return true;
    return false;
}

namespace {

// One tally per option: the units one option switches (the Office lists and Office's recent
// folder) count as one list.
void Tally(std::vector<ListTally>& tallies, const wchar_t* valueName, const CleanOutcome& one) {
    auto it = std::find_if(tallies.begin(), tallies.end(), [&](const ListTally& t) {
        return std::wstring_view(t.valueName) == valueName;
    });
    if (it == tallies.end()) it = tallies.insert(tallies.end(), {valueName, 0, {}});
    it->removed += one.removed;
    it->refused.insert(it->refused.end(), one.refused.begin(), one.refused.end());
}

}  // namespace

bool Cleaner::Chosen(const SwitchedList& list, const NamedLists* named) {
    if (!named) return settings_.On(list.valueName);
    for (const std::wstring& name : named->lists)
        if (name == list.valueName) return true;
    return false;
}

// The options are read afresh, list by list.
CleanOutcome Cleaner::ClearLists(bool onlyChanged, const NamedLists* named,
                                 std::vector<ListTally>* tallies) {
    CleanOutcome all;
    for (SwitchedList& list : lists_) {
        if (!Chosen(list, named)) continue;
        if (onlyChanged && !list.unit->ChangedSinceLastPass()) continue;
        CleanOutcome one = list.unit->Clean();
        if (tallies) Tally(*tallies, list.valueName, one);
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
int Cleaner::SilentPass(bool mayHaveChanged) {
    // A quiet tick reads the options from the settings' cache; every other pass afresh.
    Settings::QuietReads quiet(settings_, !mayHaveChanged);
    bool const always = settings_.On(kValueAlways);
    // The keep-list can change this pass only where it keeps or may keep something: shortcuts
    // listed or kept, or the lists always-delete clears. An empty folder's quiet tick without
    // always-delete does not ask it; a change meanwhile is seen at the next pass that does.
    bool const keepChanged =
        (always || lastCount_ != 0 || !folder_.Kept().empty()) && KeepListChanged();
    mayHaveChanged = mayHaveChanged || keepChanged;
    bool const known = lastCount_ >= 0 && !folder_.MayHaveMoved();
    // Nothing to learn from a listing: the folder was empty and nothing came, or shortcuts wait
    // and stay (the full icon) while always-delete is off.
    bool const listing = mayHaveChanged || !known || (lastCount_ != 0 && always);
    int count = listing ? Rescan() : lastCount_;
    if (!always) return count;
    // Only a pass that may delete waits for the others; the tick's listing alone does not.
    PassLock lock(passes_, lockWaitMs);
    if (!lock.Held()) return count;
    if (count == 0) {
        if (AnyListOn()) ClearLists(!keepChanged);
        return 0;
    }
    folder_.Purge(count);
    int remaining = Rescan();
    ClearLists(!keepChanged);
    return remaining;
}

}  // namespace core
