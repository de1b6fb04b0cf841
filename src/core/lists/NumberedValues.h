// A registry list of text values numbered in order ("0", "1", ... or "File1", "File2", ...), as
// WinRAR and MPC-HC keep them: every entry goes but the kept ones, which are renumbered from the
// list's first number in their order. A value named otherwise stays; a numbered value that is not
// text leaves the whole list as it is, named.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/KeepList.h"
#include "core/RegistryList.h"

namespace core {

struct Numbering {
    std::wstring_view prefix;  // "" or "File", its case ignored
    unsigned first;            // 0 or 1
};

// What a pass would remove from the list in `key`, found at `path`, each as "path\name".
void PendingNumbered(HKEY key, std::wstring_view path, const Numbering& numbering,
                     const KeepList& keep, std::vector<std::wstring>& pending);

// The pass. Crash-safe: each kept entry is first written under its new name, and only then is
// what goes deleted, from the highest number down, so that a pass cut short leaves every kept
// entry under one name or two and the list's beginning without gaps.
void PruneNumbered(HKEY key, std::wstring_view path, const Numbering& numbering,
                   const KeepList& keep, RegistryOutcome& outcome);

}  // namespace core
