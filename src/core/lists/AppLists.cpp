#include "core/lists/AppLists.h"

#include <utility>

namespace core {

AppLists::AppLists(HKEY root, KeepStore* keep) : applets_(root, keep), office_(root, keep) {}

// The applets' first, then Office's, as one list.
std::vector<std::wstring> AppLists::Pending() {
    std::vector<std::wstring> pending = applets_.Pending();
    std::vector<std::wstring> office = office_.Pending();
    pending.insert(pending.end(), std::make_move_iterator(office.begin()),
                   std::make_move_iterator(office.end()));
    return pending;
}

CleanOutcome AppLists::Clean() {
    CleanOutcome outcome = applets_.Clean();
    CleanOutcome office = office_.Clean();
    outcome.removed += office.removed;
    outcome.refused.insert(outcome.refused.end(), std::make_move_iterator(office.refused.begin()),
                           std::make_move_iterator(office.refused.end()));
    return outcome;
}

// Both asked, so that each takes the state of now as its last.
bool AppLists::ChangedSinceLastPass() {
    bool const applets = applets_.ChangedSinceLastPass();
    bool const office = office_.ChangedSinceLastPass();
    return applets || office;
}

}  // namespace core
