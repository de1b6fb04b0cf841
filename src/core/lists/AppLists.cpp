#include "core/lists/AppLists.h"

#include <utility>

namespace core {

AppLists::AppLists(HKEY root) : applets_(root), office_(root) {}

// The applets' first, then Office's, as one list.
std::vector<std::wstring> AppLists::Pending(const Pass& pass) {
    std::vector<std::wstring> pending = applets_.Pending(pass);
    std::vector<std::wstring> office = office_.Pending(pass);
    pending.insert(pending.end(), std::make_move_iterator(office.begin()),
                   std::make_move_iterator(office.end()));
    return pending;
}

CleanOutcome AppLists::Clean(const Pass& pass) {
    CleanOutcome outcome = applets_.Clean(pass);
    CleanOutcome office = office_.Clean(pass);
    outcome.removed += office.removed;
    outcome.tellShell = outcome.tellShell || office.tellShell;
    outcome.stayed.insert(outcome.stayed.end(), std::make_move_iterator(office.stayed.begin()),
                          std::make_move_iterator(office.stayed.end()));
    return outcome;
}

// Both asked, so that each takes the state of now as its last.
bool AppLists::ChangedSinceLastPass() {
    bool const applets = applets_.ChangedSinceLastPass();
    bool const office = office_.ChangedSinceLastPass();
    return applets || office;
}

}  // namespace core
