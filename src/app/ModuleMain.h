// Start-up: single instance, the Windows directory, the main window, the first-start marker.
#pragma once

#include <windows.h>

#include <string>

// The Windows directory with a trailing backslash; set once by Main before the main window loads.
extern std::wstring WinDir;

extern const wchar_t* const kAlreadyRunningText;
extern const wchar_t* const kAlreadyRunningTitle;
extern const wchar_t* const kInstanceMutexName;

void Main();

// The Windows directory as the platform reports it; "" when it writes nothing.
std::wstring GetWindowsDir();

// Appends one backslash unless the text already ends in one (the empty text gets one).
std::wstring WithTrailingBackslash(std::wstring path);

// True when an earlier instance holds the instance mutex; the first caller takes it.
bool PrevInstance();

// The second copy's warning; returns when the user has closed it.
void WarnAlreadyRunning();

// Reads the first-start marker; when empty, records "END" and answers true.
bool ClaimFirstStart(HKEY root = HKEY_CURRENT_USER);
