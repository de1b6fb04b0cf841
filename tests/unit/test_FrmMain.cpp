#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "Version.h"
#include "app/FrmMain.h"
#include "app/ModuleMain.h"
#include "forms/Platform.h"
#include "settings/ModuleReg.h"

namespace {

struct Request {
    DWORD action;
    HICON icon;
    std::string tip;
};

// The real main window, with the notification area recorded and its settings in scratch keys.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        seam->Shell_NotifyIconA = [this](DWORD action, NOTIFYICONDATAA* d) {
            requests.push_back({action, d->hIcon, std::string(d->szTip, strnlen(d->szTip, 64))});
            return TRUE;
        };
        frm.menu.userRoot = user.root();
        frm.menu.machineRoot = machine.root();
        frm.fileMain.Path = dir.path();
    }
    void TearDown() override {
        if (frm.hWnd()) DestroyWindow(frm.hWnd());
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }  // the WM_QUIT the closed main window posts
    }

    forms::ScopedPlatformOverride seam;
    test::ScratchKey user, machine;
    test::ScratchFolder dir;
    FrmMain frm;
    std::vector<Request> requests;
};

}  // namespace

TEST_F(MainWindowTest, LoadShowsTheIconThenItsTipAndHides) {
    for (bool shortcuts : {true, false}) {
        SCOPED_TRACE(shortcuts ? "shortcuts waiting" : "empty folder");
        FrmMain main;
        main.menu.userRoot = user.root();
        main.menu.machineRoot = machine.root();
        main.fileMain.Path = dir.path();
        if (shortcuts) dir.File(L"a.lnk");
        requests.clear();
        main.LoadForm();
        HICON expected = shortcuts ? main.imgTrayIcon.Picture() : main.imgTrayIconANI[19].Picture();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].action, static_cast<DWORD>(NIM_ADD));
        EXPECT_EQ(requests[0].tip, "") << "the first request carries no tip";
        EXPECT_EQ(requests[0].icon, expected);
        EXPECT_EQ(requests[1].action, static_cast<DWORD>(NIM_MODIFY));
        EXPECT_EQ(requests[1].tip,
                  "Zorvane - \x8d\xb6\xb8\xd8\xaf\xb8\x82\xc5\x8d\xc5\x8b\xdf\x8e"
                  "\x67\x82\xc1\x82\xbd\xcc\xa7\xb2\xd9\x8d\xed\x8f\x9c\x81\x41"
                  "\x89\x45\xb8\xd8\xaf\xb8\x82\xc5\xd2\xc6\xad\xb0\x95\x5c\x8e\xa6")
            << "the tip in code page 932";
        EXPECT_FALSE(IsWindowVisible(main.hWnd()));
        EXPECT_EQ(main.ReadyFlag, forms::kTrue);
        EXPECT_TRUE(main.tmrEvery.Enabled());
        EXPECT_EQ(main.tmrEvery.Interval(), 5000u);
        wchar_t caption[64] = {};
        GetWindowTextW(main.hWnd(), caption, 64);
        EXPECT_STREQ(caption, L"Zorvane Ver." ZORVANE_VERSION_SHOWN);
        EXPECT_EQ(AppDir.back(), L'\\');
        DeleteFileW((dir / L"a.lnk").c_str());
        DestroyWindow(main.hWnd());
    }
}

TEST_F(MainWindowTest, ExitWhileBusyDoesNothingAndCloseRemovesTheIcon) {
    frm.LoadForm();
    requests.clear();
    frm.ReadyFlag = forms::kFalse;
    frm.mnuExit_Click();  // would end the process if it acted
    EXPECT_TRUE(requests.empty());
    // The system closing the window: the icon goes first.
    SendMessageW(frm.hWnd(), WM_CLOSE, 0, 0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, static_cast<DWORD>(NIM_DELETE));
    EXPECT_FALSE(IsWindow(frm.hWnd()));
}

TEST_F(MainWindowTest, LogOffRemovesTheIcon) {
    frm.LoadForm();
    requests.clear();
    SendMessageW(frm.hWnd(), WM_ENDSESSION, TRUE, 0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, static_cast<DWORD>(NIM_DELETE));
}

TEST_F(MainWindowTest, TaskbarRestartAddsTheIconAgain) {
    frm.LoadForm();
    requests.clear();
    SendMessageW(frm.hWnd(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, static_cast<DWORD>(NIM_ADD));
    EXPECT_FALSE(requests[0].tip.empty());
}
