#include "core/lists/SevenZip.h"

#include <optional>

#include "core/formats/StringList.h"
#include "win32/Text.h"

namespace core {

namespace {

// The keys that hold the lists, for the tick's stamps; the keys' names are matched ignoring
// case, as the registry does.
ListKey const kKeys[] = {{L"Compression", false}, {L"Extraction", false}, {L"FM", false}};

struct History {
    std::wstring_view key;
    std::wstring_view value;
};
History const kHistories[] = {{L"Compression", L"ArcHistory"},
                              {L"Extraction", L"PathHistory"},
                              {L"FM", L"FolderHistory"},
                              {L"FM", L"CopyHistory"}};

// One history as read: its entries, which of them stay; nothing when absent.
struct Read {
    bool present = false;
    bool known = false;
    DWORD type = REG_NONE;
    std::vector<std::wstring> entries;
};

Read ReadHistory(HKEY key, std::wstring_view name) {
    Read read;
    std::optional<std::vector<win32::nt::Value>> values = win32::nt::Values(key);
    if (!values) {
        read.present = true;  // unreadable: named, never guessed at
        return read;
    }
    for (const win32::nt::Value& value : *values) {
        if (!win32::SameNameIgnoringCase(value.name, name)) continue;
        read.present = true;
        if (value.type != REG_BINARY) return read;
        std::optional<std::vector<std::wstring>> entries = ParseStringList(value.data);
        if (!entries) return read;
        read.known = true;
        read.entries = std::move(*entries);
    }
    // An older version's list kept as a subkey is not one of these: it stays, named.
    if (!read.present)
        for (const std::wstring& subkey : win32::nt::SubkeyNames(key))
            if (win32::SameNameIgnoringCase(subkey, name)) read.present = true;
    return read;
}

std::wstring ListName(const History& history) {
    return std::wstring(history.key) + L"\\" + std::wstring(history.value);
}

template <typename Each>
void ForEachHistory(const RegistryLists& lists, REGSAM access, Each each,
                    std::vector<std::wstring>& refused) {
    lists.ForEach(
        kKeys, access,
        [&](const ListKey& list, HKEY key) {
            for (const History& history : kHistories)
                if (history.key == list.path) each(history, key);
        },
        refused);
}

}  // namespace

SevenZip::SevenZip(HKEY root) : RegistryListUnit(root, L"Software\\7-Zip", kKeys) {}

std::vector<std::wstring> SevenZip::Pending(const Pass& pass) {
    const KeepList& keep = pass.Keep();
    std::vector<std::wstring> pending;
    ForEachHistory(
        Lists(), KEY_ENUMERATE_SUB_KEYS,
        [&](const History& history, HKEY key) {
            Read read = ReadHistory(key, history.value);
            if (!read.present) return;
            if (!read.known) {
                pending.push_back(ListName(history));
                return;
            }
            for (const std::wstring& entry : read.entries)
                if (keep.Empty() || !keep.Keeps(entry))
                    pending.push_back(ShownName(ListName(history), entry));
        },
        pending);
    return pending;
}

// One value written at once: a pass cut short leaves the list as it was or as it becomes.
RegistryOutcome SevenZip::EmptyLists(const Pass& pass) {
    const KeepList& keep = pass.Keep();
    RegistryOutcome outcome;
    ForEachHistory(
        Lists(), KEY_SET_VALUE | KEY_ENUMERATE_SUB_KEYS,
        [&](const History& history, HKEY key) {
            Read read = ReadHistory(key, history.value);
            if (!read.present) return;
            if (!read.known) {
                outcome.refused.push_back(ListName(history));
                return;
            }
            std::vector<std::wstring> kept;
            for (const std::wstring& entry : read.entries)
                if (!keep.Empty() && keep.Keeps(entry)) kept.push_back(entry);
            if (kept.size() == read.entries.size()) return;
            if (win32::nt::SetValue(key, history.value, REG_BINARY, StringListBytes(kept)))
                outcome.removed += static_cast<int>(read.entries.size() - kept.size());
            else
                outcome.refused.push_back(ListName(history));
        },
        outcome.refused);
    return outcome;
}

}  // namespace core
