// Paths and names as the file system reads them, and where the program and Windows are.
#pragma once

#include <windows.h>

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

// Where an open file or folder really is (links, junctions and 8.3 names resolved), in the
// \\?\ form; "" when the system cannot say.
std::wstring FinalPathOf(HANDLE h);

// The folder of the running program file, by its final path, without a trailing backslash (a
// drive root keeps its own: "C:\").
std::wstring ProgramFolder();

// The Windows directory through the 8-bit call with its 260-byte buffer, converted from the ANSI
// code page; "" when the platform writes nothing.
std::wstring WindowsDirectory();

// A shell folder by its CSIDL (CSIDL_RECENT, CSIDL_APPDATA) as the shell answers it; "" when the
// shell has none.
std::wstring ShellFolder(int csidl);

// A known folder by its id, not verified to exist; "" when the shell does not know it. Through
// the shell's own allocator, freed through ole32 once loaded, which is not imported at the start
// for this.
std::wstring KnownFolder(const GUID& id);

// Appends one backslash unless the text already ends in one (the empty text gets one).
std::wstring WithTrailingBackslash(std::wstring path);

}  // namespace win32
