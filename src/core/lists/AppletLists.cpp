#include "core/lists/AppletLists.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

#include "win32/Text.h"

namespace core {

using win32::nt::Removal;

namespace {

// Every value goes but the kept ones; the keys, and every other key under Applets and Player,
// stay.
ListKey const kApplets[] = {
    {L"Windows\\CurrentVersion\\Applets\\Paint\\Recent File List", false},
    {L"Windows\\CurrentVersion\\Applets\\Wordpad\\Recent File List", false},
    {L"MediaPlayer\\Player\\RecentFileList", false},
    {L"MediaPlayer\\Player\\RecentURLList", false},
};

// How each applet list names its values, in kApplets' order: the name and the list's own first
// number ("File1", "File0", "URL0").
struct AppletNames {
    const wchar_t* prefix;
    unsigned first;
};
AppletNames const kAppletNames[] = {{L"File", 1}, {L"File", 1}, {L"File", 0}, {L"URL", 0}};

// A text value whose path the keep-list keeps.
bool IsKept(const win32::nt::Value& value, const KeepList& keep) {
    if (keep.Empty() || (value.type != REG_SZ && value.type != REG_EXPAND_SZ)) return false;
    return keep.Keeps(win32::nt::TextOf(value));
}

// The number of a name "prefix" + digits, without leading zeros, from the list's first on.
std::optional<unsigned> NumberOf(std::wstring_view name, const AppletNames& names) {
    std::wstring_view const prefix = names.prefix;
    if (!win32::StartsWithIgnoringCase(name, prefix)) return std::nullopt;
    std::optional<unsigned> const number = win32::DecimalOf(name.substr(prefix.size()));
    if (!number || *number < names.first) return std::nullopt;
    return number;
}

// One applet list: every value goes but the kept ones, which are renumbered in their old order
// from the list's first number. A kept value is written at its new name before its old one is
// deleted, so that an interrupted pass leaves it twice, never lost; a kept value not named by the
// list's rule stays where it is. A list whose values cannot all be read loses nothing.
void PruneApplet(HKEY key, const ListKey& list, const AppletNames& names, const KeepList& keep,
                 RegistryOutcome& outcome) {
    std::optional<std::vector<win32::nt::Value>> values = win32::nt::Values(key);
    std::vector<std::wstring> staying;  // the names that hold a kept value now
    if (values) {
        std::map<unsigned, const win32::nt::Value*> numbered;
        for (const win32::nt::Value& value : *values) {
            if (!IsKept(value, keep)) continue;
            std::optional<unsigned> number = NumberOf(value.name, names);
            if (number)
                numbered[*number] = &value;
            else
                staying.push_back(value.name);
        }
        unsigned target = names.first;
        bool moving = true;
        for (const auto& [number, value] : numbered) {
            std::wstring const name = names.prefix + win32::Decimal(target++);
            // The targets only ever go down, onto names that go anyway or that an earlier kept
            // value has left.
            if (moving && number != target - 1) {
                if (win32::nt::SetValue(key, name, value->type, value->data)) {
                    staying.push_back(name);
                    if (win32::nt::DeleteValue(key, value->name) != Removal::Refused) continue;
                    outcome.refused.push_back(ShownName(list.path, value->name));
                } else {
                    outcome.refused.push_back(ShownName(list.path, value->name));
                }
                // What is not yet moved stays where it is: a later move could overwrite it.
                moving = false;
            }
            staying.push_back(value->name);
        }
        for (const win32::nt::Value& value : *values) {
            if (std::any_of(staying.begin(), staying.end(), [&](const std::wstring& kept) {
                    return win32::SameNameIgnoringCase(kept, value.name);
                }))
                continue;
            switch (win32::nt::DeleteValue(key, value.name)) {
                case Removal::Removed:
                    ++outcome.removed;
                    break;
                case Removal::Refused:
                    outcome.refused.push_back(ShownName(list.path, value.name));
                    break;
                case Removal::Absent:
                    break;
            }
        }
        // A kept value written over one that was to go removed that one.
        for (const std::wstring& name : staying)
            if (std::any_of(values->begin(), values->end(), [&](const win32::nt::Value& v) {
                    return win32::SameNameIgnoringCase(v.name, name) && !IsKept(v, keep);
                }))
                ++outcome.removed;
    }
    // Listed again: whatever should have gone and is there is named, once.
    for (const std::wstring& name : win32::nt::ValueNames(key)) {
        if (std::any_of(staying.begin(), staying.end(), [&](const std::wstring& kept) {
                return win32::SameNameIgnoringCase(kept, name);
            }))
            continue;
        std::wstring shown = ShownName(list.path, name);
        if (std::find(outcome.refused.begin(), outcome.refused.end(), shown) ==
            outcome.refused.end())
            outcome.refused.push_back(std::move(shown));
    }
}

// Hands every applet list's key, with how it names its values, to `each`.
template <typename Each>
void ForEachApplet(const RegistryLists& lists, REGSAM access, Each each,
                   std::vector<std::wstring>& refused) {
    lists.ForEach(
        kApplets, access,
        [&](const ListKey& list, HKEY key) {
            each(list, kAppletNames[static_cast<size_t>(&list - kApplets)], key);
        },
        refused);
}

}  // namespace

AppletLists::AppletLists(HKEY root) : RegistryListUnit(root, L"Software\\Microsoft", kApplets) {}

std::vector<std::wstring> AppletLists::Pending(const Pass& pass) {
    const KeepList& keep = pass.Keep();
    std::vector<std::wstring> pending;
    ForEachApplet(
        Lists(), 0,
        [&](const ListKey& list, const AppletNames&, HKEY key) {
            std::optional<std::vector<win32::nt::Value>> values = win32::nt::Values(key);
            if (!values) {
                for (const std::wstring& name : win32::nt::ValueNames(key))
                    pending.push_back(ShownName(list.path, name));
                return;
            }
            for (const win32::nt::Value& value : *values)
                if (!IsKept(value, keep)) pending.push_back(ShownName(list.path, value.name));
        },
        pending);
    return pending;
}

RegistryOutcome AppletLists::EmptyLists(const Pass& pass) {
    const KeepList& keep = pass.Keep();
    RegistryOutcome outcome;
    ForEachApplet(
        Lists(), KEY_SET_VALUE,
        [&](const ListKey& list, const AppletNames& names, HKEY key) {
            PruneApplet(key, list, names, keep, outcome);
        },
        outcome.refused);
    return outcome;
}

}  // namespace core
