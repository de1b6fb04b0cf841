// The yardstick for the resident figures: a tray program that does nothing but exist. It shows
// one icon and runs a 5-second timer with an empty handler, as little as a tray program can do.
#include <windows.h>
#include <shellapi.h>

namespace {

wchar_t const kClass[] = L"ZorvaneBenchMinTray";
UINT const kCallbackMessage = WM_APP + 1;
UINT_PTR const kTickTimer = 1;
UINT const kTickMs = 5000;

NOTIFYICONDATAW Record(HWND wnd) {
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = wnd;
    nid.uID = 0;
    return nid;
}

LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_TIMER:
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
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);
    HWND wnd = CreateWindowExW(0, kClass, L"Zorvane bench mintray", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                               100, nullptr, nullptr, instance, nullptr);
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
