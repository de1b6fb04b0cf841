/*
 * Runs one cleaning pass over the lists whose option is on, in the order they were added, and
 * merges their outcomes into one.
 */
#include "cleaning/FurtherLists.h"

#include "cleaning/ExplorerHistory.h"
#include "cleaning/JumpLists.h"
#include "settings/ModuleReg.h"

FurtherLists::FurtherLists() {
    lists_.push_back(std::make_unique<JumpLists>(ShellRecentFolder()));
    lists_.push_back(std::make_unique<ExplorerHistory>());
}

FurtherLists::FurtherLists(std::vector<std::unique_ptr<ListCleaner>> lists)
    : lists_(std::move(lists)) {}

bool FurtherLists::AnyOn() const {
    for (const auto& list : lists_)
        if (OptionOn(list->ValueName())) return true;
    return false;
}

CleanOutcome FurtherLists::ClearOn() { return Clear(false); }

CleanOutcome FurtherLists::ClearChanged() { return Clear(true); }

CleanOutcome FurtherLists::Clear(bool onlyChanged) {
    CleanOutcome all;
    for (auto& list : lists_) {
        if (!OptionOn(list->ValueName())) continue;
        // Asked only of lists that are on, as both cleaners enumerate their whole list to answer.
        // ClearOn passes false, so it tries refused entries again even when nothing changed.
        if (onlyChanged && !list->ChangedSinceLastPass()) continue;
        CleanOutcome one = list->Clean();
        all.removed += one.removed;
        // Once true it stays true, whatever later lists report.
        all.jumpListsChanged = all.jumpListsChanged || one.jumpListsChanged;
        all.refused.insert(all.refused.end(), one.refused.begin(), one.refused.end());
    }
    return all;
}
