#include "core/lists/MpcHc.h"

#include <optional>

#include "core/lists/NumberedValues.h"
#include "win32/Text.h"

namespace core {

using win32::nt::Opened;
using win32::nt::Removal;

namespace {

wchar_t const kRecent[] = L"Recent File List";
ListKey const kLists[] = {{kRecent, false}, {L"MediaHistory", true}, {L"PlaylistHistory", true}};
Numbering const kNumbering{L"File", 1};
wchar_t const kFilename[] = L"Filename";

// Whether a history's subkey stays: its Filename is kept. One without a readable Filename is not
// of MPC-HC's form and stays too.
bool Stays(HKEY list, std::wstring_view name, const KeepList& keep) {
    win32::ScopedRegKey entry;
    if (win32::nt::OpenOwnKey(list, name, 0, entry) != Opened::Yes) return true;
    std::optional<std::vector<win32::nt::Value>> values = win32::nt::Values(entry.get());
    if (!values) return true;
    for (const win32::nt::Value& value : *values) {
        if (!win32::SameNameIgnoringCase(value.name, kFilename)) continue;
        if (value.type != REG_SZ) return true;
        return !keep.Empty() && keep.Keeps(win32::nt::TextOf(value));
    }
    return true;
}

}  // namespace

MpcHc::MpcHc(HKEY root) : RegistryListUnit(root, L"Software\\MPC-HC\\MPC-HC", kLists) {}

std::vector<std::wstring> MpcHc::Pending(const Pass& pass) {
    const KeepList& keep = pass.Keep();
    std::vector<std::wstring> pending;
    Lists().ForEach(
        kLists, KEY_ENUMERATE_SUB_KEYS,
        [&](const ListKey& list, HKEY key) {
            if (!list.subkeysGo) {
                PendingNumbered(key, list.path, kNumbering, keep, pending);
                return;
            }
            for (const std::wstring& name : win32::nt::SubkeyNames(key))
                if (!Stays(key, name, keep)) pending.push_back(ShownName(list.path, name + L"\\"));
        },
        pending);
    return pending;
}

// The histories' subkeys are named by a hash of their file, in no order: each goes or stays on
// its own, nothing is renumbered.
RegistryOutcome MpcHc::EmptyLists(const Pass& pass) {
    const KeepList& keep = pass.Keep();
    RegistryOutcome outcome;
    Lists().ForEach(
        kLists, KEY_SET_VALUE | KEY_ENUMERATE_SUB_KEYS,
        [&](const ListKey& list, HKEY key) {
            if (!list.subkeysGo) {
                PruneNumbered(key, list.path, kNumbering, keep, outcome);
                return;
            }
            for (const std::wstring& name : win32::nt::SubkeyNames(key)) {
                if (Stays(key, name, keep)) continue;
                switch (win32::nt::DeleteTree(key, name)) {
                    case Removal::Removed:
                        ++outcome.removed;
                        break;
                    case Removal::Refused:
                        outcome.refused.push_back(ShownName(list.path, name + L"\\"));
                        break;
                    case Removal::Absent:
                        break;
                }
            }
        },
        outcome.refused);
    return outcome;
}

}  // namespace core
