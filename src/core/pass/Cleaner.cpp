#include "core/pass/Cleaner.h"

#include <shlobj.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "win32/Platform.h"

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

// Read once for a pass: every unit of it keeps the same paths, even should the list change while
// the pass runs.
Pass Cleaner::Begin() { return keep_ ? Pass(keep_->Current()) : Pass(); }

void Cleaner::RecoverIfDue() {
    if (!recoveryDue_) return;
    // Cleared first: a recovery that throws is not run again at every pass.
    recoveryDue_ = false;
    Pass const pass = Begin();
    for (SwitchedList& list : lists_) list.unit->RecoverInterrupted(pass);
}

bool Cleaner::Recover(DWORD waitMs) {
    if (!recoveryDue_) return true;
    PassLock lock(passes_, waitMs);
    if (lock.Held()) RecoverIfDue();
    return !recoveryDue_;
}

int Cleaner::Rescan(const Pass& pass) {
    lastCount_ = folder_.Rescan(pass);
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
    it->stayed.insert(it->stayed.end(), one.stayed.begin(), one.stayed.end());
}

}  // namespace

bool Cleaner::Chosen(const SwitchedList& list, const NamedLists* named) {
    if (!named) return settings_.On(list.valueName);
    for (const std::wstring& name : named->lists)
        if (name == list.valueName) return true;
    return false;
}

// The options are read afresh, list by list. Past `inTime`, no further list is begun: a list begun
// runs to its end. The pass is begun when the first list is cleaned, if it was not before: a tick
// that finds no list changed reads nothing of the keep-list.
CleanOutcome Cleaner::ClearLists(std::optional<Pass>& pass, bool onlyChanged,
                                 const NamedLists* named, std::vector<ListTally>* tallies,
                                 const std::function<bool()>& inTime, bool* cutShort) {
    CleanOutcome all;
    for (SwitchedList& list : lists_) {
        if (!Chosen(list, named)) continue;
        if (onlyChanged && !list.unit->ChangedSinceLastPass()) continue;
        if (inTime && !inTime()) {
            if (cutShort) *cutShort = true;
            break;
        }
        if (!pass) pass.emplace(Begin());
        CleanOutcome one = list.unit->Clean(*pass);
        if (tallies) Tally(*tallies, list.valueName, one);
        all.removed += one.removed;
        all.tellShell = all.tellShell || one.tellShell;
        all.stayed.insert(all.stayed.end(), one.stayed.begin(), one.stayed.end());
    }
    return all;
}

std::vector<std::wstring> CleanResult::Left() const {
    std::vector<std::wstring> left = shortcutsLeft;
    for (const ListTally& list : lists)
        for (const Stayed& item : list.stayed) left.push_back(item.name);
    return left;
}

bool Cleaner::HasWork() { return Rescan(Begin()) != 0 || AnyListOn(); }

CleanResult Cleaner::CleanListed(PassTime time) { return Clean(true, false, nullptr, time); }

CleanResult Cleaner::ListAndClean(const NamedLists* named) {
    return Clean(!named || named->recent, true, named, {lockWaitMs});
}

// The shortcuts of the last listing go (the click's, or one made once the lock is held); a name
// another pass deleted meanwhile is not listed afterwards, so it counts as gone.
CleanResult Cleaner::Clean(bool recent, bool relist, const NamedLists* named, PassTime time) {
    CleanResult result;
    ULONGLONG const start = win32::platform().GetTickCount64();
    std::function<bool()> inTime;
    if (time.beginWithinMs)
        inTime = [start, time] {
            return win32::platform().GetTickCount64() - start < time.beginWithinMs;
        };
    PassLock lock(passes_, time.waitMs);
    if (!lock.Held()) {
        // What was to go is still there: the icon stays full; nothing was tried, so nothing failed.
        result.ran = false;
        if (recent) result.remaining = folder_.Count();
        return result;
    }
    // A list left half rewritten is made whole before any list is read.
    RecoverIfDue();
    std::optional<Pass> pass(Begin());
    if (recent && relist) Rescan(*pass);
    result.folderMissing = recent && folder_.Missing();
    int const listed = recent ? folder_.Count() : 0;
    if (listed && inTime && !inTime()) {
        // The recovery took the time: the shortcuts wait for the next pass, as the lists do.
        result.finished = false;
        result.remaining = listed;
        return result;
    }
    if (listed) {
        result.removed = result.shortcutsRemoved = folder_.Purge(*pass, listed);
        result.remaining = Rescan(*pass);
    }
    if (recent) result.shortcutsKept = static_cast<int>(folder_.KeptNames().size());
    bool cutShort = false;
    CleanOutcome lists = ClearLists(pass, false, named, &result.lists, inTime, &cutShort);
    result.finished = !cutShort;
    // The click's, the lock's, the sign-out's and the command line's pass tell the shell; the
    // tick never does.
    TellShellOfChange(lists);
    result.removed += lists.removed;
    result.shortcutsLeft = folder_.Names();
    result.shortcutsLeft.resize(static_cast<size_t>(result.remaining));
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
        (always || lastCount_ != 0 || !folder_.KeptNames().empty()) && KeepListChanged();
    mayHaveChanged = mayHaveChanged || keepChanged;
    bool const known = lastCount_ >= 0 && !folder_.MayHaveMoved();
    // Nothing to learn from a listing: the folder was empty and nothing came, or shortcuts wait
    // and stay (the full icon) while always-delete is off.
    bool const listing = mayHaveChanged || !known || (lastCount_ != 0 && always);
    // The keep-list is read only when the tick lists or deletes: a quiet tick reads nothing.
    std::optional<Pass> pass;
    auto begun = [&]() -> const Pass& {
        if (!pass) pass.emplace(Begin());
        return *pass;
    };
    int count = listing ? Rescan(begun()) : lastCount_;
    if (!always && !recoveryDue_) return count;
    // Only a pass that may delete, or the recovery still due, asks for the lock, and never waits:
    // another copy's pass, or any program holding it, leaves the rest to the next tick.
    PassLock lock(passes_, 0);
    if (!lock.Held()) return count;
    RecoverIfDue();
    if (!always) return count;
    if (count == 0) {
        if (AnyListOn()) ClearLists(pass, !keepChanged);
        return 0;
    }
    folder_.Purge(begun(), count);
    int remaining = Rescan(begun());
    ClearLists(pass, !keepChanged);
    return remaining;
}

void TellShellOfChange(const CleanOutcome& outcome) {
    if (outcome.tellShell)
        win32::platform().SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

}  // namespace core
