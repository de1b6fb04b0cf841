#include "core/lists/WinRar.h"

#include "core/lists/NumberedValues.h"

namespace core {

namespace {

ListKey const kLists[] = {{L"ArcHistory", false},
                          {L"DialogEditHistory\\ArcName", false},
                          {L"DialogEditHistory\\ExtrPath", false}};
Numbering const kNumbering{L"", 0};

}  // namespace

WinRar::WinRar(HKEY root, KeepStore* keep)
    : RegistryListUnit(root, L"Software\\WinRAR", kLists), store_(keep) {}

std::vector<std::wstring> WinRar::Pending() {
    KeepList const keep = Kept();
    std::vector<std::wstring> pending;
    Lists().ForEach(
        kLists, 0,
        [&](const ListKey& list, HKEY key) {
            PendingNumbered(key, list.path, kNumbering, keep, pending);
        },
        pending);
    return pending;
}

CleanOutcome WinRar::EmptyLists() {
    KeepList const keep = Kept();
    CleanOutcome outcome;
    Lists().ForEach(
        kLists, KEY_SET_VALUE,
        [&](const ListKey& list, HKEY key) {
            PruneNumbered(key, list.path, kNumbering, keep, outcome);
        },
        outcome.refused);
    return outcome;
}

}  // namespace core
