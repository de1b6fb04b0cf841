// Text values in the registry, as the program has always stored them.
#pragma once

#include <windows.h>

#include <string>

#include "win32/Handles.h"

namespace win32 {

// A key opened, or made when missing, with `access`; none when the call failed (whose status is
// in `*status` when asked for). A failed call leaves nothing of ours to close, whatever it wrote
// into its out-parameter.
ScopedRegKey OpenKey(HKEY root, const wchar_t* subKey, REGSAM access, LONG* status = nullptr);
ScopedRegKey CreateKey(HKEY root, const wchar_t* subKey, REGSAM access);

// The value's text, or "" when the key or value is missing, too large (1024 bytes or more
// with its terminator) or unreadable. Never creates anything.
std::wstring RegReadString(HKEY root, const std::wstring& subKey, const std::wstring& valueName);

// Creates the key path when missing and stores text as REG_SZ; true only when stored.
bool RegWriteString(HKEY root, const std::wstring& subKey, const std::wstring& valueName,
                    const std::wstring& text);

// The same for a value only the system reads, as Unicode (the Run value): exact for any text,
// with no code page in between and no 1024-byte limit.
std::wstring RegReadUnicode(HKEY root, const std::wstring& subKey, const std::wstring& valueName);
bool RegWriteUnicode(HKEY root, const std::wstring& subKey, const std::wstring& valueName,
                     const std::wstring& text);

// Whether the value exists at all, whatever it holds.
bool RegValueExists(HKEY root, const std::wstring& subKey, const std::wstring& valueName);

// The same read from a key already open; the status tells why nothing was read (a key deleted
// meanwhile answers ERROR_KEY_DELETED).
LONG RegReadStringFrom(HKEY key, const std::wstring& valueName, std::wstring& text);

// What a name or text becomes through the 8-bit interface: characters the code page lacks turn
// into its replacement, as they always did.
std::wstring Narrowed(const std::wstring& text);

}  // namespace win32
