// The Help window, and the owner of both windows: the page in its viewport at each density, the
// scroll, the focus kept on OK and where it is let go, the readmes and links with their messages,
// the hand-over to About; one window of a kind, modal shows, handlers that outlive their window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "WindowTesting.h"
#include "ui/SideWindows.h"
#include "ui/HelpWindow.h"
#include "win32/Dpi.h"
#include "win32/Paths.h"

using namespace ui;

namespace {

using test::ClickOn;
using test::Press;
using test::PressKey;
using test::RectIn;
using test::WindowRect;
using test::WindowsTest;

class HelpTest : public WindowsTest {
  protected:
    void SetUp() override {
        WindowsTest::SetUp();
        help.Show(false);
        ASSERT_TRUE(help.IsOpen());
    }
    HWND Part(int id) const { return help.Control(id); }
    int Px(int pixelsAt96) const { return win32::Scaled(pixelsAt96, help.Dpi()); }
    // As the scroll bar tells its parent of an arrow, the trough or a drag.
    void Scroll(int request, int track = 0) {
        SendMessageW(Part(HelpWindow::kViewportId), WM_VSCROLL, MAKEWPARAM(request, track),
                     reinterpret_cast<LPARAM>(Part(HelpWindow::kScrollBarId)));
    }
    SCROLLINFO Bar() const {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        GetScrollInfo(Part(HelpWindow::kScrollBarId), SB_CTL, &si);
        return si;
    }
    // The largest position the thumb reaches.
    int BarMaximum() const { return Bar().nMax - static_cast<int>(Bar().nPage) + 1; }
    // The page's top edge within the viewport.
    int PageTop() const {
        return RectIn(Part(HelpWindow::kPageId), Part(HelpWindow::kViewportId)).top;
    }

    test::ScratchFolder dir;
    int aboutShown = 0;
    bool helpClosedFirst = false;
    HelpWindow help{dir.path() + L"\\", [this] {
                        aboutShown++;
                        helpClosedFirst = !help.IsOpen();
                    }};
};

TEST_F(HelpTest, ScrollBarMovesThePageThroughTheViewport) {
    HBITMAP const drawn = help.Page()->Bitmap();
    int const view = test::ClientRect(Part(HelpWindow::kViewportId)).bottom;
    int const page = Px(594);
    EXPECT_EQ(view, Px(181));
    EXPECT_EQ(BarMaximum(), page - view);
    EXPECT_EQ(static_cast<int>(Bar().nPage), view);
    EXPECT_EQ(Bar().nPos, 0);
    EXPECT_EQ(PageTop(), 0);

    Scroll(SB_LINEDOWN);  // an arrow: one text row
    EXPECT_EQ(Bar().nPos, Px(12));
    EXPECT_EQ(PageTop(), -Px(12));
    Scroll(SB_LINEUP);
    Scroll(SB_PAGEDOWN);  // the trough: one viewport
    EXPECT_EQ(PageTop(), -view);
    Scroll(SB_PAGEDOWN);
    Scroll(SB_PAGEDOWN);  // clamps at the maximum: the last row is the viewport's last
    EXPECT_EQ(Bar().nPos, BarMaximum());
    EXPECT_EQ(PageTop() + page, view);
    Scroll(SB_THUMBTRACK, 100);  // a drag moves the page before the thumb is released
    EXPECT_EQ(PageTop(), -100);
    Scroll(SB_THUMBPOSITION, 100);
    EXPECT_EQ(PageTop(), -100);
    EXPECT_EQ(help.Page()->Bitmap(), drawn) << "a scroll moves the page, it draws nothing";
    if (help.Dpi() == 96) {
        EXPECT_EQ(BarMaximum(), 413);
        EXPECT_EQ(Bar().nPage, 181u);
    }

    // Closed, the window keeps no page; opened again, the page at the top, the keeper running.
    help.Close();
    EXPECT_EQ(help.Page(), nullptr);
    help.Show(false);
    EXPECT_EQ(Bar().nPos, 0);
    EXPECT_EQ(PageTop(), 0);
    EXPECT_TRUE(help.KeepsFocus());
}

// The page's keys wherever the focus stands in the window, the holders and the window itself
// included; on a link box they stay the box's, for its caret.
TEST_F(HelpTest, PageKeysScrollFromAnywhereButALinkBox) {
    int const view = test::ClientRect(Part(HelpWindow::kViewportId)).bottom;
    int const end = BarMaximum();
    struct Step {
        WPARAM key;
        int top;  // the page's top afterwards
    } const steps[] = {{VK_NEXT, -view},        {VK_UP, -view + Px(12)},
                       {VK_END, -end},          {VK_DOWN, -end},
                       {VK_PRIOR, -end + view}, {VK_HOME, 0},
                       {VK_DOWN, -Px(12)},      {VK_HOME, 0}};
    struct Place {
        const char* name;
        HWND focus;
    } const places[] = {{"ok", Part(HelpWindow::kOkId)},
                        {"ok holder", GetParent(Part(HelpWindow::kOkId))},
                        {"html", Part(HelpWindow::kHtmlId)},
                        {"viewport", Part(HelpWindow::kViewportId)},
                        {"page", Part(HelpWindow::kPageId)},
                        {"scroll bar", Part(HelpWindow::kScrollBarId)},
                        {"window", help.hwnd()}};
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.key);
            SetFocus(place.focus);  // where the window puts it from there
            HWND const focused = GetFocus();
            EXPECT_TRUE(PressKey(help, step.key));
            EXPECT_EQ(PageTop(), step.top);
            EXPECT_EQ(Bar().nPos, -step.top);
            EXPECT_EQ(GetFocus(), focused) << "a page key moved the focus";
        }
    }
    for (int link : {HelpWindow::kEmailId, HelpWindow::kDownloadId}) {
        SetFocus(Part(link));
        for (WPARAM key : {VK_NEXT, VK_END, VK_DOWN}) PressKey(help, key);
        EXPECT_EQ(PageTop(), 0);
    }
    // The keeper, stopped on a link, starts again with a key that scrolls from elsewhere.
    SetFocus(Part(HelpWindow::kScrollBarId));
    EXPECT_FALSE(help.KeepsFocus());
    PressKey(help, VK_NEXT);
    EXPECT_TRUE(help.KeepsFocus());
}

// The wheel, as the loop gets it (for the focus, or for the window under the pointer): while the
// window is active wherever the pointer is, and over the page while it is not; by the system's
// lines per notch, parts of a notch adding up.
TEST_F(HelpTest, TheWheelScrollsWhileActiveOrOverThePage) {
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    ASSERT_GT(lines, 0u);
    ASSERT_LT(lines, 10u);
    int const notch = static_cast<int>(lines) * Px(12);
    RECT page = WindowRect(Part(HelpWindow::kViewportId));
    POINT const over{(page.left + page.right) / 2, (page.top + page.bottom) / 2};
    POINT const away{0, 0};
    auto wheel = [&](HWND to, short delta, POINT at) {
        MSG msg{
            to, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), MAKELPARAM(at.x, at.y), 0,
            {}};
        if (!help.TranslateKey(msg)) DispatchMessageW(&msg);
    };
    SetForegroundWindow(help.hwnd());
    ASSERT_EQ(GetActiveWindow(), help.hwnd());
    SetFocus(Part(HelpWindow::kEmailId));  // a link box too: the wheel is the page's
    wheel(Part(HelpWindow::kEmailId), -WHEEL_DELTA, away);
    EXPECT_EQ(PageTop(), -notch);
    EXPECT_TRUE(help.KeepsFocus());
    wheel(Part(HelpWindow::kOkId), -WHEEL_DELTA / 2, away);
    EXPECT_EQ(PageTop(), -notch);
    wheel(Part(HelpWindow::kOkId), -WHEEL_DELTA / 2, away);
    EXPECT_EQ(PageTop(), -2 * notch);
    wheel(Part(HelpWindow::kOkId), -WHEEL_DELTA / 2, away);
    wheel(Part(HelpWindow::kOkId), WHEEL_DELTA, away);  // the other way: one notch, whole
    EXPECT_EQ(PageTop(), -notch);
    wheel(Part(HelpWindow::kPageId), 4 * WHEEL_DELTA, over);
    EXPECT_EQ(PageTop(), 0);
    // Sent to the window itself, as a control passes it up.
    SendMessageW(help.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
                 MAKELPARAM(away.x, away.y));
    EXPECT_EQ(PageTop(), -notch);

    HWND other =
        CreateWindowExW(0, L"BUTTON", L"another window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                        200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(other);
    ASSERT_NE(GetActiveWindow(), help.hwnd());
    wheel(Part(HelpWindow::kPageId), -WHEEL_DELTA, away);
    EXPECT_EQ(PageTop(), -notch) << "inactive, the pointer elsewhere";
    wheel(Part(HelpWindow::kPageId), -WHEEL_DELTA, over);
    EXPECT_EQ(PageTop(), -2 * notch) << "inactive, the pointer over the page";
    DestroyWindow(other);
}

// As Windows tells a per-monitor window of its move to another monitor: the window takes the place
// offered, and its table and its page are laid out again at the new density.
TEST_F(HelpTest, ADensityChangeLaysTheWindowAndItsPageOutAgain) {
    ASSERT_NE(help.Page(), nullptr);
    EXPECT_EQ(help.Page()->Dpi(), win32::WindowDpi(help.hwnd()));
    int const base = help.Dpi();
    RECT outer = WindowRect(help.hwnd()), client = test::ClientRect(help.hwnd());
    int const frameWidth = outer.right - outer.left - client.right;
    int const frameHeight = outer.bottom - outer.top - client.bottom;
    for (int dpi : {144, 120, 192, base}) {
        SCOPED_TRACE(dpi);
        auto px = [dpi](int v) { return win32::Scaled(v, dpi); };
        RECT suggested{10, 5, 10 + px(425) + frameWidth, 5 + px(265) + frameHeight};
        SendMessageW(help.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(WindowRect(help.hwnd()), suggested);
        EXPECT_EQ(test::ClientRect(help.hwnd()).right, px(425));
        EXPECT_EQ(test::ClientRect(help.hwnd()).bottom, px(265));
        EXPECT_EQ(help.Page()->Dpi(), dpi);
        RECT page = test::ClientRect(Part(HelpWindow::kPageId));
        EXPECT_EQ(page.right, px(341));
        EXPECT_EQ(page.bottom, px(594));
        for (auto [id, top] :
             {std::pair{HelpWindow::kEmailId, 512}, {HelpWindow::kDownloadId, 548}}) {
            RECT r = RectIn(Part(id), Part(HelpWindow::kPageId));
            EXPECT_EQ(r.top, px(top));
            EXPECT_EQ(r.bottom - r.top, px(18));
        }
        RECT viewport = RectIn(Part(HelpWindow::kViewportId), help.hwnd());
        EXPECT_EQ(viewport.left, px(32));
        EXPECT_EQ(viewport.right - viewport.left, px(362));
        EXPECT_EQ(BarMaximum(),
                  page.bottom - test::ClientRect(Part(HelpWindow::kViewportId)).bottom);
        HWND holder = GetParent(Part(HelpWindow::kOkId));
        EXPECT_EQ(RectIn(holder, help.hwnd()),
                  (RECT{px(320), px(232), px(320) + px(99), px(232) + px(27)}));
        EXPECT_EQ(RectIn(Part(HelpWindow::kOkId), holder), test::ClientRect(holder));
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Part(HelpWindow::kOkId), WM_GETFONT, 0, 0)),
                   sizeof font, &font);
        EXPECT_EQ(font.lfHeight, -MulDiv(9, dpi, 72));
        EXPECT_STREQ(font.lfFaceName, L"ＭＳ ゴシック");
        Scroll(SB_LINEDOWN);
        EXPECT_EQ(PageTop(), -px(12));
        Scroll(SB_TOP);
    }
    // An unrelated setting draws nothing again.
    HBITMAP const drawn = help.Page()->Bitmap();
    SendMessageW(help.hwnd(), WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0);
    EXPECT_EQ(help.Page()->Bitmap(), drawn);
}

// WM_DPICHANGED as another program may send it loads and moves nothing, the page included, and a
// rectangle from another thread is never read.
TEST_F(HelpTest, ADensityNoMonitorHasOrAForeignRectangleChangesNothing) {
    ASSERT_NE(help.Page(), nullptr);
    int const base = help.Dpi();
    test::SendForgedDensities(
        help.hwnd(), base, [&](const char* what) { EXPECT_EQ(help.Page()->Dpi(), base) << what; });
    test::ExpectOnlyMonitorDensitiesTaken(help, 425, 265);
    EXPECT_EQ(help.Page()->Dpi(), base);
}

TEST_F(HelpTest, FocusKeeperStopsOnTheLinksAndRunsAgainOnScrollAndReadme) {
    HWND const email = Part(HelpWindow::kEmailId);
    EXPECT_TRUE(help.KeepsFocus());
    SetFocus(email);
    EXPECT_FALSE(help.KeepsFocus());
    ClickOn(email);
    EXPECT_FALSE(help.KeepsFocus());
    test::Pump(700);
    EXPECT_EQ(GetFocus(), email);  // left where the user put it
    Scroll(SB_LINEDOWN);
    EXPECT_TRUE(help.KeepsFocus());
    test::Pump(700);
    EXPECT_EQ(GetFocus(), Part(HelpWindow::kOkId));
    SetFocus(Part(HelpWindow::kDownloadId));
    Press(Part(HelpWindow::kTextId));  // a missing readme: its message, then the keeper again
    EXPECT_TRUE(help.KeepsFocus());
}

TEST_F(HelpTest, TabOrderIsTheDesignedOne) {
    HWND const ok = Part(HelpWindow::kOkId);
    // One Tab from OK leaves the keeper running (the links, later in the order, stop it): the
    // focus is back on OK.
    SetFocus(ok);
    EXPECT_EQ(test::PressTab(help), Part(HelpWindow::kViewportId));
    EXPECT_TRUE(help.KeepsFocus());
    test::Pump(700);
    EXPECT_EQ(GetFocus(), ok);
    HWND const holder = GetParent(ok);
    test::ExpectTabCycle(help, ok,
                         {{"viewport", Part(HelpWindow::kViewportId)},
                          {"page", Part(HelpWindow::kPageId)},
                          {"scroll bar", Part(HelpWindow::kScrollBarId)},
                          {"email", Part(HelpWindow::kEmailId)},
                          {"download", Part(HelpWindow::kDownloadId)},
                          {"version holder", GetParent(Part(HelpWindow::kVersionId))},
                          {"version", Part(HelpWindow::kVersionId)},
                          {"text holder", GetParent(Part(HelpWindow::kTextId))},
                          {"text", Part(HelpWindow::kTextId)},
                          {"html holder", GetParent(Part(HelpWindow::kHtmlId))},
                          {"html", Part(HelpWindow::kHtmlId)},
                          {"ok holder", holder}},
                         {"ok holder", holder});
}

TEST_F(HelpTest, ReadmeMissingShowsItsMessageAndNeverAsksTheShell) {
    Press(Part(HelpWindow::kHtmlId));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TEXT_EQ(boxes[0].text, L"ファイルが見つかりません");
    EXPECT_TEXT_EQ(boxes[0].title, L"Zorvane -  ｴﾗｰﾒｯｾｰｼﾞ -");
    EXPECT_EQ(boxes[0].style & 0xFF, 48u);
    EXPECT_EQ(boxes[0].owner, help.hwnd());
    EXPECT_TRUE(shells.empty());
    EXPECT_TRUE(help.IsOpen());
}

TEST_F(HelpTest, ShellFailuresOnReadmeAndLinkShowTheirTextsUnderDifferentTitles) {
    dir.File(L"Readme.txt", "readme");
    answer = 31;
    Press(Part(HelpWindow::kTextId));
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0].file, dir.path() + L"\\Readme.txt");
    EXPECT_EQ(shells[0].verb, L"open");
    EXPECT_EQ(shells[0].dir, win32::ProgramFolder());
    answer = 2;
    ClickOn(Part(HelpWindow::kDownloadId));
    ASSERT_EQ(shells.size(), 2u);
    EXPECT_EQ(shells[1].file, L"https://zorvane.example/");
    shellThrows = true;  // the shell cannot be asked: its "cannot open" text, under each title
    Press(Part(HelpWindow::kTextId));
    ClickOn(Part(HelpWindow::kDownloadId));
    shellThrows = false;
    struct Seen {
        std::wstring text, title;
    };
    std::vector<Seen> const want{{L"関連付けが指定されていません。", L"Zorvane -  ｴﾗｰﾒｯｾｰｼﾞ -"},
                                 {L"ファイルが見つかりません。", L"Zorvane  - ｴﾗｰﾒｯｾｰｼﾞ -"},
                                 {L"ファイルを開けません。", L"Zorvane -  ｴﾗｰﾒｯｾｰｼﾞ -"},
                                 {L"ファイルを開けません。", L"Zorvane  - ｴﾗｰﾒｯｾｰｼﾞ -"}};
    ASSERT_EQ(boxes.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i].text, want[i].text);
        EXPECT_EQ(boxes[i].title, want[i].title);
        EXPECT_EQ(boxes[i].style & 0xFF, 48u);
    }

    answer = 42;  // successes are silent
    Press(Part(HelpWindow::kTextId));
    ClickOn(Part(HelpWindow::kEmailId));
    EXPECT_EQ(shells.back().file, L"mailto:support@zorvane.example");
    EXPECT_EQ(boxes.size(), want.size());
}

TEST_F(HelpTest, VersionButtonClosesTheHelpWindowBeforeTheAboutWindowOpens) {
    StandInTaskbar();
    Press(Part(HelpWindow::kVersionId));
    EXPECT_FALSE(help.IsOpen());
    EXPECT_EQ(aboutShown, 1);
    EXPECT_TRUE(helpClosedFirst);
    EXPECT_FALSE(help.KeepsFocus());
    ASSERT_EQ(animations.size(), 1u);  // its closing zoom
    EXPECT_EQ(animations[0].to, WindowRect(notify));
}

TEST_F(HelpTest, EnterClosesEscapeDoesNothing) {
    EXPECT_EQ(SendMessageW(help.hwnd(), DM_GETDEFID, 0, 0),
              MAKELRESULT(HelpWindow::kOkId, DC_HASDEFID));
    SetFocus(Part(HelpWindow::kEmailId));
    EXPECT_TRUE(PressKey(help, VK_ESCAPE));
    EXPECT_TRUE(help.IsOpen());
    SetFocus(Part(HelpWindow::kScrollBarId));
    EXPECT_TRUE(PressKey(help, VK_RETURN));
    EXPECT_FALSE(help.IsOpen());
    // A focused button takes Enter for itself.
    help.Show(false);
    SetFocus(Part(HelpWindow::kHtmlId));
    EXPECT_TRUE(PressKey(help, VK_RETURN));
    EXPECT_TRUE(help.IsOpen());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TEXT_EQ(boxes[0].text, L"ファイルが見つかりません");
}

// --- both windows, and their owner --------------------------------------------------------------

// The focus keepers act only while their window is the active one: they never pull the focus (and
// with it the window) away from another window, here one of the program's own.
TEST_F(WindowsTest, FocusKeepersActOnlyWhileTheirWindowIsActive) {
    SideWindows windows(L"C:\\");
    AboutWindow& about = windows.About();
    HelpWindow& help = windows.Help();
    about.Show(false);
    help.Show(false);
    HWND other =
        CreateWindowExW(0, L"BUTTON", L"another window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                        200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(other);
    SetFocus(other);
    test::Pump(1200);  // two ticks of Help's keeper, a dozen of About's
    EXPECT_EQ(GetForegroundWindow(), other);
    EXPECT_EQ(GetFocus(), other);
    EXPECT_TRUE(about.KeepsFocus());
    // The notification area's callbacks bring a hidden window of the program forward: the user
    // still works in About, and its keeper takes the focus back.
    HWND hidden = CreateWindowExW(0, L"STATIC", L"hidden", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(about.hwnd());
    SetFocus(about.Control(AboutWindow::kLinkId));
    SetForegroundWindow(hidden);
    ASSERT_EQ(GetForegroundWindow(), hidden);
    test::Pump(300);
    EXPECT_EQ(GetFocus(), about.Control(AboutWindow::kOkId));
    EXPECT_EQ(GetForegroundWindow(), about.hwnd());
    DestroyWindow(hidden);
    // Back in each window, its keeper puts the focus on OK again; activation restores the control
    // that had the focus first.
    struct Row {
        DialogWindow& window;
        int away, ok;
    };
    for (Row row : {Row{about, AboutWindow::kLinkId, AboutWindow::kOkId},
                    Row{help, HelpWindow::kPageId, HelpWindow::kOkId}}) {
        SetForegroundWindow(row.window.hwnd());
        SetFocus(row.window.Control(row.away));
        test::Pump(700);
        EXPECT_EQ(GetFocus(), row.window.Control(row.ok));
    }
    DestroyWindow(other);
}

// The main loop serves both windows through their owner: a key goes to the window it is for, and
// neither takes a key of the other's or of no window of theirs.
TEST_F(WindowsTest, EachWindowTakesOnlyItsOwnKeys) {
    SideWindows windows(L"C:\\");
    AboutWindow& about = windows.About();
    HelpWindow& help = windows.Help();
    about.Show(false);
    help.Show(false);
    MSG forHelp{help.Control(HelpWindow::kEmailId), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    EXPECT_FALSE(about.TranslateKey(forHelp));
    EXPECT_TRUE(windows.TranslateKey(forHelp)) << "Help takes Esc and does nothing with it";
    EXPECT_TRUE(help.IsOpen());
    MSG forAbout{about.Control(AboutWindow::kLinkId), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    EXPECT_FALSE(help.TranslateKey(forAbout));
    EXPECT_TRUE(windows.TranslateKey(forAbout));
    EXPECT_FALSE(about.IsOpen()) << "About's Esc closes it";
    MSG elsewhere{nullptr, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_FALSE(windows.TranslateKey(elsewhere));
    EXPECT_TRUE(help.IsOpen());
}

TEST_F(WindowsTest, ShowHelpBringsTheOpenOneForwardInsteadOfASecondCopy) {
    SideWindows windows(L"C:\\");
    windows.ShowHelp(false);
    HWND const first = windows.Help().hwnd();
    windows.ShowHelp(false);
    windows.ShowHelp(true);  // a modal request while the first start's one is open
    EXPECT_EQ(test::CountWindows(HelpWindow::kCaption), 1);
    EXPECT_EQ(windows.Help().hwnd(), first);
    EXPECT_EQ(GetForegroundWindow(), first);
    SendMessageW(first, WM_CLOSE, 0, 0);
    EXPECT_EQ(test::CountWindows(HelpWindow::kCaption), 0);
    // A closed one does not stand in the way of the next opening.
    windows.ShowHelp(false);
    EXPECT_EQ(test::CountWindows(HelpWindow::kCaption), 1);
}

// What a thread timer does inside the modal loop of About: looks at the windows, then closes it.
struct DuringAbout {
    HWND help = nullptr;
    bool helpEnabled = true;
    int aboutWindows = 0;
    bool seen = false;
};
DuringAbout* during = nullptr;

void CALLBACK CloseAbout(HWND, UINT, UINT_PTR, DWORD) {
    HWND about = FindWindowW(nullptr, AboutWindow::kCaption);
    if (!about || !during || during->seen) return;
    during->seen = true;
    during->helpEnabled = during->help && IsWindowEnabled(during->help);
    during->aboutWindows = test::CountWindows(AboutWindow::kCaption);
    PostMessageW(about, WM_CLOSE, 0, 0);
}

// A modal About disables the first start's Help while it stands, returns once it has closed, and
// gives the Help window back; a second request while it is up brings it forward.
TEST_F(WindowsTest, AModalAboutDisablesTheOtherWindowsUntilItHasClosed) {
    SideWindows windows(L"C:\\");
    windows.ShowHelp(false);
    DuringAbout seen;
    seen.help = windows.Help().hwnd();
    during = &seen;
    UINT_PTR timer = SetTimer(nullptr, 0, 150, &CloseAbout);
    windows.ShowAbout();
    KillTimer(nullptr, timer);
    during = nullptr;
    EXPECT_TRUE(seen.seen);
    EXPECT_FALSE(seen.helpEnabled);
    EXPECT_EQ(seen.aboutWindows, 1);
    EXPECT_FALSE(windows.About().IsOpen());
    EXPECT_TRUE(IsWindowEnabled(windows.Help().hwnd()));
    windows.Help().Close();
}

// The version button from a Help window shown as the menu shows it: Help zooms into the area and
// closes, the modal About opens and closes, and Help does not come back.
TEST_F(WindowsTest, TheVersionButtonHandsOverToTheAboutWindow) {
    StandInTaskbar();
    SideWindows windows(L"C:\\");
    windows.ShowHelp(false);
    HWND const help = windows.Help().hwnd();
    DuringAbout seen;
    during = &seen;
    UINT_PTR timer = SetTimer(nullptr, 0, 150, &CloseAbout);
    Press(windows.Help().Control(HelpWindow::kVersionId));
    KillTimer(nullptr, timer);
    during = nullptr;
    EXPECT_TRUE(seen.seen);
    EXPECT_FALSE(windows.Help().IsOpen());
    EXPECT_FALSE(windows.About().IsOpen());
    ASSERT_EQ(animations.size(), 4u);
    EXPECT_EQ(animations[1].wnd, help);  // Help's closing zoom before About's opening one
    EXPECT_EQ(animations[1].to, WindowRect(notify));
    EXPECT_EQ(animations[2].from, WindowRect(notify));
    EXPECT_NE(animations[2].wnd, help);
    EXPECT_EQ(test::CountWindows(HelpWindow::kCaption), 0);
}

// The user closes Help while its shell call pumps messages, and opens it again from the menu: the
// handler goes on to report the shell's answer, and one Help window stands afterwards.
TEST_F(WindowsTest, HelpClosedAndReopenedDuringItsShellCall) {
    test::ScratchFolder dir;
    dir.File(L"Readme.txt", "readme");
    SideWindows windows(dir.path() + L"\\");
    HelpWindow& help = windows.Help();
    int standing = 0;
    HWND reopened = nullptr;
    seam->ShellExecuteW = [&](HWND, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                              int) {
        SendMessageW(help.hwnd(), WM_CLOSE, 0, 0);
        windows.ShowHelp(false);
        standing = test::CountWindows(HelpWindow::kCaption);
        reopened = help.hwnd();
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_NOASSOC));
    };
    // Through each way a click reaches the window: a button's notification to its holder, and the
    // link's own mouse messages.
    for (bool link : {false, true}) {
        SCOPED_TRACE(link);
        boxes.clear();
        windows.ShowHelp(false);
        HWND const first = help.hwnd();
        if (link) {
            ClickOn(help.Control(HelpWindow::kDownloadId));
        } else {
            Press(help.Control(HelpWindow::kTextId));
        }
        EXPECT_EQ(standing, 1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TEXT_EQ(boxes[0].text, L"関連付けが指定されていません。");
        EXPECT_EQ(boxes[0].owner, nullptr) << "a box of the closed window would not show";
        EXPECT_NE(help.hwnd(), first);
        EXPECT_EQ(help.hwnd(), reopened);
        EXPECT_EQ(test::CountWindows(HelpWindow::kCaption), 1);
        help.Close();
    }
}

}  // namespace
