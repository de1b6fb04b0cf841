// The yardstick for the resident figures: a tray program that does as little as a correct one
// can. It shows one icon, runs a 5-second timer, and on its callback brings its window to the
// foreground, as every tray program must before it opens a menu. With "/list FOLDER" its tick
// also lists FOLDER's shortcuts once, the least a program watching that folder can do.
#include <windows.h>
#include <shellapi.h>

namespace {

wchar_t const kClass[] = L"ZorvaneBenchMinTray";
UINT const kCallbackMessage = WM_APP + 1;
UINT_PTR const kTickTimer = 1;
UINT const kTickMs = 5000;

// FOLDER\*.lnk, or empty. Plain buffers: the yardstick links nothing of the C++ library.
wchar_t g_listPattern[MAX_PATH + 8];

NOTIFYICONDATAW Record(HWND wnd) {
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = wnd;
    nid.uID = 0;
    return nid;
}

int CountShortcuts() {
    WIN32_FIND_DATAW data;
    HANDLE find =
        FindFirstFileExW(g_listPattern, FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    do ++n;
    while (FindNextFileW(find, &data));
    FindClose(find);
    return n;
}

LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case kCallbackMessage:
            SetForegroundWindow(wnd);
            return 0;
        case WM_TIMER:
            if (g_listPattern[0]) CountShortcuts();
            return 0;
        case WM_DESTROY: {
            NOTIFYICONDATAW nid = Record(wnd);
            Shell_NotifyIconW(NIM_DELETE, &nid);
            PostQuitMessage(0);
            return 0;
        }
        default:
            return DefWindowProcW(wnd, msg, wp, lp);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv && argc == 3 && lstrcmpiW(argv[1], L"/list") == 0 && lstrlenW(argv[2]) < MAX_PATH) {
        lstrcpyW(g_listPattern, argv[2]);
        lstrcatW(g_listPattern, L"\\*.lnk");
    }
    LocalFree(argv);
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);
    // The caption tells the two variants apart for the request counts of the stand-in taskbar.
    const wchar_t* caption =
        g_listPattern[0] ? L"Zorvane bench mintray list" : L"Zorvane bench mintray";
    HWND wnd = CreateWindowExW(0, kClass, caption, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                               nullptr, instance, nullptr);
    if (!wnd) return 1;
    NOTIFYICONDATAW nid = Record(wnd);
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid.uCallbackMessage = kCallbackMessage;
    nid.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    lstrcpynW(nid.szTip, L"mintray", ARRAYSIZE(nid.szTip));
    Shell_NotifyIconW(NIM_ADD, &nid);
    SetTimer(wnd, kTickTimer, kTickMs, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
