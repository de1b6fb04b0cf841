// The documents and folders the recent lists point at now: the targets of the recent folder's
// shortcuts and the jump lists' entries, for the user to choose what to keep.
#pragma once

#include <string>
#include <vector>

namespace core {

// Full paths, newest first, each once; URLs and shell items other than paths are left out, and
// so are shortcuts and lists that cannot be read with certainty. `shortcuts` is the recent
// folder, `jumpLists` the folder of the jump lists (either may be empty).
std::vector<std::wstring> RecentItems(const std::wstring& shortcuts, const std::wstring& jumpLists);

}  // namespace core
