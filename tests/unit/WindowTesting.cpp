#include "WindowTesting.h"

#include <stdexcept>

#include "ui/DialogWindow.h"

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
    seam->FindWindowExA = [this](HWND parent, HWND, const char* cls, const char*) {
        return parent == tray && std::string(cls) == "TrayNotifyWnd" ? notify : nullptr;
    };
    seam->DrawAnimatedRects = [this](HWND h, int kind, const RECT* from, const RECT* to) {
        animations.push_back({h, kind, *from, *to});
        return TRUE;
    };
    seam->MessageBoxW = [this](HWND owner, const wchar_t* text, const wchar_t* title, UINT style) {
        boxes.push_back({text, title, style, owner});
        return IDOK;
    };
    seam->ShellExecuteW = [this](HWND h, const wchar_t* verb, const wchar_t* file,
                                 const wchar_t* params, const wchar_t* dir, int show) {
        shells.push_back({h, verb ? verb : L"<null>", file ? file : L"<null>",
                          dir ? dir : L"<null>", params == nullptr, show});
        if (shellThrows) throw std::runtime_error("no shell");
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(answer));
    };
}

void WindowsTest::TearDown() {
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
    return TRUE;
}

}  // namespace

int CountWindows(const wchar_t* caption) {
    CaptionCount st{caption, 0};
    EnumThreadWindows(GetCurrentThreadId(), &CountCaption, reinterpret_cast<LPARAM>(&st));
    return st.n;
}

}  // namespace test
