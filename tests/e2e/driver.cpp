// Test driver for the end-to-end tests: runs in the same Wine desktop as Zorvane.exe and finds,
// reads and answers its windows the way a user's eyes and hands would. Prints UTF-8.
#include <windows.h>
#include <shellapi.h>
#include <psapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Probe.h"

namespace {

std::string Utf8(const std::wstring& w) {
    if (w.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                        nullptr);
    return s;
}

void Print(const std::wstring& w) {
    std::string s = Utf8(w) + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), s.data(), static_cast<DWORD>(s.size()), &written,
              nullptr);
}

std::wstring Text(HWND h) {
    wchar_t buf[1024] = {};
    GetWindowTextW(h, buf, 1024);
    return buf;
}

HWND WaitWindow(const std::wstring& title, DWORD timeoutMs, bool visible = true) {
    DWORD start = GetTickCount();
    for (;;) {
        HWND h = FindWindowW(nullptr, title.c_str());
        if (h && (!visible || IsWindowVisible(h))) return h;
        if (GetTickCount() - start >= timeoutMs) return nullptr;
        Sleep(50);
    }
}

BOOL CALLBACK CollectStatic(HWND h, LPARAM lp) {
    wchar_t cls[32] = {};
    GetClassNameW(h, cls, 32);
    if (lstrcmpiW(cls, L"Static") == 0 && GetDlgCtrlID(h) == 0xFFFF) {
        *reinterpret_cast<std::wstring*>(lp) = Text(h);
        return FALSE;
    }
    return TRUE;
}

std::wstring BoxText(HWND box) {
    std::wstring text;
    EnumChildWindows(box, &CollectStatic, reinterpret_cast<LPARAM>(&text));
    return text;
}

// A stand-in taskbar that records the notification-area requests the shell sends it.
LRESULT CALLBACK RecorderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COPYDATA) {
        auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lp);
        // The request's action, then the icon's window and identifier.
        const auto* data = static_cast<const UINT*>(cds->lpData);
        wchar_t line[128];
        swprintf(line, 128, L"%lu %08x %u", static_cast<unsigned long>(cds->dwData),
                 cds->cbData >= 8 ? data[0] : 0u, cds->cbData >= 8 ? data[1] : 0u);
        Print(line);
        return TRUE;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

int RecordTray(DWORD ms) {
    HWND h = probe::CreateStandInTaskbar(RecorderProc);
    Print(h ? L"recording" : L"not first");
    if (!h) return 1;
    DWORD start = GetTickCount();
    MSG msg;
    while (GetTickCount() - start < ms) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    DestroyWindow(h);
    return 0;
}

// The window the program's icon reports to: the first picture box of its main window.
HWND IconWindow(const std::wstring& title) {
    HWND main = FindWindowW(nullptr, title.c_str());
    return main ? FindWindowExW(main, nullptr, L"ZorvanePictureBox", nullptr) : nullptr;
}

int Usage() {
    Print(
        L"usage: driver wait-box|close-box|no-window|wait-exists|wait-gone|window-info TITLE [ms]\n"
        L"       driver close|count-windows TITLE");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return Usage();
    std::wstring cmd = argv[1];
    std::wstring title = argv[2];
    DWORD ms = argc > 3 ? static_cast<DWORD>(_wtoi(argv[3])) : 10000;

    if (cmd == L"wait-box" || cmd == L"close-box") {
        // Prints the message box's text; close-box then answers it with its OK button.
        HWND box = WaitWindow(title, ms);
        if (!box) return 1;
        Sleep(200);
        Print(BoxText(box));
        if (cmd == L"close-box") {
            HWND ok = GetDlgItem(box, IDOK);
            if (!ok) ok = GetDlgItem(box, IDCANCEL);
            if (ok)
                PostMessageW(ok, BM_CLICK, 0, 0);
            else
                PostMessageW(box, WM_CLOSE, 0, 0);
            DWORD start = GetTickCount();
            while (IsWindow(box) && GetTickCount() - start < 5000) Sleep(50);
        }
        return 0;
    }
    if (cmd == L"wait-exists") {
        return WaitWindow(title, ms, false) ? 0 : 1;
    }
    if (cmd == L"wait-gone") {
        DWORD start = GetTickCount();
        while (FindWindowW(nullptr, title.c_str())) {
            if (GetTickCount() - start >= ms) return 1;
            Sleep(50);
        }
        return 0;
    }
    if (cmd == L"record-tray") {
        return RecordTray(argc > 2 ? static_cast<DWORD>(_wtoi(argv[2])) : 10000);
    }
    if (cmd == L"icon-window") {
        wchar_t line[32];
        swprintf(line, 32, L"%08x",
                 static_cast<unsigned>(reinterpret_cast<UINT_PTR>(IconWindow(title))));
        Print(line);
        return 0;
    }
    if (cmd == L"drop-icon") {
        // What a crashed taskbar does to every icon: forget it.
        NOTIFYICONDATAW nid{};
        nid.cbSize = sizeof nid;
        nid.hWnd = IconWindow(title);
        nid.uID = 0;
        return nid.hWnd && Shell_NotifyIconW(NIM_DELETE, &nid) ? 0 : 1;
    }
    if (cmd == L"foreground") {
        HWND f = GetForegroundWindow();
        wchar_t line[300];
        swprintf(line, 300, L"%08x %ls", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(f)),
                 Text(f).c_str());
        Print(line);
        return 0;
    }
    if (cmd == L"gui-info") {
        HWND main = FindWindowW(nullptr, title.c_str());
        GUITHREADINFO gi{};
        gi.cbSize = sizeof gi;
        DWORD tid = GetWindowThreadProcessId(main, nullptr);
        GetGUIThreadInfo(tid, &gi);
        GUITHREADINFO fg{};
        fg.cbSize = sizeof fg;
        GetGUIThreadInfo(0, &fg);
        wchar_t line[300];
        swprintf(line, 300,
                 L"main %p flags %lx active %p focus %p menuowner %p | fg-thread active %p focus "
                 L"%p fgwnd %p",
                 main, gi.flags, gi.hwndActive, gi.hwndFocus, gi.hwndMenuOwner, fg.hwndActive,
                 fg.hwndFocus, GetForegroundWindow());
        Print(line);
        return 0;
    }
    if (cmd == L"hold") {
        // Another program keeps the file open without letting anyone delete it.
        HANDLE h = CreateFileW(title.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return 1;
        Print(L"held");
        Sleep(ms);
        CloseHandle(h);
        return 0;
    }
    if (cmd == L"menu-open") {
        HWND menu = FindWindowW(L"#32768", nullptr);
        return menu && IsWindowVisible(menu) ? 0 : 1;
    }
    if (cmd == L"tick") {
        // The main window's 5-second timer, delivered N times at once.
        HWND main = FindWindowW(nullptr, L"Zorvane Ver.1.08");
        if (!main) return 1;
        for (DWORD i = 0; i < ms; ++i) SendMessageW(main, WM_TIMER, 1, 0);
        return 0;
    }
    if (cmd == L"callback") {
        // What the notification area sends for a mouse message on the icon.
        HWND icon = IconWindow(L"Zorvane Ver.1.08");
        if (!icon) return 1;
        PostMessageW(icon, WM_MOUSEMOVE, 0, _wtoi(title.c_str()));
        return 0;
    }
    if (cmd == L"process-counts") {
        // Kernel handles and private bytes of the program's process.
        HWND main = FindWindowW(nullptr, title.c_str());
        DWORD pid = 0;
        GetWindowThreadProcessId(main, &pid);
        if (!pid) return 1;
        int handles = probe::KernelHandles(pid);
        if (handles < 0) return 1;
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
        PROCESS_MEMORY_COUNTERS pmc{};
        pmc.cb = sizeof pmc;
        GetProcessMemoryInfo(process, &pmc, sizeof pmc);
        CloseHandle(process);
        wchar_t line[128];
        swprintf(line, 128, L"%d %lu", handles, static_cast<unsigned long>(pmc.PagefileUsage));
        Print(line);
        return 0;
    }
    if (cmd == L"taskbar-created") {
        PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
        return 0;
    }
    if (cmd == L"no-window") {
        return WaitWindow(title, ms) ? 1 : 0;
    }
    if (cmd == L"window-info") {
        HWND h = WaitWindow(title, ms);
        if (!h) return 1;
        RECT w{}, c{};
        GetWindowRect(h, &w);
        GetClientRect(h, &c);
        wchar_t line[256];
        swprintf(line, 256, L"window %ld %ld %ld %ld client %ld %ld", w.left, w.top, w.right,
                 w.bottom, c.right, c.bottom);
        Print(line);
        return 0;
    }
    if (cmd == L"client-to-screen") {
        // Where a point of the window's client area (96-dpi pixels) is on the screen.
        HWND h = WaitWindow(title, 5000);
        if (!h || argc < 5) return 1;
        POINT p{_wtoi(argv[3]), _wtoi(argv[4])};
        ClientToScreen(h, &p);
        wchar_t line[64];
        swprintf(line, 64, L"%ld %ld", p.x, p.y);
        Print(line);
        return 0;
    }
    if (cmd == L"close") {
        HWND h = FindWindowW(nullptr, title.c_str());
        if (!h) return 1;
        PostMessageW(h, WM_CLOSE, 0, 0);
        return 0;
    }
    if (cmd == L"count-windows") {
        int n = 0;
        HWND h = nullptr;
        while ((h = FindWindowExW(nullptr, h, nullptr, title.c_str())) != nullptr) ++n;
        Print(std::to_wstring(n));
        return 0;
    }
    return Usage();
}
