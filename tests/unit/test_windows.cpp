#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "win32/Module.h"
#include "forms/Controls.h"
#include "win32/Platform.h"
#include "win32/Dpi.h"
#include "windows/frmAbout.h"
#include "windows/frmHelp.h"
#include "windows/mdlAniRect.h"
#include "windows/mdlShellEX.h"

// Found by argument lookup: RECT lives in the global namespace.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// GoogleTest finds this the same way; without it a failed comparison would show a rectangle as raw
// bytes.
void PrintTo(const RECT& r, std::ostream* os) {
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

// One recorded message box. The strings are copies, so they stay valid after the caller's buffers
// are gone.
struct Box {
    std::wstring text, title;
    UINT style;
};
// One recorded shell call. All three pointers are turned into strings, so the calling code has to
// pass non-null ones.
struct Shell {
    std::wstring verb, file, dir;
};
// One recorded zoom. The rectangles are copied because the pointers handed to the call need not
// outlive it.
struct Animation {
    HWND wnd;
    int kind;
    RECT from, to;
};

// In screen coordinates; all zeros if the handle is not a window.
RECT WindowRect(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
}

// A hidden pop-up without a frame, so its window rectangle is just what was asked: 100, 100, 200,
// 100 gives {100, 100, 300, 200}. The caller destroys it.
HWND Plain(int x, int y, int w, int h) {
    return CreateWindowExW(0, L"STATIC", L"stand-in", WS_POPUP, x, y, w, h, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Runs the message loop for about this long, which is what lets timers fire. Each message goes to
// the forms first, and one they consume is not dispatched again.
void Pump(DWORD ms) {
    DWORD end = GetTickCount() + ms;
    MSG msg;
    // The signed difference survives the wrap of the tick count: with an end of 0x10 and a current
    // count of 0xFFFFFFF0 it is 32, so the loop goes on; a plain comparison would stop at once.
    while (static_cast<int>(end - GetTickCount()) > 0) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (forms::Form::PreTranslate(msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

// Records message boxes, shell calls and zoom animations; no taskbar unless a test adds one.
class WindowsTest : public ::testing::Test {
  protected:
    // The lambdas hold the fixture and read its fields at each call, so a test may add a taskbar
    // or change the shell's answer after this has run.
    void SetUp() override {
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
        // Answers at once, so a test that provokes an error message does not wait for someone to
        // press a button.
        seam->MessageBoxW = [this](HWND, const wchar_t* text, const wchar_t* title, UINT style) {
            boxes.push_back({text, title, style});
            return IDOK;
        };
        // The call is recorded before the throw, so a failing launch still counts as one attempt.
        // Otherwise the answer becomes the returned handle value, where ShellExecuteW reports
        // success with anything above 32.
        seam->ShellExecuteW = [this](HWND, const wchar_t* verb, const wchar_t* file, const wchar_t*,
                                     const wchar_t* dir, int) {
            shells.push_back({verb, file, dir});
            if (shellThrows) throw std::runtime_error("no shell");
            return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(answer));
        };
    }
    void TearDown() override {
        // Both are separate top-level windows, so destroying one does not take the other along.
        if (notify) DestroyWindow(notify);
        if (tray) DestroyWindow(tray);
    }
    // A stand-in taskbar with its notification area at a known place.
    void StandInTaskbar() {
        tray = Plain(0, 560, 800, 40);
        notify = Plain(700, 565, 90, 30);
    }

    win32::ScopedPlatformOverride seam;
    HWND tray = nullptr, notify = nullptr;
    std::vector<Animation> animations;
    std::vector<Box> boxes;
    std::vector<Shell> shells;
    // Above 32, so launches succeed unless a test says otherwise.
    int answer = 42;
    bool shellThrows = false;
};

// --- Zoom animation ----------------------------------------------------------------------------

TEST_F(WindowsTest, NoZoomWithoutTaskbarOrItsNotificationArea) {
    HWND w = Plain(100, 100, 200, 100);
    AniRectOpen(w);
    AniRectClose(w);
    // The two globals show how far the lookup got: here it ended at the missing taskbar, below it
    // found the taskbar but no area inside it. Neither case may animate.
    EXPECT_EQ(hTrayWnd, nullptr);
    tray = Plain(0, 560, 800, 40);  // a taskbar without a notification area
    AniRectOpen(w);
    AniRectClose(w);
    EXPECT_EQ(hTrayWnd, tray);
    EXPECT_EQ(hNotifyWnd, nullptr);
    EXPECT_TRUE(animations.empty());
    DestroyWindow(w);
}

TEST_F(WindowsTest, ZoomRunsFromTheAreaOnOpeningAndBackOnClosingFromWhereTheWindowStands) {
    StandInTaskbar();
    HWND w = Plain(100, 100, 200, 100);
    AniRectOpen(w);
    // The size stays 200 by 100, so the closing zoom must start at {300, 50, 500, 150}. A
    // rectangle remembered from the opening would fail here.
    SetWindowPos(w, nullptr, 300, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // the user moved it
    AniRectClose(w);
    ASSERT_EQ(animations.size(), 2u);
    EXPECT_EQ(animations[0].wnd, w);
    EXPECT_EQ(animations[0].kind, IDANI_CAPTION);
    EXPECT_EQ(animations[0].from, WindowRect(notify));
    EXPECT_EQ(animations[0].to, (RECT{100, 100, 300, 200}));
    EXPECT_EQ(animations[1].from, (RECT{300, 50, 500, 150}));
    EXPECT_EQ(animations[1].to, WindowRect(notify));
    DestroyWindow(w);
}

// --- About window ------------------------------------------------------------------------------

TEST_F(WindowsTest, AboutFitsItsClientAreaCentresAndZoomsToItsFinalPlace) {
    StandInTaskbar();
    frmAbout about;
    about.LoadForm();
    ASSERT_TRUE(about.Loaded());
    RECT client{};
    GetClientRect(about.hWnd(), &client);
    // The designed size is in twips, 15 to a pixel at 96 dpi: 3840 / 15 = 256 and 3360 / 15 = 224.
    // The literal figures below are checked at that density alone.
    EXPECT_EQ(client.right, win32::PxFromTwips(3840));
    EXPECT_EQ(client.bottom, win32::PxFromTwips(3360));
    if (win32::PxFrom96(96) == 96) {
        EXPECT_EQ(client.right, 256);
        EXPECT_EQ(client.bottom, 224);
    }
    RECT outer = WindowRect(about.hWnd());
    // One pixel of slack covers the rounding when the space left over is odd.
    EXPECT_NEAR(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2, 1);
    EXPECT_NEAR(outer.top, (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2, 1);
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_EQ(animations[0].from, WindowRect(notify));
    EXPECT_EQ(animations[0].to, outer);
    EXPECT_FALSE(IsWindowVisible(about.hWnd()));  // zoomed before it is first drawn

    // The window has not moved since it was loaded, so the closing zoom must start where the
    // opening one ended.
    about.UnloadForm();
    EXPECT_FALSE(about.Loaded());
    ASSERT_EQ(animations.size(), 2u);
    EXPECT_EQ(animations[1].from, outer);
}

// Goes straight to the control's window procedure without moving the real pointer. Whatever the
// control does while handling the two messages is done when this returns.
void ClickOn(HWND h) {
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

TEST_F(WindowsTest, AboutMailLinkOpensTheTagAndReportsFailuresUnderTheirTitles) {
    // An empty text stands for success. In the last row the shell throws, so its answer of 0 is
    // never returned.
    struct Row {
        int answer;
        bool throws;
        std::wstring text, title;
        UINT icon;
    } const rows[] = {
        {42, false, L"", L"", 0},
        {31, false, L"関連付けが指定されていません。", L"Zorvane  - ｴﾗｰﾒｯｾｰｼﾞ -",
         MB_ICONEXCLAMATION},
        {0, true, L"メールプログラムを開けませんでした", L"Zorvane -ｴﾗｰﾒｯｾｰｼﾞ-", MB_ICONHAND},
    };
    frmAbout about;
    about.Show(false);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        // One window serves all rows, so the records of the previous click have to go before the
        // counts below mean anything.
        boxes.clear();
        shells.clear();
        answer = row.answer;
        shellThrows = row.throws;
        ClickOn(about.txtEmail.hWnd());
        ASSERT_EQ(shells.size(), 1u);
        EXPECT_EQ(shells[0].file, L"mailto:support@zorvane.example");
        EXPECT_EQ(shells[0].verb, L"open");
        // The click must hand the focus back to OK, whether the launch worked or not. No messages
        // are pumped here, so this is not the focus timer's doing.
        EXPECT_EQ(GetFocus(), about.cmdOK.hWnd());
        if (row.text.empty()) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(ShellResult, L"1");
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, row.text);
            EXPECT_EQ(boxes[0].title, row.title);
            // The style word packs several choices; the two masks separate the icon from the set
            // of buttons.
            EXPECT_EQ(boxes[0].style & MB_ICONMASK, row.icon);
            EXPECT_EQ(boxes[0].style & MB_TYPEMASK, static_cast<UINT>(MB_OK));
        }
        EXPECT_TRUE(about.Loaded());
    }
    EXPECT_EQ(about.txtEmail.Text(), L"<support@zorvane.example>");
}

TEST_F(WindowsTest, AboutUnderlinesOnTheBoxAndClearsOnlyOverTheBareSurface) {
    frmAbout about;
    about.LoadForm();
    EXPECT_FALSE(about.txtEmail.Underline());
    // This goes to the text box, in its own coordinates. The moves below go to the form, in the
    // form's coordinates.
    SendMessageW(about.txtEmail.hWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(about.txtEmail.Underline());
    // Over a label: the underline stays.
    RECT label = about.lblMakeDay.bounds;
    SendMessageW(about.hWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(label.left + 1, label.top + 1));
    EXPECT_TRUE(about.txtEmail.Underline());
    // Over the bare surface, below the separator on the left.
    SendMessageW(about.hWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(4, win32::PxFromTwips(2900)));
    EXPECT_FALSE(about.txtEmail.Underline());
}

TEST_F(WindowsTest, AboutKeepsTheFocusOnOkAndClosesOnEnterAndEscape) {
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        SCOPED_TRACE(key);
        frmAbout about;
        about.Show(false);
        SetFocus(about.txtEmail.hWnd());
        // Long enough for the focus timer to tick and pull the focus from the address back to OK.
        Pump(400);
        EXPECT_EQ(GetFocus(), about.cmdOK.hWnd());
        // The focus is moved off OK again so that the key is addressed to the text box: the form
        // itself must act on it, not the button that happens to have the focus.
        SetFocus(about.txtEmail.hWnd());
        MSG msg{about.txtEmail.hWnd(), WM_KEYDOWN, key, 0, 0, {}};
        EXPECT_TRUE(forms::Form::PreTranslate(msg));
        EXPECT_FALSE(about.Loaded());
    }
}

// Tab as the form's message loop sees it, with or without Shift; returns where the focus went.
HWND PressTab(bool shift = false) {
    // Starts from the thread's current key table and changes only Shift, where 0x80 means held
    // down. Shift is released afterwards so that later keys are not taken as shifted.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    // Handed to the form directly instead of being posted, so no timer message can slip in between
    // two presses.
    MSG msg{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_TRUE(forms::Form::PreTranslate(msg));
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    return GetFocus();
}

// A tab stop with the name that a failed order prints in place of a bare handle.
struct Stop {
    const char* name;
    HWND wnd;
};

// From OK through one full cycle back to OK, then one step back; pressed faster than the focus
// timer ticks, as the keys reach the form before its timer message.
void ExpectTabCycle(HWND ok, const std::vector<Stop>& afterOk, const Stop& beforeOk) {
    // With three stops after OK this presses Tab four times and expects the three names and then
    // cmdOK. The names are gathered first and compared as one list, so a failure shows the whole
    // order. The step back at the end leaves the focus on the stop before OK.
    SetFocus(ok);
    ASSERT_EQ(GetFocus(), ok);
    auto nameOf = [&](HWND h) -> std::string {
        if (h == ok) return "cmdOK";
        for (const Stop& s : afterOk) {
            if (s.wnd == h) return s.name;
        }
        // A stop missing from the list shows up under this name instead of ending the walk.
        return "other";
    };
    std::vector<std::string> seen, want;
    for (const Stop& s : afterOk) {
        want.push_back(s.name);
        seen.push_back(nameOf(PressTab()));
    }
    want.push_back("cmdOK");
    seen.push_back(nameOf(PressTab()));
    EXPECT_EQ(seen, want);
    EXPECT_EQ(PressTab(true), beforeOk.wnd) << "Shift+Tab from OK";
}

TEST_F(WindowsTest, AboutTabOrderIsTheDesignedOne) {
    frmAbout about;
    about.Show(false);
    // In a closed cycle the stop before OK is also the last one after it, hence picOKBack twice.
    ExpectTabCycle(about.cmdOK.hWnd(),
                   {{"txtEmail", about.txtEmail.hWnd()},
                    {"picFormNavi", about.picFormNavi.hWnd()},
                    {"picOKBack", about.picOKBack.hWnd()}},
                   {"picOKBack", about.picOKBack.hWnd()});
}

// The whole address, its closing bracket included, lies inside the box, measured with the font
// the box has (at the density this suite runs at; the e2e test covers 120 and 144 dpi).
TEST_F(WindowsTest, AboutAddressFitsItsBox) {
    frmAbout about;
    about.LoadForm();
    HWND box = about.txtEmail.hWnd();
    std::wstring const text = about.txtEmail.Text();
    RECT client{};
    GetClientRect(box, &client);
    // Measured in both states because the underlined font is a font of its own.
    for (bool underlined : {false, true}) {
        SCOPED_TRACE(underlined);
        about.txtEmail.Underline(underlined);
        HDC dc = GetDC(box);
        // A fresh device context holds the system font; measuring without this would give the
        // wrong width.
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(box, dc);
        // The left margin is in the low word and the right one in the high word, both in pixels.
        DWORD margins = static_cast<DWORD>(SendMessageW(box, EM_GETMARGINS, 0, 0));
        EXPECT_LE(extent.cx + LOWORD(margins) + HIWORD(margins), client.right);
        // Where the edit control itself puts the end of the text.
        LRESULT end = SendMessageW(box, EM_POSFROMCHAR, text.size(), 0);
        // The position is a signed 16-bit value, negative when the text has scrolled off to the
        // left. Without the cast, -5 would read as 65531 and pass.
        EXPECT_GE(static_cast<short>(LOWORD(SendMessageW(box, EM_POSFROMCHAR, 0, 0))), 0);
        EXPECT_LE(static_cast<short>(LOWORD(end)), client.right);
    }
    // Still inside the window, and ending where it was designed to.
    RECT r{};
    GetWindowRect(box, &r);
    // The two corners are mapped as two points, from the screen to the form's client area.
    MapWindowPoints(nullptr, about.hWnd(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_GE(r.left, 0);
    // 1920 + 1695 = 3615 twips, 241 pixels at 96 dpi.
    EXPECT_EQ(r.right, win32::PxFromTwips(1920 + 1695));
}

// The focus timers act only while their window is the active one: they never pull the focus
// (and with it the window) away from another window, here one of the program's own.
TEST_F(WindowsTest, FocusTimersActOnlyWhileTheirWindowIsActive) {
    frmAbout about;
    about.Show(false);
    frmHelp help(L"C:\\", [] {});
    // The empty callback is enough here, since nothing in this test asks for the About window.
    help.Show(false);
    HWND other =
        CreateWindowExW(0, L"BUTTON", L"another window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                        200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(other);
    SetFocus(other);
    Pump(1200);  // two ticks of Help's timer, a dozen of About's
    EXPECT_EQ(GetForegroundWindow(), other);
    EXPECT_EQ(GetFocus(), other);
    // The timer was still running, so the focus stayed put because the tick held back, not because
    // the timer had stopped.
    EXPECT_TRUE(about.tmrEmail.Enabled());
    // The notification area's callbacks bring a hidden window of the program forward: the user
    // still works in About, and its timer takes the focus back.
    HWND hidden = CreateWindowExW(0, L"STATIC", L"hidden", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(about.hWnd());
    SetFocus(about.txtEmail.hWnd());
    SetForegroundWindow(hidden);
    // Windows may refuse a change of foreground window; without this check the lines below could
    // pass without testing anything.
    ASSERT_EQ(GetForegroundWindow(), hidden);
    Pump(300);
    EXPECT_EQ(GetFocus(), about.cmdOK.hWnd());
    EXPECT_EQ(GetForegroundWindow(), about.hWnd());
    DestroyWindow(hidden);
    // Back in the window, the timer puts the focus on OK again.
    for (forms::Form* form : std::initializer_list<forms::Form*>{&about, &help}) {
        SetForegroundWindow(form->hWnd());
        HWND ok = form == &about ? about.cmdOK.hWnd() : help.cmdOK.hWnd();
        // Help starts from the page and not from a link, because focus on a link box stops its
        // timer.
        SetFocus(form == &about ? about.txtEmail.hWnd() : help.picHelp.hWnd());
        Pump(700);
        EXPECT_EQ(GetFocus(), ok);
    }
    DestroyWindow(other);
}

// The program icon at the window's density's size, loaded again when it changes.
TEST_F(WindowsTest, AboutIconFollowsTheDensity) {
    frmAbout about;
    about.LoadForm();
    // Before any change of density is announced, the icon has the size for the density the suite
    // runs at.
    EXPECT_EQ(test::IconWidth(about.Image1.image.get()), win32::PxFrom96(32));
    for (int dpi : {144, 120, 96}) {
        SCOPED_TRACE(dpi);
        // The message carries a pointer to this rectangle. It is sent, not posted, so the local
        // variable lives long enough.
        RECT suggested{0, 0, 400, 300};
        SendMessageW(about.hWnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        // 48, 40 and 32 pixels for 144, 120 and 96 dpi.
        int const size = MulDiv(32, dpi, 96);
        EXPECT_EQ(test::IconWidth(about.Image1.image.get()), size);
        EXPECT_EQ(about.Image1.bounds.right - about.Image1.bounds.left, size);
        EXPECT_EQ(test::IconWidth(reinterpret_cast<HICON>(
                      SendMessageW(about.hWnd(), WM_GETICON, ICON_SMALL, 0))),
                  win32::MetricForDpi(SM_CXSMICON, dpi));
    }
}

// --- Help window -------------------------------------------------------------------------------

class HelpTest : public WindowsTest {
  protected:
    void SetUp() override {
        WindowsTest::SetUp();
        // The callback runs on a later click, when the pointer is already set. It notes whether
        // the Help window was gone at that moment, which a check after the click could not tell.
        help = std::make_unique<frmHelp>(dir.path() + L"\\", [this] {
            aboutShown++;
            helpClosedFirst = !help->Loaded();
        });
        help->Show(false);
        ASSERT_TRUE(help->Loaded());
    }
    void TearDown() override {
        help.reset();
        WindowsTest::TearDown();
    }
    // The page's top edge within the viewport, in pixels.
    int PageTop() {
        // Zero at the top of the page and negative once it is scrolled: -100 means that 100 rows
        // are hidden above the viewport.
        RECT r = WindowRect(help->picHelp.hWnd());
        MapWindowPoints(nullptr, help->picHelpBack.hWnd(), reinterpret_cast<POINT*>(&r), 2);
        return r.top;
    }

    test::ScratchFolder dir;
    std::unique_ptr<frmHelp> help;
    int aboutShown = 0;
    bool helpClosedFirst = false;
};

TEST_F(HelpTest, ScrollBarMovesThePageThroughTheViewport) {
    forms::VScrollBar& bar = help->vscHelp;
    // Kept to compare the handle after all the scrolling.
    HBITMAP const drawn = help->Page()->Bitmap();
    RECT viewport{};
    GetClientRect(help->picHelpBack.hWnd(), &viewport);
    int const view = viewport.bottom;
    int const page = win32::PxFrom96(378);
    EXPECT_EQ(view, win32::PxFrom96(181));
    // The range is the part of the page that does not fit: 378 - 181 = 197 at 96 dpi.
    EXPECT_EQ(bar.Max(), page - view);
    EXPECT_EQ(bar.LargeChange(), view);
    EXPECT_EQ(bar.Value(), 0);
    EXPECT_EQ(PageTop(), 0);

    // Through the control's own notification, as an arrow click sends it.
    SendMessageW(help->picHelpBack.hWnd(), WM_VSCROLL, SB_LINEDOWN,
                 reinterpret_cast<LPARAM>(bar.hWnd()));
    EXPECT_EQ(bar.Value(), win32::PxFrom96(12));
    EXPECT_EQ(PageTop(), -win32::PxFrom96(12));
    // At 96 dpi this goes from 12 back to 0 and then to 181. The next page would be 362 and stops
    // at 197, where the page's lower edge is at -197 + 378 = 181, the viewport's height.
    bar.Request(SB_LINEUP);
    bar.Request(SB_PAGEDOWN);
    EXPECT_EQ(PageTop(), -view);
    bar.Request(SB_PAGEDOWN);  // clamps at the maximum: the last row is the viewport's last
    EXPECT_EQ(bar.Value(), bar.Max());
    EXPECT_EQ(PageTop() + page, view);
    bar.Request(SB_THUMBTRACK, 100);  // a drag moves the page before the thumb is released
    EXPECT_EQ(PageTop(), -100);
    bar.Request(SB_THUMBPOSITION, 100);
    EXPECT_EQ(PageTop(), -100);
    EXPECT_EQ(help->Page()->Bitmap(), drawn) << "a scroll moves the page, it draws nothing";
    if (win32::PxFrom96(96) == 96) {
        EXPECT_EQ(bar.Max(), 197);
        EXPECT_EQ(bar.LargeChange(), 181);
        EXPECT_EQ(bar.SmallChange, 12);
    }
}

// Drawn for the window's density, and again at a new one: the page's window, the link boxes
// over its address rows and the scroll figures follow it.
TEST_F(HelpTest, PageIsDrawnAgainAtANewDensity) {
    ASSERT_NE(help->Page(), nullptr);
    EXPECT_EQ(help->Page()->Dpi(), win32::WindowDpi(help->hWnd()));
    RECT viewport{};
    // Read once, before the first message: the expected scroll range subtracts this same height at
    // each density. For a viewport of 181 rows at 144 dpi that is 567 - 181 = 386.
    GetClientRect(help->picHelpBack.hWnd(), &viewport);
    for (int dpi : {144, 120, 96}) {
        SCOPED_TRACE(dpi);
        RECT suggested{0, 0, 400, 300};
        SendMessageW(help->hWnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(help->Page()->Dpi(), dpi);
        RECT page{};
        GetClientRect(help->picHelp.hWnd(), &page);
        EXPECT_EQ(page.right, MulDiv(341, dpi, 96));
        EXPECT_EQ(page.bottom, MulDiv(378, dpi, 96));
        // Tops of the two address rows on the page at 96 dpi; each box is 18 high. At 144 dpi they
        // become 444 and 498, with a height of 27.
        for (auto [box, top] : {std::pair{&help->txtEmail, 296}, {&help->txtHP, 332}}) {
            RECT r = WindowRect(box->hWnd());
            MapWindowPoints(nullptr, help->picHelp.hWnd(), reinterpret_cast<POINT*>(&r), 2);
            EXPECT_EQ(r.top, MulDiv(top, dpi, 96));
            EXPECT_EQ(r.bottom - r.top, MulDiv(18, dpi, 96));
        }
        EXPECT_EQ(help->vscHelp.Max(), page.bottom - viewport.bottom);
        EXPECT_EQ(help->vscHelp.SmallChange, MulDiv(12, dpi, 96));
    }
}

TEST_F(HelpTest, FocusTimerStopsOnTheLinksAndRunsAgainOnScrollAndReadme) {
    EXPECT_TRUE(help->tmrHelp.Enabled());
    SetFocus(help->txtEmail.hWnd());
    EXPECT_FALSE(help->tmrHelp.Enabled());
    ClickOn(help->txtEmail.hWnd());
    EXPECT_FALSE(help->tmrHelp.Enabled());
    // Longer than one tick of the timer, so a timer still running would have moved the focus by
    // now.
    Pump(700);
    EXPECT_EQ(GetFocus(), help->txtEmail.hWnd());  // left where the user put it
    help->vscHelp.Request(SB_LINEDOWN);
    EXPECT_TRUE(help->tmrHelp.Enabled());
    Pump(700);
    EXPECT_EQ(GetFocus(), help->cmdOK.hWnd());
    // Stops the timer once more, so that the last check proves the button started it.
    SetFocus(help->txtHP.hWnd());
    help->cmbTEXT.Click();  // missing readme: its message, then the timer runs again
    EXPECT_TRUE(help->tmrHelp.Enabled());
}

TEST_F(HelpTest, TabOrderIsTheDesignedOne) {
    frmHelp& h = *help;
    // One Tab from OK leaves the focus timer running (the links, later in the order, stop it):
    // the focus is back on OK.
    SetFocus(h.cmdOK.hWnd());
    EXPECT_EQ(PressTab(), h.picHelpBack.hWnd());
    EXPECT_TRUE(h.tmrHelp.Enabled());
    Pump(700);
    EXPECT_EQ(GetFocus(), h.cmdOK.hWnd());
    // From here on nothing is pumped, so the timer cannot pull the focus back halfway. Twelve
    // stops follow OK, and the thirteenth Tab returns to it.
    ExpectTabCycle(h.cmdOK.hWnd(),
                   {{"picHelpBack", h.picHelpBack.hWnd()},
                    {"picHelp", h.picHelp.hWnd()},
                    {"vscHelp", h.vscHelp.hWnd()},
                    {"txtEmail", h.txtEmail.hWnd()},
                    {"txtHP", h.txtHP.hWnd()},
                    {"Picture1", h.Picture1.hWnd()},
                    {"cmbVer", h.cmbVer.hWnd()},
                    {"Picture3", h.Picture3.hWnd()},
                    {"cmbTEXT", h.cmbTEXT.hWnd()},
                    {"Picture4", h.Picture4.hWnd()},
                    {"cmbHTML", h.cmbHTML.hWnd()},
                    {"Picture2", h.Picture2.hWnd()}},
                   {"Picture2", h.Picture2.hWnd()});
}

TEST_F(HelpTest, ReadmeMissingShowsItsMessageAndNeverAsksTheShell) {
    help->cmbHTML.Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"ファイルが見つかりません");
    EXPECT_EQ(boxes[0].title, L"Zorvane -  ｴﾗｰﾒｯｾｰｼﾞ -");
    // The low byte holds both the buttons and the icon: 48 is the exclamation mark with a single
    // OK button.
    EXPECT_EQ(boxes[0].style & 0xFF, 48u);
    EXPECT_TRUE(shells.empty());
    EXPECT_TRUE(help->Loaded());
}

TEST_F(HelpTest, ShellFailuresOnReadmeAndLinkShowTheirTextsUnderDifferentTitles) {
    // With the file in place the button gets past its missing-file message and asks the shell.
    dir.File(L"Readme.txt", "readme");
    // ShellExecuteW's code for a file type without an association; the 2 further down is its code
    // for a file not found.
    answer = 31;
    help->cmbTEXT.Click();
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0].file, dir.path() + L"\\Readme.txt");
    EXPECT_EQ(shells[0].verb, L"open");
    // The working directory is the program's folder, not the folder the readme was found in.
    EXPECT_EQ(shells[0].dir, win32::ProgramFolder());
    answer = 2;
    ClickOn(help->txtHP.hWnd());
    ASSERT_EQ(shells.size(), 2u);
    EXPECT_EQ(shells[1].file, L"https://zorvane.example/");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, L"関連付けが指定されていません。");
    EXPECT_EQ(boxes[0].title, L"Zorvane -  ｴﾗｰﾒｯｾｰｼﾞ -");
    EXPECT_EQ(boxes[1].text, L"ファイルが見つかりません。");
    // The titles differ only in their spaces: the readme's has two after the first hyphen, the
    // link's has two before it.
    EXPECT_EQ(boxes[1].title, L"Zorvane  - ｴﾗｰﾒｯｾｰｼﾞ -");
    EXPECT_EQ(boxes[1].style & 0xFF, 48u);

    answer = 42;  // successes are silent
    help->cmbTEXT.Click();
    ClickOn(help->txtEmail.hWnd());
    EXPECT_EQ(shells.back().file, L"mailto:support@zorvane.example");
    // Still the two boxes from the failures above; the list was not cleared in between.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(ShellResult, L"1");
}

TEST_F(HelpTest, VersionButtonClosesTheHelpWindowBeforeTheAboutWindowOpens) {
    help->cmbVer.Click();
    EXPECT_FALSE(help->Loaded());
    EXPECT_EQ(aboutShown, 1);
    EXPECT_TRUE(helpClosedFirst);
    EXPECT_FALSE(help->tmrHelp.Enabled());
}

TEST_F(HelpTest, EnterClosesEscapeDoesNothing) {
    // Addressed to a link box, as the key would be with the focus there. In the About window the
    // same key closes the form.
    MSG esc{help->txtEmail.hWnd(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    forms::Form::PreTranslate(esc);
    EXPECT_TRUE(help->Loaded());
    MSG enter{help->vscHelp.hWnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    forms::Form::PreTranslate(enter);
    EXPECT_FALSE(help->Loaded());
}

// Passed through the enumeration's single parameter: the caption to look for and the matches so
// far.
struct CaptionCount {
    const wchar_t* caption;
    int n;
};

// Counts visible windows only, so a hidden one with the same caption does not matter. Returning
// TRUE keeps the enumeration going to the last window.
BOOL CALLBACK CountCaption(HWND h, LPARAM lp) {
    auto* s = reinterpret_cast<CaptionCount*>(lp);
    wchar_t text[128] = {};
    GetWindowTextW(h, text, 128);
    if (IsWindowVisible(h) && lstrcmpW(text, s->caption) == 0) s->n++;
    return TRUE;
}

int CountWindows(const wchar_t* caption) {
    CaptionCount st{caption, 0};
    // Limited to the top-level windows of this thread, so a Help window of another running process
    // is not counted.
    EnumThreadWindows(GetCurrentThreadId(), &CountCaption, reinterpret_cast<LPARAM>(&st));
    return st.n;
}

TEST_F(WindowsTest, ShowHelpBringsTheOpenOneForwardInsteadOfASecondCopy) {
    ShowHelp(false, L"C:\\");
    ShowHelp(false, L"C:\\");
    EXPECT_EQ(CountWindows(kHelpCaption), 1);
    HWND h = FindWindowW(nullptr, kHelpCaption);
    ASSERT_NE(h, nullptr);
    // Sent, not posted, so the closing has been handled before the count below.
    SendMessageW(h, WM_CLOSE, 0, 0);
    EXPECT_EQ(CountWindows(kHelpCaption), 0);
    // A closed one does not stand in the way of the next opening.
    ShowHelp(false, L"C:\\");
    h = FindWindowW(nullptr, kHelpCaption);
    ASSERT_NE(h, nullptr);
    // Closes the second window too, so that none is left over for the tests that follow.
    SendMessageW(h, WM_CLOSE, 0, 0);
}

}  // namespace
