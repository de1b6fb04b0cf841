// Paths and names as the file system reads them.
#pragma once

#include <string>

namespace win32 {

bool FolderExists(const std::wstring& path);

// The \\?\ form of a path (made absolute first): device names such as "con.lnk" and paths past
// 260 characters are then handled as the files they are. "" when the path cannot be made whole.
std::wstring LongPath(const std::wstring& path);

// Whether the name ends in `tail`, compared as the file system compares names (ordinal, any case).
bool EndsWithIgnoringCase(const std::wstring& name, const wchar_t* tail);

// The path without the backslashes at its end; a drive root ("C:\") keeps its own.
std::wstring WithoutTrailingBackslashes(std::wstring path);

}  // namespace win32
