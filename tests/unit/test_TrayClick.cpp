#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "cleaning/AlwaysClean.h"
#include "cleaning/TrayClick.h"
#include "forms/Platform.h"
#include "resource.h"
#include "settings/ModuleReg.h"

namespace {

// The click and tick handlers with the program's icons, a real recent folder and the live
// settings key; the notification area, sleeps, beeps, boxes and the menu are recorded.
class ClickTest : public ::testing::Test {
  protected:
    void SetUp() override {
        parent = CreateWindowExW(0, L"STATIC", L"click test", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        box.Create(parent, 0, 0, 16, 16);
        events.Create(parent, 0, 0, 16, 16);
        full.LoadIcon(IDI_TRAYFULL, 16);
        for (int k = 0; k < 20; ++k) frames[k].LoadIcon(IDI_TRAYANI0 + k, 16);
        ASSERT_NE(full.Picture(), nullptr);
        ASSERT_NE(frames[19].Picture(), nullptr);
        list.Path = dir.path();
        for (const wchar_t* name : {kValueAni, kValueBeep, kValueMessage, kValueAlways}) {
            saved.push_back(RegReadString(HKEY_CURRENT_USER, kSettingsKey, name));
        }
        seam->Shell_NotifyIconA = [this](DWORD action, NOTIFYICONDATAA* d) {
            if (action != NIM_DELETE) {
                log.push_back("icon:" + Name(d->hIcon));
                shortcutsAtFirstIcon =
                    shortcutsAtFirstIcon < 0 ? Shortcuts() : shortcutsAtFirstIcon;
            }
            return TRUE;
        };
        seam->Sleep = [this](DWORD ms) { log.push_back("sleep:" + std::to_string(ms)); };
        seam->MessageBeep = [this](UINT) {
            log.push_back("beep");
            return TRUE;
        };
        seam->MessageBoxW = [this](HWND, const wchar_t* text, const wchar_t* title, UINT style) {
            boxes.push_back(std::wstring(title) + L"|" + text + L"|" +
                            std::to_wstring(style & 0xFF));
            log.push_back("box");
            return IDOK;
        };
        seam->SetForegroundWindow = [](HWND) { return TRUE; };
        tray.EventPicture(&events);
        tray.Index(0);
        tray.DummyPicture(&box);
        tray.Picture(&full);
        tray.Visible(true);
        log.clear();
        shortcutsAtFirstIcon = -1;
    }
    void TearDown() override {
        const wchar_t* names[] = {kValueAni, kValueBeep, kValueMessage, kValueAlways};
        for (int i = 0; i < 4; ++i)
            RegWriteString(HKEY_CURRENT_USER, kSettingsKey, names[i], saved[i]);
        DestroyWindow(parent);
    }
    void Options(const wchar_t* ani, const wchar_t* beep, const wchar_t* message,
                 const wchar_t* always = L"OFF") {
        RegWriteString(HKEY_CURRENT_USER, kSettingsKey, kValueAni, ani);
        RegWriteString(HKEY_CURRENT_USER, kSettingsKey, kValueBeep, beep);
        RegWriteString(HKEY_CURRENT_USER, kSettingsKey, kValueMessage, message);
        RegWriteString(HKEY_CURRENT_USER, kSettingsKey, kValueAlways, always);
    }
    std::string Name(HICON icon) {
        if (icon == full.Picture()) return "full";
        for (int k = 0; k < 20; ++k) {
            if (icon == frames[k].Picture()) return std::to_string(k);
        }
        return "?";
    }
    int Shortcuts() {
        RecentList probe;
        probe.Path = dir.path();
        return RescanRecent(probe);
    }
    // What the animation sends: every frame twice (Picture, then Visible), each with its pause.
    static std::vector<std::string> Animation() {
        std::vector<std::string> out;
        for (int k = 0; k < 19; ++k) {
            out.push_back("icon:" + std::to_string(k));
            out.push_back("icon:" + std::to_string(k));
            out.push_back("sleep:100");
        }
        return out;
    }
    static std::vector<std::string> Then(std::vector<std::string> a, std::vector<std::string> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    forms::ScopedPlatformOverride seam;
    test::ScratchFolder dir;
    HWND parent = nullptr;
    forms::PictureBox box, events;
    forms::Image full;
    TrayFrames frames;
    RecentList list;
    cTrayIcon tray;
    forms::Flag ready = forms::kTrue;
    int menus = 0;
    TrayContext frm{tray, list, full, frames, ready, [this] {
                        ++menus;
                        log.push_back(ready == forms::kTrue ? "menu" : "menu-while-busy");
                    }};
    std::vector<std::wstring> saved;
    std::vector<std::string> log;
    std::vector<std::wstring> boxes;
    int shortcutsAtFirstIcon = -1;
};

std::wstring const kCleaned = L"Zorvane|[最近使ったﾌｧｲﾙ]の一覧は削除されました|0";

}  // namespace

TEST_F(ClickTest, LeftClickDeletesThenAnimatesBeepsAndConfirms) {
    dir.File(L"a.lnk");
    dir.File(L"b.LNK");
    Options(L"ON", L"ON", L"ON");
    forms::Flag readyDuringSleep = forms::kTrue;
    seam->Sleep = [&](DWORD ms) {
        readyDuringSleep = ready;
        log.push_back("sleep:" + std::to_string(ms));
    };
    picTrayEvent_MouseDown(frm, 1);
    EXPECT_EQ(shortcutsAtFirstIcon, 0) << "deleted before the first frame";
    EXPECT_EQ(log, Then(Animation(), {"icon:19", "icon:19", "beep", "box"}));
    EXPECT_EQ(boxes, std::vector<std::wstring>{kCleaned});
    EXPECT_EQ(readyDuringSleep, forms::kFalse);
    EXPECT_EQ(ready, forms::kTrue);
}

TEST_F(ClickTest, OptionsAreOnOnlyWhenExactlyON) {
    struct Case {
        const wchar_t *ani, *beep, *message;
        std::vector<std::string> log;
    } const cases[] = {
        {L"OFF", L"OFF", L"OFF", {"icon:19", "icon:19"}},
        {L"on", L"On", L"", {"icon:19", "icon:19"}},
        {L"OFF", L"ON", L"OFF", {"icon:19", "icon:19", "beep"}},
        {L"OFF", L"OFF", L"ON", {"icon:19", "icon:19", "box"}},
    };
    for (const Case& c : cases) {
        dir.File(L"x.lnk");
        Options(c.ani, c.beep, c.message);
        log.clear();
        picTrayEvent_MouseDown(frm, 1);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(ready, forms::kTrue);
    }
}

TEST_F(ClickTest, LeftClickOnAnEmptyFolderDoesNothing) {
    Options(L"ON", L"ON", L"ON");
    ready = forms::kFalse;  // the left click never looks at it
    picTrayEvent_MouseDown(frm, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ready, forms::kFalse);
}

TEST_F(ClickTest, ShortcutThatStaysKeepsTheFullIconAndWarns) {
    dir.File(L"stuck.lnk", "x", FILE_ATTRIBUTE_READONLY);
    dir.File(L"gone.lnk");
    Options(L"OFF", L"OFF", L"ON");
    picTrayEvent_MouseDown(frm, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"icon:full", "icon:full", "box"}));
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"Zorvane|削除できなかったﾌｧｲﾙがあります|48"});
    EXPECT_FALSE(test::Exists(dir / L"gone.lnk"));
}

TEST_F(ClickTest, RightClickOpensTheMenuOnlyWhenReadyAndOtherButtonsDoNothing) {
    picTrayEvent_MouseDown(frm, 2);
    ready = forms::kFalse;
    picTrayEvent_MouseDown(frm, 2);
    ready = forms::kTrue;
    dir.File(L"a.lnk");
    picTrayEvent_MouseDown(frm, 4);
    picTrayEvent_MouseDown(frm, 3);
    picTrayEvent_MouseDown(frm, 0);
    EXPECT_EQ(log, std::vector<std::string>{"menu"});
    EXPECT_TRUE(test::Exists(dir / L"a.lnk"));
}

TEST_F(ClickTest, CallbackTravelsFromTheIconBoxToTheEventBox) {
    dir.File(L"a.lnk");
    Options(L"OFF", L"OFF", L"OFF");
    seam->SendMessageA = [](HWND h, UINT m, WPARAM w, LPARAM l) {
        return ::SendMessageA(h, m, w, l);
    };
    events.MouseDown = [this](int button, int, float, float) {
        picTrayEvent_MouseDown(frm, button);
    };
    box.MouseMove = [this](int, int, float x, float y) {
        picTrayIcon_MouseMove(frm, box.hWnd(), x, y);
    };
    // What the notification area sends for a left button press on the icon.
    SendMessageW(box.hWnd(), WM_MOUSEMOVE, 0, WM_LBUTTONDOWN);
    EXPECT_FALSE(test::Exists(dir / L"a.lnk"));
    SendMessageW(box.hWnd(), WM_MOUSEMOVE, 0, WM_RBUTTONDOWN);
    EXPECT_EQ(menus, 1);
    SendMessageW(box.hWnd(), WM_MOUSEMOVE, 0, WM_MOUSEMOVE);
    SendMessageW(box.hWnd(), WM_MOUSEMOVE, 0, WM_LBUTTONUP);
    EXPECT_EQ(menus, 1);
}

TEST_F(ClickTest, TickFollowsTheFolderAndPurgesOnlyWithAlways) {
    struct Case {
        const char* what;
        int shortcuts;
        const wchar_t* always;
        std::string icon;
        int left;
    } const cases[] = {
        {"empty", 0, L"ON", "icon:19", 0},
        {"waiting", 2, L"OFF", "icon:full", 2},
        {"lower-case on", 2, L"on", "icon:full", 2},
        {"always", 3, L"ON", "icon:19", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::RemoveTree(dir.path());
        CreateDirectoryW(dir.path().c_str(), nullptr);
        for (int i = 0; i < c.shortcuts; ++i) dir.File(std::to_wstring(i) + L".lnk");
        Options(L"ON", L"ON", L"ON", c.always);
        log.clear();
        tmrEvery_Timer(frm);
        EXPECT_EQ(log, (std::vector<std::string>{c.icon, c.icon})) << "silent, icon sent twice";
        EXPECT_EQ(Shortcuts(), c.left);
    }
}
