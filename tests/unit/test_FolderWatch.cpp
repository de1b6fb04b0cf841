#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <functional>
#include <string>

#include "TestSupport.h"
#include "core/FolderWatch.h"
#include "win32/Waits.h"

using namespace core;

namespace {

UINT const kChanged = WM_APP + 7;

// A message-only window that counts the watch's messages.
class Receiver {
  public:
    Receiver() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"FolderWatchTestReceiver";
        RegisterClassW(&wc);
        wnd_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               wc.hInstance, nullptr);
        SetWindowLongPtrW(wnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~Receiver() { DestroyWindow(wnd_); }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    HWND wnd() const { return wnd_; }
    // What the main window hands the watch: a message posted to itself.
    std::function<bool()> Teller() const {
        HWND wnd = wnd_;
        return [wnd] { return PostMessageW(wnd, kChanged, 0, 0) != FALSE; };
    }
    int messages = 0;

    // Handles messages until done() holds; false if it still does not after a generous wait.
    bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 15000) {
        DWORD start = GetTickCount();
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            win32::CallSignalled();
            if (done()) return true;
            if (GetTickCount() - start > limitMs) return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }
    void PumpFor(DWORD ms) {
        DWORD start = GetTickCount();
        PumpUntil([&] { return GetTickCount() - start >= ms; });
    }

  private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<Receiver*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        if (msg == kChanged && self) {
            ++self->messages;
            return 0;
        }
        return DefWindowProcW(h, msg, wp, lp);
    }
    HWND wnd_ = nullptr;
};

int ThreadsOfThisProcess() {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int n = 0;
    for (BOOL ok = Thread32First(snap, &entry); ok; ok = Thread32Next(snap, &entry)) {
        n += entry.th32OwnerProcessID == GetCurrentProcessId();
    }
    CloseHandle(snap);
    return n;
}

}  // namespace

TEST(FolderWatch, NewShortcutIsAnnounced) {
    test::ScratchFolder dir;
    Receiver receiver;
    FolderWatch watch(receiver.Teller());
    ASSERT_TRUE(watch.Rearm(dir.path()));
    EXPECT_TRUE(watch.Armed());
    EXPECT_EQ(watch.Folder(), dir.path());
    dir.File(L"new document.lnk");
    EXPECT_TRUE(receiver.PumpUntil([&] { return receiver.messages >= 1; }));
    EXPECT_TRUE(watch.Armed());
}

// Thousands of names must not queue thousands of messages: one waits until acknowledged.
TEST(FolderWatch, ABurstIsAnnouncedOnceUntilAcknowledged) {
    test::ScratchFolder dir;
    Receiver receiver;
    FolderWatch watch(receiver.Teller());
    ASSERT_TRUE(watch.Rearm(dir.path()));
    for (int i = 0; i < 1000; ++i) dir.File(L"burst " + std::to_wstring(i) + L".lnk");
    ASSERT_TRUE(receiver.PumpUntil([&] { return receiver.messages >= 1; }));
    receiver.PumpFor(1000);
    EXPECT_EQ(receiver.messages, 1);

    watch.Acknowledge();
    DeleteFileW((dir / L"burst 0.lnk").c_str());
    EXPECT_TRUE(receiver.PumpUntil([&] { return receiver.messages >= 2; }));
    receiver.PumpFor(500);
    EXPECT_EQ(receiver.messages, 2);
    EXPECT_TRUE(watch.Armed());
}

// The folder lost while watched. Moved away, with or without a new one of the same name in its
// place: the watch on the old one falls and says so, re-arming on a missing folder is refused and
// on the new one works. Deleted: Wine keeps a watched folder until its watch closes and tells the
// watch nothing, so there the test asks only what the receiver's rule gives (re-arm when not
// armed, then a new shortcut is announced).
TEST(FolderWatch, LostFolderAndRearm) {
    enum class Loss { MovedAndReplaced, MovedAway, Deleted };
    struct Case {
        const char* name;
        Loss loss;
    };
    for (Case c : {Case{"moved away, replaced", Loss::MovedAndReplaced},
                   Case{"moved away, missing", Loss::MovedAway},
                   Case{"deleted, made again", Loss::Deleted}}) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder parent;
        std::wstring recent = parent.Folder(L"recent");
        Receiver receiver;
        FolderWatch watch(receiver.Teller());
        ASSERT_TRUE(watch.Rearm(recent));

        if (c.loss == Loss::Deleted) {
            ASSERT_TRUE(RemoveDirectoryW(recent.c_str()));
            CreateDirectoryW(recent.c_str(), nullptr);  // refused while the old one lingers
        } else {
            ASSERT_TRUE(MoveFileW(recent.c_str(), (parent / L"old recent").c_str()));
            if (c.loss == Loss::MovedAndReplaced) {
                ASSERT_TRUE(CreateDirectoryW(recent.c_str(), nullptr));
            }
            EXPECT_TRUE(receiver.PumpUntil([&] { return !watch.Armed(); }));
            EXPECT_TRUE(receiver.PumpUntil([&] { return receiver.messages >= 1; }))
                << "the fall is announced";
            if (c.loss == Loss::MovedAway) {
                EXPECT_FALSE(watch.Rearm(recent));
                ASSERT_TRUE(CreateDirectoryW(recent.c_str(), nullptr));
            }
        }

        receiver.PumpFor(200);
        watch.Acknowledge();
        receiver.messages = 0;
        if (!watch.Armed()) {
            ASSERT_TRUE(watch.Rearm(recent));
        }
        parent.File(L"recent\\after.lnk");
        EXPECT_TRUE(receiver.PumpUntil([&] { return receiver.messages >= 1; }));
        EXPECT_TRUE(watch.Armed());
    }
}

TEST(FolderWatch, MissingFolderIsNotArmed) {
    test::ScratchFolder parent;
    Receiver receiver;
    FolderWatch watch(receiver.Teller());
    int before = ThreadsOfThisProcess();
    EXPECT_FALSE(watch.Rearm(parent / L"absent"));
    EXPECT_FALSE(watch.Rearm(parent.File(L"a file, not a folder")));
    EXPECT_FALSE(watch.Armed());
    EXPECT_EQ(ThreadsOfThisProcess(), before);
}

// The watch waits through the thread's message loop: it starts no thread (under Wine each costs
// the working set about a megabyte). Stop, re-arming and the destructor leave nothing told after
// them.
TEST(FolderWatch, NoThreadAndNothingToldAfterStop) {
    test::ScratchFolder dir;
    Receiver receiver;
    int before = ThreadsOfThisProcess();
    ASSERT_GT(before, 0);
    {
        FolderWatch watch(receiver.Teller());
        ASSERT_TRUE(watch.Rearm(dir.path()));
        ASSERT_TRUE(watch.Rearm(dir.path()));
        EXPECT_EQ(ThreadsOfThisProcess(), before);
        dir.File(L"while armed.lnk");
        EXPECT_TRUE(receiver.PumpUntil([&] { return receiver.messages >= 1; }));
        EXPECT_EQ(ThreadsOfThisProcess(), before);
        watch.Stop();
        watch.Acknowledge();
        EXPECT_FALSE(watch.Armed());
        dir.File(L"after stop.lnk");
        receiver.PumpFor(300);
        EXPECT_EQ(receiver.messages, 1);
        ASSERT_TRUE(watch.Rearm(dir.path()));
    }
    dir.File(L"after the end.lnk");
    receiver.PumpFor(300);
    EXPECT_EQ(receiver.messages, 1) << "the destructor stops the watch";
}

// The further events are waited for with the folder, each told by its place; one signalled while
// the watch does not stand is told once it stands again, and none is told twice.
TEST(FolderWatch, FurtherEventsAreToldByPlaceAlsoWhenSignalledWhileStopped) {
    test::ScratchFolder dir;
    win32::ScopedHandle first(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    win32::ScopedHandle second(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    Receiver receiver;
    int last = -1, count = 0;
    FolderWatch watch([] { return true; });
    watch.AlsoWaitFor({first.get(), second.get()}, [&](size_t which) {
        last = static_cast<int>(which);
        ++count;
    });
    ASSERT_TRUE(watch.Rearm(dir.path()));
    SetEvent(second.get());
    ASSERT_TRUE(receiver.PumpUntil([&] { return count == 1; }, 2000));
    EXPECT_EQ(last, 1);
    watch.Stop();
    SetEvent(first.get());
    receiver.PumpFor(300);
    EXPECT_EQ(count, 1) << "told while stopped";
    ASSERT_TRUE(watch.Rearm(dir.path()));
    ASSERT_TRUE(receiver.PumpUntil([&] { return count == 2; }, 2000)) << "the signal was lost";
    EXPECT_EQ(last, 0);
    receiver.PumpFor(300);
    EXPECT_EQ(count, 2);
}

// The loops the program does not own (a message box's, a menu's) wait for messages alone: the
// tick's CallSignalled tells what was signalled meanwhile, and the loop of our own waits for the
// watch beside the messages.
TEST(FolderWatch, ToldFromTheTickAndFromTheLoop) {
    test::ScratchFolder dir;
    Receiver receiver;
    FolderWatch watch(receiver.Teller());
    ASSERT_TRUE(watch.Rearm(dir.path()));
    dir.File(L"during a box.lnk");
    Sleep(200);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "nothing told without a wait";
    win32::CallSignalled();
    ASSERT_TRUE(PeekMessageW(&msg, receiver.wnd(), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kChanged);

    watch.Acknowledge();
    dir.File(L"in the loop.lnk");
    PostMessageW(receiver.wnd(), WM_NULL, 0, 0);
    ASSERT_GT(win32::NextMessage(msg), 0);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_NULL)) << "the message posted first";
    ASSERT_GT(win32::NextMessage(msg), 0);
    EXPECT_EQ(msg.message, kChanged);
    PostQuitMessage(3);
    EXPECT_EQ(win32::NextMessage(msg), 0);
    EXPECT_EQ(msg.wParam, 3u);
}
