#include <gtest/gtest.h>

#include <windows.h>

#include "win32/Handles.h"
#include "win32/Waits.h"

namespace {

// A message-only window for the posted messages.
HWND MessageWindow() {
    return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                           nullptr);
}

}  // namespace

// An object that stays signalled (a callback that never asks again) is called back at every turn,
// but the messages have theirs in between; CallSignalled calls each signalled one once; a
// registration ended (also from a callback) calls nothing more.
TEST(Waits, ObjectsAreCalledBackBesideTheMessagesNeverInTheirWay) {
    win32::ScopedHandle stays(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    win32::ScopedHandle once(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    HWND window = MessageWindow();
    ASSERT_NE(window, nullptr);
    int staysCalls = 0, onceCalls = 0;
    win32::WaitFor waitStays(stays.get(), [&] { ++staysCalls; });
    win32::WaitFor waitOnce(once.get(), [&] { ++onceCalls; });

    PostMessageW(window, WM_APP, 0, 0);
    MSG msg;
    ASSERT_EQ(win32::NextMessage(msg), 1);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP)) << "the message was not held up";
    EXPECT_GE(staysCalls, 1);

    staysCalls = 0;
    SetEvent(once.get());
    win32::CallSignalled();
    EXPECT_EQ(staysCalls, 1);
    EXPECT_EQ(onceCalls, 1);
    win32::CallSignalled();
    EXPECT_EQ(onceCalls, 1) << "the event reset itself";

    // A callback that ends its own registration and one after it.
    int laterCalls = 0;
    win32::WaitFor later;
    win32::WaitFor ending(stays.get(), [&] {
        ending = {};
        later = {};
    });
    later = win32::WaitFor(stays.get(), [&] { ++laterCalls; });
    win32::CallSignalled();
    EXPECT_EQ(laterCalls, 0) << "ended before its turn";
    waitStays = {};
    PostQuitMessage(7);
    EXPECT_EQ(win32::NextMessage(msg), 0);
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_EQ(laterCalls, 0);
    DestroyWindow(window);
}
