#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AnotherPass.h"
#include "JumpListFixtures.h"
#include "TestSupport.h"
#include "Version.h"
#include "WindowTesting.h"
#include "core/lists/ExplorerHistory.h"
#include "core/KeepList.h"
#include "core/lists/JumpLists.h"
#include "core/pass/Cleaner.h"
#include "core/lists/RecentFolder.h"
#include "core/Settings.h"
#include "ui/MainWindow.h"
#include "ui/PostedMessages.h"
#include "win32/Dpi.h"
#include "win32/Platform.h"
#include "win32/Registry.h"
#include "win32/Waits.h"

using namespace core;
using namespace ui;

namespace {

std::wstring const kAppDir = L"C:\\Program Files\\Zorvane\\";
// Laid out as the MessageBoxW hook records a box: title, text and the low byte of the style, split
// by bars. The 0 is MB_OK with no warning icon.
std::wstring const kCleaned = L"Zorvane|[最近使ったﾌｧｲﾙ]の一覧は削除されました|0";

// The place in the settings table of the group stored as `value`.
size_t PlaceOf(const wchar_t* value) {
    auto const groups = OptionGroups();
    size_t place = 0;
    while (place < groups.size() && groups[place].valueName != value) ++place;
    return place;
}

// Runs the thread's messages until the condition holds or the generous limit passes.
bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 4000) {
    DWORD start = GetTickCount();
    MSG msg;
    while (!done()) {
        if (GetTickCount() - start > limitMs) return false;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        win32::CallSignalled();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

// The real main window over a scratch folder and scratch settings; the notification area, sleeps,
// beeps, boxes, the menu and the windows it opens are recorded.
class MainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        seam->Shell_NotifyIconA = [this](DWORD action, NOTIFYICONDATAA* d) {
            if (action == NIM_DELETE) {
                log.push_back("delete");
            } else {
                log.push_back("icon:" + Name(d->hIcon));
                tips.push_back(std::string(d->szTip, strnlen(d->szTip, 64)));
                shortcutsAtIcon.push_back(Shortcuts());
                icons.push_back(d->hIcon);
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
        seam->SetForegroundWindow = [this](HWND) {
            ++foreground;
            return TRUE;
        };
        seam->SHChangeNotify = [this](LONG, UINT, const void*, const void*) { ++notices; };
        seam->TrackPopupMenuEx = [this](HMENU, UINT, int, int, HWND) {
            log.push_back(main->Animating() ? "menu-while-busy" : "menu");
            return static_cast<BOOL>(menuChoice);
        };
    }
    void TearDown() override {
        main.reset();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }  // the WM_QUIT the closed main window posts
    }
    void Start(std::vector<SwitchedList> lists = {}, KeepStore* keep = nullptr) {
        settings = std::make_unique<Settings>(user.root(), machine.root());
        folder = std::make_unique<RecentFolder>(dir.path());
        cleaner = std::make_unique<Cleaner>(*settings, *folder, std::move(lists), keep);
        AuxiliaryWindows windows{
            [this] { log.push_back("about"); }, [this] { log.push_back("help"); },
            [this] { log.push_back("close-all"); }, [this] { log.push_back("keep"); }};
        main = std::make_unique<MainWindow>(*settings, *cleaner, std::move(windows), kAppDir);
        ASSERT_TRUE(main->Create());
        Clear();
    }
    void Clear() {
        log.clear();
        tips.clear();
        icons.clear();
        shortcutsAtIcon.clear();
        boxes.clear();
        foreground = 0;
        notices = 0;
    }
    void Options(const wchar_t* ani, const wchar_t* beep, const wchar_t* message,
                 const wchar_t* always = L"OFF") {
        Set(kValueAni, ani);
        Set(kValueBeep, beep);
        Set(kValueMessage, message);
        Set(kValueAlways, always);
    }
    void Set(const wchar_t* name, const wchar_t* value) {
        win32::RegWriteString(user.root(), kSettingsKey, name, value);
    }
    std::string Name(HICON icon) const {
        if (!main) return "?";
        if (icon == main->Pictures().Picture(TrayPictures::kFull)) return "full";
        for (int k = 0; k < TrayPictures::kFrames; ++k)
            if (icon == main->Pictures().Picture(k)) return std::to_string(k);
        return "?";
    }
    int Shortcuts() const {
        RecentFolder probe(dir.path());
        return probe.Rescan(core::Pass{});
    }
    // What the notification area reports for a mouse message on the icon.
    void Callback(UINT mouseMessage) {
        SendMessageW(main->hwnd(), WM_MOUSEMOVE, 0, static_cast<LPARAM>(mouseMessage));
    }
    void Tick() { SendMessageW(main->hwnd(), WM_TIMER, MainWindow::kTickTimer, 0); }
    // The icon as it was before the event under test, and the logs cleared.
    void ShowFull() {
        main->Tray().Show(main->Pictures().Picture(TrayPictures::kFull));
        Clear();
    }
    // What the animation sends: each frame once (the tray tells the shell only of a change), each
    // with its pause; frame 0 went up when the click began.
    static std::vector<std::string> Animation() {
        std::vector<std::string> out{"icon:0"};
        for (int k = 0; k < 19; ++k) {
            if (k > 0) out.push_back("icon:" + std::to_string(k));
            out.push_back("sleep:100");
        }
        return out;
    }
    static std::vector<std::string> Then(std::vector<std::string> a, std::vector<std::string> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // Keeps the replaced platform functions in force for the life of the fixture; declared first,
    // it is destroyed after the window and the scratch folders.
    win32::ScopedPlatformOverride seam;
    test::ScratchKey user, machine;
    test::ScratchFolder dir;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<RecentFolder> folder;
    std::unique_ptr<Cleaner> cleaner;
    std::unique_ptr<MainWindow> main;
    UINT menuChoice = 0;
    std::vector<std::string> log, tips;
    std::vector<HICON> icons;
    std::vector<std::wstring> boxes;
    std::vector<int> shortcutsAtIcon;  // shortcuts in the folder at each icon request
    int foreground = 0;
    int notices = 0;  // shell notices
};

// Jump lists in a Recent folder of the test's own, switched on.
struct JumpListsOn {
    // Must stay declared before folder, whose initialiser uses it.
    test::ScratchFolder recent;
    std::wstring folder = recent.Folder(L"AutomaticDestinations");

    std::vector<SwitchedList> Lists() {
        std::vector<SwitchedList> lists;
        lists.push_back({kValueJumpList, std::make_unique<JumpLists>(recent.path())});
        return lists;
    }
    std::wstring Make(const std::wstring& stem, int pinned, int others) {
        std::wstring path = folder + L"\\" + stem + L".automaticDestinations-ms";
        EXPECT_TRUE(
            test::WriteJumpList(path, test::JumpListContents::Mixed(4, pinned, others, stem)));
        return path;
    }
};

}  // namespace

TEST_F(MainTest, TheLoadShowsTheIconThenItsTipAndStaysHidden) {
    for (bool shortcuts : {true, false}) {
        SCOPED_TRACE(shortcuts ? "shortcuts waiting" : "empty folder");
        if (shortcuts) dir.File(L"a.lnk");
        settings = std::make_unique<Settings>(user.root(), machine.root());
        folder = std::make_unique<RecentFolder>(dir.path());
        cleaner = std::make_unique<Cleaner>(*settings, *folder, std::vector<SwitchedList>{});
        main = std::make_unique<MainWindow>(*settings, *cleaner, AuxiliaryWindows{}, kAppDir);
        Clear();
        ASSERT_TRUE(main->Create());
        std::string expected = shortcuts ? "icon:full" : "icon:19";
        EXPECT_EQ(log, (std::vector<std::string>{expected, expected}));
        ASSERT_EQ(tips.size(), 2u);
        EXPECT_EQ(tips[0], "") << "the first request carries no tip";
        EXPECT_EQ(tips[1],
                  "Zorvane - \x8d\xb6\xb8\xd8\xaf\xb8\x82\xc5\x8d\xc5\x8b\xdf\x8e"
                  "\x67\x82\xc1\x82\xbd\xcc\xa7\xb2\xd9\x8d\xed\x8f\x9c\x81\x41"
                  "\x89\x45\xb8\xd8\xaf\xb8\x82\xc5\xd2\xc6\xad\xb0\x95\x5c\x8e\xa6")
            << "the tip in code page 932";
        EXPECT_FALSE(IsWindowVisible(main->hwnd()));
        wchar_t caption[64] = {};
        GetWindowTextW(main->hwnd(), caption, 64);
        EXPECT_STREQ(caption, L"Zorvane Ver." ZORVANE_VERSION_SHOWN);
        EXPECT_EQ(win32::RegReadString(user.root(), kSettingsKey, kValueMessage), L"ON")
            << "the menu marked at load";
        DeleteFileW((dir / L"a.lnk").c_str());
        main.reset();
    }
}

TEST_F(MainTest, ALeftClickDeletesThenAnimatesBeepsAndConfirms) {
    Start();
    dir.File(L"a.lnk");
    dir.File(L"b.LNK");
    Options(L"ON", L"ON", L"ON");
    bool busyDuringSleep = false;
    seam->Sleep = [&](DWORD ms) {
        busyDuringSleep = main->Animating();
        main->Exit();  // refused while the animation runs
        log.push_back("sleep:" + std::to_string(ms));
    };
    Callback(WM_LBUTTONDOWN);
    ASSERT_GE(shortcutsAtIcon.size(), 2u);
    EXPECT_EQ(shortcutsAtIcon[0], 2) << "frame 0 at once, before the deletion";
    EXPECT_EQ(shortcutsAtIcon[1], 0) << "the rest of the animation after it";
    EXPECT_EQ(log, Then(Animation(), {"icon:19", "beep", "box"}));
    EXPECT_EQ(boxes, std::vector<std::wstring>{kCleaned});
    EXPECT_TRUE(busyDuringSleep);
    EXPECT_FALSE(main->Animating());
    EXPECT_EQ(foreground, 0)
        << "the box comes to the front by itself; the hidden window stays back";
}

TEST_F(MainTest, OptionsAreOnOnlyWhenExactlyON) {
    Start();
    // Each row gives the three options and the log they must produce. The second row has "on",
    // "On" and an empty text, which all count as off, so just the clean icon is sent.
    struct Case {
        const wchar_t *ani, *beep, *message;
        std::vector<std::string> log;
    } const cases[] = {
        {L"OFF", L"OFF", L"OFF", {"icon:19"}},
        {L"on", L"On", L"", {"icon:19"}},
        {L"OFF", L"ON", L"OFF", {"icon:19", "beep"}},
        {L"OFF", L"OFF", L"ON", {"icon:19", "box"}},
    };
    for (const Case& c : cases) {
        dir.File(L"x.lnk");
        Options(c.ani, c.beep, c.message);
        ShowFull();
        Callback(WM_LBUTTONDOWN);
        EXPECT_EQ(log, c.log);
        EXPECT_FALSE(main->Animating());
    }
}

TEST_F(MainTest, ALeftClickOnAnEmptyFolderDoesNothing) {
    Start();
    Options(L"ON", L"ON", L"ON");
    // With no list cleaner passed to Start there is nothing to remove, so even with the three
    // options on there is no frame, beep or box.
    Callback(WM_LBUTTONDOWN);
    EXPECT_TRUE(log.empty());
}

TEST_F(MainTest, AShortcutThatStaysKeepsTheFullIconAndIsNamedInTheWarning) {
    Start();
    // The read-only attribute makes the deletion fail, which is how these tests get a shortcut
    // that stays.
    dir.File(L"stuck.lnk", "x", FILE_ATTRIBUTE_READONLY);
    dir.File(L"gone.lnk");
    Options(L"OFF", L"OFF", L"ON");
    ShowFull();
    Callback(WM_LBUTTONDOWN);
    EXPECT_EQ(log, std::vector<std::string>{"box"}) << "the full icon stays: nothing to send";
    EXPECT_EQ(boxes,
              std::vector<std::wstring>{L"Zorvane|削除できなかったﾌｧｲﾙがあります\r\nstuck.lnk|48"});
    // One failure does not stop the rest from being deleted, yet the warning is the only box,
    // without the confirmation.
    EXPECT_FALSE(test::Exists(dir / L"gone.lnk"));
    // Made deletable again so that the scratch folder can be emptied.
    SetFileAttributesW((dir / L"stuck.lnk").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(MainTest, NothingDeletableShowsNoAnimationNoBeepOnlyTheWarning) {
    Start();
    dir.File(L"a.lnk", "x", FILE_ATTRIBUTE_READONLY);
    dir.File(L"b.lnk", "x", FILE_ATTRIBUTE_READONLY);
    Options(L"ON", L"ON", L"ON");
    ShowFull();
    Callback(WM_LBUTTONDOWN);
    // Frame 0 told the click was taken; then the full icon again, and the warning alone.
    EXPECT_EQ(log, (std::vector<std::string>{"icon:0", "icon:full", "box"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], L"Zorvane|削除できなかったﾌｧｲﾙがあります\r\na.lnk\r\nb.lnk|48");
    EXPECT_FALSE(main->Animating());
    for (const wchar_t* name : {L"a.lnk", L"b.lnk"})
        SetFileAttributesW((dir / name).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Another program holds the pass lock: the click tries no deletion, says another cleaning runs,
// names no shortcut, and leaves the icon full; once the lock is free the next click cleans.
TEST_F(MainTest, AClickThatFindsAnotherCleaningUnderWaySaysSoAndLeavesTheIconFull) {
    Start();
    dir.File(L"a.lnk");
    Options(L"ON", L"ON", L"ON");
    ShowFull();
    {
        test::AnotherPass other;
        ASSERT_TRUE(other.Holding());
        Callback(WM_LBUTTONDOWN);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"icon:0", "icon:full", "box"}))
        << "frame 0 for the click taken, then full: no animation, no beep";
    EXPECT_EQ(boxes, std::vector<std::wstring>{std::wstring(L"Zorvane|") + kBusyText + L"|48"});
    EXPECT_TRUE(test::Exists(dir / L"a.lnk"));
    EXPECT_FALSE(main->Animating());
    Clear();
    Callback(WM_LBUTTONDOWN);
    EXPECT_FALSE(test::Exists(dir / L"a.lnk"));
    EXPECT_EQ(boxes, std::vector<std::wstring>{kCleaned});
}

// With shortcuts the keep-list kept, the confirmation says so and how many; without, it is the
// designed text.
TEST_F(MainTest, TheConfirmationSaysWhatTheKeepListKept) {
    std::wstring const keepKey = std::wstring(kSettingsKey) + L"\\Keep";
    test::SetValue(user.root(), keepKey, L"1", REG_SZ, test::Wide(L"C:\\Keep"));
    KeepStore keep(user.root());
    Start({}, &keep);
    Options(L"OFF", L"OFF", L"ON");
    dir.File(L"kept1.lnk", test::ShortcutTo(L"C:\\Keep\\a.txt"));
    dir.File(L"kept2.lnk", test::ShortcutTo(L"C:\\Keep\\b.txt"));
    dir.File(L"other.lnk", test::ShortcutTo(L"C:\\Other\\c.txt"));
    Callback(WM_LBUTTONDOWN);
    EXPECT_EQ(boxes, std::vector<std::wstring>{
                         L"Zorvane|残す項目を除いて削除しました\r\n残した項目: 2 件|0"});
    EXPECT_FALSE(test::Exists(dir / L"other.lnk"));
    EXPECT_TRUE(test::Exists(dir / L"kept1.lnk"));
    Clear();
    RegDeleteKeyValueW(user.root(), keepKey.c_str(), L"1");
    dir.File(L"other.lnk", test::ShortcutTo(L"C:\\Other\\c.txt"));
    Callback(WM_LBUTTONDOWN);
    EXPECT_EQ(boxes, std::vector<std::wstring>{kCleaned}) << "nothing kept any more";
    main.reset();  // before the keep-list its cleaner reads
}

// メッセージ silences only the confirmation of success: what could not be removed is always told
// after a click, with or without anything removed beside it.
TEST_F(MainTest, AFailureIsNeverSilent) {
    Start();
    Options(L"OFF", L"OFF", L"OFF");
    dir.File(L"stuck.lnk", "x", FILE_ATTRIBUTE_READONLY);
    // The first click removes nothing and the second removes gone.lnk beside the stuck one. Both
    // must give the same warning.
    Callback(WM_LBUTTONDOWN);
    dir.File(L"gone.lnk");
    Callback(WM_LBUTTONDOWN);
    std::wstring const warning = L"Zorvane|削除できなかったﾌｧｲﾙがあります\r\nstuck.lnk|48";
    EXPECT_EQ(boxes, (std::vector<std::wstring>{warning, warning}));
    EXPECT_FALSE(test::Exists(dir / L"gone.lnk"));
    SetFileAttributesW((dir / L"stuck.lnk").c_str(), FILE_ATTRIBUTE_NORMAL);
    Clear();
    dir.File(L"fine.lnk");
    // stuck.lnk can be deleted by now, so this click removes both files and has no failure to
    // tell.
    Callback(WM_LBUTTONDOWN);
    EXPECT_TRUE(boxes.empty()) << "a success with メッセージ OFF says nothing";
}

// While a window the menu opened modally, or a box of ours, is up, it keeps the keyboard: the
// icon's right click opens no menu and brings nothing forward; a left click still cleans.
TEST_F(MainTest, AModalWindowOrABoxKeepsTheKeyboard) {
    Start();
    Options(L"OFF", L"OFF", L"ON");
    menuChoice = OptionsMenu::kAbout;
    int nestedMenus = -1;
    log.clear();
    main.reset();
    main = std::make_unique<MainWindow>(
        *settings, *cleaner,
        AuxiliaryWindows{[&] {
                             int before = foreground;
                             Callback(WM_RBUTTONDOWN);
                             nestedMenus =
                                 static_cast<int>(std::count(log.begin(), log.end(), "menu")) - 1;
                             EXPECT_EQ(foreground, before);
                             dir.File(L"during.lnk");
                             Callback(WM_LBUTTONDOWN);
                             EXPECT_FALSE(test::Exists(dir / L"during.lnk"));
                         },
                         {},
                         {}},
        kAppDir);
    ASSERT_TRUE(main->Create());
    Callback(WM_RBUTTONDOWN);
    EXPECT_EQ(nestedMenus, 0) << "no menu over the modal window";
    EXPECT_EQ(boxes, std::vector<std::wstring>{kCleaned}) << "the click's box, owned by it";

    // A box that is up (its own message loop runs the callbacks).
    Clear();
    menuChoice = 0;
    seam->MessageBoxW = [&](HWND, const wchar_t*, const wchar_t*, UINT) {
        HWND box = CreateWindowExW(0, L"#32770", L"Zorvane", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10,
                                   nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        Callback(WM_RBUTTONDOWN);
        DestroyWindow(box);
        log.push_back("box");
        return IDOK;
    };
    dir.File(L"c.lnk");
    Callback(WM_LBUTTONDOWN);
    EXPECT_EQ(log, std::vector<std::string>{"box"});
    EXPECT_EQ(foreground, 0);
}

TEST_F(MainTest, TheWarningNamesUpToFiveThenHowManyMore) {
    Start();
    Options(L"OFF", L"OFF", L"ON");
    std::wstring expected = L"Zorvane|削除できなかったﾌｧｲﾙがあります";
    for (int i = 1; i <= 7; ++i) {
        std::wstring name = std::to_wstring(i) + L".lnk";
        dir.File(name, "x", FILE_ATTRIBUTE_READONLY);
        if (i <= 5) expected += L"\r\n" + name;
    }
    Callback(WM_LBUTTONDOWN);
    // Seven files fail: 1.lnk to 5.lnk are named and the last line counts the other 7 - 5 = 2.
    EXPECT_EQ(boxes, std::vector<std::wstring>{expected + L"\r\nほか 2 件|48"});
    for (int i = 1; i <= 7; ++i)
        SetFileAttributesW((dir / (std::to_wstring(i) + L".lnk")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(MainTest, ClicksDuringAnOpenBoxCleanButOpenNoSecondOne) {
    Start();
    Options(L"OFF", L"OFF", L"ON");
    // Kept outside the hook: it stands at 3 after the first box, so the box of the last click
    // opens without sending more clicks.
    int nested = 0;
    seam->MessageBoxW = [&](HWND, const wchar_t* text, const wchar_t*, UINT) {
        boxes.push_back(text);
        // The box pumps messages: three more clicks on new shortcuts arrive meanwhile.
        for (; nested < 3; ++nested) {
            dir.File(L"new" + std::to_wstring(nested) + L".lnk");
            Callback(WM_LBUTTONDOWN);
            EXPECT_EQ(Shortcuts(), 0) << "the click cleaned";
        }
        return IDOK;
    };
    dir.File(L"a.lnk");
    Callback(WM_LBUTTONDOWN);
    // Four clicks cleaned, one before the box and three during it, but a single box was shown.
    EXPECT_EQ(boxes.size(), 1u);
    dir.File(L"later.lnk");
    Callback(WM_LBUTTONDOWN);
    EXPECT_EQ(boxes.size(), 2u) << "once closed, the next click has its box";
}

TEST_F(MainTest, ListsThatAreOnAreClearedByTheClickEvenWithAnEmptyFolder) {
    test::ScratchKey history;
    std::wstring const docs = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs";
    win32::RegWriteString(history.root(), docs, L"MRUListEx", L"x");
    std::vector<SwitchedList> lists;
    lists.push_back({kValueHistory, std::make_unique<ExplorerHistory>(history.root())});
    Start(std::move(lists));
    Options(L"OFF", L"ON", L"ON");

    Set(kValueHistory, L"OFF");
    Callback(WM_LBUTTONDOWN);
    EXPECT_TRUE(log.empty()) << "an empty folder and no list on: nothing at all";
    EXPECT_TRUE(win32::RegValueExists(history.root(), docs, L"MRUListEx"));

    Set(kValueHistory, L"ON");
    Callback(WM_LBUTTONDOWN);
    EXPECT_FALSE(win32::RegValueExists(history.root(), docs, L"MRUListEx"));
    EXPECT_EQ(log, (std::vector<std::string>{"beep", "box"})) << "the clean icon stays";
    EXPECT_EQ(boxes, std::vector<std::wstring>{kCleaned});
}

// A list pruned or deleted is removed as far as the click goes: it confirms, and tells the shell
// once; pins alone are nothing removed; the tick prunes silently and tells nobody.
TEST_F(MainTest, JumpListsChangedByTheClickAreConfirmedAndToldToTheShellOnceNeverByTheTick) {
    JumpListsOn on;
    Start(on.Lists());
    Set(kValueJumpList, L"ON");
    Options(L"OFF", L"OFF", L"ON");
    std::wstring pins = on.Make(L"pins", 2, 0);
    // Kept to show later that a list holding just pins is left byte for byte as it was.
    std::string pinsBytes = test::ReadAll(pins);
    Callback(WM_LBUTTONDOWN);
    EXPECT_TRUE(boxes.empty()) << "only pins: nothing removed, no box";
    EXPECT_EQ(notices, 0);

    // Of these two lists the first keeps its pin and must survive with one entry, while the second
    // has no pin and must be deleted. Two changed files still make one notice.
    std::wstring some = on.Make(L"some", 1, 3);
    std::wstring none = on.Make(L"none", 0, 2);
    Callback(WM_LBUTTONDOWN);
    EXPECT_EQ(boxes, std::vector<std::wstring>{kCleaned});
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(test::Exists(none));
    EXPECT_EQ(test::ReadStorage(some)->size(), 2u) << "DestList and the one pin";
    EXPECT_TRUE(test::ReadAll(pins) == pinsBytes);

    // Always-delete goes on so that the tick cleans. The notice and box counts are not cleared, so
    // staying at 1 means the tick added none.
    Options(L"OFF", L"OFF", L"ON", L"ON");
    std::wstring later = on.Make(L"later", 1, 2);
    Tick();
    EXPECT_EQ(test::ReadStorage(later)->size(), 2u) << "pruned by the tick";
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(MainTest, AJumpListHeldByAnotherProgramIsNamedInTheWarning) {
    JumpListsOn on;
    Start(on.Lists());
    Set(kValueJumpList, L"ON");
    Options(L"OFF", L"OFF", L"ON");
    std::wstring held = on.Make(L"held", 1, 2);
    std::string bytes = test::ReadAll(held);
    // The handle shares reading and writing but not deletion, so while it is open the list can be
    // read but not deleted or replaced.
    HANDLE hold = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    Callback(WM_LBUTTONDOWN);
    CloseHandle(hold);
    // A jump list is named by its full path, where a shortcut is named by its file name alone.
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"Zorvane|削除できなかったﾌｧｲﾙがあります\r\n" +
                                               held + L"|48"});
    // A failed pruning must leave the list as it was, not half written, and the shell has nothing
    // to be told.
    EXPECT_TRUE(test::ReadAll(held) == bytes);
    EXPECT_EQ(notices, 0);
}

// The main window switches on the mouse message the callback carries: a left press cleans, a
// right press opens the menu unless the animation runs; only mouse messages bring it forward, and
// anything else another program posts as the callback is ignored.
TEST_F(MainTest, CallbacksAreTakenByTheirMouseMessage) {
    Start();
    dir.File(L"a.lnk");
    Options(L"OFF", L"OFF", L"OFF");
    // These numbers come as the callback's lParam and must not be acted on as messages of their
    // own. 511 is one below WM_MOUSEFIRST, which is 512.
    for (UINT forged :
         std::initializer_list<UINT>{WM_CLOSE, WM_NCDESTROY, WM_DESTROY, 0, 511, 0x0401, 0xFFFF})
        Callback(forged);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(foreground, 0);
    EXPECT_TRUE(test::Exists(dir / L"a.lnk"));
    for (UINT other : std::initializer_list<UINT>{WM_MOUSEMOVE, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                                                  WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MOUSEWHEEL})
        Callback(other);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(foreground, 0) << "the click's other callbacks bring nothing forward";
    EXPECT_TRUE(test::Exists(dir / L"a.lnk"));
    Callback(WM_RBUTTONDOWN);
    EXPECT_EQ(log, std::vector<std::string>{"menu"});
    EXPECT_EQ(foreground, 1) << "the menu's owner in front, as the menu needs";
    Callback(WM_LBUTTONDOWN);
    EXPECT_FALSE(test::Exists(dir / L"a.lnk"));

    // While the animation runs the menu stays shut.
    dir.File(L"b.lnk");
    Options(L"ON", L"OFF", L"OFF");
    Clear();
    // Sends a right press from inside each pause, when the window counts as animating. Neither
    // menu name may then appear in the log.
    seam->Sleep = [&](DWORD) { Callback(WM_RBUTTONDOWN); };
    Callback(WM_LBUTTONDOWN);
    EXPECT_EQ(std::count(log.begin(), log.end(), "menu"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "menu-while-busy"), 0);
}

TEST_F(MainTest, MenuCommandsOpenTheWindowsAndPostedCommandsDoNothing) {
    Start();
    menuChoice = OptionsMenu::kAbout;
    Callback(WM_RBUTTONDOWN);
    menuChoice = OptionsMenu::kHelp;
    Callback(WM_RBUTTONDOWN);
    menuChoice = OptionsMenu::kKeep;
    Callback(WM_RBUTTONDOWN);
    menuChoice = OptionsMenu::CommandOf(PlaceOf(kValueAlways), true);  // 常に削除 ON
    Callback(WM_RBUTTONDOWN);
    EXPECT_EQ(log,
              (std::vector<std::string>{"menu", "about", "menu", "help", "menu", "keep", "menu"}));
    EXPECT_EQ(win32::RegReadString(user.root(), kSettingsKey, kValueAlways), L"ON");
    // Another program posting the menu's ids: nothing runs.
    PostMessageW(main->hwnd(), WM_COMMAND, OptionsMenu::CommandOf(PlaceOf(kValueAlways), false), 0);
    PostMessageW(main->hwnd(), WM_COMMAND, OptionsMenu::kAbout, 0);
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(win32::RegReadString(user.root(), kSettingsKey, kValueAlways), L"ON");
    EXPECT_EQ(log.size(), 7u);
}

// The shortcuts are there before the start: what comes later the watch announces, and a tick
// while it stands and told of nothing lists nothing.
TEST_F(MainTest, TheTickFollowsTheFolderAndPurgesOnlyWithAlways) {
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
        for (int i = 0; i < c.shortcuts; ++i) dir.File(std::to_wstring(i) + L".lnk");
        Options(L"ON", L"ON", L"ON", c.always);
        Start();
        main->Tray().Show(
            main->Pictures().Picture(5));  // neither state: the tick's icon is a change
        Clear();
        Tick();
        EXPECT_EQ(log, std::vector<std::string>{c.icon}) << "silent, the change sent once";
        Clear();
        Tick();
        EXPECT_TRUE(log.empty()) << "a tick that changes nothing tells the shell nothing";
        EXPECT_EQ(Shortcuts(), c.left);
        main.reset();
        test::RemoveTree(dir.path());
        CreateDirectoryW(dir.path().c_str(), nullptr);
    }
}

TEST_F(MainTest, TheWatchReactsToANewShortcutWithoutWaitingForTheTick) {
    Start();
    Set(kValueAlways, L"ON");
    dir.File(L"new.lnk");
    // The default limit of 4 seconds is shorter than the tick's 5, so a deletion seen here is the
    // watch's work.
    EXPECT_TRUE(PumpUntil([&] { return !test::Exists(dir / L"new.lnk"); }))
        << "always-delete: gone well before the 5-second tick";
    Set(kValueAlways, L"OFF");
    Clear();
    dir.File(L"waiting.lnk");
    // The log is tested for being empty first, because back() on an empty vector is undefined.
    EXPECT_TRUE(PumpUntil([&] { return !log.empty() && log.back() == "icon:full"; }))
        << "the full icon at once";
    EXPECT_TRUE(test::Exists(dir / L"waiting.lnk"));
    // Its own deletions signal the watch too, and passes that find nothing change nothing.
    Clear();
    // Long enough for late signals from the earlier changes to arrive. They may cause another pass
    // but no icon request.
    PumpUntil([] { return false; }, 1200);
    EXPECT_TRUE(log.empty());
}

// A box's loop or a menu's waits for messages alone, under the posted messages' filter: the
// watch's news is heard at the tick there, and only there is the tick's look for it taken.
TEST_F(MainTest, InALoopThatIsNotOursTheWatchIsHeardAtTheTick) {
    Start();
    Set(kValueAlways, L"ON");
    // Such a loop: the messages alone.
    auto theirLoop = [](DWORD ms) {
        DWORD const start = GetTickCount();
        MSG msg;
        while (GetTickCount() - start < ms) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    };
    dir.File(L"without a filter.lnk");
    theirLoop(500);
    Tick();
    theirLoop(300);
    EXPECT_TRUE(test::Exists(dir / L"without a filter.lnk")) << "the main loop's own wait hears it";
    {
        PostedMessageFilter inTheBoxLoop;
        theirLoop(300);
        EXPECT_TRUE(test::Exists(dir / L"without a filter.lnk"));
        Tick();
        theirLoop(500);
        EXPECT_FALSE(test::Exists(dir / L"without a filter.lnk"));
    }
}

TEST_F(MainTest, AtSignOutTheFolderIsCleanedBeforeTheIconGoesOnlyWhenAskedAndTheProgramEnds) {
    // "on" in lower case must act like OFF, so the first two passes keep the files and the third
    // cleans them.
    for (const wchar_t* signOut : {L"OFF", L"on", L"ON"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(signOut)));
        JumpListsOn on;
        std::wstring list = on.Make(L"a", 0, 2);
        Start(on.Lists());
        Set(kValueJumpList, L"ON");
        Set(kValueSignOut, signOut);
        Set(kValueMessage, L"ON");  // no box may show at sign-out anyway
        dir.File(L"doc.lnk");
        bool leftAtDelete = false;
        // Looks at the folder at the very moment the icon is removed, which shows that the
        // cleaning came before it.
        seam->Shell_NotifyIconA = [&](DWORD action, NOTIFYICONDATAA*) {
            if (action == NIM_DELETE) leftAtDelete = test::Exists(dir / L"doc.lnk");
            return TRUE;
        };
        // Kept because the window is destroyed by the messages below and its handle is still
        // needed for the IsWindow check.
        HWND window = main->hwnd();
        EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
        SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        EXPECT_EQ(leftAtDelete, std::wstring(signOut) != L"ON");
        EXPECT_EQ(test::Exists(list), std::wstring(signOut) != L"ON");
        EXPECT_EQ(notices, std::wstring(signOut) == L"ON" ? 1 : 0) << "the shell told once";
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(IsWindow(window)) << "the program ends with the session";
        MSG msg;
        // Proves that the program was told to quit, and takes the message out of the queue so that
        // it does not reach the next pass.
        EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        DeleteFileW((dir / L"doc.lnk").c_str());
        main.reset();
    }
}

// The session's lock cleans as sign-out does, silently, once per lock, only with its option on;
// the window stays.
TEST_F(MainTest, ALockCleansSilentlyOncePerLockOnlyWithItsOptionOn) {
    JumpListsOn on;
    std::wstring list = on.Make(L"a", 0, 2);
    Start(on.Lists());
    Options(L"ON", L"ON", L"ON");
    Set(kValueJumpList, L"ON");
    auto lock = [&](WPARAM event) { SendMessageW(main->hwnd(), WM_WTSSESSION_CHANGE, event, 1); };

    Set(kValueLock, L"OFF");
    dir.File(L"doc.lnk");
    ShowFull();
    lock(WTS_SESSION_LOCK);
    EXPECT_TRUE(test::Exists(dir / L"doc.lnk")) << "the option off";
    EXPECT_TRUE(test::Exists(list));
    EXPECT_TRUE(log.empty());
    lock(WTS_SESSION_UNLOCK);

    Set(kValueLock, L"ON");
    lock(WTS_SESSION_LOCK);
    EXPECT_FALSE(test::Exists(dir / L"doc.lnk"));
    EXPECT_FALSE(test::Exists(list));
    EXPECT_EQ(log, std::vector<std::string>{"icon:19"}) << "no animation, beep or box";
    EXPECT_EQ(notices, 1) << "the shell told of the jump lists";

    dir.File(L"later.lnk");
    Clear();
    lock(WTS_SESSION_LOCK);
    EXPECT_TRUE(test::Exists(dir / L"later.lnk")) << "one pass per lock";
    lock(WTS_SESSION_UNLOCK);
    lock(WTS_SESSION_LOCK);
    EXPECT_FALSE(test::Exists(dir / L"later.lnk")) << "the next lock";
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(IsWindow(main->hwnd()));
}

// The Restart Manager's close (an installer, a package manager) ends the program without a pass;
// a sign-out while another program holds the lock waits at most a second for it, so a lock let go
// later is not waited for, and the program ends all the same.
TEST_F(MainTest, TheRestartManagersCloseCleansNothingAndASignOutWaitsNoLongerThanASecond) {
    Start();
    Set(kValueSignOut, L"ON");
    dir.File(L"doc.lnk");
    HWND window = main->hwnd();
    EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP), TRUE);
    SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
    EXPECT_TRUE(test::Exists(dir / L"doc.lnk")) << "no pass for the Restart Manager";
    EXPECT_FALSE(IsWindow(window));
    main.reset();

    Start();
    Set(kValueSignOut, L"ON");
    window = main->hwnd();
    test::AnotherPass other;
    ASSERT_TRUE(other.Holding());
    // Let go after 1.3 s, still within the time the sign-out gives its lists: a sign-out that
    // waited longer than its second would clean then.
    std::thread later([&] {
        Sleep(1300);
        other.End();
    });
    SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    later.join();
    EXPECT_TRUE(test::Exists(dir / L"doc.lnk")) << "the sign-out did not wait for the lock";
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(IsWindow(window)) << "the program ends with the session";
}

// The lock's pass that finds another under way is tried again by the ticks while the session
// stays locked, never waiting; the unlock ends the try.
TEST_F(MainTest, ALockPassThatFoundTheLockHeldIsTriedAgainByTheTicksWhileLocked) {
    Start();
    Set(kValueLock, L"ON");
    auto lock = [&](WPARAM event) { SendMessageW(main->hwnd(), WM_WTSSESSION_CHANGE, event, 1); };
    dir.File(L"doc.lnk");
    {
        test::AnotherPass other;
        ASSERT_TRUE(other.Holding());
        lock(WTS_SESSION_LOCK);
        Tick();
        EXPECT_TRUE(test::Exists(dir / L"doc.lnk"));
    }
    Tick();
    EXPECT_FALSE(test::Exists(dir / L"doc.lnk")) << "the tick after the lock was let go";
    dir.File(L"later.lnk");
    Tick();
    EXPECT_TRUE(test::Exists(dir / L"later.lnk")) << "one pass per lock";
    lock(WTS_SESSION_UNLOCK);
    {
        test::AnotherPass other;
        lock(WTS_SESSION_LOCK);
        lock(WTS_SESSION_UNLOCK);
    }
    Tick();
    EXPECT_TRUE(test::Exists(dir / L"later.lnk")) << "unlocked: no pass is due";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainTest, AClosedWindowRemovesItsIconAndATaskbarRestartAddsItAgain) {
    Start();
    SendMessageW(main->hwnd(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    ASSERT_EQ(log, std::vector<std::string>{"icon:19"});
    Clear();
    HWND window = main->hwnd();
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"delete", "close-all"}));
    EXPECT_FALSE(IsWindow(window));
}

// The exit ends nothing itself: the icon goes, the windows the menu opens and the main window
// are destroyed, and the quit waits in the queue for the loop to return.
TEST_F(MainTest, TheExitCommandRemovesTheIconDestroysTheWindowsAndPostsTheQuit) {
    Start();
    HWND window = main->hwnd();
    PostMessageW(window, WM_TIMER, MainWindow::kTickTimer, 0);  // dropped with the window
    menuChoice = OptionsMenu::kExit;
    Callback(WM_RBUTTONDOWN);
    EXPECT_EQ(log, (std::vector<std::string>{"menu", "delete", "close-all"}));
    EXPECT_FALSE(IsWindow(window));
    MSG msg;
    std::vector<UINT> queued;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        queued.push_back(msg.message);
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(queued, std::vector<UINT>{WM_QUIT}) << "nothing of the window's is left to run";
    EXPECT_EQ(log.size(), 3u) << "no icon came back";
}

TEST_F(MainTest, ADensityChangeLoadsThePicturesAtTheSizeItNamesAndTellsTheShellOnce) {
    Start();
    RECT suggested{0, 0, 100, 100};
    for (int dpi : {144, 192, 96}) {
        SCOPED_TRACE(dpi);
        Clear();
        // The new density comes in both halves of wParam, across and down, and lParam must point
        // to a suggested rectangle.
        SendMessageW(main->hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        // It is frame 19 before and after, but the reloaded picture must still reach the shell,
        // and in one request.
        ASSERT_EQ(log, std::vector<std::string>{"icon:19"});
        EXPECT_EQ(test::IconWidth(icons[0]), win32::MetricForDpi(SM_CXSMICON, dpi))
            << "at the notification area's size for that density";
    }
    Clear();
    SendMessageW(main->hwnd(), WM_SETTINGCHANGE, 0, 0);
    EXPECT_TRUE(log.empty()) << "another setting changed nothing of the icon";
}

// As another program may send it: a density no monitor has loads no picture and leaves the icon
// as it is, whatever the rectangle.
TEST_F(MainTest, ADensityNoMonitorHasLoadsNothing) {
    Start();
    SendMessageW(main->hwnd(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    ASSERT_FALSE(icons.empty());
    int const size = test::IconWidth(icons.back());
    Clear();
    test::SendForgedDensities(main->hwnd(), win32::WindowDpi(main->hwnd()),
                              [&](const char* what) { EXPECT_TRUE(log.empty()) << what; });
    SendMessageW(main->hwnd(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    ASSERT_FALSE(icons.empty());
    EXPECT_EQ(test::IconWidth(icons.back()), size) << "the pictures as they were";
}

namespace {

// Lets the window take what was posted to it meanwhile: the registry watches' news among it.
void Pump(DWORD ms) {
    DWORD const start = GetTickCount();
    MSG msg;
    while (GetTickCount() - start < ms) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        win32::CallSignalled();
    }
}

}  // namespace

// The administrator's values hold over the user's: the machine's over the user's policy, and
// either over the setting.
TEST_F(MainTest, AClickFollowsThePoliciesOverTheSettings) {
    Start();
    Options(L"OFF", L"ON", L"ON");
    test::SetPolicy(user.root(), kValueAni, 1);
    test::SetPolicy(user.root(), kValueBeep, 1);
    test::SetPolicy(machine.root(), kValueBeep, 0);
    test::SetPolicy(user.root(), kValueMessage, 0);
    dir.File(L"a.lnk");
    ShowFull();
    Callback(WM_LBUTTONDOWN);
    EXPECT_EQ(log, Then(Animation(), {"icon:19"}));
    EXPECT_TRUE(boxes.empty());
}

// A policy set while the program runs reaches the quiet tick at its next turn, and so does one
// taken away.
TEST_F(MainTest, APolicyChangedWhileItRunsTakesEffectAtTheNextTick) {
    dir.File(L"a.lnk");
    Options(L"OFF", L"OFF", L"OFF", L"OFF");
    Start();
    Tick();
    Pump(300);
    ASSERT_TRUE(test::Exists(dir / L"a.lnk"));
    test::SetPolicy(machine.root(), kValueAlways, 1);
    Pump(1000);
    Tick();
    EXPECT_FALSE(test::Exists(dir / L"a.lnk")) << "the quiet tick missed the new policy";
    test::SetPolicy(machine.root(), kValueAlways, 0);
    Pump(1000);
    Tick();  // reads the policy: the cache is filled again
    dir.File(L"b.lnk");
    Pump(1000);  // the watch's pass for the new shortcut
    Tick();
    EXPECT_TRUE(test::Exists(dir / L"b.lnk")) << "the policy's off over the setting went unseen";
}

// NoExit: a posted close changes nothing and the menu's exit runs nothing; the session's end
// still ends the program.
TEST_F(MainTest, UnderNoExitACloseRequestIsIgnoredButTheSessionsEndEndsIt) {
    test::SetPolicy(machine.root(), L"NoExit", 1);
    Start();
    HWND window = main->hwnd();
    PostMessageW(window, WM_CLOSE, 0, 0);
    Pump(200);
    menuChoice = OptionsMenu::kExit;
    Callback(WM_RBUTTONDOWN);
    EXPECT_EQ(log, std::vector<std::string>{"menu"});
    EXPECT_TRUE(IsWindow(window));
    SendMessageW(window, WM_ENDSESSION, TRUE, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(log, (std::vector<std::string>{"menu", "delete"}));
}

// The icon rule's two pictures are loaded with the size, the animation's frames on their first use,
// each once, and always at the size of the last load.
TEST(TrayPicturesTest, FramesLoadOnFirstUseAtTheSizeOfTheLastLoad) {
    TrayPictures pictures;
    pictures.Load(16);
    HICON full = pictures.Picture(TrayPictures::kFull);
    EXPECT_EQ(test::IconWidth(full), 16);
    EXPECT_EQ(pictures.Picture(TrayPictures::kFull), full) << "loaded once";
    HICON frame = pictures.Picture(3);
    EXPECT_EQ(test::IconWidth(frame), 16);
    EXPECT_EQ(pictures.Picture(3), frame);
    pictures.Load(32);
    for (int k : {0, 3, TrayPictures::kCleanFrame, TrayPictures::kFull}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(test::IconWidth(pictures.Picture(k)), 32);
    }
}
