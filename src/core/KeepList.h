// The keep-list: the documents and folders the user chose to keep, which no list ever loses. Stored
// in the Keep subkey of the settings key, one text value per path, under free value names.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/KeyStamp.h"
#include "win32/Handles.h"
#include "win32/Native.h"

namespace core {

// Under the settings key.
inline constexpr wchar_t kKeepSubkey[] = L"Keep";
// Values past this many are not read, and the window adds no more.
inline constexpr size_t kMostKept = 1000;

// A path as it is compared: made full by text alone (GetFullPathNameW: "." and "..", trailing dots
// and blanks, '/' as '\'), "\\?\" taken off and "\\?\UNC\server\share" made "\\server\share", no
// separator at its end but a drive's root's. None for an empty, relative or invalid path.
std::optional<std::wstring> ComparablePath(std::wstring_view path);

// A jump-list entry's path: "knownfolder:{GUID}\rest" with the known folder's path in front
// (looked up in the registry only, never verified on the disk), any other text as it is.
std::wstring WithKnownFolder(std::wstring_view path);

// The kept paths as loaded at one moment.
class KeepList {
  public:
    KeepList() = default;
    explicit KeepList(std::vector<std::wstring> paths);

    // Whether `path` is a kept path or lies below a kept folder, compared as Windows compares
    // names (ordinal, ignoring case) on comparable paths. Never touches the disk or the network:
    // a UNC path is text, a mapped drive is not its share, an 8.3 name is not its long name.
    // URLs and "::{GUID}" items never match; "knownfolder:{GUID}\..." is its folder's path.
    bool Keeps(std::wstring_view path) const;
    bool Empty() const { return paths_.empty(); }
    const std::vector<std::wstring>& Paths() const { return paths_; }  // comparable, in order

  private:
    std::vector<std::wstring> paths_;
};

// One kept value as the store holds it.
struct KeptValue {
    std::wstring name;  // the value's name
    std::wstring path;  // comparable, %VARIABLE% parts expanded
};

enum class KeepWrite { Stored, AlreadyKept, Full, Invalid, Failed };

// The store under `root`\<settings key>\Keep. The key is opened as the registry lists are: part by
// part, never through a link.
class KeepStore {
  public:
    // The root stays the caller's and must outlive the store.
    explicit KeepStore(HKEY root = HKEY_CURRENT_USER);

    // The values that are kept paths: REG_SZ or REG_EXPAND_SZ, %VARIABLE% parts expanded, made
    // comparable; any other type, an empty, relative or invalid path ignored. At most kMostKept
    // values are read.
    std::vector<KeptValue> Values() const;
    // The list read afresh when the key changed since it was last read (by its write time and
    // counts), the one already read otherwise: a pass over an unchanged key reads no values.
    const KeepList& Current();
    // The key's write time and counts now: what tells a change. Read through a handle held on
    // the key; while it is missing, it is looked for again only once the settings key's subkeys
    // changed. A quiet tick opens nothing.
    KeyStamp Stamp();

    // Stores `path` under the lowest free number ("1", "2", ...), never over an existing value.
    KeepWrite Add(std::wstring_view path);
    // Deletes the value `name`.
    bool Remove(std::wstring_view name);

  private:
    win32::nt::Opened Open(REGSAM access, win32::ScopedRegKey& key) const;

    HKEY root_;
    std::optional<KeyStamp> read_;  // the key as it was when current_ was read
    bool SettingsKeyChanged();

    win32::ScopedRegKey held_;
    win32::ScopedRegKey settings_;  // held while Keep is missing
    std::optional<KeyStamp> settingsSeen_;
    KeepList current_;
};

}  // namespace core
