#include "core/KeepList.h"

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>

#include "core/Settings.h"
#include "win32/Paths.h"
#include "win32/Registry.h"
#include "win32/Text.h"

namespace core {

namespace {

wchar_t const kLongPrefix[] = L"\\\\?\\";
wchar_t const kLongUncPrefix[] = L"\\\\?\\UNC\\";
wchar_t const kKnownFolder[] = L"knownfolder:";
size_t const kGuidChars = 38;  // "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// Characters no Win32 name holds; ':' only as a drive's.
bool HasInvalidCharacter(std::wstring_view path, size_t from) {
    for (size_t i = from; i < path.size(); ++i) {
        wchar_t const c = path[i];
        if (c < 32 || c == L'<' || c == L'>' || c == L'"' || c == L'|' || c == L'?' || c == L'*' ||
            c == L':')
            return true;
    }
    return false;
}

// "C:\..." (a drive and its root) or "\\server\share...", both parts named.
bool IsAbsolute(std::wstring_view path) {
    if (path.size() >= 3 && IsLetter(path[0]) && path[1] == L':' && IsSeparator(path[2]))
        return !HasInvalidCharacter(path, 2);
    if (path.size() < 5 || !IsSeparator(path[0]) || !IsSeparator(path[1])) return false;
    size_t const serverEnd = path.find_first_of(L"\\/", 2);
    if (serverEnd == std::wstring_view::npos || serverEnd == 2) return false;
    size_t const shareEnd = path.find_first_of(L"\\/", serverEnd + 1);
    size_t const shareLength =
        (shareEnd == std::wstring_view::npos ? path.size() : shareEnd) - serverEnd - 1;
    if (shareLength == 0) return false;
    std::wstring_view const server = path.substr(2, serverEnd - 2);
    if (server == L"." || server == L"?") return false;  // a device path, not a share
    return !HasInvalidCharacter(path, 2);
}

bool IsDriveRoot(std::wstring_view path) { return path.size() == 3 && path[1] == L':'; }

std::wstring Expanded(const std::wstring& text) {
    DWORD const needed = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (needed == 0) return {};
    std::wstring out(needed, L'\0');
    DWORD const written = ExpandEnvironmentStringsW(text.c_str(), out.data(), needed);
    if (written == 0 || written > needed) return {};
    out.resize(written - 1);
    return out;
}

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", read here: COM's parser would load ole32 at the start.
std::optional<GUID> GuidOf(std::wstring_view text) {
    if (text.size() != kGuidChars || text.front() != L'{' || text.back() != L'}') return {};
    unsigned char bytes[16] = {};
    size_t count = 0;
    for (size_t i = 1; i + 1 < text.size();) {
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (text[i++] != L'-') return {};
            continue;
        }
        std::optional<unsigned> high = win32::HexDigit(text[i]), low = win32::HexDigit(text[i + 1]);
        if (!high || !low || count == 16) return {};
        bytes[count++] = static_cast<unsigned char>(*high << 4 | *low);
        i += 2;
    }
    if (count != 16) return {};
    GUID guid{};
    guid.Data1 = static_cast<unsigned long>(bytes[0]) << 24 |
                 static_cast<unsigned long>(bytes[1]) << 16 |
                 static_cast<unsigned long>(bytes[2]) << 8 | bytes[3];
    guid.Data2 = static_cast<unsigned short>(bytes[4] << 8 | bytes[5]);
    guid.Data3 = static_cast<unsigned short>(bytes[6] << 8 | bytes[7]);
    std::memcpy(guid.Data4, bytes + 8, 8);
    return guid;
}

// The entries of one key, in the order the registry lists them, at most kMostKept: values that
// are no entries are passed over and count for nothing.
std::vector<KeptValue> EntriesIn(HKEY key, KeepSource source) {
    std::vector<KeptValue> kept;
    std::optional<std::vector<win32::nt::Value>> values = win32::nt::Values(key);
    if (!values) return kept;
    for (const win32::nt::Value& value : *values) {
        if (kept.size() == kMostKept) break;
        if (std::optional<std::wstring> path = EntryOf(value))
            kept.push_back({value.name, std::move(*path), source});
    }
    return kept;
}

// A policy's Keep, through the 64-bit view where the policy editors write (the key is shared
// between the views; the flag is ignored on 32-bit Windows).
win32::ScopedRegKey OpenPolicyKeep(HKEY root) {
    return win32::OpenKey(root, (std::wstring(kPolicyKey) + L"\\" + kKeepSubkey).c_str(),
                          KEY_QUERY_VALUE | KEY_WOW64_64KEY);
}

// Ordinal, ignoring case: the order of SameName, for sets of paths.
struct NameOrder {
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                    static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
    }
};

std::vector<BYTE> TextData(const std::wstring& text) {
    std::vector<BYTE> data((text.size() + 1) * sizeof(wchar_t));
    std::memcpy(data.data(), text.c_str(), data.size());
    return data;
}

}  // namespace

std::optional<std::wstring> EntryOf(const win32::nt::Value& value) {
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) return std::nullopt;
    return ComparablePath(Expanded(TextOf(value)));
}

bool IsVolumeRoot(std::wstring_view comparable) {
    if (IsDriveRoot(comparable)) return true;
    if (comparable.size() < 2 || comparable[0] != L'\\' || comparable[1] != L'\\') return false;
    size_t const server = comparable.find(L'\\', 2);
    return server != std::wstring_view::npos &&
           comparable.find(L'\\', server + 1) == std::wstring_view::npos;
}

std::optional<std::wstring> ComparablePath(std::wstring_view path) {
    std::wstring text(path);
    if (win32::StartsWithIgnoringCase(text, kLongUncPrefix))
        text = L"\\\\" + text.substr(std::size(kLongUncPrefix) - 1);
    else if (win32::StartsWithIgnoringCase(text, kLongPrefix))
        text = text.substr(std::size(kLongPrefix) - 1);
    if (!IsAbsolute(text)) return std::nullopt;
    DWORD const needed = GetFullPathNameW(text.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return std::nullopt;
    std::wstring full(needed, L'\0');
    DWORD const written = GetFullPathNameW(text.c_str(), needed, full.data(), nullptr);
    if (written == 0 || written >= needed) return std::nullopt;
    full.resize(written);
    while (full.size() > 3 && full.back() == L'\\') full.pop_back();
    // ".." above a share's root leaves the share: no longer the same kind of path.
    if (!IsAbsolute(full) && !IsDriveRoot(full)) return std::nullopt;
    return full;
}

std::wstring WithKnownFolder(std::wstring_view path) {
    if (!win32::StartsWithIgnoringCase(path, kKnownFolder)) return std::wstring(path);
    std::wstring_view const rest = path.substr(std::size(kKnownFolder) - 1);
    if (rest.size() < kGuidChars) return {};
    std::optional<KNOWNFOLDERID> id = GuidOf(rest.substr(0, kGuidChars));
    if (!id) return {};
    std::wstring const out = win32::KnownFolder(*id);
    if (out.empty()) return {};
    return out + std::wstring(rest.substr(kGuidChars));
}

bool KeepList::Order::operator()(std::wstring_view a, std::wstring_view b) const {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
}

KeepList::KeepList(std::vector<std::wstring> paths)
    : paths_(std::move(paths)), lookup_(paths_.begin(), paths_.end()) {}

// The path itself and each folder above it, looked up: a cost by the path's depth, not by the
// length of the list, for a pass or a chooser of thousands against a list of a thousand. A kept
// path is at or above `path` exactly when it is one of these ("C:\" with its separator).
bool KeepList::Keeps(std::wstring_view path) const {
    if (paths_.empty()) return false;
    std::optional<std::wstring> full = ComparablePath(WithKnownFolder(path));
    if (!full) return false;
    std::wstring_view const whole(*full);
    if (lookup_.count(whole)) return true;
    for (size_t at = whole.find(L'\\'); at != std::wstring_view::npos;
         at = whole.find(L'\\', at + 1))
        if (lookup_.count(whole.substr(0, at)) || lookup_.count(whole.substr(0, at + 1)))
            return true;
    return false;
}

KeepStore::KeepStore(HKEY root, Policies policies) : root_(root), policies_(policies) {}

win32::nt::Opened KeepStore::Open(REGSAM access, win32::ScopedRegKey& key) const {
    return win32::nt::OpenOwnPath(root_, std::wstring(kSettingsKey) + L"\\" + kKeepSubkey, access,
                                  key);
}

std::vector<KeptValue> KeepStore::UserValues() const {
    win32::ScopedRegKey key;
    if (Open(KEY_QUERY_VALUE, key) != win32::nt::Opened::Yes) return {};
    return EntriesIn(key.get(), KeepSource::User);
}

std::vector<KeptValue> KeepStore::Values() const {
    std::vector<KeptValue> kept;
    HKEY const roots[2] = {policies_.MachineRoot(), policies_.UserRoot()};
    KeepSource const sources[2] = {KeepSource::MachinePolicy, KeepSource::UserPolicy};
    for (size_t i = 0; i < 2; ++i) {
        win32::ScopedRegKey key = OpenPolicyKeep(roots[i]);
        if (!key) continue;
        std::vector<KeptValue> entries = EntriesIn(key.get(), sources[i]);
        std::move(entries.begin(), entries.end(), std::back_inserter(kept));
    }
    std::vector<KeptValue> own = UserValues();
    std::move(own.begin(), own.end(), std::back_inserter(kept));
    return kept;
}

bool KeepStore::Locked() const { return policies_.Switch(kPolicyKeepLocked).value_or(false); }

// Making or deleting Keep changes the settings key's subkey count and write time.
bool KeepStore::SettingsKeyChanged() {
    if (!settings_ && win32::nt::OpenOwnPath(root_, kSettingsKey, KEY_QUERY_VALUE, settings_) !=
                          win32::nt::Opened::Yes)
        return true;
    KeyStamp now{kSettingsKey, {}, 0, 0};
    if (RegQueryInfoKeyW(settings_.get(), nullptr, nullptr, nullptr, &now.subkeys, nullptr, nullptr,
                         &now.values, nullptr, nullptr, nullptr, &now.written) != ERROR_SUCCESS) {
        settings_.reset();
        settingsSeen_.reset();
        return true;
    }
    bool const changed = !settingsSeen_ || !(*settingsSeen_ == now);
    settingsSeen_ = std::move(now);
    return changed;
}

// The policy's keys are held while they are there; while missing, each stamp looks for them again
// (two failed opens: the tick stamps the keep-list only while there is something to clean).
std::wstring KeepStore::PolicyStamps() {
    HKEY const roots[2] = {policies_.MachineRoot(), policies_.UserRoot()};
    std::wstring text;
    for (size_t i = 0; i < 2; ++i) {
        KeyStamp stamp{{}, {}, 0, 0};
        bool read = false;
        for (int attempt = 0; attempt < 2 && !read; ++attempt) {
            if (!policyHeld_[i]) policyHeld_[i] = OpenPolicyKeep(roots[i]);
            if (!policyHeld_[i]) break;
            read = RegQueryInfoKeyW(policyHeld_[i].get(), nullptr, nullptr, nullptr, &stamp.subkeys,
                                    nullptr, nullptr, &stamp.values, nullptr, nullptr, nullptr,
                                    &stamp.written) == ERROR_SUCCESS;
            if (!read) policyHeld_[i].reset();  // deleted, perhaps made again
        }
        text += read ? L"|" + win32::Decimal(stamp.written.dwHighDateTime) + L"." +
                           win32::Decimal(stamp.written.dwLowDateTime) + L"." +
                           win32::Decimal(stamp.values) + L"." + win32::Decimal(stamp.subkeys)
                     : L"|-";
    }
    return text;
}

// One stamp for the three keys, in the form the tick compares: the user's key's time and counts,
// and the policy keys' own written into its name.
KeyStamp KeepStore::Stamp() {
    KeyStamp stamp = UserStamp();
    stamp.key += PolicyStamps();
    return stamp;
}

KeyStamp KeepStore::UserStamp() {
    KeyStamp stamp{kKeepSubkey, {}, 0, 0};
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!held_ &&
            (!SettingsKeyChanged() || Open(KEY_QUERY_VALUE, held_) != win32::nt::Opened::Yes))
            return stamp;
        if (RegQueryInfoKeyW(held_.get(), nullptr, nullptr, nullptr, &stamp.subkeys, nullptr,
                             nullptr, &stamp.values, nullptr, nullptr, nullptr,
                             &stamp.written) == ERROR_SUCCESS)
            return stamp;
        held_.reset();  // deleted, perhaps made again: opened anew
        stamp = {kKeepSubkey, {}, 0, 0};
    }
    return stamp;
}

const KeepList& KeepStore::Current() {
    KeyStamp now = Stamp();
    if (read_ && *read_ == now) return current_;
    std::vector<std::wstring> paths;
    for (KeptValue& value : Values()) paths.push_back(std::move(value.path));
    current_ = KeepList(std::move(paths));
    read_ = std::move(now);
    return current_;
}

KeepWrite KeepStore::Add(std::wstring_view path) {
    std::wstring const one(path);
    return Add(std::span<const std::wstring>(&one, 1)).front();
}

// The list is read once; each path is checked against the entries and against the batch's own,
// through a set: a drop of thousands costs a sort, not a comparison of every pair.
std::vector<KeepWrite> KeepStore::Add(std::span<const std::wstring> paths) {
    std::vector<KeepWrite> out(paths.size(), KeepWrite::Invalid);
    if (paths.empty()) return out;
    if (Locked()) return std::vector<KeepWrite>(paths.size(), KeepWrite::Locked);
    std::set<std::wstring, NameOrder> kept;
    size_t own = 0;
    for (KeptValue& value : Values()) {
        own += !value.FromPolicy();
        kept.insert(std::move(value.path));
    }
    // The settings key and Keep below it, made when missing; then opened as themselves.
    win32::ScopedRegKey const made = win32::CreateKey(
        root_, (std::wstring(kSettingsKey) + L"\\" + kKeepSubkey).c_str(), KEY_QUERY_VALUE);
    win32::ScopedRegKey key;
    bool const open = made && Open(KEY_QUERY_VALUE | KEY_SET_VALUE, key) == win32::nt::Opened::Yes;
    std::set<std::wstring> taken;
    if (open)
        for (std::wstring& name : win32::nt::ValueNames(key.get())) taken.insert(std::move(name));
    unsigned number = 1;
    for (size_t i = 0; i < paths.size(); ++i) {
        std::optional<std::wstring> full = ComparablePath(paths[i]);
        if (!full) continue;  // Invalid
        // What is written is read back by the one rule before it goes in: a text the reader would
        // expand into another path is no entry to promise.
        std::vector<BYTE> const data = TextData(*full);
        std::optional<std::wstring> readBack = EntryOf({L"", REG_SZ, data});
        if (!readBack || *readBack != *full) {
            out[i] = KeepWrite::Unreadable;
            continue;
        }
        if (kept.count(*full)) {
            out[i] = KeepWrite::AlreadyKept;
            continue;
        }
        if (own >= kMostKept) {
            out[i] = KeepWrite::Full;
            continue;
        }
        if (!open) {
            out[i] = KeepWrite::Failed;
            continue;
        }
        while (taken.count(win32::Decimal(number))) ++number;
        std::wstring name = win32::Decimal(number);
        if (!win32::nt::SetValue(key.get(), name, REG_SZ, data)) {
            out[i] = KeepWrite::Failed;
            continue;
        }
        out[i] = KeepWrite::Stored;
        taken.insert(std::move(name));
        kept.insert(std::move(*full));
        ++own;
    }
    return out;
}

bool KeepStore::Remove(std::wstring_view name) {
    if (Locked()) return false;
    win32::ScopedRegKey key;
    if (Open(KEY_SET_VALUE, key) != win32::nt::Opened::Yes) return false;
    return win32::nt::DeleteValue(key.get(), name) != win32::nt::Removal::Refused;
}

}  // namespace core
