#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/Policy.h"
#include "core/Settings.h"
#include "ui/OptionsMenu.h"
#include "win32/Platform.h"
#include "win32/Registry.h"

using namespace core;
using namespace ui;

namespace {

std::wstring const kAppDir = L"C:\\Program Files\\Zorvane\\";
// The Run command expected for kAppDir: folder, which ends in a backslash, plus program name, in
// quotes because the path has a space.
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
    // The place in the settings table of the group stored as `value` (null: start-with-Windows).
    static size_t Place(const wchar_t* value) {
        auto const groups = OptionGroups();
        for (size_t i = 0; i < groups.size(); ++i)
            if (groups[i].valueName == value) return i;
        ADD_FAILURE() << "no group";
        return 0;
    }
    // The marks of a group's two items: "10", "01", "00" or "11".
    std::string Marks(const wchar_t* value) const {
        return std::string(menu->Checked(Place(value), true) ? "1" : "0") +
               (menu->Checked(Place(value), false) ? "1" : "0");
    }
    std::wstring Caption(const wchar_t* value, bool on) const {
        wchar_t text[64] = {};
        GetMenuStringW(menu->Handle(), OptionsMenu::CommandOf(Place(value), on), text, 64,
                       MF_BYCOMMAND);
        return text;
    }
    void Choose(const wchar_t* value, bool on) {
        menu->Run(OptionsMenu::CommandOf(Place(value), on));
    }

    // Members are destroyed from the last to the first, so the menu goes before the settings, the
    // scratch keys and the replaced platform calls. Keep that order when adding one.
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
                  L"Office・アプリの履歴(&O)", L"ほかのアプリの履歴(&P)",
                  L"サインアウト時に削除(&S)", L"ロック時に削除(&L)", L"", L"残す項目(&K)",
                  L"バージョン情報(&V)", L"ヘルプ表示(&H)", L"", L"終了(&X)"}));
    struct Item {
        const wchar_t* value;
        bool on;
        const wchar_t* caption;
    } const items[] = {{nullptr, true, L"常駐する"},
                       {nullptr, false, L"常駐しない"},
                       {kValueMessage, true, L"ON"},
                       {kValueMessage, false, L"OFF"},
                       {kValueBeep, true, L"鳴らす"},
                       {kValueBeep, false, L"鳴らさない"},
                       {kValueAni, true, L"ON"},
                       {kValueAni, false, L"OFF"},
                       {kValueAlways, true, L"ON"},
                       {kValueAlways, false, L"OFF"},
                       {kValueJumpList, true, L"削除する"},
                       {kValueJumpList, false, L"削除しない"},
                       {kValueHistory, true, L"削除する"},
                       {kValueHistory, false, L"削除しない"},
                       {kValueOthers, true, L"削除する"},
                       {kValueOthers, false, L"削除しない"},
                       {kValueSignOut, true, L"ON"},
                       {kValueSignOut, false, L"OFF"},
                       {kValueLock, true, L"ON"},
                       {kValueLock, false, L"OFF"}};
    for (const Item& item : items)
        EXPECT_EQ(Caption(item.value, item.on), item.caption) << item.caption;
    // The items' commands follow the table's order, two to a group, nothing between.
    UINT next = OptionsMenu::CommandOf(0, true);
    for (int i = 0; i < GetMenuItemCount(root); ++i) {
        HMENU sub = GetSubMenu(root, i);
        if (!sub) continue;
        EXPECT_EQ(GetMenuItemID(sub, 0), next++) << i;
        EXPECT_EQ(GetMenuItemID(sub, 1), next++) << i;
    }
    EXPECT_EQ(next, OptionsMenu::CommandOf(OptionGroups().size(), true));
    // Check marks as designed, before any marking.
    EXPECT_EQ(Marks(nullptr), "01");
    EXPECT_EQ(Marks(kValueMessage), "01");
    EXPECT_EQ(Marks(kValueBeep), "01");
    EXPECT_EQ(Marks(kValueAni), "10");
    for (const wchar_t* value : {kValueAlways, kValueJumpList, kValueHistory, kValueSignOut,
                                 kValueApps, kValueOthers, kValueLock})
        EXPECT_EQ(Marks(value), "01") << value;
}

TEST_F(MenuTest, FirstStartWritesDefaultsAndRegisters) {
    menu->MarkAtLoad();
    EXPECT_EQ(MachineRun(), kQuoted);
    EXPECT_EQ(Setting(kValueMessage), L"ON");
    EXPECT_EQ(Setting(kValueBeep), L"ON");
    EXPECT_EQ(Setting(kValueAni), L"ON");
    EXPECT_EQ(Setting(kValueAlways), L"OFF");
    for (const wchar_t* later :
         {kValueJumpList, kValueHistory, kValueApps, kValueOthers, kValueSignOut, kValueLock})
        EXPECT_EQ(Setting(later), L"OFF") << "off until the user chooses";
    EXPECT_EQ(Marks(nullptr), "10");
    EXPECT_EQ(Marks(kValueMessage), "10");
    EXPECT_EQ(Marks(kValueBeep), "10");
    EXPECT_EQ(Marks(kValueAni), "10");
    EXPECT_EQ(Marks(kValueAlways), "01");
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
        for (const wchar_t* name :
             {kValueMessage, kValueBeep, kValueAni, kValueAlways, kValueJumpList, kValueHistory,
              kValueApps, kValueOthers, kValueSignOut, kValueLock})
            win32::RegWriteString(u.root(), kSettingsKey, name, c.stored);
        menu->MarkAtLoad();
        EXPECT_EQ(Marks(kValueBeep), c.beepMarks);
        EXPECT_EQ(Marks(kValueAlways), c.alwaysMarks);
        EXPECT_EQ(Marks(kValueJumpList), c.alwaysMarks);
        EXPECT_EQ(Marks(kValueSignOut), c.alwaysMarks);
        EXPECT_EQ(Marks(kValueApps), c.alwaysMarks);
        EXPECT_EQ(Marks(kValueOthers), c.alwaysMarks);
        EXPECT_EQ(Marks(kValueLock), c.alwaysMarks);
        if (c.stored != L"ON" && c.stored != L"OFF") {
            EXPECT_EQ(Marks(kValueAni), "10") << "as designed";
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
        EXPECT_EQ(Marks(nullptr), c.registered ? "10" : "01");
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
    for (const wchar_t* value :
         {kValueMessage, kValueBeep, kValueAni, kValueAlways, kValueJumpList, kValueHistory,
          kValueSignOut, kValueApps, kValueOthers, kValueLock}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(value)));
        Choose(value, false);
        EXPECT_EQ(Setting(value), L"OFF");
        EXPECT_EQ(Marks(value), "01");
        Store(value, L"tampered");
        Choose(value, false);  // the checked item writes its text again
        EXPECT_EQ(Setting(value), L"OFF");
        Choose(value, true);
        EXPECT_EQ(Setting(value), L"ON");
        EXPECT_EQ(Marks(value), "10");
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(menu->Run(OptionsMenu::kKeep), OptionsMenu::Command::Keep);
    EXPECT_EQ(menu->Run(OptionsMenu::kAbout), OptionsMenu::Command::About);
    EXPECT_EQ(menu->Run(OptionsMenu::kHelp), OptionsMenu::Command::Help);
    EXPECT_EQ(menu->Run(OptionsMenu::kExit), OptionsMenu::Command::Exit);
    EXPECT_EQ(menu->Run(9999), OptionsMenu::Command::None);
    EXPECT_EQ(menu->Run(OptionsMenu::CommandOf(OptionGroups().size(), true)),
              OptionsMenu::Command::None)
        << "the first number past the table";
    EXPECT_EQ(Setting(kValueApps), L"ON");
}

// Every group handles a write that fails as start-with-Windows does: the marks show what is
// stored, and a box says the setting was not saved.
TEST_F(MenuTest, AChoiceThatCannotBeStoredIsShownAsSuch) {
    Make(test::ClosedKey(), machine.root(), kAppDir);
    menu->MarkAtLoad();
    EXPECT_EQ(Marks(kValueAlways), "01") << "nothing stored, the designed marks";
    Choose(kValueAlways, true);
    EXPECT_EQ(Marks(kValueAlways), "01") << "never a success that did not happen";
    EXPECT_EQ(boxes,
              std::vector<std::wstring>{L"Zorvane  - ｴﾗｰﾒｯｾｰｼﾞ -|設定を保存できませんでした。|48"});
}

TEST_F(MenuTest, StartWithWindowsChoices) {
    Store(kValueMessage, L"ON");
    menu->MarkAtLoad();
    Choose(nullptr, true);
    EXPECT_EQ(MachineRun(), kQuoted);
    EXPECT_EQ(Marks(nullptr), "10");
    win32::RegWriteString(user.root(), kUserRunKey, kValueRun, kQuoted);
    Choose(nullptr, false);
    EXPECT_EQ(MachineRun(), L"");
    EXPECT_EQ(UserRun(), L"");
    EXPECT_EQ(Marks(nullptr), "01");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MenuTest, RefusedMachineKeyFallsBackToTheUserRunKey) {
    Make(user.root(), test::ClosedKey(), kAppDir);
    menu->MarkAtLoad();  // first start
    EXPECT_EQ(UserRun(), kQuoted);
    EXPECT_EQ(Marks(nullptr), "10");
    Choose(nullptr, false);
    EXPECT_EQ(UserRun(), L"");
    EXPECT_EQ(Marks(nullptr), "01");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MenuTest, RegistrationThatCannotBeStoredIsShownAsSuch) {
    Store(kValueMessage, L"ON");
    menu->MarkAtLoad();
    Make(test::ClosedKey(), test::ClosedKey(), kAppDir);
    Choose(nullptr, true);
    EXPECT_EQ(Marks(nullptr), "01") << "never a success that did not happen";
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
        EXPECT_EQ(Marks(nullptr), "10");
        // The next start finds it as its own and leaves it.
        Make(u.root(), m.root(), dir);
        menu->MarkAtLoad();
        EXPECT_EQ(Marks(nullptr), "10");
        EXPECT_EQ(win32::RegReadUnicode(m.root(), kRunKey, kValueRun), command);
        Choose(nullptr, false);
        Choose(nullptr, true);
        EXPECT_EQ(win32::RegReadUnicode(m.root(), kRunKey, kValueRun), command);
        EXPECT_TRUE(boxes.empty()) << "no false \"could not save\"";
    }
}

// A copy of this test program, which carries the program's version resource, as Zorvane.EXE.
std::wstring CopyOfAVersionedExe(const test::ScratchFolder& scratch, const std::wstring& folder) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring to = scratch.Folder(folder) + L"\\Zorvane.EXE";
    EXPECT_TRUE(CopyFileW(self, to.c_str(), FALSE));
    return to;
}

std::wstring Upper(std::wstring text) {
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// What a start does with the Run value it finds, with real files: another path to the same exe
// is this program; the same name in a folder beside it is the version before an update unless
// that one is as new; anything else is emptied. The scratch folder is under the profile, so these
// register in the user's key.
TEST_F(MenuTest, AStartKeepsARunValueNamingThisExeOrTheVersionBeforeIt) {
    test::ScratchFolder scratch;
    std::wstring const exe = CopyOfAVersionedExe(scratch, L"Zorvane");
    std::wstring const appDir = scratch / L"Zorvane\\";
    std::wstring const hardLink = scratch.Folder(L"Links") + L"\\Zorvane.EXE";
    ASSERT_TRUE(CreateHardLinkW(hardLink.c_str(), exe.c_str(), nullptr));
    CopyOfAVersionedExe(scratch, L"Zorvane-same");
    scratch.Folder(L"Zorvane-unversioned");
    scratch.File(L"Zorvane-unversioned\\Zorvane.EXE", "MZ");
    std::wstring const ours = L"\"" + appDir + L"Zorvane.EXE\"";
    struct Case {
        const char* what;
        std::wstring stored, after;
    } const cases[] = {
        {"this exe", ours, ours},
        {"the same file through a link", L"\"" + hardLink + L"\"", L"\"" + hardLink + L"\""},
        {"the same file, unquoted and in other case", Upper(exe), Upper(exe)},
        {"the version before, gone", L"\"" + scratch / L"Zorvane-1.08\\Zorvane.exe\"", ours},
        {"a file beside without a version", L"\"" + scratch / L"Zorvane-unversioned\\Zorvane.EXE\"",
         ours},
        {"a copy beside as new as this one", L"\"" + scratch / L"Zorvane-same\\Zorvane.EXE\"", L""},
        {"another program beside", L"\"" + scratch / L"Zorvane-1.08\\Other.exe\"", L""},
        {"a folder elsewhere", L"\"C:\\Elsewhere\\Zorvane-1.08\\Zorvane.EXE\"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScratchKey u, m;
        Make(u.root(), m.root(), appDir);
        win32::RegWriteString(u.root(), kSettingsKey, kValueMessage, L"ON");  // not a first start
        win32::RegWriteUnicode(u.root(), kUserRunKey, kValueRun, c.stored);
        menu->MarkAtLoad();
        EXPECT_EQ(win32::RegReadUnicode(u.root(), kUserRunKey, kValueRun), c.after);
        EXPECT_EQ(Marks(nullptr), c.after.empty() ? "01" : "10");
    }
}

// Pointed at this exe, the value stays the only one: the other key's, which names another exe,
// would start a second copy at every logon. A program under the profile moves the machine's
// value to the user's key.
TEST_F(MenuTest, TheVersionBeforePointedHereLeavesNoSecondStart) {
    test::ScratchFolder scratch;  // under the profile
    CopyOfAVersionedExe(scratch, L"Zorvane");
    std::wstring const appDir = scratch / L"Zorvane\\";
    std::wstring const ours = L"\"" + appDir + L"Zorvane.EXE\"";
    std::wstring const before = L"\"" + scratch / L"Zorvane-1.08\\Zorvane.exe\"";
    struct Case {
        const char* what;
        std::wstring machine, user;
    } const cases[] = {
        {"in the machine's key", before, L""},
        {"in the user's key, another exe in the machine's", L"\"D:\\Old\\Zorvane.EXE\"", before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScratchKey u, m;
        Make(u.root(), m.root(), appDir);
        win32::RegWriteString(u.root(), kSettingsKey, kValueMessage, L"ON");  // not a first start
        win32::RegWriteUnicode(m.root(), kRunKey, kValueRun, c.machine);
        if (!c.user.empty()) win32::RegWriteUnicode(u.root(), kUserRunKey, kValueRun, c.user);
        menu->MarkAtLoad();
        EXPECT_EQ(win32::RegReadUnicode(u.root(), kUserRunKey, kValueRun), ours);
        EXPECT_EQ(win32::RegReadUnicode(m.root(), kRunKey, kValueRun), L"");
        EXPECT_EQ(Marks(nullptr), "10");
    }
}

// A program under the user's profile (winget's and Scoop's per-user folders) is of that user
// alone: the machine's key, which every user's logon runs, is never written.
TEST_F(MenuTest, AProgramUnderTheProfileRegistersForItsUserOnly) {
    test::ScratchFolder scratch;  // in %TEMP%, under the profile
    CopyOfAVersionedExe(scratch, L"Zorvane");
    std::wstring const appDir = scratch / L"Zorvane\\";
    Make(user.root(), machine.root(), appDir);
    menu->MarkAtLoad();  // first start
    EXPECT_EQ(UserRun(), L"\"" + appDir + L"Zorvane.EXE\"");
    EXPECT_FALSE(win32::RegValueExists(machine.root(), kRunKey, kValueRun));
    Choose(nullptr, false);
    Choose(nullptr, true);
    EXPECT_EQ(UserRun(), L"\"" + appDir + L"Zorvane.EXE\"");
    EXPECT_EQ(MachineRun(), L"") << "never a command in the machine's key";
    EXPECT_TRUE(boxes.empty());
}

// An administrator's Run value under the machine's key, under any name, that starts this exe is
// the program's registration: no user's first start adds a second one, and a start keeps it. A
// value that runs `/clean` at logon is not.
TEST_F(MenuTest, AnAdministratorsRunValueCountsAsTheProgramsOwn) {
    {
        test::ScratchKey u, m;
        win32::RegWriteUnicode(m.root(), kRunKey, L"Zorvane clean", kQuoted + L" /clean /quiet");
        Make(u.root(), m.root(), kAppDir);
        menu->MarkAtLoad();  // first start
        EXPECT_EQ(win32::RegReadUnicode(m.root(), kRunKey, kValueRun), kQuoted);
    }
    SetEnvironmentVariableW(L"ZORVANE_TEST_PROGRAMS", L"C:\\Program Files");
    for (const std::wstring& command :
         {kQuoted, std::wstring(L"%ZORVANE_TEST_PROGRAMS%\\Zorvane\\Zorvane.EXE")}) {
        SCOPED_TRACE(testing::PrintToString(command));
        test::ScratchKey u, m;
        test::SetValue(m.root(), kRunKey, L"Zorvane (all users)", REG_EXPAND_SZ,
                       test::Wide(command));
        Make(u.root(), m.root(), kAppDir);
        menu->MarkAtLoad();  // first start
        EXPECT_EQ(Marks(nullptr), "10");
        EXPECT_FALSE(win32::RegValueExists(m.root(), kRunKey, kValueRun)) << "no second value";
        EXPECT_FALSE(win32::RegValueExists(u.root(), kUserRunKey, kValueRun));
        Make(u.root(), m.root(), kAppDir);
        menu->MarkAtLoad();
        EXPECT_EQ(Marks(nullptr), "10");
        EXPECT_EQ(test::RegValues(test::CreateKey(m.root(), kRunKey).get()).size(), 1u);
    }
    SetEnvironmentVariableW(L"ZORVANE_TEST_PROGRAMS", nullptr);
}

// While the administrator's StartWithWindows policy is set, either way, the program writes and
// empties no Run value: not at a first start, not at a later one, not from the menu.
TEST_F(MenuTest, TheStartWithWindowsPolicyLeavesTheRunKeysAlone) {
    for (DWORD policy : {0u, 1u}) {
        SCOPED_TRACE(policy);
        test::ScratchKey u, m;
        test::SetValue(m.root(), kPolicyKey, kPolicyStartWithWindows, REG_DWORD,
                       std::string(reinterpret_cast<const char*>(&policy), sizeof policy));
        Make(u.root(), m.root(), kAppDir);
        menu->MarkAtLoad();  // first start
        EXPECT_FALSE(win32::RegValueExists(m.root(), kRunKey, kValueRun));
        EXPECT_FALSE(win32::RegValueExists(u.root(), kUserRunKey, kValueRun));
        win32::RegWriteUnicode(m.root(), kRunKey, kValueRun, L"\"D:\\Old\\Zorvane.EXE\"");
        Make(u.root(), m.root(), kAppDir);
        menu->MarkAtLoad();
        settings->Register(kAppDir);
        settings->Unregister();
        EXPECT_EQ(win32::RegReadUnicode(m.root(), kRunKey, kValueRun), L"\"D:\\Old\\Zorvane.EXE\"");
        EXPECT_FALSE(win32::RegValueExists(u.root(), kUserRunKey, kValueRun));
    }
}

// Under Wine the menu opened from the taskbar stands beside it and the taskbar's tips are popped
// while it is up; elsewhere it opens at the pointer as the system's own tray samples open it,
// and the taskbar is not even looked up. Either way the owner gets its WM_NULL afterwards and no
// timer is left.
TEST_F(MenuTest, TheMenuIsPlacedByTheTaskbarOnlyUnderWine) {
    int const width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HWND bar = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, height - 30, width,
                               30, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(bar && owner);
    POINT const pointer{width / 2, height - 10};
    ASSERT_TRUE(SetCursorPos(pointer.x, pointer.y));
    for (bool wine : {true, false}) {
        SCOPED_TRACE(wine ? "under Wine" : "on Windows");
        int lookups = 0;
        UINT flags = 0;
        POINT at{};
        bool tipTimer = false;
        seam->RunsOnWine = [wine] { return wine; };
        seam->FindWindowA = [&](const char* cls, const char*) {
            ++lookups;
            return lstrcmpA(cls, "Shell_TrayWnd") == 0 ? bar : nullptr;
        };
        seam->TrackPopupMenuEx = [&](HMENU, UINT f, int x, int y, HWND) {
            flags = f;
            at = {x, y};
            tipTimer = KillTimer(owner, OptionsMenu::kTipTimer) != FALSE;
            if (tipTimer) SetTimer(owner, OptionsMenu::kTipTimer, 100, nullptr);
            return FALSE;
        };
        EXPECT_EQ(menu->Track(owner), OptionsMenu::Command::None);
        UINT const align = TPM_RIGHTALIGN | TPM_BOTTOMALIGN;
        if (wine) {
            EXPECT_EQ(flags & align, static_cast<UINT>(TPM_BOTTOMALIGN));
            EXPECT_EQ(at.x, pointer.x);
            EXPECT_EQ(at.y, height - 30) << "on the taskbar's top edge";
            EXPECT_TRUE(tipTimer);
        } else {
            EXPECT_EQ(flags & align, GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : 0u);
            EXPECT_EQ(at.x, pointer.x);
            EXPECT_EQ(at.y, pointer.y);
            EXPECT_FALSE(tipTimer);
            EXPECT_EQ(lookups, 0);
        }
        EXPECT_EQ(flags & (TPM_RIGHTBUTTON | TPM_RETURNCMD),
                  static_cast<UINT>(TPM_RIGHTBUTTON | TPM_RETURNCMD));
        EXPECT_FALSE(KillTimer(owner, OptionsMenu::kTipTimer)) << "the tip timer outlived the menu";
        MSG msg;
        EXPECT_TRUE(PeekMessageW(&msg, owner, WM_NULL, WM_NULL, PM_REMOVE));
    }
    DestroyWindow(owner);
    DestroyWindow(bar);
}

// A group an administrator set shows the policy's state, both items greyed, and choosing either
// stores nothing and shows no box; the start-with-Windows group as well, checked as its policy
// says; once the policy goes, the group is the user's again, marked as stored. NoExit greys the
// exit and the command runs nothing.
TEST_F(MenuTest, GroupsSetByPolicyAreGreyedAndCheckedAsItSays) {
    Store(kValueBeep, L"ON");
    Store(kValueJumpList, L"OFF");
    test::SetPolicy(machine.root(), kValueBeep, 0);
    test::SetPolicy(user.root(), kValueJumpList, 1);
    test::SetPolicy(user.root(), L"StartWithWindows", 1);
    test::SetPolicy(user.root(), L"NoExit", 1);
    menu->MarkAtLoad();
    auto greyed = [&](const wchar_t* value) {
        return std::string(menu->Greyed(OptionsMenu::CommandOf(Place(value), true)) ? "1" : "0") +
               (menu->Greyed(OptionsMenu::CommandOf(Place(value), false)) ? "1" : "0");
    };
    struct Case {
        const wchar_t* value;
        const char* marks;
        const char* greyed;
    } const cases[] = {
        {kValueBeep, "01", "11"},
        {kValueJumpList, "10", "11"},
        {nullptr, "10", "11"},
        {kValueMessage, "10", "00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.value ? c.value : L"Run")));
        EXPECT_EQ(Marks(c.value), c.marks);
        EXPECT_EQ(greyed(c.value), c.greyed);
    }
    EXPECT_TRUE(menu->Greyed(OptionsMenu::kExit));
    EXPECT_EQ(menu->Run(OptionsMenu::kExit), OptionsMenu::Command::None);
    std::wstring const run = MachineRun();
    for (bool on : {true, false}) {
        Choose(kValueBeep, on);
        Choose(kValueJumpList, on);
        Choose(nullptr, on);
    }
    EXPECT_EQ(Setting(kValueBeep), L"ON");
    EXPECT_EQ(Setting(kValueJumpList), L"OFF");
    EXPECT_EQ(MachineRun(), run) << "a choice under policy touched the Run value";
    EXPECT_EQ(Marks(kValueBeep), "01");
    EXPECT_TRUE(boxes.empty());

    // Taken away while the program runs: the menu as it opens next.
    test::DeletePolicy(machine.root(), kValueBeep);
    test::DeletePolicy(user.root(), L"NoExit");
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    std::string open;
    seam->RunsOnWine = [] { return false; };
    seam->TrackPopupMenuEx = [&](HMENU, UINT, int, int, HWND) {
        open = Marks(kValueBeep) + " " + greyed(kValueBeep) + " " +
               (menu->Greyed(OptionsMenu::kExit) ? "1" : "0");
        return static_cast<BOOL>(OptionsMenu::kExit);
    };
    EXPECT_EQ(menu->Track(owner), OptionsMenu::Command::Exit);
    EXPECT_EQ(open, "10 00 0") << "the stored value, choosable, once the policy went";
    DestroyWindow(owner);
}
