#include "core/lists/OfficeLists.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "win32/Text.h"

namespace core {

using win32::nt::Opened;
using win32::nt::Removal;

namespace {

std::wstring const kOffice = L"Office";
wchar_t const* const kOfficeLists[] = {L"File MRU", L"Place MRU"};
wchar_t const kItem[] = L"Item ";
wchar_t const kMetadata[] = L"Item Metadata ";

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// "14.0", "16.0": digits, then ".0".
bool IsVersion(std::wstring_view name) {
    return name.size() > 2 && name.ends_with(L".0") &&
           std::all_of(name.begin(), name.end() - 2, IsDigit);
}

enum class Named { Item, Metadata, Other, Unknown };

// "Item 7" and "Item Metadata 7", their case ignored as the registry ignores it. Any other name
// that begins with "Item " ("Item 07", "Item x") is not one Office writes: the list is unknown.
Named Classify(std::wstring_view name, unsigned& number) {
    Named kind = Named::Item;
    std::wstring_view rest;
    if (win32::StartsWithIgnoringCase(name, kMetadata)) {
        kind = Named::Metadata;
        rest = name.substr(std::size(kMetadata) - 1);
    } else if (win32::StartsWithIgnoringCase(name, kItem)) {
        rest = name.substr(std::size(kItem) - 1);
    } else {
        return Named::Other;
    }
    std::optional<unsigned> const digits = win32::DecimalOf(rest);
    if (!digits || *digits == 0) return Named::Unknown;
    number = *digits;
    return kind;
}

bool IsHex(wchar_t c) { return win32::HexDigit(c).has_value(); }

// One "[Xhhhh]" at `at`: the letter `letter` (any capital for 0) and `digits` hex digits (one or
// more for 0); its number when asked.
bool Group(std::wstring_view text, size_t& at, wchar_t letter, size_t digits,
           unsigned long long* number = nullptr) {
    if (at + 3 > text.size() || text[at] != L'[') return false;
    wchar_t const found = text[at + 1];
    if (letter ? found != letter : found < L'A' || found > L'Z') return false;
    size_t const close = text.find(L']', at + 2);
    if (close == std::wstring_view::npos) return false;
    std::wstring_view hex = text.substr(at + 2, close - at - 2);
    if (hex.empty() || hex.size() > 16 || (digits && hex.size() != digits) ||
        !std::all_of(hex.begin(), hex.end(), IsHex))
        return false;
    if (number) *number = std::stoull(std::wstring(hex), nullptr, 16);
    at = close + 1;
    return true;
}

struct OfficeItem {
    bool pinned;
    std::wstring path;
};

// An Office item, "[F00000001][T01D9A0B1C2D3E4F5][O00000000]*C:\path", as text: whether it is
// pinned (bit 0 of the F number), and its path; nothing when it is not of this form.
std::optional<OfficeItem> ParseItem(const win32::nt::Value& value) {
    if (value.type != REG_SZ) return std::nullopt;
    std::optional<std::wstring> const whole = win32::nt::WholeTextOf(value);
    if (!whole) return std::nullopt;
    std::wstring_view const text = *whole;
    size_t at = 0;
    unsigned long long flags = 0;
    if (!Group(text, at, L'F', 8, &flags) || !Group(text, at, L'T', 16)) return std::nullopt;
    while (at < text.size() && text[at] == L'[')
        if (!Group(text, at, 0, 0)) return std::nullopt;
    if (at + 1 >= text.size() || text[at] != L'*') return std::nullopt;
    return OfficeItem{(flags & 1) != 0, std::wstring(text.substr(at + 1))};
}

struct Item {
    win32::nt::Value value;
    bool pinned;  // or kept: it stays as a pin does, its flags as they were
};

// An Office list as read: its items and their metadata by number; unknown when a value named
// like an item is not one, or the key could not be read to its end.
struct OfficeList {
    bool known = false;
    std::map<unsigned, Item> items;
    std::map<unsigned, win32::nt::Value> metadata;
};

OfficeList Read(HKEY key, const KeepList& keep) {
    OfficeList list;
    std::optional<std::vector<win32::nt::Value>> values = win32::nt::Values(key);
    if (!values) return list;
    for (win32::nt::Value& value : *values) {
        unsigned number = 0;
        switch (Classify(value.name, number)) {
            case Named::Other:
                continue;
            case Named::Unknown:
                return {};
            case Named::Metadata:
                list.metadata[number] = std::move(value);
                continue;
            case Named::Item:
                break;
        }
        std::optional<OfficeItem> item = ParseItem(value);
        if (!item) return {};
        bool const stays = item->pinned || keep.Keeps(item->path);
        list.items[number] = Item{std::move(value), stays};
    }
    list.known = true;
    return list;
}

bool IsPin(const std::map<unsigned, bool>& items, unsigned number) {
    auto found = items.find(number);
    return found != items.end() && found->second;
}

// The names a pass removes from a list: each item not pinned, and each metadata whose item is not
// a pin.
std::vector<std::wstring> HistoryIn(const OfficeList& list) {
    std::vector<std::wstring> names;
    for (const auto& [number, item] : list.items)
        if (!item.pinned) names.push_back(item.value.name);
    for (const auto& [number, value] : list.metadata) {
        auto item = list.items.find(number);
        if (item == list.items.end() || !item->second.pinned) names.push_back(value.name);
    }
    return names;
}

std::wstring ItemName(unsigned number) { return kItem + win32::Decimal(number); }
std::wstring MetadataName(unsigned number) { return kMetadata + win32::Decimal(number); }

// One pass over one Office list: the pins and the kept items renumbered 1, 2, ... in their order,
// everything else named like an item removed.
class Pruning {
  public:
    Pruning(HKEY key, const ListKey& list, const KeepList& keep, RegistryOutcome& outcome)
        : key_(key), list_(list), keep_(keep), outcome_(outcome), read_(Read(key, keep)) {
        for (const auto& [number, item] : read_.items) items_[number] = item.pinned;
        for (const auto& [number, value] : read_.metadata) metadata_.insert(number);
    }

    // A list that holds only pins already numbered 1, 2, ... is not written to at all.
    void Run() {
        if (!read_.known) return;
        size_t const from = outcome_.refused.size();
        unsigned target = 0;
        for (const auto& [number, item] : read_.items) {
            if (!item.pinned) continue;
            ++target;
            if (number == target || Move(number, target)) continue;
            // The pins above stay where they are: a later move could overwrite this one.
            outcome_.refused.push_back(ShownName(list_.path, item.value.name));
            break;
        }
        for (unsigned number : std::set<unsigned>(metadata_))
            if (!IsPin(items_, number)) Remove(MetadataName(number));
        for (const auto& [number, pinned] : std::map<unsigned, bool>(items_))
            if (!pinned) Remove(ItemName(number));
        // Listed again: no item that is not pinned may be left unnamed.
        for (const std::wstring& name : HistoryIn(Read(key_, keep_))) {
            std::wstring shown = ShownName(list_.path, name);
            auto named = outcome_.refused.begin() + static_cast<std::ptrdiff_t>(from);
            if (std::find(named, outcome_.refused.end(), shown) == outcome_.refused.end())
                outcome_.refused.push_back(std::move(shown));
        }
    }

  private:
    // A pin only ever moves to a lower number. Its metadata goes first, then the item, and the
    // higher names are deleted only once the lower ones are written: an interrupted pass leaves a
    // pin twice, never lost, and never beside another item's metadata.
    bool Move(unsigned from, unsigned to) {
        auto metadata = read_.metadata.find(from);
        if (metadata != read_.metadata.end()) {
            if (!win32::nt::SetValue(key_, MetadataName(to), metadata->second.type,
                                     metadata->second.data))
                return false;
            if (!metadata_.insert(to).second) ++outcome_.removed;  // another item's, overwritten
        } else if (metadata_.count(to)) {
            if (win32::nt::DeleteValue(key_, MetadataName(to)) == Removal::Refused) return false;
            metadata_.erase(to);
            ++outcome_.removed;
        }
        const win32::nt::Value& pin = read_.items.at(from).value;
        if (!win32::nt::SetValue(key_, ItemName(to), pin.type, pin.data)) return false;
        if (items_.count(to)) ++outcome_.removed;  // an item not pinned, overwritten
        items_[to] = true;
        if (metadata_.count(from)) {
            if (win32::nt::DeleteValue(key_, MetadataName(from)) == Removal::Refused) return false;
            metadata_.erase(from);
        }
        if (win32::nt::DeleteValue(key_, ItemName(from)) == Removal::Refused) return false;
        items_.erase(from);
        return true;
    }

    void Remove(const std::wstring& name) {
        switch (win32::nt::DeleteValue(key_, name)) {
            case Removal::Removed:
                ++outcome_.removed;
                break;
            case Removal::Refused:
                outcome_.refused.push_back(ShownName(list_.path, name));
                break;
            case Removal::Absent:
                break;
        }
    }

    HKEY key_;
    const ListKey& list_;
    const KeepList& keep_;
    RegistryOutcome& outcome_;
    OfficeList read_;
    std::map<unsigned, bool> items_;  // what each number holds now: a pin, or not
    std::set<unsigned> metadata_;     // the numbers that have metadata now
};

// Opens the subkey `name` of `parent`, found at `parentPath`, as itself; one that refuses is named
// by its path.
bool Enter(HKEY parent, std::wstring_view parentPath, std::wstring_view name, REGSAM access,
           win32::ScopedRegKey& key, std::wstring& path, std::vector<std::wstring>& refused) {
    path = std::wstring(parentPath) + L"\\" + std::wstring(name);
    Opened opened = win32::nt::OpenOwnKey(parent, name, access, key);
    if (opened == Opened::Refused) refused.push_back(ShownName(path));
    return opened == Opened::Yes;
}

// The File MRU and Place MRU of a program or of an identity.
void EachListOf(HKEY owner, const std::wstring& ownerPath, REGSAM access,
                const RegistryLists::Each& each, std::vector<std::wstring>& refused) {
    for (const wchar_t* name : kOfficeLists) {
        win32::ScopedRegKey key;
        std::wstring path;
        if (Enter(owner, ownerPath, name, access, key, path, refused))
            each(ListKey{path, false}, key.get());
    }
}

}  // namespace

// Office's lists are found by walking its keys, not from a table: RegistryListUnit is given none.
OfficeLists::OfficeLists(HKEY root) : RegistryListUnit(root, L"Software\\Microsoft", {}) {}

// Every version key, every program key under it, and every identity under a program's User MRU.
void OfficeLists::ForEachList(REGSAM access, const RegistryLists::Each& each,
                              std::vector<std::wstring>& refused) const {
    REGSAM const browse = KEY_ENUMERATE_SUB_KEYS;
    win32::ScopedRegKey office;
    if (Lists().Open(kOffice, browse, office, refused) != Opened::Yes) return;
    for (const std::wstring& version : win32::nt::SubkeyNames(office.get())) {
        win32::ScopedRegKey versionKey;
        std::wstring versionPath;
        if (!IsVersion(version) ||
            !Enter(office.get(), kOffice, version, browse, versionKey, versionPath, refused))
            continue;
        for (const std::wstring& program : win32::nt::SubkeyNames(versionKey.get())) {
            win32::ScopedRegKey programKey, users;
            std::wstring programPath, usersPath;
            if (!Enter(versionKey.get(), versionPath, program, browse, programKey, programPath,
                       refused))
                continue;
            EachListOf(programKey.get(), programPath, access, each, refused);
            if (!Enter(programKey.get(), programPath, L"User MRU", browse, users, usersPath,
                       refused))
                continue;
            for (const std::wstring& identity : win32::nt::SubkeyNames(users.get())) {
                win32::ScopedRegKey identityKey;
                std::wstring identityPath;
                if (Enter(users.get(), usersPath, identity, browse, identityKey, identityPath,
                          refused))
                    EachListOf(identityKey.get(), identityPath, access, each, refused);
            }
        }
    }
}

std::vector<std::wstring> OfficeLists::Pending(const Pass& pass) {
    const KeepList& keep = pass.Keep();
    std::vector<std::wstring> pending;
    ForEachList(
        0,
        [&](const ListKey& list, HKEY key) {
            for (const std::wstring& name : HistoryIn(Read(key, keep)))
                pending.push_back(ShownName(list.path, name));
        },
        pending);
    return pending;
}

RegistryOutcome OfficeLists::EmptyLists(const Pass& pass) {
    const KeepList& keep = pass.Keep();
    RegistryOutcome outcome;
    ForEachList(
        KEY_SET_VALUE,
        [&](const ListKey& list, HKEY key) { Pruning(key, list, keep, outcome).Run(); },
        outcome.refused);
    return outcome;
}

std::vector<KeyStamp> OfficeLists::Stamps() const {
    return StampsOf(
        [this](REGSAM access, const RegistryLists::Each& each, std::vector<std::wstring>& refused) {
            ForEachList(access, each, refused);
        });
}

}  // namespace core
