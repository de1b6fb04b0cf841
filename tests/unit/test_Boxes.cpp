#include <gtest/gtest.h>

#include <windows.h>

#include "ui/Boxes.h"
#include "win32/Platform.h"

namespace {

RECT shownAt{};

// Runs in the box's own loop: notes where the box stands, then answers it.
void CALLBACK NoteAndClose(HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = ui::OpenBox();
    if (!box) return;
    KillTimer(nullptr, id);
    GetWindowRect(box, &shownAt);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

bool Inside(const RECT& in, const RECT& around) {
    return in.left >= around.left && in.top >= around.top && in.right <= around.right &&
           in.bottom <= around.bottom;
}

}  // namespace

// A real box over a large window of ours, centred on it. Under Wine such a box would reach the
// display black: it is moved until one edge stands out of the window by a pixel, and no further.
// Elsewhere it stays where the system put it.
TEST(Boxes, UnderWineABoxInsideAWindowOfOursStandsOutOfItByAnEdge) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZorvaneTestUnderBox";
    RegisterClassW(&wc);
    int const cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    HWND window =
        CreateWindowExW(0, wc.lpszClassName, L"under the box", WS_POPUP | WS_CAPTION, cx / 8,
                        cy / 8, cx * 3 / 4, cy * 3 / 4, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(window);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    RECT around{};
    GetWindowRect(window, &around);
    for (bool wine : {false, true}) {
        SCOPED_TRACE(wine ? "under Wine" : "on Windows");
        win32::ScopedPlatformOverride platform;
        platform->RunsOnWine = [wine] { return wine; };
        shownAt = {};
        UINT_PTR timer = SetTimer(nullptr, 0, 50, &NoteAndClose);
        ui::ShowBox(L"a box over a window", ui::kBoxPlain, L"ZorvaneTestBox", window);
        KillTimer(nullptr, timer);
        ASSERT_GT(shownAt.right, shownAt.left) << "the box never came up";
        if (!wine) {
            EXPECT_TRUE(Inside(shownAt, around)) << "placed by the system, inside the window";
            continue;
        }
        EXPECT_FALSE(Inside(shownAt, around));
        int const out = (shownAt.left == around.left - 1) + (shownAt.top == around.top - 1) +
                        (shownAt.right == around.right + 1) + (shownAt.bottom == around.bottom + 1);
        EXPECT_EQ(out, 1) << "one edge, one pixel out: " << shownAt.left << "," << shownAt.top
                          << "," << shownAt.right << "," << shownAt.bottom;
    }
    DestroyWindow(window);
}
