// The keep-list: the documents and folders the user chose to keep, which no list ever loses. Stored
// in the Keep subkey of the settings key, one text value per path, under free value names; an
// administrator's paths stand in the Keep subkey of the policy keys, read the same way.
#pragma once

#include <windows.h>

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/KeyStamp.h"
#include "core/Policy.h"
#include "win32/Handles.h"
#include "win32/Native.h"

namespace core {

// Under the settings key.
inline constexpr wchar_t kKeepSubkey[] = L"Keep";
// Entries past this many in one key (the user's own, or one policy's) are not read, and the window
// adds no more. Values that are no entries do not count.
inline constexpr size_t kMostKept = 1000;

// A path as it is compared: made full by text alone (GetFullPathNameW: "." and "..", trailing dots
// and blanks, '/' as '\'), "\\?\" taken off and "\\?\UNC\server\share" made "\\server\share", no
// separator at its end but a drive's root's. None for an empty, relative or invalid path.
std::optional<std::wstring> ComparablePath(std::wstring_view path);

// The one rule of what a stored value is to the keep-list: a REG_SZ or REG_EXPAND_SZ whose text,
// %VARIABLE% parts expanded, is a comparable path; that path. Any other value is no entry: it is
// neither read, nor counted, nor ever touched.
std::optional<std::wstring> EntryOf(const win32::nt::Value& value);

// Whether a comparable path is a whole drive ("C:\") or a share's root ("\\server\share").
bool IsVolumeRoot(std::wstring_view comparable);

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
    // Ordinal, ignoring case, as names compare; lookups by a view of a path's prefix.
    struct Order {
        using is_transparent = void;
        bool operator()(std::wstring_view a, std::wstring_view b) const;
    };

    std::vector<std::wstring> paths_;
    std::set<std::wstring, Order> lookup_;  // the same paths, for a lookup per ancestor
};

// Who wrote an entry: the machine's policy, the user's policy, or the user.
enum class KeepSource { MachinePolicy, UserPolicy, User };

// One kept value as the store holds it.
struct KeptValue {
    std::wstring name;  // the value's name
    std::wstring path;  // comparable, %VARIABLE% parts expanded
    KeepSource source = KeepSource::User;
    bool FromPolicy() const { return source != KeepSource::User; }
};

enum class KeepWrite {
    Stored,
    AlreadyKept,  // the same path is an entry already
    Full,         // no room left under kMostKept
    Invalid,      // no comparable path
    Unreadable,   // would not read back as the same path (a %VARIABLE% in it): not written
    Locked,       // the policy's KeepLocked: the user's own list is not changed
    Failed,       // the registry refused
};

// The store under `root`\<settings key>\Keep, with the policy's Keep subkeys of both roots beside
// it. The user's key is opened as the registry lists are: part by part, never through a link.
class KeepStore {
  public:
    // The roots stay the caller's and must outlive the store.
    explicit KeepStore(HKEY root = HKEY_CURRENT_USER, Policies policies = Policies());

    // Every entry (EntryOf), the machine's policy's first, then the user's policy's, then the
    // user's own; at most kMostKept from each.
    std::vector<KeptValue> Values() const;
    // Whether the policy locks the user's own list (KeepLocked).
    bool Locked() const;
    // The list read afresh when the key changed since it was last read (by its write time and
    // counts), the one already read otherwise: a pass over an unchanged key reads no values.
    const KeepList& Current();
    // The key's write time and counts now: what tells a change. Read through a handle held on
    // the key; while it is missing, it is looked for again only once the settings key's subkeys
    // changed. A quiet tick opens nothing.
    KeyStamp Stamp();

    // Stores each path in the user's list under the lowest free number ("1", "2", ...), never over
    // an existing value: the list is read once for the whole batch. One outcome per path.
    std::vector<KeepWrite> Add(std::span<const std::wstring> paths);
    KeepWrite Add(std::wstring_view path);
    // Deletes the user's value `name`.
    bool Remove(std::wstring_view name);

  private:
    win32::nt::Opened Open(REGSAM access, win32::ScopedRegKey& key) const;
    std::vector<KeptValue> UserValues() const;
    std::wstring PolicyStamps();
    KeyStamp UserStamp();

    HKEY root_;
    Policies policies_;
    std::optional<KeyStamp> read_;  // the key as it was when current_ was read
    bool SettingsKeyChanged();

    win32::ScopedRegKey held_;
    win32::ScopedRegKey policyHeld_[2];  // the machine's and the user's policy Keep, while there
    win32::ScopedRegKey settings_;       // held while Keep is missing
    std::optional<KeyStamp> settingsSeen_;
    KeepList current_;
};

}  // namespace core
