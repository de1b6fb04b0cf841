#include "core/KeepList.h"

#include <shlobj.h>

#include <algorithm>
#include <cstring>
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

// Whether `path` is `kept` or below it; both comparable.
bool IsAtOrBelow(std::wstring_view path, std::wstring_view kept) {
    if (path.size() < kept.size() ||
        !win32::SameNameIgnoringCase(path.substr(0, kept.size()), kept))
        return false;
    if (path.size() == kept.size()) return true;
    return kept.back() == L'\\' || path[kept.size()] == L'\\';
}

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

}  // namespace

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

KeepList::KeepList(std::vector<std::wstring> paths) : paths_(std::move(paths)) {}

bool KeepList::Keeps(std::wstring_view path) const {
    if (paths_.empty()) return false;
    std::optional<std::wstring> full = ComparablePath(WithKnownFolder(path));
    if (!full) return false;
    return std::any_of(paths_.begin(), paths_.end(),
                       [&](const std::wstring& kept) { return IsAtOrBelow(*full, kept); });
}

KeepStore::KeepStore(HKEY root) : root_(root) {}

win32::nt::Opened KeepStore::Open(REGSAM access, win32::ScopedRegKey& key) const {
    return win32::nt::OpenOwnPath(root_, std::wstring(kSettingsKey) + L"\\" + kKeepSubkey, access,
                                  key);
}

std::vector<KeptValue> KeepStore::Values() const {
    std::vector<KeptValue> kept;
    win32::ScopedRegKey key;
    if (Open(KEY_QUERY_VALUE, key) != win32::nt::Opened::Yes) return kept;
    std::optional<std::vector<win32::nt::Value>> values = win32::nt::Values(key.get(), kMostKept);
    if (!values) return kept;
    for (const win32::nt::Value& value : *values) {
        if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) continue;
        std::optional<std::wstring> path = ComparablePath(Expanded(win32::nt::TextOf(value)));
        if (path) kept.push_back({value.name, std::move(*path)});
    }
    return kept;
}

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

KeyStamp KeepStore::Stamp() {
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
    std::optional<std::wstring> full = ComparablePath(path);
    if (!full) return KeepWrite::Invalid;
    std::vector<KeptValue> const kept = Values();
    if (std::any_of(kept.begin(), kept.end(),
                    [&](const KeptValue& v) { return win32::SameNameIgnoringCase(v.path, *full); }))
        return KeepWrite::AlreadyKept;
    if (kept.size() >= kMostKept) return KeepWrite::Full;
    // The settings key and Keep below it, made when missing; then opened as themselves.
    if (!win32::CreateKey(root_, (std::wstring(kSettingsKey) + L"\\" + kKeepSubkey).c_str(),
                          KEY_QUERY_VALUE))
        return KeepWrite::Failed;
    win32::ScopedRegKey key;
    if (Open(KEY_QUERY_VALUE | KEY_SET_VALUE, key) != win32::nt::Opened::Yes)
        return KeepWrite::Failed;
    std::set<std::wstring> taken;
    for (std::wstring& name : win32::nt::ValueNames(key.get())) taken.insert(std::move(name));
    unsigned number = 1;
    while (taken.count(win32::Decimal(number))) ++number;
    std::wstring const name = win32::Decimal(number);
    std::vector<BYTE> data((full->size() + 1) * sizeof(wchar_t));
    std::memcpy(data.data(), full->c_str(), data.size());
    return win32::nt::SetValue(key.get(), name, REG_SZ, data) ? KeepWrite::Stored
                                                              : KeepWrite::Failed;
}

bool KeepStore::Remove(std::wstring_view name) {
    win32::ScopedRegKey key;
    if (Open(KEY_SET_VALUE, key) != win32::nt::Opened::Yes) return false;
    return win32::nt::DeleteValue(key.get(), name) != win32::nt::Removal::Refused;
}

}  // namespace core
