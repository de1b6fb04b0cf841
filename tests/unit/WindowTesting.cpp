#include "WindowTesting.h"

#include <stdexcept>

#include "ui/DialogWindow.h"
#include "win32/Waits.h"

using namespace ui;

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
void PrintTo(const RECT& r, std::ostream* os) {
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace test {

void WindowsTest::SetUp() {
    seam->FindWindowA = [this](const char* cls, const char*) {
        return std::string(cls) == "Shell_TrayWnd" ? tray : nullptr;
    };
    // With tray set and notify still null this answers null, which gives a test a taskbar without
    // a notification area.
    seam->FindWindowExA = [this](HWND parent, HWND, const char* cls, const char*) {
        return parent == tray && std::string(cls) == "TrayNotifyWnd" ? notify : nullptr;
    };
    seam->DrawAnimatedRects = [this](HWND h, int kind, const RECT* from, const RECT* to) {
        // Copies both rectangles, as the caller's pointers need not outlive the call.
        animations.push_back({h, kind, *from, *to});
        return TRUE;
    };
    seam->MessageBoxW = [this](HWND owner, const wchar_t* text, const wchar_t* title, UINT style) {
        boxes.push_back({text, title, style, owner});
        return IDOK;
    };
    seam->ShellExecuteW = [this](HWND h, const wchar_t* verb, const wchar_t* file,
                                 const wchar_t* params, const wchar_t* dir, int show) {
        // Recorded before the throw below, so a failing call is still counted. A wstring cannot be
        // built from a null pointer, hence the "<null>" text.
        shells.push_back({h, verb ? verb : L"<null>", file ? file : L"<null>",
                          dir ? dir : L"<null>", params == nullptr, show});
        if (shellThrows) throw std::runtime_error("no shell");
        // ShellExecuteW reports success by a value above 32: the default 42 succeeds, 31 fails.
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(answer));
    };
}

void WindowsTest::TearDown() {
    // Both are separate popups without a parent, so destroying one does not take the other along.
    if (notify) DestroyWindow(notify);
    if (tray) DestroyWindow(tray);
}

void WindowsTest::StandInTaskbar() {
    tray = Plain(0, 560, 800, 40);
    notify = Plain(700, 565, 90, 30);
}

RECT WindowRect(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
}

RECT RectIn(HWND child, HWND parent) {
    RECT r = WindowRect(child);
    // Treats the RECT as two POINTs, its corners, and maps them from the screen (null) to the
    // parent's client area.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT ClientRect(HWND h) {
    RECT r{};
    GetClientRect(h, &r);
    return r;
}

HWND Plain(int x, int y, int w, int h) {
    return CreateWindowExW(0, L"STATIC", L"stand-in", WS_POPUP, x, y, w, h, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

void Pump(DWORD ms) {
    DWORD end = GetTickCount() + ms;
    MSG msg;
    while (static_cast<int>(end - GetTickCount()) > 0) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        win32::CallSignalled();
        Sleep(10);
    }
}

bool PressKey(DialogWindow& window, WPARAM key, bool shift) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    MSG msg{GetFocus(), WM_KEYDOWN, key, 0, 0, {}};
    bool const taken = window.TranslateKey(msg);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    return taken;
}

HWND PressTab(DialogWindow& window, bool shift) {
    EXPECT_TRUE(PressKey(window, VK_TAB, shift));
    return GetFocus();
}

void ClickOn(HWND h) {
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

void Press(HWND button) {
    // Goes to the parent directly, so the button itself sees no mouse message.
    SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

void ExpectTabCycle(DialogWindow& window, HWND ok, const std::vector<Stop>& afterOk,
                    const Stop& beforeOk) {
    SetFocus(ok);
    ASSERT_EQ(GetFocus(), ok);
    auto nameOf = [&](HWND h) -> std::string {
        if (h == ok) return "ok";
        for (const Stop& s : afterOk) {
            if (s.wnd == h) return s.name;
        }
        return "other";
    };
    std::vector<std::string> seen, want;
    for (const Stop& s : afterOk) {
        want.push_back(s.name);
        seen.push_back(nameOf(PressTab(window)));
    }
    want.push_back("ok");
    seen.push_back(nameOf(PressTab(window)));
    EXPECT_EQ(seen, want);
    EXPECT_EQ(PressTab(window, true), beforeOk.wnd) << "Shift+Tab from OK";
}

namespace {

struct CaptionCount {
    const wchar_t* caption;
    int n;
};

BOOL CALLBACK CountCaption(HWND h, LPARAM lp) {
    auto* s = reinterpret_cast<CaptionCount*>(lp);
    wchar_t text[128] = {};
    GetWindowTextW(h, text, 128);
    if (IsWindowVisible(h) && lstrcmpW(text, s->caption) == 0) s->n++;
    // TRUE keeps the enumeration going, so every window of the thread is looked at.
    return TRUE;
}

}  // namespace

int CountWindows(const wchar_t* caption) {
    CaptionCount st{caption, 0};
    EnumThreadWindows(GetCurrentThreadId(), &CountCaption, reinterpret_cast<LPARAM>(&st));
    return st.n;
}

void SendForgedDensities(HWND window, int own, const std::function<void(const char*)>& same) {
    RECT const absurd[] = {{0, 0, -5, -5},
                           {-2000000000, -2000000000, 2000000000, 2000000000},
                           {30000, 30000, 30400, 30300}};
    RECT plausible = WindowRect(window);
    plausible.left += 40;
    plausible.right += 40;
    for (int dpi : {0, 47, 961, 40000, 65535}) {
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), 0);
        same("a density no monitor has, no rectangle");
        for (const RECT& r : absurd) {
            SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&r));
            same("a density no monitor has, an absurd rectangle");
        }
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&plausible));
        same("a density no monitor has, a plausible rectangle");
    }
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 40000),
                 reinterpret_cast<LPARAM>(&plausible));
    same("another density on each axis");
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(own, own), 0);
    same("its own density, no rectangle");
    for (const RECT& r : absurd) {
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(own, own), reinterpret_cast<LPARAM>(&r));
        same("its own density, an absurd rectangle");
    }
}

namespace {

struct SentCall {
    HWND window;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    LRESULT result;
};

DWORD WINAPI SendCall(void* p) {
    auto* c = static_cast<SentCall*>(p);
    c->result = SendMessageW(c->window, c->msg, c->wp, c->lp);
    return 0;
}

}  // namespace

LRESULT SendFromAnotherThread(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    SentCall call{window, msg, wp, lp, 0};
    HANDLE thread = CreateThread(nullptr, 0, SendCall, &call, 0, nullptr);
    if (!thread) return 0;
    // Sent messages reach this thread while it waits for messages.
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    CloseHandle(thread);
    return call.result;
}

void ExpectOnlyMonitorDensitiesTaken(DialogWindow& window, int width, int height) {
    HWND const h = window.hwnd();
    int const base = window.Dpi();
    RECT const place = WindowRect(h);
    auto icon = [h](WPARAM which) {
        return reinterpret_cast<HICON>(SendMessageW(h, WM_GETICON, which, 0));
    };
    HICON const small = icon(ICON_SMALL), big = icon(ICON_BIG);
    SendForgedDensities(h, base, [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(window.Dpi(), base);
        EXPECT_EQ(WindowRect(h), place);
        EXPECT_EQ(icon(ICON_SMALL), small) << "no picture loaded";
        EXPECT_EQ(icon(ICON_BIG), big);
    });
    auto laidOutInPlace = [&](int dpi) {
        EXPECT_EQ(window.Dpi(), dpi);
        RECT const now = WindowRect(h);
        EXPECT_EQ(now.left, place.left);
        EXPECT_EQ(now.top, place.top);
        EXPECT_EQ(ClientRect(h).right, MulDiv(width, dpi, 96));
        EXPECT_EQ(ClientRect(h).bottom, MulDiv(height, dpi, 96));
    };
    int const other = base == 144 ? 120 : 144;
    RECT const absurd{30000, 30000, 30400, 30300};
    SendMessageW(h, WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&absurd));
    laidOutInPlace(other);
    RECT const offered{0, 0, 300, 200};
    SendFromAnotherThread(h, WM_DPICHANGED, MAKEWPARAM(base, base),
                          reinterpret_cast<LPARAM>(&offered));
    laidOutInPlace(base);
}

}  // namespace test
