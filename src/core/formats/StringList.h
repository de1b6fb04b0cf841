// 7-Zip's history values: REG_BINARY, UTF-16 strings each ending in a NUL, one after another with
// no terminator of the list. An empty string is an entry like any other, so two NULs in a row are
// not the end.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace core {

// The entries in order; nothing when the bytes are not whole UTF-16 units or the last entry has
// no NUL of its own. No bytes are an empty list.
std::optional<std::vector<std::wstring>> ParseStringList(const std::vector<BYTE>& bytes);
std::vector<BYTE> StringListBytes(const std::vector<std::wstring>& entries);

}  // namespace core
