// Text values in the registry: the program's only persistent store, and its schema.
#pragma once

#include <windows.h>

#include <string>

// Settings key under HKEY_CURRENT_USER.
extern const wchar_t* const kSettingsKey;
// Start-with-Windows key under HKEY_LOCAL_MACHINE (lower-case "run", as it always was).
extern const wchar_t* const kRunKey;
// Per-user Run key, the fallback when the machine-wide key refuses the write.
extern const wchar_t* const kUserRunKey;

inline constexpr wchar_t kValueMessage[] = L"Message";
inline constexpr wchar_t kValueBeep[] = L"BEEP";
inline constexpr wchar_t kValueAni[] = L"ANI";
inline constexpr wchar_t kValueAlways[] = L"Always";
// The further lists cleared on request, and the cleaning at sign-out.
inline constexpr wchar_t kValueJumpList[] = L"JumpList";
inline constexpr wchar_t kValueHistory[] = L"History";
inline constexpr wchar_t kValueApps[] = L"Apps";
inline constexpr wchar_t kValueSignOut[] = L"SignOut";
extern const wchar_t* const kValueFirstStart;
extern const wchar_t* const kValueRun;

extern const wchar_t* const kOn;
extern const wchar_t* const kOff;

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

// An option is on only when its value is exactly "ON".
bool OptionOn(const std::wstring& valueName);
