#include "core/lists/NumberedValues.h"

#include <map>
#include <optional>
#include <set>

#include "core/RegistryList.h"
#include "win32/Native.h"
#include "win32/Text.h"

namespace core {

using win32::nt::Removal;

namespace {

// The number of "prefix" + digits without leading zeros, from the list's first on.
std::optional<unsigned> NumberOf(std::wstring_view name, const Numbering& numbering) {
    if (name.size() <= numbering.prefix.size() ||
        !win32::StartsWithIgnoringCase(name, numbering.prefix))
        return std::nullopt;
    std::optional<unsigned> number = win32::DecimalOf(name.substr(numbering.prefix.size()));
    if (!number || *number < numbering.first) return std::nullopt;
    return number;
}

// The text of an entry; nothing for a value of another type.
std::optional<std::wstring> EntryText(const win32::nt::Value& value) {
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) return std::nullopt;
    return win32::nt::TextOf(value);
}

struct Entry {
    const win32::nt::Value* value;
    bool kept;
};

// The numbered entries by number; nothing when the key cannot be read to its end or a numbered
// value is not text.
std::optional<std::map<unsigned, Entry>> Read(const std::vector<win32::nt::Value>* values,
                                              const Numbering& numbering, const KeepList& keep) {
    if (!values) return std::nullopt;
    std::map<unsigned, Entry> entries;
    for (const win32::nt::Value& value : *values) {
        std::optional<unsigned> number = NumberOf(value.name, numbering);
        if (!number) continue;
        std::optional<std::wstring> text = EntryText(value);
        if (!text) return std::nullopt;
        entries[*number] = Entry{&value, !keep.Empty() && keep.Keeps(*text)};
    }
    // The lists never hold an entry twice: a second copy of a kept one is what a pass cut short
    // left behind, and goes.
    std::vector<const win32::nt::Value*> kept;
    for (auto& [number, entry] : entries) {
        if (!entry.kept) continue;
        for (const win32::nt::Value* earlier : kept)
            if (earlier->type == entry.value->type && earlier->data == entry.value->data)
                entry.kept = false;
        if (entry.kept) kept.push_back(entry.value);
    }
    return entries;
}

std::wstring NameOf(const Numbering& numbering, unsigned number) {
    return std::wstring(numbering.prefix) + win32::Decimal(number);
}

}  // namespace

void PendingNumbered(HKEY key, std::wstring_view path, const Numbering& numbering,
                     const KeepList& keep, std::vector<std::wstring>& pending) {
    std::optional<std::vector<win32::nt::Value>> values = win32::nt::Values(key);
    std::optional<std::map<unsigned, Entry>> entries =
        Read(values ? &*values : nullptr, numbering, keep);
    if (!entries) return;
    for (const auto& [number, entry] : *entries)
        if (!entry.kept) pending.push_back(ShownName(path, entry.value->name));
}

void PruneNumbered(HKEY key, std::wstring_view path, const Numbering& numbering,
                   const KeepList& keep, RegistryOutcome& outcome) {
    std::optional<std::vector<win32::nt::Value>> values = win32::nt::Values(key);
    std::optional<std::map<unsigned, Entry>> entries =
        Read(values ? &*values : nullptr, numbering, keep);
    if (!entries) {
        outcome.refused.push_back(ShownName(path));
        return;
    }
    // The names that hold a kept entry once the moves are done.
    std::set<unsigned> staying;
    unsigned target = numbering.first;
    bool moving = true;
    for (const auto& [number, entry] : *entries) {
        if (!entry.kept) continue;
        // The targets only go down, onto a name that goes or one a kept entry has left.
        if (moving && number != target) {
            if (win32::nt::SetValue(key, NameOf(numbering, target), entry.value->type,
                                    entry.value->data)) {
                staying.insert(target++);
                continue;
            }
            // What is not yet moved stays where it is: a later move could overwrite it.
            outcome.refused.push_back(ShownName(path, entry.value->name));
            moving = false;
        }
        staying.insert(number);
        ++target;
    }
    for (auto it = entries->rbegin(); it != entries->rend(); ++it) {
        auto const& [number, entry] = *it;
        if (staying.count(number)) {
            if (!entry.kept) ++outcome.removed;  // written over by a kept one
            continue;
        }
        switch (win32::nt::DeleteValue(key, entry.value->name)) {
            case Removal::Removed:
                if (!entry.kept) ++outcome.removed;
                break;
            case Removal::Refused:
                outcome.refused.push_back(ShownName(path, entry.value->name));
                break;
            case Removal::Absent:
                break;
        }
    }
}

}  // namespace core
