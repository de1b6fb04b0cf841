// The recent lists kept in the registry: which keys are a list, what emptying one removes, how a
// name is shown, and whether a list changed. The keys are reached through the native registry
// layer (win32/Native.h): each opened as itself, names counted, subtrees deleted without
// recursion. The units that clear registry lists touch the registry through these two only.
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

#include "core/KeyStamp.h"
#include "core/pass/ListUnit.h"
#include "win32/Handles.h"
#include "win32/Native.h"

namespace core {

// A name as the outcome shows it: a NUL, which would end the message box's text, becomes "<NUL>",
// which every font can draw (U+2400 SYMBOL FOR NULL is a blank box in many).
std::wstring ShownName(std::wstring_view name);
// "path\name", shown so.
std::wstring ShownName(std::wstring_view path, std::wstring_view name);

// A list: a key below the base, by its path from there, and whether its subkeys are history too
// or only its values. The path is also the list's name in outcomes.
struct ListKey {
    std::wstring_view path;
    bool subkeysGo;
};

// What emptying registry lists did: how many values and subkeys went, and the names of what
// refused (values, subkeys, and keys that would not open as themselves).
struct RegistryOutcome {
    int removed = 0;
    std::vector<std::wstring> refused;
};

// The lists of one unit, below one base key of the root.
class RegistryLists {
  public:
    // The root handle stays the caller's and must outlive this object.
    RegistryLists(HKEY root, std::wstring base) : root_(root), base_(std::move(base)) {}

    const std::wstring& Base() const { return base_; }

    using Each = std::function<void(const ListKey&, HKEY)>;

    // Opens `path` below the base as itself; a refusal on the way names `path` in `refused`.
    win32::nt::Opened Open(std::wstring_view path, REGSAM access, win32::ScopedRegKey& key,
                           std::vector<std::wstring>& refused) const;
    // Hands every list's key, opened as itself with `access`, to `each`; a list that does not
    // open (a link on its way, a refusal) is named in `refused`; an absent one is passed over.
    void ForEach(std::span<const ListKey> lists, REGSAM access, const Each& each,
                 std::vector<std::wstring>& refused) const;

    // What emptying the lists would remove ("List\value", "List\subkey\"), and the lists that
    // refuse to open.
    std::vector<std::wstring> Pending(std::span<const ListKey> lists) const;
    // Empties the lists value by value and subkey by subkey, the keys kept.
    RegistryOutcome Empty(std::span<const ListKey> lists) const;
    // Each list's stamp, and its subkeys' where they go too.
    std::vector<KeyStamp> Stamps(std::span<const ListKey> lists) const;

  private:
    HKEY root_;
    std::wstring base_;
};

// The stamp of each key a unit's own walk of its lists hands over (`walk(0, each, refused)`), and
// an empty one for each that refused: for units whose lists are found rather than fixed.
using ListWalk =
    std::function<void(REGSAM, const RegistryLists::Each&, std::vector<std::wstring>&)>;
std::vector<KeyStamp> StampsOf(const ListWalk& walk);

// A list unit over registry keys below one base: the fixed lists it is given, and whatever more a
// unit finds there itself. A pass is the new reference for whether they changed, compared by their
// stamps. What refused stays as registry keys.
class RegistryListUnit : public ListUnit {
  public:
    CleanOutcome Clean(const Pass& pass) final;
    std::vector<std::wstring> Pending(const Pass&) override { return lists_.Pending(fixed_); }
    bool ChangedSinceLastPass() final;

  protected:
    // The root handle stays the caller's and must outlive this object; `fixed` is a table of the
    // unit's own.
    RegistryListUnit(HKEY root, std::wstring base, std::span<const ListKey> fixed)
        : lists_(root, std::move(base)), fixed_(fixed) {}

    virtual RegistryOutcome EmptyLists(const Pass&) { return lists_.Empty(fixed_); }
    virtual std::vector<KeyStamp> Stamps() const { return lists_.Stamps(fixed_); }
    const RegistryLists& Lists() const { return lists_; }

  private:
    RegistryLists lists_;
    std::span<const ListKey> fixed_;
    LastPass<KeyStamp> last_;
};

}  // namespace core
