// Where the program is, and where Windows is, as the platform reports them.
#pragma once

#include <string>

namespace win32 {

// The folder of the running program file, without a trailing backslash (a drive root keeps its
// own: "C:\").
std::wstring ProgramFolder();

// The Windows directory through the 8-bit call with its 260-byte buffer, converted from the ANSI
// code page; "" when the platform writes nothing.
std::wstring WindowsDirectory();

// Appends one backslash unless the text already ends in one (the empty text gets one).
std::wstring WithTrailingBackslash(std::wstring path);

}  // namespace win32
