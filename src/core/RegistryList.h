// The recent lists kept in the registry, reached safely. Every key is opened from the root one
// path component at a time, each by its own counted name and never through a registry link; values
// and subkeys are listed and deleted by their counted names, so that a name holding a NUL is
// neither skipped nor mistaken for a shorter one; a subtree is deleted without recursion. The
// units that clear registry lists touch the registry through here only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ListCleaner.h"
#include "win32/Handles.h"

namespace registry {

enum class Opened { Yes, Absent, Refused };
enum class Removal { Removed, Absent, Refused };

// The deepest subtree deleted, counted from its top key: the limit Windows itself keeps. A deeper
// one is refused whole.
size_t const kMaxDepth = 512;

// Opens the subkey `name` of `parent` as itself; a registry link is refused. KEY_QUERY_VALUE is
// always added: it is how a link is told.
Opened OpenOwnKey(HKEY parent, std::wstring_view name, REGSAM access, win32::ScopedRegKey& key);
// The same for a path of components separated by '\' (no key name holds one), each opened as
// itself; HKEY_CURRENT_USER may be the root.
Opened OpenOwnPath(HKEY root, std::wstring_view path, REGSAM access, win32::ScopedRegKey& key);

// Names as the registry counts them: they may hold a NUL.
std::vector<std::wstring> ValueNames(HKEY key);
std::vector<std::wstring> SubkeyNames(HKEY key);

struct Value {
    std::wstring name;
    DWORD type;
    std::vector<BYTE> data;
};
// Every value with its data, or the first `most`; none when the key could not be listed to its
// end or to the `most`th value.
std::optional<std::vector<Value>> Values(HKEY key, size_t most = SIZE_MAX);

bool SetValue(HKEY key, std::wstring_view name, DWORD type, const std::vector<BYTE>& data);
Removal DeleteValue(HKEY key, std::wstring_view name);
// The subkey `name` of `parent` and everything below it, each key opened as itself and deleted
// through its own handle. A link below, a key that refuses, or a depth past kMaxDepth keeps the
// key (Refused); past kMaxDepth nothing below is deleted either.
Removal DeleteTree(HKEY parent, std::wstring_view name);

// A name as the outcome shows it: a NUL, which would end the message box's text, becomes "<NUL>",
// which every font can draw (U+2400 SYMBOL FOR NULL is a blank box in many).
std::wstring Shown(std::wstring_view name);
// "path\name", shown so.
std::wstring Shown(std::wstring_view path, std::wstring_view name);

// A key's last-write time and counts; the counts catch an addition within the clock's resolution
// of the last stamp. A key that cannot be read is stamped empty.
struct Stamp {
    std::wstring key;
    FILETIME written;
    DWORD values;
    DWORD subkeys;
    bool operator==(const Stamp& o) const;
};
Stamp StampOf(std::wstring name, HKEY key);

// A list: a key below the base, by its path from there, and whether its subkeys are history too
// or only its values. The path is also the list's name in outcomes.
struct ListKey {
    std::wstring_view path;
    bool subkeysGo;
};

// The lists of one unit, below one base key of the root.
class Lists {
  public:
    // The root handle stays the caller's and must outlive this object.
    Lists(HKEY root, std::wstring base) : root_(root), base_(std::move(base)) {}

    using Each = std::function<void(const ListKey&, HKEY)>;

    // Opens `path` below the base as itself; a refusal on the way names `path` in `refused`.
    Opened Open(std::wstring_view path, REGSAM access, win32::ScopedRegKey& key,
                std::vector<std::wstring>& refused) const;
    // Hands every list's key, opened as itself with `access`, to `each`; a list that does not
    // open (a link on its way, a refusal) is named in `refused`; an absent one is passed over.
    void ForEach(std::span<const ListKey> lists, REGSAM access, const Each& each,
                 std::vector<std::wstring>& refused) const;

    // What emptying the lists would remove ("List\value", "List\subkey\"), and the lists that
    // refuse to open.
    std::vector<std::wstring> Pending(std::span<const ListKey> lists) const;
    // Empties the lists value by value and subkey by subkey, the keys kept.
    CleanOutcome Empty(std::span<const ListKey> lists) const;
    // Each list's stamp, and its subkeys' where they go too.
    std::vector<Stamp> Stamps(std::span<const ListKey> lists) const;

  private:
    HKEY root_;
    std::wstring base_;
};

// A list unit over registry keys: a pass is the new reference for whether they changed, compared
// by their stamps.
class Cleaner : public ListCleaner {
  public:
    CleanOutcome Clean() final;
    bool ChangedSinceLastPass() final;

  protected:
    virtual CleanOutcome Pass() = 0;
    virtual std::vector<Stamp> Stamps() const = 0;

  private:
    LastPass<Stamp> last_;
};

}  // namespace registry
