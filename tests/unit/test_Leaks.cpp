#include <gtest/gtest.h>

#include <cstdio>

#include "TestSupport.h"
#include "app/FrmMain.h"
#include "forms/Platform.h"
#include "settings/ModuleReg.h"
#include "windows/frmAbout.h"
#include "windows/frmHelp.h"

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
        for (const wchar_t* name : {kValueAni, kValueBeep, kValueMessage, kValueAlways}) {
            saved.push_back(RegReadString(HKEY_CURRENT_USER, kSettingsKey, name));
            RegWriteString(HKEY_CURRENT_USER, kSettingsKey, name, L"ON");
        }
        frm.menu.userRoot = user.root();
        frm.menu.machineRoot = machine.root();
        frm.fileMain.Path = dir.path();
        frm.LoadForm();
    }
    void TearDown() override {
        const wchar_t* names[] = {kValueAni, kValueBeep, kValueMessage, kValueAlways};
        for (int i = 0; i < 4; ++i)
            RegWriteString(HKEY_CURRENT_USER, kSettingsKey, names[i], saved[i]);
        frm.crsTrayIcon().AllHide();
        DestroyWindow(frm.hWnd());
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    void Tick() { SendMessageW(frm.hWnd(), WM_TIMER, 1, 0); }
    void TrayCallback(UINT mouseMessage) {
        SendMessageW(frm.picTrayIcon.hWnd(), WM_MOUSEMOVE, 0, mouseMessage);
    }
    void Day(int ticks, int clicks, int menus) {
        for (int i = 0; i < ticks; ++i) {
            if (i % 2 == 0) dir.File(L"tick.lnk");
            Tick();
        }
        RegWriteString(HKEY_CURRENT_USER, kSettingsKey, kValueAlways, L"OFF");
        for (int i = 0; i < clicks; ++i) {
            dir.File(L"click" + std::to_wstring(i % 3) + L".lnk");
            TrayCallback(WM_LBUTTONDOWN);
            TrayCallback(WM_LBUTTONUP);
        }
        for (int i = 0; i < menus; ++i) TrayCallback(WM_RBUTTONDOWN);
        RegWriteString(HKEY_CURRENT_USER, kSettingsKey, kValueAlways, L"ON");
    }

    forms::ScopedPlatformOverride seam;
    test::ScratchKey user, machine;
    test::ScratchFolder dir;
    FrmMain frm;
    std::vector<std::wstring> saved;
};

void Report(const char* when, const test::ResourceCounts& c) {
    std::printf("%-7s kernel handles %d, GDI objects %d, windows %d, private bytes %u\n", when,
                c.kernelHandles, c.gdiObjects, c.windows, static_cast<unsigned>(c.privateBytes));
}

}  // namespace

TEST_F(LeakTest, ALongDayLeavesTheCountsWhereTheyStarted) {
    Day(20, 5, 5);  // warm up: first-use allocations are not leaks
    test::ResourceCounts before = test::CountResources();
    Day(1000, 200, 100);
    test::ResourceCounts after = test::CountResources();
    Report("before", before);
    Report("after", after);
    EXPECT_GE(after.kernelHandles, 0) << "the handle table could not be read";
    EXPECT_LE(after.kernelHandles, before.kernelHandles + 2);
    EXPECT_LE(after.gdiObjects, before.gdiObjects + 2);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_LE(after.privateBytes, before.privateBytes + 512 * 1024);
    EXPECT_EQ(frm.ReadyFlag, forms::kTrue);
}

TEST_F(LeakTest, OpeningTheWindowsAHundredTimesLeavesNothingBehind) {
    auto open = [this](int times) {
        for (int i = 0; i < times; ++i) {
            frmAbout about;
            about.LoadForm();
            about.UnloadForm();
            frmHelp help(AppDir, [] {});
            help.LoadForm();
            help.UnloadForm();
        }
    };
    open(25);  // the heap grows to its working size first: after a long day it takes longer
    test::ResourceCounts before = test::CountResources();
    open(100);
    test::ResourceCounts after = test::CountResources();
    Report("before", before);
    Report("after", after);
    EXPECT_LE(after.kernelHandles, before.kernelHandles + 2);
    EXPECT_LE(after.gdiObjects, before.gdiObjects + 2);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_LE(after.privateBytes, before.privateBytes + 512 * 1024);
}
