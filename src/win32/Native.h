// ntdll's calls, bound here once. The registry through the native calls, which take every name by
// its length: a name holding a NUL is neither skipped nor mistaken for a shorter one (the Win32
// calls stop at a NUL). Every key is opened one path component at a time, each as itself and never
// through a registry link, and a subtree is deleted without recursion.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win32/Handles.h"

namespace win32::nt {

enum class Opened { Yes, Absent, Refused };
enum class Removal { Removed, Absent, Refused };

// The deepest subtree deleted, counted from its top key: the limit Windows itself keeps. A deeper
// one is refused whole.
size_t const kMaxDepth = 512;

// Opens the subkey `name` of `parent` as itself; a registry link is refused. KEY_QUERY_VALUE is
// always added: it is how a link is told.
Opened OpenOwnKey(HKEY parent, std::wstring_view name, REGSAM access, ScopedRegKey& key);
// The same for a path of components separated by '\' (no key name holds one), each opened as
// itself; HKEY_CURRENT_USER may be the root.
Opened OpenOwnPath(HKEY root, std::wstring_view path, REGSAM access, ScopedRegKey& key);

// Names as the registry counts them: they may hold a NUL.
std::vector<std::wstring> ValueNames(HKEY key);
std::vector<std::wstring> SubkeyNames(HKEY key);

struct Value {
    std::wstring name;
    DWORD type;
    std::vector<BYTE> data;
};
// A text value's characters up to its first NUL (whatever its type says: the caller asks that).
std::wstring TextOf(const Value& value);
// The same held to the letter: nothing unless the data is whole UTF-16 units with no NUL but one
// at its end.
std::optional<std::wstring> WholeTextOf(const Value& value);
// Every value with its data, or the first `most`; none when the key could not be listed to its
// end or to the `most`th value.
std::optional<std::vector<Value>> Values(HKEY key, size_t most = SIZE_MAX);

bool SetValue(HKEY key, std::wstring_view name, DWORD type, const std::vector<BYTE>& data);
Removal DeleteValue(HKEY key, std::wstring_view name);
// The subkey `name` of `parent` and everything below it, each key opened as itself and deleted
// through its own handle. A link below, a key that refuses, or a depth past kMaxDepth keeps the
// key (Refused); past kMaxDepth nothing below is deleted either.
Removal DeleteTree(HKEY parent, std::wstring_view name);

// Gives the subkey `name` of `parent`, opened as itself, the name `newName` in one step, with all
// it holds: the key is under one name or the other at every moment. Removed: renamed; Refused: a
// link, a name taken, or a system without the call.
Removal RenameKey(HKEY parent, std::wstring_view name, std::wstring_view newName);

// Where an open handle really is, in the kernel's own form ("\Device\HarddiskVolume1\..."), or
// "" when it cannot be told.
std::wstring KernelPath(HANDLE h);

}  // namespace win32::nt
