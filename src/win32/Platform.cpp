#include "win32/Platform.h"

#include <shlobj.h>

#include "win32/Exports.h"
#include "win32/Com.h"

namespace win32 {

namespace {

Platform RealPlatform() {
    Platform p;
    p.Shell_NotifyIconA = [](DWORD action, NOTIFYICONDATAA* data) {
        return ::Shell_NotifyIconA(action, data);
    };
    p.Shell_NotifyIconW = [](DWORD action, NOTIFYICONDATAW* data) {
        return ::Shell_NotifyIconW(action, data);
    };
    p.CreateMutexW = [](const wchar_t* name) { return ::CreateMutexW(nullptr, FALSE, name); };
    p.SetForegroundWindow = [](HWND wnd) { return ::SetForegroundWindow(wnd); };
    p.MessageBoxW = [](HWND owner, const wchar_t* text, const wchar_t* title, UINT style) {
        return ::MessageBoxW(owner, text, title, style);
    };
    p.MessageBeep = [](UINT type) { return ::MessageBeep(type); };
    p.Sleep = [](DWORD ms) { ::Sleep(ms); };
    p.ShellExecuteW = [](HWND owner, const wchar_t* verb, const wchar_t* file,
                         const wchar_t* params, const wchar_t* dir, int show) {
        return ::ShellExecuteW(owner, verb, file, params, dir, show);
    };
    p.FindWindowA = [](const char* cls, const char* name) { return ::FindWindowA(cls, name); };
    p.FindWindowExA = [](HWND parent, HWND after, const char* cls, const char* name) {
        return ::FindWindowExA(parent, after, cls, name);
    };
    p.DrawAnimatedRects = [](HWND wnd, int kind, const RECT* from, const RECT* to) {
        return ::DrawAnimatedRects(wnd, kind, from, to);
    };
    p.TrackPopupMenuEx = [](HMENU menu, UINT flags, int x, int y, HWND owner) {
        return ::TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
    };
    p.GetTickCount64 = [] { return ::GetTickCount64(); };
    // Asked once: the answer holds for the life of the process.
    bool const wine =
        ExportOf<FARPROC>(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    p.RunsOnWine = [wine] { return wine; };
    p.ExitProcess = [](UINT code) { ::ExitProcess(code); };
    p.SHChangeNotify = [](LONG event, UINT flags, const void* item1, const void* item2) {
        ::SHChangeNotify(event, flags, item1, item2);
    };
    p.PickPaths = [](HWND owner, bool folders, const wchar_t* title) {
        return PickPaths(owner, folders, title);
    };
    p.ReplaceFileW = [](const wchar_t* replaced, const wchar_t* replacement,
                        const wchar_t* backup) {
        return ::ReplaceFileW(replaced, replacement, backup, REPLACEFILE_IGNORE_MERGE_ERRORS,
                              nullptr, nullptr);
    };
    return p;
}

}  // namespace

Platform& platform() {
    // Built at first use, so a call made during another unit's static initialisation still finds a
    // complete table.
    static Platform live = RealPlatform();
    return live;
}

}  // namespace win32
