#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/Settings.h"
#include "ui/OptionsMenu.h"
#include "win32/Platform.h"
#include "win32/Registry.h"

namespace {

std::wstring const kAppDir = L"C:\\Program Files\\Zorvane\\";
std::wstring const kQuoted = L"\"C:\\Program Files\\Zorvane\\Zorvane.EXE\"";

// The menu over a settings store in scratch keys, with its boxes recorded.
class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        seam->MessageBoxW = [this](HWND, const wchar_t* text, const wchar_t* title, UINT style) {
            boxes.push_back(std::wstring(title) + L"|" + text + L"|" +
                            std::to_wstring(style & 0xFF));
            return IDOK;
        };
        Make(user.root(), machine.root(), kAppDir);
    }
    void Make(HKEY userRoot, HKEY machineRoot, const std::wstring& appDir) {
        menu.reset();
        settings = std::make_unique<Settings>(userRoot, machineRoot);
        menu = std::make_unique<OptionsMenu>(*settings, trayBoxes, appDir);
    }
    std::wstring Setting(const wchar_t* name) {
        return win32::RegReadString(user.root(), kSettingsKey, name);
    }
    void Store(const wchar_t* name, const std::wstring& text) {
        win32::RegWriteString(user.root(), kSettingsKey, name, text);
    }
    std::wstring MachineRun() { return win32::RegReadString(machine.root(), kRunKey, kValueRun); }
    std::wstring UserRun() { return win32::RegReadString(user.root(), kUserRunKey, kValueRun); }
    // The marks of the group whose first index is `first`: "10", "01", "00" or "11".
    std::string Marks(int first) const {
        return std::string(menu->Checked(first) ? "1" : "0") +
               (menu->Checked(first + 1) ? "1" : "0");
    }
    std::wstring Caption(int index) const {
        wchar_t text[64] = {};
        GetMenuStringW(menu->Handle(), OptionsMenu::CommandOf(index), text, 64, MF_BYCOMMAND);
        return text;
    }
    void Choose(int index) { menu->Run(OptionsMenu::CommandOf(index)); }

    win32::ScopedPlatformOverride seam;
    test::ScratchKey user, machine;
    TrayBoxes trayBoxes;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<OptionsMenu> menu;
    std::vector<std::wstring> boxes;
};

}  // namespace

TEST_F(MenuTest, MenuTreeAsDesigned) {
    HMENU root = menu->Handle();
    wchar_t text[64];
    std::vector<std::wstring> top;
    for (int i = 0; i < GetMenuItemCount(root); ++i) {
        GetMenuStringW(root, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        top.push_back(text);
    }
    EXPECT_EQ(top,
              (std::vector<std::wstring>{
                  L"Windows起動時(&W)", L"メッセージ(&M)", L"ビープ音(&B)", L"アニメーション(&A)",
                  L"常に削除(&D)", L"", L"ジャンプリスト(&J)", L"エクスプローラーの履歴(&E)",
                  L"Office・アプリの履歴(&O)", L"サインアウト時に削除(&S)", L"", L"残す項目(&K)",
                  L"バージョン情報(&V)", L"ヘルプ表示(&H)", L"", L"終了(&X)"}));
    struct Item {
        int index;
        const wchar_t* caption;
    } const items[] = {
        {0, L"常駐する"},    {1, L"常駐しない"},    {1000, L"ON"},       {1001, L"OFF"},
        {2000, L"鳴らす"},   {2001, L"鳴らさない"}, {3000, L"ON"},       {3001, L"OFF"},
        {4000, L"ON"},       {4001, L"OFF"},        {5000, L"削除する"}, {5001, L"削除しない"},
        {6000, L"削除する"}, {6001, L"削除しない"}, {7000, L"ON"},       {7001, L"OFF"}};
    for (const Item& item : items) EXPECT_EQ(Caption(item.index), item.caption) << item.index;
    // Check marks as designed, before any marking.
    EXPECT_EQ(Marks(0), "01");
    EXPECT_EQ(Marks(1000), "01");
    EXPECT_EQ(Marks(2000), "01");
    EXPECT_EQ(Marks(3000), "10");
    for (int first : {4000, 5000, 6000, 7000, 8000}) EXPECT_EQ(Marks(first), "01") << first;
}

TEST_F(MenuTest, FirstStartWritesDefaultsAndRegisters) {
    menu->MarkAtLoad();
    EXPECT_EQ(MachineRun(), kQuoted);
    EXPECT_EQ(Setting(kValueMessage), L"ON");
    EXPECT_EQ(Setting(kValueBeep), L"ON");
    EXPECT_EQ(Setting(kValueAni), L"ON");
    EXPECT_EQ(Setting(kValueAlways), L"OFF");
    for (const wchar_t* later : {kValueJumpList, kValueHistory, kValueApps, kValueSignOut})
        EXPECT_EQ(Setting(later), L"OFF") << "off until the user chooses";
    EXPECT_EQ(Marks(0), "10");
    EXPECT_EQ(Marks(1000), "10");
    EXPECT_EQ(Marks(2000), "10");
    EXPECT_EQ(Marks(3000), "10");
    EXPECT_EQ(Marks(4000), "01");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MenuTest, StoredTextsMarkTheirGroups) {
    struct Case {
        std::wstring stored;
        std::string beepMarks, alwaysMarks;  // BEEP defaults on, Always off
    } const cases[] = {
        {L"ON", "10", "10"},
        {L"OFF", "01", "01"},
        {L"on", "01", "01"},  // any other text: the designed marks stay
        {L"maybe", "01", "01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stored));
        test::ScratchKey u, m;
        Make(u.root(), m.root(), kAppDir);
        for (const wchar_t* name : {kValueMessage, kValueBeep, kValueAni, kValueAlways,
                                    kValueJumpList, kValueHistory, kValueApps, kValueSignOut})
            win32::RegWriteString(u.root(), kSettingsKey, name, c.stored);
        menu->MarkAtLoad();
        EXPECT_EQ(Marks(2000), c.beepMarks);
        EXPECT_EQ(Marks(4000), c.alwaysMarks);
        EXPECT_EQ(Marks(5000), c.alwaysMarks);
        EXPECT_EQ(Marks(7000), c.alwaysMarks);
        EXPECT_EQ(Marks(8000), c.alwaysMarks);
        if (c.stored != L"ON" && c.stored != L"OFF") {
            EXPECT_EQ(Marks(3000), "10") << "as designed";
            EXPECT_EQ(win32::RegReadString(u.root(), kSettingsKey, kValueBeep), c.stored)
                << "an unknown text is left as it is";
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
        Make(u.root(), m.root(), kAppDir);
        win32::RegWriteString(u.root(), kSettingsKey, kValueMessage, L"ON");  // not a first start
        if (c.machine != L"-") win32::RegWriteString(m.root(), kRunKey, kValueRun, c.machine);
        if (!c.user.empty()) win32::RegWriteString(u.root(), kUserRunKey, kValueRun, c.user);
        menu->MarkAtLoad();
        EXPECT_EQ(Marks(0), c.registered ? "10" : "01");
        EXPECT_EQ(win32::RegReadString(m.root(), kRunKey, kValueRun), c.machineAfter);
        if (!c.registered) {
            // Unregistering stores the empty string; the value is never deleted.
            EXPECT_TRUE(win32::RegValueExists(m.root(), kRunKey, kValueRun));
        }
    }
}

TEST_F(MenuTest, OptionChoicesStoreOnAndOff) {
    Store(kValueMessage, L"ON");
    menu->MarkAtLoad();
    struct Case {
        int first;
        const wchar_t* value;
    } const groups[] = {{1000, kValueMessage}, {2000, kValueBeep},     {3000, kValueAni},
                        {4000, kValueAlways},  {5000, kValueJumpList}, {6000, kValueHistory},
                        {7000, kValueSignOut}, {8000, kValueApps}};
    for (const Case& g : groups) {
        Choose(g.first + 1);
        EXPECT_EQ(Setting(g.value), L"OFF");
        EXPECT_EQ(Marks(g.first), "01");
        Store(g.value, L"tampered");
        Choose(g.first + 1);  // the checked item writes its text again
        EXPECT_EQ(Setting(g.value), L"OFF");
        Choose(g.first);
        EXPECT_EQ(Setting(g.value), L"ON");
        EXPECT_EQ(Marks(g.first), "10");
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(menu->Run(OptionsMenu::kKeep), OptionsMenu::Command::Keep);
    EXPECT_EQ(menu->Run(OptionsMenu::kAbout), OptionsMenu::Command::About);
    EXPECT_EQ(menu->Run(OptionsMenu::kHelp), OptionsMenu::Command::Help);
    EXPECT_EQ(menu->Run(OptionsMenu::kExit), OptionsMenu::Command::Exit);
    EXPECT_EQ(menu->Run(9999), OptionsMenu::Command::None);
}

// Every group handles a write that fails as start-with-Windows does: the marks show what is
// stored, and a box says the setting was not saved.
TEST_F(MenuTest, AChoiceThatCannotBeStoredIsShownAsSuch) {
    Make(test::ClosedKey(), machine.root(), kAppDir);
    menu->MarkAtLoad();
    EXPECT_EQ(Marks(4000), "01") << "nothing stored, the designed marks";
    Choose(4000);
    EXPECT_EQ(Marks(4000), "01") << "never a success that did not happen";
    EXPECT_EQ(boxes,
              std::vector<std::wstring>{L"Zorvane  - ｴﾗｰﾒｯｾｰｼﾞ -|設定を保存できませんでした。|48"});
}

TEST_F(MenuTest, StartWithWindowsChoices) {
    Store(kValueMessage, L"ON");
    menu->MarkAtLoad();
    Choose(0);
    EXPECT_EQ(MachineRun(), kQuoted);
    EXPECT_EQ(Marks(0), "10");
    win32::RegWriteString(user.root(), kUserRunKey, kValueRun, kQuoted);
    Choose(1);
    EXPECT_EQ(MachineRun(), L"");
    EXPECT_EQ(UserRun(), L"");
    EXPECT_EQ(Marks(0), "01");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MenuTest, RefusedMachineKeyFallsBackToTheUserRunKey) {
    Make(user.root(), test::ClosedKey(), kAppDir);
    menu->MarkAtLoad();  // first start
    EXPECT_EQ(UserRun(), kQuoted);
    EXPECT_EQ(Marks(0), "10");
    Choose(1);
    EXPECT_EQ(UserRun(), L"");
    EXPECT_EQ(Marks(0), "01");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MenuTest, RegistrationThatCannotBeStoredIsShownAsSuch) {
    Store(kValueMessage, L"ON");
    menu->MarkAtLoad();
    Make(test::ClosedKey(), test::ClosedKey(), kAppDir);
    Choose(0);
    EXPECT_EQ(Marks(0), "01") << "never a success that did not happen";
    EXPECT_EQ(boxes, std::vector<std::wstring>{
                         L"Zorvane  - ｴﾗｰﾒｯｾｰｼﾞ -|Windows起動時の設定を保存できませんでした。|48"});
}

TEST_F(MenuTest, RunCommandOutsideTheCodePageIsStoredExactlyAndRecognised) {
    for (const std::wstring dir :
         {L"C:\\Café\\", L"C:\\\uD55C\uAE00\\", L"C:\\Tools \U0001F9F9\\"}) {
        SCOPED_TRACE(testing::PrintToString(dir));
        test::ScratchKey m, u;
        Make(u.root(), m.root(), dir);
        menu->MarkAtLoad();  // first start: registers
        std::wstring command = L"\"" + dir + L"Zorvane.EXE\"";
        EXPECT_EQ(win32::RegReadUnicode(m.root(), kRunKey, kValueRun), command);
        EXPECT_EQ(Marks(0), "10");
        // The next start finds it as its own and leaves it.
        Make(u.root(), m.root(), dir);
        menu->MarkAtLoad();
        EXPECT_EQ(Marks(0), "10");
        EXPECT_EQ(win32::RegReadUnicode(m.root(), kRunKey, kValueRun), command);
        Choose(1);
        Choose(0);
        EXPECT_EQ(win32::RegReadUnicode(m.root(), kRunKey, kValueRun), command);
        EXPECT_TRUE(boxes.empty()) << "no false \"could not save\"";
    }
}
