#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "forms/Form.h"
#include "forms/Platform.h"
#include "settings/ModuleReg.h"
#include "settings/OptionsMenu.h"

namespace {

class Owner : public forms::Form {
    Style FormStyle() const override { return Style{}; }
};

HKEY ClosedKey() {
    test::ScratchKey scratch;
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, scratch.path().c_str(), 0, KEY_ALL_ACCESS, &key);
    RegCloseKey(key);
    return key;  // a handle that refuses every call, as a key without write access would
}

std::wstring const kAppDir = L"C:\\Program Files\\Zorvane\\";
std::wstring const kQuoted = L"\"C:\\Program Files\\Zorvane\\Zorvane.EXE\"";

class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        menu.userRoot = user.root();
        menu.machineRoot = machine.root();
        menu.ProgramFolder = [] { return kAppDir; };
        seam->MessageBoxW = [this](HWND, const wchar_t* text, const wchar_t* title, UINT style) {
            boxes.push_back(std::wstring(title) + L"|" + text + L"|" +
                            std::to_wstring(style & 0xFF));
            return IDOK;
        };
    }
    std::wstring Setting(const wchar_t* name) {
        return RegReadString(user.root(), kSettingsKey, name);
    }
    void Store(const wchar_t* name, const std::wstring& text) {
        RegWriteString(user.root(), kSettingsKey, name, text);
    }
    std::wstring MachineRun() { return RegReadString(machine.root(), kRunKey, kValueRun); }
    std::wstring UserRun() { return RegReadString(user.root(), kUserRunKey, kValueRun); }
    // The marks of one group as "10", "01", "00" or "11".
    static std::string Marks(const forms::MenuArray& group, int first) {
        return std::string(group.Checked(first) ? "1" : "0") +
               (group.Checked(first + 1) ? "1" : "0");
    }

    forms::ScopedPlatformOverride seam;
    test::ScratchKey user, machine;
    Owner owner;
    OptionsMenu menu{owner};
    std::vector<std::wstring> boxes;
};

}  // namespace

TEST_F(MenuTest, MenuTreeAsDesigned) {
    forms::Menu& m = menu.menu();
    EXPECT_EQ(GetMenuItemCount(menu.Handle()), 15);
    wchar_t text[64];
    std::vector<std::wstring> top;
    for (int i = 0; i < GetMenuItemCount(menu.Handle()); ++i) {
        GetMenuStringW(menu.Handle(), i, text, 64, MF_BYPOSITION);
        top.push_back(text);
    }
    EXPECT_EQ(top,
              (std::vector<std::wstring>{
                  L"Windows起動時(&W)", L"メッセージ(&M)", L"ビープ音(&B)", L"アニメーション(&A)",
                  L"常に削除(&D)", L"", L"ジャンプリスト(&J)", L"エクスプローラーの履歴(&E)",
                  L"Office・アプリの履歴(&O)", L"サインアウト時に削除(&S)", L"",
                  L"バージョン情報(&V)", L"ヘルプ表示(&H)", L"", L"終了(&X)"}));
    EXPECT_EQ(m.Caption(menu.Items(0).CommandId(0)), L"常駐する");
    EXPECT_EQ(m.Caption(menu.Items(0).CommandId(1)), L"常駐しない");
    EXPECT_EQ(m.Caption(menu.Items(2000).CommandId(2000)), L"鳴らす");
    EXPECT_EQ(m.Caption(menu.Items(2000).CommandId(2001)), L"鳴らさない");
    EXPECT_EQ(m.Caption(menu.Items(4000).CommandId(4001)), L"OFF");
    EXPECT_EQ(m.Caption(menu.Items(5000).CommandId(5000)), L"削除する");
    EXPECT_EQ(m.Caption(menu.Items(5000).CommandId(5001)), L"削除しない");
    EXPECT_EQ(m.Caption(menu.Items(6000).CommandId(6000)), L"削除する");
    EXPECT_EQ(m.Caption(menu.Items(6000).CommandId(6001)), L"削除しない");
    EXPECT_EQ(m.Caption(menu.Items(8000).CommandId(8000)), L"削除する");
    EXPECT_EQ(m.Caption(menu.Items(8000).CommandId(8001)), L"削除しない");
    EXPECT_EQ(m.Caption(menu.Items(7000).CommandId(7000)), L"ON");
    EXPECT_EQ(m.Caption(menu.Items(7000).CommandId(7001)), L"OFF");
    // Check marks as designed, before any marking.
    EXPECT_EQ(Marks(menu.Items(0), 0), "01");
    EXPECT_EQ(Marks(menu.Items(1000), 1000), "01");
    EXPECT_EQ(Marks(menu.Items(2000), 2000), "01");
    EXPECT_EQ(Marks(menu.Items(3000), 3000), "10");
    EXPECT_EQ(Marks(menu.Items(4000), 4000), "01");
    EXPECT_EQ(Marks(menu.Items(5000), 5000), "01");
    EXPECT_EQ(Marks(menu.Items(6000), 6000), "01");
    EXPECT_EQ(Marks(menu.Items(7000), 7000), "01");
    EXPECT_EQ(Marks(menu.Items(8000), 8000), "01");
}

TEST_F(MenuTest, FirstStartWritesDefaultsAndRegisters) {
    menu.MarkAtLoad(kAppDir);
    EXPECT_EQ(MachineRun(), kQuoted);
    EXPECT_EQ(Setting(kValueMessage), L"ON");
    EXPECT_EQ(Setting(kValueBeep), L"ON");
    EXPECT_EQ(Setting(kValueAni), L"ON");
    EXPECT_EQ(Setting(kValueAlways), L"OFF");
    for (const wchar_t* later : {kValueJumpList, kValueHistory, kValueApps, kValueSignOut})
        EXPECT_EQ(Setting(later), L"OFF") << "off until the user chooses";
    EXPECT_EQ(Marks(menu.Items(0), 0), "10");
    EXPECT_EQ(Marks(menu.Items(1000), 1000), "10");
    EXPECT_EQ(Marks(menu.Items(2000), 2000), "10");
    EXPECT_EQ(Marks(menu.Items(3000), 3000), "10");
    EXPECT_EQ(Marks(menu.Items(4000), 4000), "01");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MenuTest, StoredTextsMarkTheirGroups) {
    struct Case {
        std::wstring stored;
        std::string beepMarks, alwaysMarks;  // BEEP defaults on, Always off
        std::wstring beepAfter, alwaysAfter;
    } const cases[] = {
        {L"ON", "10", "10", L"ON", L"ON"},
        {L"OFF", "01", "01", L"OFF", L"OFF"},
        {L"on", "01", "01", L"on", L"on"},  // any other text: the designed marks stay
        {L"maybe", "01", "01", L"maybe", L"maybe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.beepMarks);
        Owner form;
        OptionsMenu fresh(form);
        fresh.userRoot = user.root();
        fresh.machineRoot = machine.root();
        Store(kValueMessage, L"ON");
        Store(kValueBeep, c.stored);
        Store(kValueAlways, c.stored);
        Store(kValueAni, c.stored);
        Store(kValueJumpList, c.stored);
        Store(kValueSignOut, c.stored);
        Store(kValueApps, c.stored);
        fresh.MarkAtLoad(kAppDir);
        EXPECT_EQ(Marks(fresh.Items(5000), 5000), c.alwaysMarks);
        EXPECT_EQ(Marks(fresh.Items(7000), 7000), c.alwaysMarks);
        EXPECT_EQ(Marks(fresh.Items(8000), 8000), c.alwaysMarks);
        EXPECT_EQ(Setting(kValueApps), c.alwaysAfter);
        EXPECT_EQ(Setting(kValueJumpList), c.alwaysAfter);
        EXPECT_EQ(Marks(fresh.Items(2000), 2000), c.beepMarks);
        EXPECT_EQ(Marks(fresh.Items(4000), 4000), c.alwaysMarks);
        EXPECT_EQ(Setting(kValueBeep), c.beepAfter);
        EXPECT_EQ(Setting(kValueAlways), c.alwaysAfter);
        if (c.stored == L"on") {
            EXPECT_EQ(Marks(fresh.Items(3000), 3000), "10") << "as designed";
        }
    }
}

TEST_F(MenuTest, RunCheckAtLoad) {
    struct Case {
        const char* what;
        std::wstring machine, user;
        bool registered;
        std::wstring machineAfter;
    } const cases[] = {
        {"quoted", kQuoted, L"", true, kQuoted},
        {"unquoted", kAppDir + L"Zorvane.EXE", L"", true, kAppDir + L"Zorvane.EXE"},
        {"other case", L"\"c:\\program files\\ZORVANE\\zorvane.exe\"", L"", true,
         L"\"c:\\program files\\ZORVANE\\zorvane.exe\""},
        {"per-user only", L"", kQuoted, true, L""},
        {"moved program", L"\"D:\\Old\\Zorvane.EXE\"", L"", false, L""},
        {"missing", L"-", L"", false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScratchKey u, m;
        Owner form;
        OptionsMenu fresh(form);
        fresh.userRoot = u.root();
        fresh.machineRoot = m.root();
        RegWriteString(u.root(), kSettingsKey, kValueMessage, L"ON");  // not a first start
        if (c.machine != L"-") RegWriteString(m.root(), kRunKey, kValueRun, c.machine);
        if (!c.user.empty()) RegWriteString(u.root(), kUserRunKey, kValueRun, c.user);
        fresh.MarkAtLoad(kAppDir);
        EXPECT_EQ(Marks(fresh.Items(0), 0), c.registered ? "10" : "01");
        EXPECT_EQ(RegReadString(m.root(), kRunKey, kValueRun), c.machineAfter);
        if (!c.registered) {
            // Unregistering stores the empty string; the value is never deleted.
            HKEY run = nullptr;
            ASSERT_EQ(RegOpenKeyExW(m.root(), kRunKey, 0, KEY_READ, &run), 0);
            EXPECT_EQ(RegQueryValueExW(run, kValueRun, nullptr, nullptr, nullptr, nullptr), 0);
            RegCloseKey(run);
        }
    }
}

TEST_F(MenuTest, OptionClicksStoreOnAndOff) {
    Store(kValueMessage, L"ON");
    menu.MarkAtLoad(kAppDir);
    struct Case {
        forms::MenuArray* group;
        int first;
        const wchar_t* value;
    } const groups[] = {
        {&menu.Items(1000), 1000, kValueMessage},  {&menu.Items(2000), 2000, kValueBeep},
        {&menu.Items(3000), 3000, kValueAni},      {&menu.Items(4000), 4000, kValueAlways},
        {&menu.Items(5000), 5000, kValueJumpList}, {&menu.Items(6000), 6000, kValueHistory},
        {&menu.Items(7000), 7000, kValueSignOut},  {&menu.Items(8000), 8000, kValueApps}};
    for (const Case& g : groups) {
        g.group->Click(g.first + 1);
        EXPECT_EQ(Setting(g.value), L"OFF");
        EXPECT_EQ(Marks(*g.group, g.first), "01");
        Store(g.value, L"tampered");
        g.group->Click(g.first + 1);  // the checked item writes its text again
        EXPECT_EQ(Setting(g.value), L"OFF");
        g.group->Click(g.first);
        EXPECT_EQ(Setting(g.value), L"ON");
        EXPECT_EQ(Marks(*g.group, g.first), "10");
    }
}

TEST_F(MenuTest, StartWithWindowsClicks) {
    Store(kValueMessage, L"ON");
    menu.MarkAtLoad(kAppDir);
    menu.Items(0).Click(0);
    EXPECT_EQ(MachineRun(), kQuoted);
    EXPECT_EQ(Marks(menu.Items(0), 0), "10");
    RegWriteString(user.root(), kUserRunKey, kValueRun, kQuoted);
    menu.Items(0).Click(1);
    EXPECT_EQ(MachineRun(), L"");
    EXPECT_EQ(UserRun(), L"");
    EXPECT_EQ(Marks(menu.Items(0), 0), "01");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MenuTest, RefusedMachineKeyFallsBackToTheUserRunKey) {
    menu.machineRoot = ClosedKey();
    menu.MarkAtLoad(kAppDir);  // first start
    EXPECT_EQ(UserRun(), kQuoted);
    EXPECT_EQ(Marks(menu.Items(0), 0), "10");
    menu.Items(0).Click(1);
    EXPECT_EQ(UserRun(), L"");
    EXPECT_EQ(Marks(menu.Items(0), 0), "01");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MenuTest, RegistrationThatCannotBeStoredIsShownAsSuch) {
    Store(kValueMessage, L"ON");
    menu.MarkAtLoad(kAppDir);
    menu.machineRoot = ClosedKey();
    menu.userRoot = ClosedKey();
    menu.Items(0).Click(0);
    EXPECT_EQ(Marks(menu.Items(0), 0), "01") << "never a success that did not happen";
    EXPECT_EQ(boxes, std::vector<std::wstring>{
                         L"Zorvane  - ｴﾗｰﾒｯｾｰｼﾞ -|Windows起動時の設定を保存できませんでした。|48"});
}

TEST_F(MenuTest, RunCommandOutsideTheCodePageIsStoredExactlyAndRecognised) {
    for (const std::wstring dir :
         {L"C:\\Café\\", L"C:\\\uD55C\uAE00\\", L"C:\\Tools \U0001F9F9\\"}) {
        SCOPED_TRACE(testing::PrintToString(dir));
        test::ScratchKey m, u;
        menu.machineRoot = m.root();
        menu.userRoot = u.root();
        menu.ProgramFolder = [&dir] { return dir; };
        menu.MarkAtLoad(dir);  // first start: registers
        std::wstring command = L"\"" + dir + L"Zorvane.EXE\"";
        EXPECT_EQ(RegReadUnicode(m.root(), kRunKey, kValueRun), command);
        EXPECT_EQ(Marks(menu.Items(0), 0), "10");
        // The next start finds it as its own and leaves it.
        menu.Items(0).Checked(0, false);
        menu.MarkAtLoad(dir);
        EXPECT_EQ(Marks(menu.Items(0), 0), "10");
        EXPECT_EQ(RegReadUnicode(m.root(), kRunKey, kValueRun), command);
        menu.Items(0).Click(1);
        menu.Items(0).Click(0);
        EXPECT_EQ(RegReadUnicode(m.root(), kRunKey, kValueRun), command);
        EXPECT_TRUE(boxes.empty()) << "no false \"could not save\"";
    }
}
