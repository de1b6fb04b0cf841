/*
 * Drives the tray's mouse and timer handlers and compares the order of their visible effects with
 * an expected log. The fixture builds a TrayContext from a real tray object, the program's icons
 * and a scratch folder, while the platform override turns icon changes, pauses, beeps and boxes
 * into log entries. Tests put files in the folder, write options to the live settings key, call a
 * handler and then compare the log, the boxes and what is left on disk. Because the tray reports
 * only a changed icon, the picture shown beforehand decides what the log will hold.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JumpListFixtures.h"
#include "TestSupport.h"
#include "cleaning/AlwaysClean.h"
#include "cleaning/ExplorerHistory.h"
#include "cleaning/FurtherLists.h"
#include "cleaning/JumpLists.h"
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
        // A failed load must stop the test here: Name compares handles, and null pictures would
        // all look alike.
        ASSERT_NE(full.Picture(), nullptr);
        ASSERT_NE(frames[19].Picture(), nullptr);
        list.Path = dir.path();
        // These are the user's real settings. TearDown puts them back by position, so its array
        // must keep this same order.
        for (const wchar_t* name : {kValueAni, kValueBeep, kValueMessage, kValueAlways}) {
            saved.push_back(RegReadString(HKEY_CURRENT_USER, kSettingsKey, name));
        }
        seam->Shell_NotifyIconA = [this](DWORD action, NOTIFYICONDATAA* d) {
            // Adding and changing the icon are logged alike, deletion not at all. The log is
            // declared after the tray and so destroyed before it; a deletion sent while the tray
            // is destroyed touches neither vector.
            if (action != NIM_DELETE) {
                log.push_back("icon:" + Name(d->hIcon));
                // Counting the files at the moment of the icon request shows whether the deletion
                // came before or after it.
                shortcutsAtIcon.push_back(Shortcuts());
            }
            return TRUE;
        };
        seam->Sleep = [this](DWORD ms) { log.push_back("sleep:" + std::to_string(ms)); };
        seam->MessageBeep = [this](UINT) {
            log.push_back("beep");
            return TRUE;
        };
        seam->MessageBoxW = [this](HWND, const wchar_t* text, const wchar_t* title, UINT style) {
            // The low byte holds the buttons and the icon: 0 is a plain OK box, 48 an OK box with
            // the warning sign.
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
        // Putting the icon up was itself logged; the tests start from an empty log with the full
        // icon showing.
        log.clear();
        shortcutsAtIcon.clear();
    }
    void TearDown() override {
        const wchar_t* names[] = {kValueAni, kValueBeep, kValueMessage, kValueAlways};
        for (int i = 0; i < 4; ++i)
            RegWriteString(HKEY_CURRENT_USER, kSettingsKey, names[i], saved[i]);
        DestroyWindow(parent);
    }
    // Writes all four options, so no test depends on what the user or an earlier case had set. The
    // handlers look them up in this same live key.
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
        // An unknown icon gets a name no expected log contains, so the comparison fails visibly.
        return "?";
    }
    int Shortcuts() {
        // A separate list does the counting, so the snapshot in the list under test is not
        // disturbed.
        RecentList probe;
        probe.Path = dir.path();
        return RescanRecent(probe);
    }
    // What the animation sends: each frame once (the tray tells the shell only of a change),
    // each with its pause; frame 0 went up when the click began.
    static std::vector<std::string> Animation() {
        std::vector<std::string> out{"icon:0"};
        // Runs from 0 to 18, which gives 19 pauses and 18 further icons, 38 entries with the
        // first. Frame 19 is left to the callers, since it is sent without the animation too.
        for (int k = 0; k < 19; ++k) {
            if (k > 0) out.push_back("icon:" + std::to_string(k));
            out.push_back("sleep:100");
        }
        return out;
    }
    // The icon as it was before the event under test, and the logs cleared.
    void ShowFull() {
        tray.Picture(&full);
        tray.Visible(true);
        log.clear();
        shortcutsAtIcon.clear();
    }
    static std::vector<std::string> Then(std::vector<std::string> a, std::vector<std::string> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // Declared first and therefore destroyed last, so the replacements stay in place while the
    // other members are torn down.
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
    // The context works on the fixture's own members, which is why a test can set or read ready
    // directly. It has to be declared after the members it is built from.
    TrayContext frm{tray, list, full, frames, ready, [this] {
                        ++menus;
                        // A menu opened at the wrong moment gets its own entry and so cannot pass
                        // for a proper one.
                        log.push_back(ready == forms::kTrue ? "menu" : "menu-while-busy");
                    }};
    std::vector<std::wstring> saved;
    std::vector<std::string> log;
    std::vector<std::wstring> boxes;
    std::vector<int> shortcutsAtIcon;  // shortcuts in the folder at each icon request
};

// Title, text and style as the fixture's box replacement joins them; the 0 means a plain OK box
// without an icon.
std::wstring const kCleaned = L"Zorvane|[最近使ったﾌｧｲﾙ]の一覧は削除されました|0";

}  // namespace

TEST_F(ClickTest, LeftClickDeletesThenAnimatesBeepsAndConfirms) {
    dir.File(L"a.lnk");
    dir.File(L"b.LNK");
    Options(L"ON", L"ON", L"ON");
    forms::Flag readyDuringSleep = forms::kTrue;
    // Replaces the fixture's Sleep but keeps its log entry, so Animation() still matches. In
    // addition it samples ready, which must be off while the animation runs to keep the menu
    // closed.
    seam->Sleep = [&](DWORD ms) {
        readyDuringSleep = ready;
        log.push_back("sleep:" + std::to_string(ms));
    };
    picTrayEvent_MouseDown(frm, 1);
    ASSERT_GE(shortcutsAtIcon.size(), 2u);
    EXPECT_EQ(shortcutsAtIcon[0], 2) << "frame 0 at once, before the deletion";
    EXPECT_EQ(shortcutsAtIcon[1], 0) << "the rest of the animation after it";
    EXPECT_EQ(log, Then(Animation(), {"icon:19", "beep", "box"}));
    EXPECT_EQ(boxes, std::vector<std::wstring>{kCleaned});
    EXPECT_EQ(readyDuringSleep, forms::kFalse);
    EXPECT_EQ(ready, forms::kTrue);
}

TEST_F(ClickTest, OptionsAreOnOnlyWhenExactlyON) {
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
        // The previous case left frame 19 showing. Without going back to the full icon, the tray
        // would see no change and icon:19 would be missing from the second case on.
        ShowFull();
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
    // Still off, so the click returned before the point where it would have switched ready on
    // again.
    EXPECT_EQ(ready, forms::kFalse);
}

TEST_F(ClickTest, ShortcutThatStaysKeepsTheFullIconAndWarnsByName) {
    dir.File(L"stuck.lnk", "x", FILE_ATTRIBUTE_READONLY);
    dir.File(L"gone.lnk");
    Options(L"OFF", L"OFF", L"ON");
    picTrayEvent_MouseDown(frm, 1);
    EXPECT_EQ(log, std::vector<std::string>{"box"}) << "the full icon stays: nothing to send";
    EXPECT_EQ(boxes,
              std::vector<std::wstring>{L"Zorvane|削除できなかったﾌｧｲﾙがあります\r\nstuck.lnk|48"});
    EXPECT_FALSE(test::Exists(dir / L"gone.lnk"));
    SetFileAttributesW((dir / L"stuck.lnk").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(ClickTest, NothingDeletableShowsNoAnimationNoBeepOnlyTheWarning) {
    dir.File(L"a.lnk", "x", FILE_ATTRIBUTE_READONLY);
    dir.File(L"b.lnk", "x", FILE_ATTRIBUTE_READONLY);
    Options(L"ON", L"ON", L"ON");
    // The animation option is on here, so the click sends frame 0 before it can know that nothing
    // will go. With the option off, as in the test before, the full icon never leaves and no icon
    // is sent.
    picTrayEvent_MouseDown(frm, 1);
    // Frame 0 told the click was taken; then the full icon again, and the warning alone.
    EXPECT_EQ(log, (std::vector<std::string>{"icon:0", "icon:full", "box"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], L"Zorvane|削除できなかったﾌｧｲﾙがあります\r\na.lnk\r\nb.lnk|48");
    EXPECT_EQ(ready, forms::kTrue);
    for (const wchar_t* name : {L"a.lnk", L"b.lnk"})
        SetFileAttributesW((dir / name).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(TrayWarning, NamesUpToFiveThenHowManyMore) {
    std::vector<std::wstring> left;
    std::wstring expected = L"削除できなかったﾌｧｲﾙがあります";
    EXPECT_EQ(NotAllDeletedText(left), expected);
    for (int i = 1; i <= 5; ++i) {
        left.push_back(std::to_wstring(i) + L".lnk");
        expected += L"\r\n" + left.back();
        EXPECT_EQ(NotAllDeletedText(left), expected);
    }
    left.push_back(L"6.lnk");
    EXPECT_EQ(NotAllDeletedText(left), expected + L"\r\nほか 1 件");
    // Twenty more names join the sixth: 26 in all, five shown by name and 21 counted.
    left.insert(left.end(), 20, L"more.lnk");
    EXPECT_EQ(NotAllDeletedText(left), expected + L"\r\nほか 21 件");
}

TEST_F(ClickTest, ClicksDuringAnOpenBoxCleanButOpenNoSecondOne) {
    Options(L"OFF", L"OFF", L"ON");
    // Counts across calls of the replacement: when the box for later.lnk opens, it already stands
    // at 3, so that box sends no further clicks.
    int nested = 0;
    seam->MessageBoxW = [&](HWND, const wchar_t* text, const wchar_t*, UINT) {
        boxes.push_back(text);
        // The box pumps messages: three more clicks on new shortcuts arrive meanwhile.
        for (; nested < 3; ++nested) {
            dir.File(L"new" + std::to_wstring(nested) + L".lnk");
            picTrayEvent_MouseDown(frm, 1);
            EXPECT_EQ(Shortcuts(), 0) << "the click cleaned";
        }
        return IDOK;
    };
    dir.File(L"a.lnk");
    picTrayEvent_MouseDown(frm, 1);
    EXPECT_EQ(boxes.size(), 1u);
    dir.File(L"later.lnk");
    picTrayEvent_MouseDown(frm, 1);
    EXPECT_EQ(boxes.size(), 2u) << "once closed, the next click has its box";
}

TEST_F(ClickTest, ListsThatAreOnAreClearedByTheClickEvenWithAnEmptyFolder) {
    test::ScratchKey history;
    std::wstring const docs = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs";
    // One value under RecentDocs is enough to tell whether the history was cleared. The key lies
    // under the scratch root, so the user's own history is not touched.
    RegWriteString(history.root(), docs, L"MRUListEx", L"x");
    std::vector<std::unique_ptr<ListCleaner>> cleaners;
    cleaners.push_back(std::make_unique<ExplorerHistory>(history.root()));
    FurtherLists lists(std::move(cleaners));
    frm.lists = &lists;
    // Options does not cover this setting, nor does TearDown restore it, so the test saves it and
    // puts it back itself.
    std::wstring before = RegReadString(HKEY_CURRENT_USER, kSettingsKey, kValueHistory);
    Options(L"OFF", L"ON", L"ON");

    RegWriteString(HKEY_CURRENT_USER, kSettingsKey, kValueHistory, L"OFF");
    picTrayEvent_MouseDown(frm, 1);
    EXPECT_TRUE(log.empty()) << "an empty folder and no list on: nothing at all";
    EXPECT_TRUE(RegValueExists(history.root(), docs, L"MRUListEx"));

    RegWriteString(HKEY_CURRENT_USER, kSettingsKey, kValueHistory, L"ON");
    picTrayEvent_MouseDown(frm, 1);
    EXPECT_FALSE(RegValueExists(history.root(), docs, L"MRUListEx"));
    // The folder is still empty, so clearing the history alone is enough to bring the final frame,
    // the beep and the confirmation.
    EXPECT_EQ(log, (std::vector<std::string>{"icon:19", "beep", "box"}));
    EXPECT_EQ(boxes, std::vector<std::wstring>{kCleaned});
    RegWriteString(HKEY_CURRENT_USER, kSettingsKey, kValueHistory, before);
    // The lists object is local to this test, and the context would otherwise keep a pointer to
    // it.
    frm.lists = nullptr;
}

// The jump lists of a Recent folder of the test's own, switched on for one test.
struct JumpListsOn {
    // Hooks the cleaner into the context and turns the option on for the lifetime of the object.
    // The context gets a plain pointer, which the destructor clears before the owning member is
    // destroyed.
    explicit JumpListsOn(TrayContext& frm) : frm_(frm) {
        std::vector<std::unique_ptr<ListCleaner>> cleaners;
        cleaners.push_back(std::make_unique<JumpLists>(recent.path()));
        lists = std::make_unique<FurtherLists>(std::move(cleaners));
        frm_.lists = lists.get();
        RegWriteString(HKEY_CURRENT_USER, kSettingsKey, kValueJumpList, L"ON");
        // Inside the test's own override of the platform, which puts the real call back.
        forms::platform().SHChangeNotify = [this](LONG, UINT, const void*, const void*) {
            ++notices;
        };
    }
    ~JumpListsOn() {
        frm_.lists = nullptr;
        RegWriteString(HKEY_CURRENT_USER, kSettingsKey, kValueJumpList, saved);
    }
    // Writes a list with the given numbers of pinned and other entries into the
    // AutomaticDestinations folder below the scratch Recent folder, and returns its full path.
    std::wstring Make(const std::wstring& stem, int pinned, int others) {
        std::wstring path = folder + L"\\" + stem + L".automaticDestinations-ms";
        EXPECT_TRUE(test::WriteJumpList(path, test::JumpListSpec::Mixed(4, pinned, others, stem)));
        return path;
    }

    TrayContext& frm_;
    // Member initialisers run before the constructor's body, so this still reads the user's value
    // and not the ON written there.
    std::wstring saved = RegReadString(HKEY_CURRENT_USER, kSettingsKey, kValueJumpList);
    // Must stay above folder, whose initialiser creates a subfolder in it.
    test::ScratchFolder recent;
    std::wstring folder = recent.Folder(L"AutomaticDestinations");
    std::unique_ptr<FurtherLists> lists;
    int notices = 0;  // shell notices
};

// A list pruned or deleted is removed as far as the click goes: it confirms, and tells the shell
// once; pins alone are nothing removed; the tick prunes silently and tells nobody.
TEST_F(ClickTest, JumpListsChangedByTheClickAreConfirmedAndToldToTheShellOnceNeverByTheTick) {
    JumpListsOn on(frm);
    Options(L"OFF", L"OFF", L"ON");
    std::wstring pins = on.Make(L"pins", 2, 0);
    // Kept to prove later that a list of pins alone is not even rewritten.
    std::string pinsBytes = test::ReadAll(pins);
    picTrayEvent_MouseDown(frm, 1);
    EXPECT_TRUE(boxes.empty()) << "only pins: nothing removed, no box";
    EXPECT_EQ(on.notices, 0);

    // The first list loses its three unpinned entries and keeps one pin; the second has no pin and
    // is deleted whole. Two changed lists still give a single box and a single notice.
    std::wstring some = on.Make(L"some", 1, 3);
    std::wstring none = on.Make(L"none", 0, 2);
    picTrayEvent_MouseDown(frm, 1);
    EXPECT_EQ(boxes, std::vector<std::wstring>{kCleaned});
    EXPECT_EQ(on.notices, 1);
    EXPECT_FALSE(test::Exists(none));
    EXPECT_EQ(test::ReadStorage(some)->size(), 2u) << "DestList and the one pin";
    EXPECT_TRUE(test::ReadAll(pins) == pinsBytes);

    // Always is now on, so the tick cleans. Message is on as well, yet the counts of notices and
    // boxes stay at 1 because a tick reports nothing.
    Options(L"OFF", L"OFF", L"ON", L"ON");
    std::wstring later = on.Make(L"later", 1, 2);
    tmrEvery_Timer(frm);
    EXPECT_EQ(test::ReadStorage(later)->size(), 2u) << "pruned by the tick";
    EXPECT_EQ(on.notices, 1);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ClickTest, AJumpListHeldByAnotherProgramIsNamedInTheWarning) {
    JumpListsOn on(frm);
    Options(L"OFF", L"OFF", L"ON");
    std::wstring held = on.Make(L"held", 1, 2);
    std::string bytes = test::ReadAll(held);
    // Leaving out FILE_SHARE_DELETE keeps others from deleting or replacing the file while this
    // handle is open, though they may still open it to read or write.
    HANDLE hold = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    picTrayEvent_MouseDown(frm, 1);
    CloseHandle(hold);
    // A jump list is named by its full path, whereas a stuck shortcut appears by its file name
    // alone. With nothing removed, the shell is not notified either.
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"Zorvane|" + NotAllDeletedText({held}) + L"|48"});
    EXPECT_TRUE(test::ReadAll(held) == bytes);
    EXPECT_EQ(on.notices, 0);
}

TEST_F(ClickTest, RightClickOpensTheMenuOnlyWhenReadyAndOtherButtonsDoNothing) {
    picTrayEvent_MouseDown(frm, 2);
    ready = forms::kFalse;
    picTrayEvent_MouseDown(frm, 2);
    ready = forms::kTrue;
    dir.File(L"a.lnk");
    picTrayEvent_MouseDown(frm, 4);
    // The button is compared as a whole value, not bit by bit: 3 contains the bits of both left
    // and right and still does nothing.
    picTrayEvent_MouseDown(frm, 3);
    picTrayEvent_MouseDown(frm, 0);
    EXPECT_EQ(log, std::vector<std::string>{"menu"});
    EXPECT_TRUE(test::Exists(dir / L"a.lnk"));
}

TEST_F(ClickTest, CallbackTravelsFromTheIconBoxToTheEventBox) {
    dir.File(L"a.lnk");
    Options(L"OFF", L"OFF", L"OFF");
    // Passes messages on to the real call, so one sent through the platform reaches the window of
    // the event box.
    seam->SendMessageA = [](HWND h, UINT m, WPARAM w, LPARAM l) {
        return ::SendMessageA(h, m, w, l);
    };
    events.MouseDown = [this](int button, int, float, float) {
        picTrayEvent_MouseDown(frm, button);
    };
    // The notification area puts the mouse message in the lParam, where a real WM_MOUSEMOVE has
    // its position. It therefore arrives here as coordinates, which picTrayIcon_MouseMove turns
    // into a button press on the event box.
    box.MouseMove = [this](int, int, float x, float y) {
        picTrayIcon_MouseMove(frm, box.hWnd(), x, y);
    };
    // What the notification area sends for a left button press on the icon.
    SendMessageW(box.hWnd(), WM_MOUSEMOVE, 0, WM_LBUTTONDOWN);
    EXPECT_FALSE(test::Exists(dir / L"a.lnk"));
    SendMessageW(box.hWnd(), WM_MOUSEMOVE, 0, WM_RBUTTONDOWN);
    EXPECT_EQ(menus, 1);
    // Hovering and releasing the button arrive by the same route but are no presses, so the menu
    // count stays at 1.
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
        // The folder is made anew at the same path: list.Path stays valid, and the two files that
        // the "waiting" case leaves cannot add to the next count.
        test::RemoveTree(dir.path());
        CreateDirectoryW(dir.path().c_str(), nullptr);
        for (int i = 0; i < c.shortcuts; ++i) dir.File(std::to_wstring(i) + L".lnk");
        Options(L"ON", L"ON", L"ON", c.always);
        tray.Picture(&frames[5]);  // neither state: the tick's icon is a change
        log.clear();
        tmrEvery_Timer(frm);
        // Animation, beep and message are all switched on, so a log with one icon proves that the
        // tick ignores them.
        EXPECT_EQ(log, std::vector<std::string>{c.icon}) << "silent, the change sent once";
        log.clear();
        // The second tick finds the same state as the first left, such as two waiting files under
        // an icon that is already full.
        tmrEvery_Timer(frm);
        EXPECT_TRUE(log.empty()) << "a tick that changes nothing tells the shell nothing";
        EXPECT_EQ(Shortcuts(), c.left);
    }
}
