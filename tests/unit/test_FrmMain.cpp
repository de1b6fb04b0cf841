/*
 * Loads the real FrmMain window, sends it the messages Windows or the shell would send, and checks
 * what it does to the notification icon and to shortcut files. The fixture replaces the shell's
 * icon call with a recorder and gives the window scratch registry roots and a scratch folder,
 * which must be set before LoadForm. Tests usually clear the recorded requests after loading, so
 * that their counts cover just the event under test. Options are read from the live settings key,
 * so tests that depend on one set it for a limited scope and put the old value back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "JumpListFixtures.h"
#include "TestSupport.h"
#include "Version.h"
#include "app/FrmMain.h"
#include "cleaning/JumpLists.h"
#include "app/ModuleMain.h"
#include "forms/Platform.h"
#include "forms/Scale.h"
#include "settings/ModuleReg.h"

namespace {

// One recorded icon call. The tip is copied because the structure belongs to the caller; the icon
// is a bare handle, compared but never freed here.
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
            // The tip ends at its terminator or after 64 bytes, whichever comes first, so a tip
            // without a terminator is not read past that.
            requests.push_back({action, d->hIcon, std::string(d->szTip, strnlen(d->szTip, 64))});
            return TRUE;
        };
        frm.menu.userRoot = user.root();
        frm.menu.machineRoot = machine.root();
        frm.fileMain.Path = dir.path();
    }
    void TearDown() override {
        // Members are destroyed in reverse order, so requests would go before frm. Destroying the
        // window here lets the recorder still store a removal request. Tests that build their own
        // window never load frm.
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
    // The first pass deletes its shortcut at the end, so the second one finds the folder empty and
    // expects frame 19 instead of the full icon.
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
    // The flag blocks the menu command but not WM_CLOSE, which still removes the icon and destroys
    // the window below.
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
    // Registering the same string yields the same message number throughout the session, so this
    // matches the shell's own broadcast. Unlike at load, a single request both adds the icon and
    // carries the tip.
    SendMessageW(frm.hWnd(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, static_cast<DWORD>(NIM_ADD));
    EXPECT_FALSE(requests[0].tip.empty());
}

namespace {

// Runs the window's messages until the condition holds or the generous limit passes.
bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 4000) {
    // Unsigned subtraction keeps the elapsed time right even if the tick count wraps. The
    // condition is tested before any message is handled, so one that already holds returns at
    // once.
    DWORD start = GetTickCount();
    MSG msg;
    while (!done()) {
        if (GetTickCount() - start > limitMs) return false;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        // The 20 ms cap makes the condition be looked at again even when no message arrives, as
        // when a file disappears.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

// An option in the live settings key for the length of a test.
class ScopedOption {
  public:
    // The name is kept as a pointer and must outlive the object. The old value is read in the
    // initializer, before the body overwrites it.
    ScopedOption(const wchar_t* name, const wchar_t* value)
        : name_(name), saved_(RegReadString(HKEY_CURRENT_USER, kSettingsKey, name)) {
        RegWriteString(HKEY_CURRENT_USER, kSettingsKey, name, value);
    }
    ~ScopedOption() { RegWriteString(HKEY_CURRENT_USER, kSettingsKey, name_, saved_); }
    ScopedOption(const ScopedOption&) = delete;
    ScopedOption& operator=(const ScopedOption&) = delete;

  private:
    const wchar_t* name_;
    std::wstring saved_;
};

}  // namespace

TEST_F(MainWindowTest, AtSignOutTheFolderIsCleanedBeforeTheIconGoesOnlyWhenAsked) {
    // Only the exact text "ON" turns cleaning on: with "on" the shortcut and the jump list stay,
    // just as with "OFF".
    for (const wchar_t* signOut : {L"OFF", L"on", L"ON"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(signOut)));
        ScopedOption option(kValueSignOut, signOut);
        ScopedOption silent(kValueMessage, L"ON");  // no box may show at sign-out anyway
        ScopedOption jumpLists(kValueJumpList, L"ON");
        FrmMain main;
        main.menu.userRoot = user.root();
        main.menu.machineRoot = machine.root();
        main.fileMain.Path = dir.path();
        dir.File(L"doc.lnk");
        test::ScratchFolder recent;
        std::wstring list =
            recent.Folder(L"AutomaticDestinations") + L"\\a.automaticDestinations-ms";
        ASSERT_TRUE(test::WriteJumpList(list, test::JumpListSpec::Mixed(3, 0, 2, L"out")));
        std::vector<std::unique_ptr<ListCleaner>> cleaners;
        // The cleaner works on a scratch folder, which keeps the user's own jump lists out of the
        // test.
        cleaners.push_back(std::make_unique<JumpLists>(recent.path()));
        main.lists = FurtherLists(std::move(cleaners));
        int notices = 0;
        seam->SHChangeNotify = [&](LONG, UINT, const void*, const void*) { ++notices; };
        main.LoadForm();
        bool leftAtDelete = false;
        std::vector<std::wstring> boxes;
        seam->Shell_NotifyIconA = [&](DWORD action, NOTIFYICONDATAA*) {
            // Looking at the file inside the call fixes the order: with "ON" it must be gone by
            // the time the icon is removed. For the other values the flag turns true only if the
            // removal request really came.
            if (action == NIM_DELETE) leftAtDelete = test::Exists(dir / L"doc.lnk");
            return TRUE;
        };
        seam->MessageBoxW = [&](HWND, const wchar_t* text, const wchar_t*, UINT) {
            boxes.push_back(text);
            return IDOK;
        };
        EXPECT_EQ(SendMessageW(main.hWnd(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
        SendMessageW(main.hWnd(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        EXPECT_EQ(leftAtDelete, std::wstring(signOut) != L"ON");
        EXPECT_EQ(test::Exists(list), std::wstring(signOut) != L"ON");
        // Two places are cleaned, the folder and the jump list, yet one notification covers both.
        EXPECT_EQ(notices, std::wstring(signOut) == L"ON" ? 1 : 0) << "the shell told once";
        EXPECT_TRUE(boxes.empty());
        DeleteFileW((dir / L"doc.lnk").c_str());
        // The handlers above hold references to this pass's locals, so the window is destroyed
        // while those still exist.
        DestroyWindow(main.hWnd());
    }
}

TEST_F(MainWindowTest, TheWatchReactsToANewShortcutWithoutWaitingForTheTick) {
    frm.LoadForm();
    {
        ScopedOption always(kValueAlways, L"ON");
        dir.File(L"new.lnk");
        // The default limit of 4000 ms is shorter than the timer's 5000 ms interval, so a success
        // here comes from the watch and not from the tick.
        EXPECT_TRUE(PumpUntil([&] { return !test::Exists(dir / L"new.lnk"); }))
            << "always-delete: gone well before the 5-second tick";
    }
    // The earlier option was restored when its block ended; with this one off the shortcut must
    // stay and only the icon changes.
    ScopedOption always(kValueAlways, L"OFF");
    requests.clear();
    dir.File(L"waiting.lnk");
    EXPECT_TRUE(PumpUntil([&] {
        return !requests.empty() && requests.back().icon == frm.imgTrayIcon.Picture();
    })) << "the full icon at once";
    EXPECT_TRUE(test::Exists(dir / L"waiting.lnk"));
    // Its own deletions signal the watch too, and passes that find nothing change nothing.
    requests.clear();
    // The condition never holds, so this simply handles messages for 1200 ms; the result is of no
    // interest.
    PumpUntil([] { return false; }, 1200);
    EXPECT_TRUE(requests.empty());
}

TEST_F(MainWindowTest, ADensityChangeReloadsTheTrayImagesAndTellsTheShellOnce) {
    frm.LoadForm();
    HICON before = frm.imgTrayIconANI[kCleanFrame].Picture();
    // Measured before the message, since sending WM_DPICHANGED does not alter the display's real
    // density.
    int size = forms::NotifyIconSize(frm.hWnd());
    requests.clear();
    RECT suggested{0, 0, 100, 100};
    SendMessageW(frm.hWnd(), WM_DPICHANGED, MAKEWPARAM(96, 96),
                 reinterpret_cast<LPARAM>(&suggested));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(requests[0].icon, frm.imgTrayIconANI[kCleanFrame].Picture());
    EXPECT_NE(requests[0].icon, before) << "a picture loaded anew";
    EXPECT_EQ(test::IconWidth(requests[0].icon), size) << "at the notification area's size";
}
