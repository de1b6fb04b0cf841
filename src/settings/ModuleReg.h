// Text values in the registry: the program's only persistent store, and its schema.
#pragma once

#include <windows.h>

#include <string>

#include "win32/Registry.h"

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
inline constexpr wchar_t kValueSignOut[] = L"SignOut";
extern const wchar_t* const kValueFirstStart;
extern const wchar_t* const kValueRun;

extern const wchar_t* const kOn;
extern const wchar_t* const kOff;

// An option is on only when its value is exactly "ON".
bool OptionOn(const std::wstring& valueName);
