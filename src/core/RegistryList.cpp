#include "core/RegistryList.h"

#include <algorithm>
#include <utility>

#include "win32/Native.h"

namespace core {

namespace {

void AddOnce(std::vector<std::wstring>& names, size_t from, std::wstring name) {
    if (std::find(names.begin() + static_cast<std::ptrdiff_t>(from), names.end(), name) ==
        names.end())
        names.push_back(std::move(name));
}

std::wstring Below(const ListKey& list, std::wstring_view name, bool key) {
    return ShownName(list.path, std::wstring(name) + (key ? L"\\" : L""));
}

// After a pass over the key, what is still in it did not go: named once, after what the pass
// named from `from` on.
void NameWhatRemains(HKEY key, const ListKey& list, std::vector<std::wstring>& refused,
                     size_t from) {
    for (const std::wstring& value : win32::nt::ValueNames(key))
        AddOnce(refused, from, Below(list, value, false));
    if (!list.subkeysGo) return;
    for (const std::wstring& subkey : win32::nt::SubkeyNames(key))
        AddOnce(refused, from, Below(list, subkey, true));
}

}  // namespace

std::wstring ShownName(std::wstring_view name) {
    std::wstring shown;
    for (wchar_t c : name) {
        if (c == L'\0')
            shown += L"<NUL>";
        else
            shown += c;
    }
    return shown;
}

std::wstring ShownName(std::wstring_view path, std::wstring_view name) {
    return ShownName(std::wstring(path) + L"\\" + std::wstring(name));
}

bool KeyStamp::operator==(const KeyStamp& o) const {
    return key == o.key && written.dwLowDateTime == o.written.dwLowDateTime &&
           written.dwHighDateTime == o.written.dwHighDateTime && values == o.values &&
           subkeys == o.subkeys;
}

KeyStamp KeyStampOf(std::wstring name, HKEY key) {
    KeyStamp stamp{std::move(name), {}, 0, 0};
    if (key)
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &stamp.subkeys, nullptr, nullptr,
                         &stamp.values, nullptr, nullptr, nullptr, &stamp.written);
    return stamp;
}

win32::nt::Opened RegistryLists::Open(std::wstring_view path, REGSAM access,
                                      win32::ScopedRegKey& key,
                                      std::vector<std::wstring>& refused) const {
    win32::nt::Opened opened =
        win32::nt::OpenOwnPath(root_, base_ + L"\\" + std::wstring(path), access, key);
    if (opened == win32::nt::Opened::Refused) refused.push_back(ShownName(path));
    return opened;
}

// The base is opened once for all the lists; when it is a link, every list is refused.
void RegistryLists::ForEach(std::span<const ListKey> lists, REGSAM access, const Each& each,
                            std::vector<std::wstring>& refused) const {
    win32::ScopedRegKey base;
    win32::nt::Opened const opened = win32::nt::OpenOwnPath(root_, base_, KEY_QUERY_VALUE, base);
    if (opened == win32::nt::Opened::Absent) return;
    for (const ListKey& list : lists) {
        win32::ScopedRegKey key;
        win32::nt::Opened const listed =
            opened == win32::nt::Opened::Yes
                ? win32::nt::OpenOwnPath(base.get(), list.path, access, key)
                : opened;
        if (listed == win32::nt::Opened::Refused) refused.push_back(ShownName(list.path));
        if (listed == win32::nt::Opened::Yes) each(list, key.get());
    }
}

std::vector<std::wstring> RegistryLists::Pending(std::span<const ListKey> lists) const {
    std::vector<std::wstring> pending;
    ForEach(
        lists, KEY_ENUMERATE_SUB_KEYS,
        [&](const ListKey& list, HKEY key) { NameWhatRemains(key, list, pending, pending.size()); },
        pending);
    return pending;
}

// Value by value and subkey by subkey, so that one that refuses does not keep the rest. A key
// found empty is not written to at all.
RegistryOutcome RegistryLists::Empty(std::span<const ListKey> lists) const {
    RegistryOutcome outcome;
    ForEach(
        lists, KEY_SET_VALUE | KEY_ENUMERATE_SUB_KEYS,
        [&](const ListKey& list, HKEY key) {
            size_t const from = outcome.refused.size();
            for (const std::wstring& value : win32::nt::ValueNames(key)) {
                win32::nt::Removal removal = win32::nt::DeleteValue(key, value);
                if (removal == win32::nt::Removal::Removed) ++outcome.removed;
                if (removal == win32::nt::Removal::Refused)
                    outcome.refused.push_back(Below(list, value, false));
            }
            if (list.subkeysGo) {
                for (const std::wstring& subkey : win32::nt::SubkeyNames(key)) {
                    win32::nt::Removal removal = win32::nt::DeleteTree(key, subkey);
                    if (removal == win32::nt::Removal::Removed) ++outcome.removed;
                    if (removal == win32::nt::Removal::Refused)
                        outcome.refused.push_back(Below(list, subkey, true));
                }
            }
            NameWhatRemains(key, list, outcome.refused, from);
        },
        outcome.refused);
    return outcome;
}

// The subkeys are stamped too: a value added to RecentDocs\.txt changes that key's time only. A
// list that refuses is stamped empty, and stays so until it opens.
std::vector<KeyStamp> RegistryLists::Stamps(std::span<const ListKey> lists) const {
    std::vector<KeyStamp> stamps;
    std::vector<std::wstring> refused;
    ForEach(
        lists, KEY_ENUMERATE_SUB_KEYS,
        [&](const ListKey& list, HKEY key) {
            stamps.push_back(KeyStampOf(ShownName(list.path), key));
            if (!list.subkeysGo) return;
            for (const std::wstring& subkey : win32::nt::SubkeyNames(key)) {
                win32::ScopedRegKey sub;
                win32::nt::OpenOwnKey(key, subkey, 0, sub);
                stamps.push_back(KeyStampOf(Below(list, subkey, true), sub.get()));
            }
        },
        refused);
    for (std::wstring& name : refused) stamps.push_back(KeyStampOf(std::move(name), nullptr));
    return stamps;
}

std::vector<KeyStamp> StampsOf(const ListWalk& walk) {
    std::vector<KeyStamp> stamps;
    std::vector<std::wstring> refused;
    walk(
        0,
        [&](const ListKey& list, HKEY key) {
            stamps.push_back(KeyStampOf(ShownName(list.path), key));
        },
        refused);
    for (std::wstring& name : refused) stamps.push_back(KeyStampOf(std::move(name), nullptr));
    return stamps;
}

CleanOutcome RegistryListUnit::Clean(const Pass& pass) {
    RegistryOutcome emptied = EmptyLists(pass);
    CleanOutcome outcome;
    outcome.removed = emptied.removed;
    for (std::wstring& name : emptied.refused) {
        std::wstring path = lists_.Base() + L"\\" + name;
        outcome.stayed.push_back(
            {std::move(name), Stayed::Kind::RegistryKey, Stayed::Reason::Refused, std::move(path)});
    }
    last_.Saw(Stamps());
    return outcome;
}

bool RegistryListUnit::ChangedSinceLastPass() { return last_.Changed(Stamps()); }

}  // namespace core
