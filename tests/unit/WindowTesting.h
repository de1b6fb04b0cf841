// Helpers for the suites of the About and Help windows: the platform calls they make recorded,
// keys and clicks as the message loop and the user give them.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/DialogWindow.h"
#include "win32/Platform.h"

// Found by argument lookup: RECT lives in the global namespace.
bool operator==(const RECT& a, const RECT& b);
void PrintTo(const RECT& r, std::ostream* os);

namespace test {

struct ShownBox {
    std::wstring text, title;
    UINT style;
    HWND owner;
};
struct ShellCall {
    HWND owner;
    std::wstring verb, file, dir;
    bool paramsNull;
    int show;
};
struct Animation {
    HWND wnd;
    int kind;
    RECT from, to;
};

// Records message boxes, shell calls and zoom animations; no taskbar unless a test adds one. The
// shell answers `answer`, or throws when shellThrows; the boxes answer OK at once.
class WindowsTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A stand-in taskbar with its notification area at a known place.
    void StandInTaskbar();

    win32::ScopedPlatformOverride seam;
    HWND tray = nullptr, notify = nullptr;
    std::vector<Animation> animations;
    std::vector<ShownBox> boxes;
    std::vector<ShellCall> shells;
    int answer = 42;
    bool shellThrows = false;
};

RECT WindowRect(HWND h);
// A rectangle of a child in its parent's client coordinates.
RECT RectIn(HWND child, HWND parent);
RECT ClientRect(HWND h);
// A plain popup, not shown.
HWND Plain(int x, int y, int w, int h);

// Messages handled for ms milliseconds.
void Pump(DWORD ms);
// A key pressed where the focus is, as the loop that serves `window` sees it; true when the
// window took it.
bool PressKey(ui::DialogWindow& window, WPARAM key, bool shift = false);
// Tab, with or without Shift; where the focus went.
HWND PressTab(ui::DialogWindow& window, bool shift = false);
// A click of the left button on a control, by its own mouse messages.
void ClickOn(HWND h);
// A click of a button, as it reports it.
void Press(HWND button);

struct Stop {
    const char* name;
    HWND wnd;
};
// From ok through one full cycle back to ok, then one step back; pressed faster than the focus
// keeper ticks, as the keys reach the window before its timer message.
void ExpectTabCycle(ui::DialogWindow& window, HWND ok, const std::vector<Stop>& afterOk,
                    const Stop& beforeOk);

// WM_DPICHANGED as any program can send it: densities no monitor has (0, 47, 961, 40000, 65535,
// and two different ones on the axes), each with a null, an absurd and a plausible rectangle, and
// the window's own density with a null or an absurd one. `same` checks that the window is as it
// was: nothing loaded, nothing moved.
void SendForgedDensities(HWND window, int own, const std::function<void(const char*)>& same);
// `msg` sent to `window` from a thread of its own, this thread handling messages meanwhile, as
// when another process sends it: InSendMessage answers true in the window.
LRESULT SendFromAnotherThread(HWND window, UINT msg, WPARAM wp, LPARAM lp);
// The same for a window built on DialogWindow, whose client area is `width` by `height` at 96 dpi:
// forged densities change nothing of its density, place and icons; a real density with an absurd
// rectangle, or sent from another thread with a rectangle that would move it, lays it out at that
// density where it stands.
void ExpectOnlyMonitorDensitiesTaken(ui::DialogWindow& window, int width, int height);

// The visible top-level windows of this thread with the caption.
int CountWindows(const wchar_t* caption);

}  // namespace test
