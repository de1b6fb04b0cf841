#include "cleaning/ExplorerHistory.h"

#include <utility>

#include "win32/Handles.h"

namespace {

wchar_t const kExplorer[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";

struct HistoryList {
    const wchar_t* key;  // below the Explorer key
    bool subkeys;        // whether its subkeys are history too, or only its values
};

// The typed paths and the searches keep only values; a subkey there is not ours to remove.
HistoryList const kLists[] = {
    {L"RecentDocs", true},
    {L"ComDlg32\\OpenSavePidlMRU", true},
    {L"ComDlg32\\LastVisitedPidlMRU", true},
    {L"ComDlg32\\OpenSaveMRU", true},
    {L"ComDlg32\\LastVisitedMRU", true},
    {L"TypedPaths", false},
    {L"WordWheelQuery", false},
};

enum class Opened { Yes, Absent, Refused };

// Opens the key itself, never where a registry link would lead: a link is refused, so that
// emptying a list can never empty another key.
Opened OpenOwnKey(HKEY parent, const std::wstring& name, REGSAM access, win32::ScopedRegKey& key) {
    LSTATUS rc = RegOpenKeyExW(parent, name.c_str(), REG_OPTION_OPEN_LINK, access | KEY_QUERY_VALUE,
                               key.receive());
    if (rc == ERROR_FILE_NOT_FOUND) return Opened::Absent;
    if (rc != ERROR_SUCCESS) return Opened::Refused;
    DWORD type = REG_NONE;
    if (RegQueryValueExW(key.get(), L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr) ==
            ERROR_SUCCESS &&
        type == REG_LINK) {
        key.reset();
        return Opened::Refused;
    }
    return Opened::Yes;
}

// All names first, then the deletions: deleting while enumerating skips entries.
std::vector<std::wstring> ValueNames(HKEY key) {
    std::vector<std::wstring> names;
    DWORD longest = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &longest, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return names;
    std::wstring buffer(longest + 1, L'\0');
    for (DWORD i = 0;;) {
        DWORD size = static_cast<DWORD>(buffer.size());
        LSTATUS rc =
            RegEnumValueW(key, i, buffer.data(), &size, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA) {  // a value added since the size was asked
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != ERROR_SUCCESS) break;
        names.emplace_back(buffer.data(), size);
        ++i;
    }
    return names;
}

std::vector<std::wstring> SubkeyNames(HKEY key) {
    std::vector<std::wstring> names;
    wchar_t buffer[256];  // the longest key name the registry allows, and its terminator
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof buffer / sizeof buffer[0];
        if (RegEnumKeyExW(key, i, buffer, &size, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.emplace_back(buffer, size);
    }
    return names;
}

// Deletes the subkey `name` of `parent` with everything below it, each key opened as itself
// and deleted through that handle. A link, or a key that refuses, keeps itself and the keys
// above it. ERROR_FILE_NOT_FOUND: it was gone already.
LSTATUS DeleteTree(HKEY parent, const std::wstring& name) {
    win32::ScopedRegKey key;
    switch (OpenOwnKey(parent, name, KEY_ENUMERATE_SUB_KEYS | DELETE, key)) {
        case Opened::Absent:
            return ERROR_FILE_NOT_FOUND;
        case Opened::Refused:
            return ERROR_ACCESS_DENIED;
        case Opened::Yes:
            break;
    }
    LSTATUS result = ERROR_SUCCESS;
    for (const std::wstring& child : SubkeyNames(key.get())) {
        LSTATUS rc = DeleteTree(key.get(), child);
        if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) result = rc;
    }
    if (result != ERROR_SUCCESS) return result;
    return RegDeleteKeyW(key.get(), L"");
}

}  // namespace

// A key that cannot be read is stamped empty: it stays so until it can be.
ExplorerHistory::Stamp ExplorerHistory::StampOf(const std::wstring& name, HKEY key) {
    Stamp stamp{name, {}, 0, 0};
    if (key)
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &stamp.subkeys, nullptr, nullptr,
                         &stamp.values, nullptr, nullptr, nullptr, &stamp.written);
    return stamp;
}

bool ExplorerHistory::Stamp::operator==(const Stamp& o) const {
    return key == o.key && written.dwLowDateTime == o.written.dwLowDateTime &&
           written.dwHighDateTime == o.written.dwHighDateTime && values == o.values &&
           subkeys == o.subkeys;
}

std::vector<std::wstring> ExplorerHistory::Pending() {
    std::vector<std::wstring> pending;
    for (const HistoryList& list : kLists) {
        std::wstring name = list.key;
        win32::ScopedRegKey key;
        Opened opened = OpenOwnKey(root_, kExplorer + name, KEY_ENUMERATE_SUB_KEYS, key);
        if (opened == Opened::Absent) continue;
        if (opened == Opened::Refused) {
            pending.push_back(name);
            continue;
        }
        for (const std::wstring& value : ValueNames(key.get()))
            pending.push_back(name + L"\\" + value);
        if (!list.subkeys) continue;
        for (const std::wstring& subkey : SubkeyNames(key.get()))
            pending.push_back(name + L"\\" + subkey + L"\\");
    }
    return pending;
}

// Value by value and subkey by subkey, so that one that refuses does not keep the rest. A key
// found empty is not written to at all.
CleanOutcome ExplorerHistory::Clean() {
    CleanOutcome outcome;
    for (const HistoryList& list : kLists) {
        std::wstring name = list.key;
        win32::ScopedRegKey key;
        switch (OpenOwnKey(root_, kExplorer + name, KEY_SET_VALUE | KEY_ENUMERATE_SUB_KEYS, key)) {
            case Opened::Absent:
                continue;
            case Opened::Refused:
                outcome.refused.push_back(name);
                continue;
            case Opened::Yes:
                break;
        }
        for (const std::wstring& value : ValueNames(key.get())) {
            LSTATUS rc = RegDeleteValueW(key.get(), value.c_str());
            if (rc == ERROR_SUCCESS)
                ++outcome.removed;
            else if (rc != ERROR_FILE_NOT_FOUND)
                outcome.refused.push_back(name + L"\\" + value);
        }
        if (!list.subkeys) continue;
        for (const std::wstring& subkey : SubkeyNames(key.get())) {
            LSTATUS rc = DeleteTree(key.get(), subkey);
            if (rc == ERROR_SUCCESS)
                ++outcome.removed;
            else if (rc != ERROR_FILE_NOT_FOUND)
                outcome.refused.push_back(name + L"\\" + subkey + L"\\");
        }
    }
    last_.Saw(Stamps());
    return outcome;
}

// The subkeys are stamped too: a value added to RecentDocs\.txt changes that key's time only.
std::vector<ExplorerHistory::Stamp> ExplorerHistory::Stamps() const {
    std::vector<Stamp> stamps;
    for (const HistoryList& list : kLists) {
        std::wstring name = list.key;
        win32::ScopedRegKey key;
        Opened opened = OpenOwnKey(root_, kExplorer + name, KEY_ENUMERATE_SUB_KEYS, key);
        if (opened == Opened::Absent) continue;
        stamps.push_back(StampOf(name, opened == Opened::Yes ? key.get() : nullptr));
        if (opened != Opened::Yes || !list.subkeys) continue;
        for (const std::wstring& subkey : SubkeyNames(key.get())) {
            win32::ScopedRegKey sub;
            OpenOwnKey(key.get(), subkey, 0, sub);
            stamps.push_back(StampOf(name + L"\\" + subkey + L"\\", sub.get()));
        }
    }
    return stamps;
}

bool ExplorerHistory::ChangedSinceLastPass() {
    return last_.Changed(Stamps());
}
