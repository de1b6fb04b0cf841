// Paths and names as the file system reads them, and where the program and Windows are.
#pragma once

#include <windows.h>

#include <optional>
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
// The same folder as the program was started: through a link, a junction or a folder of links,
// the one the system named; what stays put when a package manager moves the real file.
std::wstring ProgramFolderAsStarted();

// What tells one file from another whatever path names it: the volume and the file's index, and
// its final path. Empty (no `Same` with anything) when the file cannot be opened.
struct FileIdentity {
    DWORD volume = 0;
    ULONGLONG index = 0;
    std::wstring final;
    bool Known() const { return !final.empty() || index != 0; }
    bool Same(const FileIdentity& other) const;
};
FileIdentity IdentityOf(const std::wstring& path);

// The file version of a program's version resource (major in the high word), or nothing when it
// has none or cannot be read.
std::optional<ULONGLONG> FileVersionOf(const std::wstring& path);

// Whether `path` is `folder` itself or lies below it, compared without regard to case.
bool IsUnder(const std::wstring& path, const std::wstring& folder);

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
