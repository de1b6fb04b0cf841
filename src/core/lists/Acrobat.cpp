#include "core/lists/Acrobat.h"

#include <map>
#include <optional>

#include "core/formats/AcrobatPath.h"
#include "win32/Text.h"

namespace core {

using win32::nt::Opened;
using win32::nt::Removal;

namespace {

wchar_t const* const kProducts[] = {L"Acrobat Reader", L"Adobe Acrobat"};
wchar_t const* const kLists[] = {L"cRecentFiles", L"cRecentFolders"};
wchar_t const kPathValue[] = L"tDIText";

// "c1", "c12": the entries. "c0", "c01" or "cX" is not one Acrobat writes and stays.
std::optional<unsigned> EntryNumber(std::wstring_view name) {
    if (name.size() < 2 || (name[0] != L'c' && name[0] != L'C')) return std::nullopt;
    std::optional<unsigned> number = win32::DecimalOf(name.substr(1));
    if (!number || *number == 0) return std::nullopt;
    return number;
}

std::wstring EntryName(unsigned number) { return L"c" + win32::Decimal(number); }

// The Windows path an entry stands for, from its tDIText; nothing when it has none of that form.
std::optional<std::wstring> EntryPath(HKEY list, std::wstring_view name) {
    win32::ScopedRegKey entry;
    if (win32::nt::OpenOwnKey(list, name, 0, entry) != Opened::Yes) return std::nullopt;
    std::optional<std::vector<win32::nt::Value>> values = win32::nt::Values(entry.get());
    if (!values) return std::nullopt;
    for (const win32::nt::Value& value : *values) {
        if (!win32::SameNameIgnoringCase(value.name, kPathValue)) continue;
        if (value.type != REG_SZ) return std::nullopt;
        return WindowsPathOf(win32::nt::TextOf(value));
    }
    return std::nullopt;
}

struct Entry {
    std::wstring name;
    bool kept;
};

// A list's entries by number; nothing when one has no path of Acrobat's form, or the list could
// not be read: then it stays whole.
std::optional<std::map<unsigned, Entry>> Read(HKEY list, const KeepList& keep) {
    std::map<unsigned, Entry> entries;
    for (std::wstring& name : win32::nt::SubkeyNames(list)) {
        std::optional<unsigned> number = EntryNumber(name);
        if (!number) continue;
        std::optional<std::wstring> path = EntryPath(list, name);
        if (!path) return std::nullopt;
        entries[*number] = Entry{std::move(name), !keep.Empty() && keep.Keeps(*path)};
    }
    return entries;
}

std::wstring Below(const ListKey& list, std::wstring_view name) {
    return ShownName(list.path, std::wstring(name) + L"\\");
}

// The kept entries move first, each by one rename down to c1, c2, ..., so that every moment has
// each of them under one name with all its values; a name in the way belongs to an entry that
// goes, which is deleted just before. Then what goes is deleted from the end.
void Prune(HKEY key, const ListKey& list, const KeepList& keep, RegistryOutcome& outcome) {
    std::optional<std::map<unsigned, Entry>> entries = Read(key, keep);
    if (!entries) {
        outcome.refused.push_back(ShownName(list.path));
        return;
    }
    unsigned target = 1;
    bool moving = true;
    for (auto& [number, entry] : *entries) {
        if (!entry.kept) continue;
        unsigned const to = target++;
        if (!moving || number == to) continue;
        auto const occupant = entries->find(to);
        bool cleared = true;
        if (occupant != entries->end() && !occupant->second.kept &&
            !occupant->second.name.empty()) {
            Removal removal = win32::nt::DeleteTree(key, occupant->second.name);
            cleared = removal != Removal::Refused;
            if (removal == Removal::Removed) ++outcome.removed;
            if (cleared) occupant->second.name.clear();
        }
        if (cleared && win32::nt::RenameKey(key, entry.name, EntryName(to)) == Removal::Removed)
            continue;
        // What is not yet moved stays where it is, in its order.
        outcome.refused.push_back(Below(list, entry.name));
        moving = false;
    }
    for (auto it = entries->rbegin(); it != entries->rend(); ++it) {
        const Entry& entry = it->second;
        if (entry.kept || entry.name.empty()) continue;
        switch (win32::nt::DeleteTree(key, entry.name)) {
            case Removal::Removed:
                ++outcome.removed;
                break;
            case Removal::Refused:
                outcome.refused.push_back(Below(list, entry.name));
                break;
            case Removal::Absent:
                break;
        }
    }
}

}  // namespace

Acrobat::Acrobat(HKEY root) : RegistryListUnit(root, L"Software\\Adobe", {}) {}

// Every version key of each product, whatever its name: "DC", "2020", "11.0".
void Acrobat::ForEachList(REGSAM access, const RegistryLists::Each& each,
                          std::vector<std::wstring>& refused) const {
    for (const wchar_t* product : kProducts) {
        win32::ScopedRegKey productKey;
        if (Lists().Open(product, KEY_ENUMERATE_SUB_KEYS, productKey, refused) != Opened::Yes)
            continue;
        for (const std::wstring& version : win32::nt::SubkeyNames(productKey.get())) {
            std::wstring const general = std::wstring(product) + L"\\" + version + L"\\AVGeneral";
            win32::ScopedRegKey generalKey;
            Opened opened = win32::nt::OpenOwnPath(productKey.get(), version + L"\\AVGeneral",
                                                   KEY_ENUMERATE_SUB_KEYS, generalKey);
            if (opened == Opened::Refused) refused.push_back(ShownName(general));
            if (opened != Opened::Yes) continue;
            for (const wchar_t* name : kLists) {
                std::wstring const path = general + L"\\" + name;
                win32::ScopedRegKey key;
                opened = win32::nt::OpenOwnKey(generalKey.get(), name,
                                               access | KEY_ENUMERATE_SUB_KEYS, key);
                if (opened == Opened::Refused) refused.push_back(ShownName(path));
                if (opened == Opened::Yes) each(ListKey{path, true}, key.get());
            }
        }
    }
}

std::vector<std::wstring> Acrobat::Pending(const Pass& pass) {
    const KeepList& keep = pass.Keep();
    std::vector<std::wstring> pending;
    ForEachList(
        0,
        [&](const ListKey& list, HKEY key) {
            std::optional<std::map<unsigned, Entry>> entries = Read(key, keep);
            if (!entries) {
                pending.push_back(ShownName(list.path));
                return;
            }
            for (const auto& [number, entry] : *entries)
                if (!entry.kept) pending.push_back(Below(list, entry.name));
        },
        pending);
    return pending;
}

RegistryOutcome Acrobat::EmptyLists(const Pass& pass) {
    const KeepList& keep = pass.Keep();
    RegistryOutcome outcome;
    ForEachList(
        KEY_SET_VALUE, [&](const ListKey& list, HKEY key) { Prune(key, list, keep, outcome); },
        outcome.refused);
    return outcome;
}

std::vector<KeyStamp> Acrobat::Stamps() const {
    return StampsOf(
        [this](REGSAM access, const RegistryLists::Each& each, std::vector<std::wstring>& refused) {
            ForEachList(access, each, refused);
        });
}

}  // namespace core
