#include "core/lists/WinRar.h"

#include "core/lists/NumberedValues.h"

namespace core {

namespace {

ListKey const kLists[] = {{L"ArcHistory", false},
                          {L"DialogEditHistory\\ArcName", false},
                          {L"DialogEditHistory\\ExtrPath", false}};
Numbering const kNumbering{L"", 0};

}  // namespace

WinRar::WinRar(HKEY root) : RegistryListUnit(root, L"Software\\WinRAR", kLists) {}

std::vector<std::wstring> WinRar::Pending(const Pass& pass) {
    const KeepList& keep = pass.Keep();
    std::vector<std::wstring> pending;
    Lists().ForEach(
        kLists, 0,
        [&](const ListKey& list, HKEY key) {
            PendingNumbered(key, list.path, kNumbering, keep, pending);
        },
        pending);
    return pending;
}

RegistryOutcome WinRar::EmptyLists(const Pass& pass) {
    const KeepList& keep = pass.Keep();
    RegistryOutcome outcome;
    Lists().ForEach(
        kLists, KEY_SET_VALUE,
        [&](const ListKey& list, HKEY key) {
            PruneNumbered(key, list.path, kNumbering, keep, outcome);
        },
        outcome.refused);
    return outcome;
}

}  // namespace core
