// The About window and the caption zoom it shares with Help: its size and place from its table at
// each density, the mail link, the underline, the keys, the focus kept on OK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "WindowTesting.h"
#include "ui/AboutWindow.h"
#include "ui/PostedMessages.h"
#include "ui/Zoom.h"
#include "win32/Dpi.h"

using namespace ui;

namespace {

using test::ClickOn;
using test::PressKey;
using test::RectIn;
using test::WindowRect;
using test::WindowsTest;

// --- the zoom ----------------------------------------------------------------------------------

TEST_F(WindowsTest, NoZoomWithoutTaskbarOrItsNotificationArea) {
    HWND w = test::Plain(100, 100, 200, 100);
    ZoomOpening(w);
    ZoomClosing(w);
    tray = test::Plain(0, 560, 800, 40);  // a taskbar without a notification area
    ZoomOpening(w);
    ZoomClosing(w);
    EXPECT_TRUE(animations.empty());
    DestroyWindow(w);
}

TEST_F(WindowsTest, ZoomRunsFromTheAreaOnOpeningAndBackOnClosingFromWhereTheWindowStands) {
    StandInTaskbar();
    HWND w = test::Plain(100, 100, 200, 100);
    ZoomOpening(w);
    SetWindowPos(w, nullptr, 300, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // the user moved it
    ZoomClosing(w);
    ASSERT_EQ(animations.size(), 2u);
    EXPECT_EQ(animations[0].wnd, w);
    EXPECT_EQ(animations[0].kind, IDANI_CAPTION);
    EXPECT_EQ(animations[0].from, WindowRect(notify));
    EXPECT_EQ(animations[0].to, (RECT{100, 100, 300, 200}));
    EXPECT_EQ(animations[1].from, (RECT{300, 50, 500, 150}));
    EXPECT_EQ(animations[1].to, WindowRect(notify));
    DestroyWindow(w);
}

// --- the About window --------------------------------------------------------------------------

class AboutTest : public WindowsTest {
  protected:
    HWND Ok() const { return about.Control(AboutWindow::kOkId); }
    HWND Link() const { return about.Control(AboutWindow::kLinkId); }
    int Px(int pixelsAt96) const { return win32::Scaled(pixelsAt96, about.Dpi()); }

    AboutWindow about;
};

TEST_F(AboutTest, FitsItsClientAreaCentresAndZoomsToItsFinalPlace) {
    StandInTaskbar();
    ASSERT_TRUE(about.Create());
    EXPECT_EQ(about.Dpi(), win32::WindowDpi(about.hwnd()));
    RECT client = test::ClientRect(about.hwnd());
    EXPECT_EQ(client.right, Px(256));
    EXPECT_EQ(client.bottom, Px(224));
    if (about.Dpi() == 96) {
        EXPECT_EQ(client.right, 256);
        EXPECT_EQ(client.bottom, 224);
    }
    RECT outer = WindowRect(about.hwnd());
    EXPECT_NEAR(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2, 1);
    EXPECT_NEAR(outer.top, (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2, 1);
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_EQ(animations[0].from, WindowRect(notify));
    EXPECT_EQ(animations[0].to, outer);
    EXPECT_FALSE(IsWindowVisible(about.hwnd()));  // zoomed before it is first drawn

    about.Close();
    EXPECT_FALSE(about.IsOpen());
    ASSERT_EQ(animations.size(), 2u);
    EXPECT_EQ(animations[1].from, outer);

    // Each showing repeats the sizing, the centring and the zoom.
    ASSERT_TRUE(about.Create());
    EXPECT_EQ(WindowRect(about.hwnd()), outer);
    EXPECT_EQ(animations.size(), 3u);
}

TEST_F(AboutTest, MailLinkOpensTheTagAndReportsFailuresUnderTheirTitles) {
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
    about.Show(false);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        boxes.clear();
        shells.clear();
        answer = row.answer;
        shellThrows = row.throws;
        ClickOn(Link());
        ASSERT_EQ(shells.size(), 1u);
        EXPECT_EQ(shells[0].file, L"mailto:support@zorvane.example");
        EXPECT_EQ(shells[0].verb, L"open");
        EXPECT_EQ(shells[0].owner, about.hwnd());
        EXPECT_EQ(GetFocus(), Ok());
        if (row.text.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, row.text);
            EXPECT_EQ(boxes[0].title, row.title);
            EXPECT_EQ(boxes[0].owner, about.hwnd());
            EXPECT_EQ(boxes[0].style & MB_ICONMASK, row.icon);
            EXPECT_EQ(boxes[0].style & MB_TYPEMASK, static_cast<UINT>(MB_OK));
        }
        EXPECT_TRUE(about.IsOpen());
    }
    wchar_t text[64] = {};
    GetWindowTextW(Link(), text, 64);
    EXPECT_STREQ(text, L"<support@zorvane.example>");
}

TEST_F(AboutTest, UnderlinesOnTheBoxAndClearsOnlyOverTheBareSurface) {
    ASSERT_TRUE(about.Create());
    EXPECT_FALSE(about.LinkUnderlined());
    SendMessageW(Link(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(about.LinkUnderlined());
    // Over the date's label: the underline stays.
    SendMessageW(about.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(Px(80) + 1, Px(64) + 1));
    EXPECT_TRUE(about.LinkUnderlined());
    // Over the program icon: it stays too.
    SendMessageW(about.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(Px(16) + 2, Px(40) + 2));
    EXPECT_TRUE(about.LinkUnderlined());
    // Over the bare surface, below the separator on the left.
    SendMessageW(about.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(4, Px(193)));
    EXPECT_FALSE(about.LinkUnderlined());
    // Opened again, the box starts plain.
    SendMessageW(Link(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    about.Close();
    ASSERT_TRUE(about.Create());
    EXPECT_FALSE(about.LinkUnderlined());
}

// Esc and Enter press OK wherever the focus is; the dialog manager is told that OK is the default
// button, by an id clear of its own IDOK and IDCANCEL.
TEST_F(AboutTest, KeepsTheFocusOnOkAndClosesOnEnterAndEscape) {
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        SCOPED_TRACE(key);
        about.Show(false);
        EXPECT_EQ(SendMessageW(about.hwnd(), DM_GETDEFID, 0, 0),
                  MAKELRESULT(AboutWindow::kOkId, DC_HASDEFID));
        SetFocus(Link());
        test::Pump(400);
        EXPECT_EQ(GetFocus(), Ok());
        SetFocus(Link());
        EXPECT_TRUE(PressKey(about, key));
        EXPECT_FALSE(about.IsOpen());
    }
}

TEST_F(AboutTest, TabOrderIsTheDesignedOne) {
    about.Show(false);
    HWND holder = GetParent(Ok());
    test::ExpectTabCycle(about, Ok(),
                         {{"link", Link()},
                          {"navigation", about.Control(AboutWindow::kNavigationId)},
                          {"holder", holder}},
                         {"holder", holder});
}

// The whole address, its closing bracket included, lies inside the box, measured with the font the
// box has (at the density this suite runs at; the e2e test covers 120 and 144 dpi).
TEST_F(AboutTest, AddressFitsItsBox) {
    ASSERT_TRUE(about.Create());
    HWND box = Link();
    wchar_t buffer[64] = {};
    std::wstring const text(buffer, static_cast<size_t>(GetWindowTextW(box, buffer, 64)));
    RECT client = test::ClientRect(box);
    for (int move : {0, 1}) {
        SCOPED_TRACE(move);
        // Underlined by the pointer over it, then plain again over the bare surface.
        HWND target = move ? box : about.hwnd();
        SendMessageW(target, WM_MOUSEMOVE, 0, move ? MAKELPARAM(2, 2) : MAKELPARAM(4, Px(193)));
        ASSERT_EQ(about.LinkUnderlined(), move == 1);
        HDC dc = GetDC(box);
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(box, dc);
        DWORD margins = static_cast<DWORD>(SendMessageW(box, EM_GETMARGINS, 0, 0));
        EXPECT_LE(extent.cx + LOWORD(margins) + HIWORD(margins), client.right);
        // Where the edit control itself puts the end of the text.
        LRESULT end = SendMessageW(box, EM_POSFROMCHAR, text.size(), 0);
        EXPECT_GE(static_cast<short>(LOWORD(SendMessageW(box, EM_POSFROMCHAR, 0, 0))), 0);
        EXPECT_LE(static_cast<short>(LOWORD(end)), client.right);
    }
    // Still inside the window, and ending where it was designed to.
    RECT r = RectIn(box, about.hwnd());
    EXPECT_GE(r.left, 0);
    EXPECT_EQ(r.right, Px(128) + Px(113));
}

// A change of density, as Windows tells a per-monitor window of its move to another monitor:
// the window takes the place offered, and its table is laid out again at the new density.
TEST_F(AboutTest, ADensityChangeLaysTheWindowOutAgainFromItsTable) {
    ASSERT_TRUE(about.Create());
    int const base = about.Dpi();
    RECT const frame = [&] {
        RECT outer = WindowRect(about.hwnd()), client = test::ClientRect(about.hwnd());
        return RECT{0, 0, outer.right - outer.left - client.right,
                    outer.bottom - outer.top - client.bottom};
    }();
    for (int dpi : {144, 120, 192, base}) {
        SCOPED_TRACE(dpi);
        int const width = win32::Scaled(256, dpi) + frame.right;
        int const height = win32::Scaled(224, dpi) + frame.bottom;
        RECT suggested{30, 20, 30 + width, 20 + height};
        SendMessageW(about.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(about.Dpi(), dpi);
        EXPECT_EQ(WindowRect(about.hwnd()), suggested);
        RECT client = test::ClientRect(about.hwnd());
        EXPECT_EQ(client.right, win32::Scaled(256, dpi));
        EXPECT_EQ(client.bottom, win32::Scaled(224, dpi));
        HWND holder = GetParent(Ok());
        EXPECT_EQ(RectIn(holder, about.hwnd()),
                  (RECT{win32::Scaled(80, dpi), win32::Scaled(192, dpi),
                        win32::Scaled(80, dpi) + win32::Scaled(91, dpi),
                        win32::Scaled(192, dpi) + win32::Scaled(27, dpi)}));
        EXPECT_EQ(RectIn(Ok(), holder), test::ClientRect(holder));
        EXPECT_EQ(RectIn(Link(), about.hwnd()).right,
                  win32::Scaled(128, dpi) + win32::Scaled(113, dpi));
        // The pictures at the density's sizes, loaded at them and never stretched.
        EXPECT_EQ(test::IconWidth(about.ProgramIcon()), win32::Scaled(32, dpi));
        EXPECT_EQ(test::IconWidth(reinterpret_cast<HICON>(
                      SendMessageW(about.hwnd(), WM_GETICON, ICON_SMALL, 0))),
                  win32::MetricForDpi(SM_CXSMICON, dpi));
        EXPECT_EQ(test::IconWidth(
                      reinterpret_cast<HICON>(SendMessageW(about.hwnd(), WM_GETICON, ICON_BIG, 0))),
                  win32::MetricForDpi(SM_CXICON, dpi));
        // The fonts follow: OK in the default font at the density.
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Ok(), WM_GETFONT, 0, 0)), sizeof font,
                   &font);
        EXPECT_EQ(font.lfHeight, -MulDiv(9, dpi, 72));
    }
}

// WM_DPICHANGED as another program may send it loads and moves nothing, and a rectangle from
// another thread is never read.
TEST_F(AboutTest, ADensityNoMonitorHasOrAForeignRectangleChangesNothing) {
    ASSERT_TRUE(about.Create());
    HICON const program = about.ProgramIcon();
    int const base = about.Dpi();
    test::SendForgedDensities(about.hwnd(), base, [&](const char* what) {
        EXPECT_EQ(about.ProgramIcon(), program) << what;
    });
    test::ExpectOnlyMonitorDensitiesTaken(about, 256, 224);
}

// Sent for every setting of the system: only a change of the window's own density counts, and a
// window told of another one finds its real density again.
TEST_F(AboutTest, ASettingChangeLaysOutOnlyWhenTheDensityMoved) {
    ASSERT_TRUE(about.Create());
    int const base = about.Dpi();
    HICON const icon = about.ProgramIcon();
    SendMessageW(about.hwnd(), WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0);
    EXPECT_EQ(about.ProgramIcon(), icon) << "laid out again for an unrelated setting";
    int const other = base == 144 ? 192 : 144;
    RECT suggested = WindowRect(about.hwnd());
    SendMessageW(about.hwnd(), WM_DPICHANGED, MAKEWPARAM(other, other),
                 reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(test::IconWidth(about.ProgramIcon()), win32::Scaled(32, other));
    SendMessageW(about.hwnd(), WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(about.Dpi(), base);
    EXPECT_EQ(test::IconWidth(about.ProgramIcon()), win32::Scaled(32, base));
    EXPECT_EQ(test::ClientRect(about.hwnd()).right, win32::Scaled(256, base));
}

}  // namespace

// While the window is open every loop of the thread, its controls' own included, runs under the
// filter of posted end messages; closed, the filter goes with it.
TEST_F(AboutTest, HoldsThePostedMessageFilterWhileOpen) {
    EXPECT_FALSE(PostedMessageFilter::Active());
    about.Show(false);
    EXPECT_TRUE(PostedMessageFilter::Active());
    about.Close();
    EXPECT_FALSE(PostedMessageFilter::Active());
}
