#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "TestSupport.h"
#include <memory>
#include <vector>

#include "core/pass/Cleaner.h"
#include "core/lists/RecentFolder.h"
#include "core/Settings.h"
#include "ui/MainWindow.h"
#include "win32/Platform.h"
#include "ui/AboutWindow.h"
#include "ui/HelpWindow.h"
#include "win32/Registry.h"

using namespace core;
using namespace ui;

// Every C++ allocation of this test program is counted, so that a leak of ours shows exactly.
// Private bytes alone cannot tell: Wine's own heap grows by about 1 KB for each top-level
// window created and destroyed, ours or a bare one, and by megabytes of caches at first.
namespace {
std::atomic<long> liveBlocks{0};
}

void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    ++liveBlocks;
    return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    void* p = std::malloc(n ? n : 1);
    if (p) ++liveBlocks;
    return p;
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept {
    if (!p) return;
    --liveBlocks;
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

namespace {

// The real main window driven for a long day: ticks, cleaning clicks with animation, menus.
// Pauses, sounds, boxes and the menu itself answer at once; everything else is real.
class LeakTest : public ::testing::Test {
  protected:
    void SetUp() override {
        seam->Sleep = [](DWORD) {};
        seam->MessageBeep = [](UINT) { return TRUE; };
        seam->MessageBoxW = [](HWND, const wchar_t*, const wchar_t*, UINT) { return IDOK; };
        seam->TrackPopupMenuEx = [](HMENU, UINT, int, int, HWND) { return FALSE; };
        for (const wchar_t* name : {kValueAni, kValueBeep, kValueMessage, kValueAlways})
            Set(name, L"ON");
        main =
            std::make_unique<MainWindow>(settings, cleaner, AuxiliaryWindows{}, L"C:\\Zorvane\\");
        ASSERT_TRUE(main->Create());
    }
    void TearDown() override {
        main->Tray().Hide();
        main.reset();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    void Set(const wchar_t* name, const wchar_t* value) {
        win32::RegWriteString(user.root(), kSettingsKey, name, value);
    }
    void Tick() { SendMessageW(main->hwnd(), WM_TIMER, MainWindow::kTickTimer, 0); }
    void TrayCallback(UINT mouseMessage) {
        SendMessageW(main->hwnd(), WM_MOUSEMOVE, 0, mouseMessage);
    }
    void Day(int ticks, int clicks, int menus) {
        for (int i = 0; i < ticks; ++i) {
            if (i % 2 == 0) dir.File(L"tick.lnk");
            Tick();
        }
        Set(kValueAlways, L"OFF");
        for (int i = 0; i < clicks; ++i) {
            dir.File(L"click" + std::to_wstring(i % 3) + L".lnk");
            TrayCallback(WM_LBUTTONDOWN);
            TrayCallback(WM_LBUTTONUP);
        }
        for (int i = 0; i < menus; ++i) TrayCallback(WM_RBUTTONDOWN);
        Set(kValueAlways, L"ON");
    }

    win32::ScopedPlatformOverride seam;
    test::ScratchKey user, machine;
    test::ScratchFolder dir;
    Settings settings{user.root(), machine.root()};
    RecentFolder folder{dir.path()};
    Cleaner cleaner{settings, folder, {}};
    std::unique_ptr<MainWindow> main;
};

struct Counts {
    test::ResourceCounts system = test::CountResources();
    long blocks = liveBlocks.load();
};

void Report(const char* when, const Counts& c) {
    std::printf(
        "%-7s kernel handles %d, GDI objects %d, windows %d, private bytes %u, "
        "C++ blocks %ld\n",
        when, c.system.kernelHandles, c.system.gdiObjects, c.system.windows,
        static_cast<unsigned>(c.system.privateBytes), c.blocks);
}

// What is left after the second measure was taken: nothing of ours, and of Wine's heap no more
// than its own growth for each window (see above) with room to spare.
void ExpectNothingLeft(const Counts& before, const Counts& after, size_t heapRoom) {
    EXPECT_GE(after.system.kernelHandles, 0) << "the handle table could not be read";
    EXPECT_LE(after.system.kernelHandles, before.system.kernelHandles + 2);
    EXPECT_LE(after.system.gdiObjects, before.system.gdiObjects + 2);
    EXPECT_EQ(after.system.windows, before.system.windows);
    EXPECT_LE(after.blocks, before.blocks + 8);
    EXPECT_LE(after.system.privateBytes, before.system.privateBytes + heapRoom);
}

}  // namespace

TEST_F(LeakTest, ALongDayLeavesTheCountsWhereTheyStarted) {
    Day(20, 5, 5);  // warm up: first-use allocations are not leaks
    Counts before;
    Day(1000, 200, 100);
    Counts after;
    Report("before", before);
    Report("after", after);
    ExpectNothingLeft(before, after, 512 * 1024);
    EXPECT_FALSE(main->Animating());
}

TEST_F(LeakTest, OpeningTheWindowsAHundredTimesLeavesNothingBehind) {
    // As the program keeps them: one object of each, its window made and closed again.
    AboutWindow about;
    HelpWindow help(L"C:\\Zorvane\\", [] {});
    auto open = [&](int times) {
        for (int i = 0; i < times; ++i) {
            about.Create();
            about.Close();
            help.Create();
            help.Close();
        }
    };
    open(25);  // first-use allocations are not leaks
    Counts before;
    open(100);
    Counts after;
    Report("before", before);
    Report("after", after);
    // 200 top-level windows: Wine's heap may grow by up to 200 KB and its caches grow in steps.
    ExpectNothingLeft(before, after, 1024 * 1024);
}
