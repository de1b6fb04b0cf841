// The one test seam: the platform calls that a test must observe or make fail.
// Everything else (registry, files, windows) is used for real, also in tests.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

namespace win32 {

struct Platform {
    std::function<BOOL(DWORD action, NOTIFYICONDATAA* data)> Shell_NotifyIconA;
    std::function<BOOL(DWORD action, NOTIFYICONDATAW* data)> Shell_NotifyIconW;
    // Leaves its error for GetLastError, as the real call does.
    std::function<HANDLE(const wchar_t* name)> CreateMutexW;
    std::function<BOOL(HWND)> SetForegroundWindow;
    std::function<int(HWND owner, const wchar_t* text, const wchar_t* title, UINT style)>
        MessageBoxW;
    std::function<BOOL(UINT)> MessageBeep;
    std::function<void(DWORD)> Sleep;
    std::function<HINSTANCE(HWND, const wchar_t* verb, const wchar_t* file, const wchar_t* params,
                            const wchar_t* dir, int show)>
        ShellExecuteW;
    std::function<HWND(const char* cls, const char* name)> FindWindowA;
    std::function<HWND(HWND parent, HWND after, const char* cls, const char* name)> FindWindowExA;
    std::function<BOOL(HWND, int kind, const RECT* from, const RECT* to)> DrawAnimatedRects;
    std::function<BOOL(HMENU, UINT flags, int x, int y, HWND owner)> TrackPopupMenuEx;
    // The clock of time-based decisions (milliseconds).
    std::function<ULONGLONG()> GetTickCount64;
    // Whether the program runs under Wine (ntdll exports wine_get_version): the workarounds of its
    // quirks run there only.
    std::function<bool()> RunsOnWine;
    // Ends the process; the real one does not return.
    std::function<void(UINT code)> ExitProcess;
    // Tells the shell that something it shows changed.
    std::function<void(LONG event, UINT flags, const void* item1, const void* item2)>
        SHChangeNotify;
    // The system's picker of files (several at once) or of one folder, file-system items only:
    // the full paths chosen, none when cancelled. `title` is the picker's caption.
    std::function<std::vector<std::wstring>(HWND owner, bool folders, const wchar_t* title)>
        PickPaths;
    // Puts `replacement` in the place of `replaced`, that one then standing under `backup`; leaves
    // its error for GetLastError, as the real call does (a test stops it between its two moves).
    std::function<BOOL(const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup)>
        ReplaceFileW;
};

// The live table; it starts out pointing at the real Win32 functions.
Platform& platform();

// Restores the table on scope exit, so a test can replace entries freely.
class ScopedPlatformOverride {
  public:
    ScopedPlatformOverride() : saved_(platform()) {}
    ~ScopedPlatformOverride() { platform() = saved_; }
    ScopedPlatformOverride(const ScopedPlatformOverride&) = delete;
    ScopedPlatformOverride& operator=(const ScopedPlatformOverride&) = delete;
    Platform* operator->() { return &platform(); }

  private:
    Platform saved_;
};

}  // namespace win32
