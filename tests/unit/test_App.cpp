#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AnotherPass.h"
#include "JumpListFixtures.h"
#include "TestSupport.h"
#include "app/App.h"
#include "core/formats/JumpListFile.h"
#include "core/formats/RewriteBackup.h"
#include "core/lists/JumpLists.h"
#include "core/lists/RecentFolder.h"
#include "core/Settings.h"
#include "ui/Guard.h"
#include "ui/PostedMessages.h"
#include "win32/Paths.h"
#include "win32/Platform.h"
#include "win32/Guard.h"
#include "win32/Registry.h"

using namespace ui;
using namespace app;

TEST(Start, TheWindowsDirectoryGetsExactlyOneTrailingBackslash) {
    struct Case {
        std::wstring in, out;
    } const cases[] = {
        {L"C:\\WINDOWS", L"C:\\WINDOWS\\"},
        {L"C:\\", L"C:\\"},
        {L"D:\\os\\", L"D:\\os\\"},
        {L"", L"\\"},
    };
    // A path that already ends in a backslash, such as C:\, stays as it is; the empty one still
    // gains its backslash.
    for (const Case& c : cases) EXPECT_EQ(win32::WithTrailingBackslash(c.in), c.out);
    std::wstring reported = win32::WindowsDirectory();
    EXPECT_FALSE(reported.empty());
    EXPECT_EQ(reported.find(L'\0'), std::wstring::npos);
    // Expects Windows in C:\windows, in either case of letters, and no backslash at the end.
    EXPECT_EQ(_wcsicmp(reported.c_str(), L"C:\\windows"), 0);
}

// A second copy warns with the critical-stop icon and goes without a window or an icon.
TEST(Start, ASecondCopyWarnsAndEnds) {
    win32::ScopedPlatformOverride seam;
    std::vector<std::wstring> boxes;
    int requests = 0;
    seam->MessageBoxW = [&](HWND owner, const wchar_t* text, const wchar_t* title, UINT style) {
        EXPECT_EQ(owner, nullptr);
        EXPECT_EQ(style & (MB_ICONMASK | MB_TYPEMASK), static_cast<UINT>(MB_ICONHAND | MB_OK));
        boxes.push_back(std::wstring(title) + L"|" + text);
        return IDOK;
    };
    seam->Shell_NotifyIconA = [&](DWORD, NOTIFYICONDATAA*) { return ++requests, TRUE; };
    // An event gives the code a real handle without creating a named mutex on the machine.
    HANDLE spare = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    seam->CreateMutexW = [spare](const wchar_t*) {
        // CreateMutexW reports an existing name by this error together with a valid handle, so
        // both are given.
        SetLastError(ERROR_ALREADY_EXISTS);
        return spare;
    };
    App app;
    EXPECT_FALSE(app.Start());
    // Comparing the whole vector also proves that exactly one box was shown.
    EXPECT_EQ(boxes,
              std::vector<std::wstring>{L"警告|Zorvaneはすでに起動しています。\r\n強制終了します"});
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(app.Main(), nullptr);
}

TEST(Start, ARefusedInstanceMutexMeansAnEarlierCopyRuns) {
    win32::ScopedPlatformOverride seam;
    HANDLE spare = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    struct Case {
        const char* what;
        HANDLE returned;
        DWORD error;
        bool running;
    } const cases[] = {
        // The first copy runs elevated, this one does not: the open is refused.
        {"refused", nullptr, ERROR_ACCESS_DENIED, true},
        {"already exists", spare, ERROR_ALREADY_EXISTS, true},
        {"created", CreateEventW(nullptr, FALSE, FALSE, nullptr), ERROR_SUCCESS, false},
    };
    // One instance serves all rows, so "created" has to come last: from then on this copy holds
    // the mutex and the seam is not asked again.
    SingleInstance instance;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seam->CreateMutexW = [&c](const wchar_t* name) {
            EXPECT_STREQ(name, L"Local\\Zorvane.Instance");
            // Set right before returning, so that nothing in between can overwrite the error.
            SetLastError(c.error);
            return c.returned;
        };
        EXPECT_EQ(instance.AnotherCopyRuns(), c.running);
    }
    // Once this copy holds it, the answer stays.
    seam->CreateMutexW = [](const wchar_t*) -> HANDLE {
        ADD_FAILURE() << "asked again";
        return nullptr;
    };
    EXPECT_FALSE(instance.AnotherCopyRuns());
}

TEST(Start, AnExceptionAtTheStartRemovesTheIconAndEndsWithAMessage) {
    win32::ScopedPlatformOverride seam;
    std::vector<std::string> steps;
    seam->MessageBoxW = [&](HWND, const wchar_t* text, const wchar_t* title, UINT style) {
        EXPECT_STREQ(text, L"予期しないエラーが発生したため終了します。");
        EXPECT_STREQ(title, L"Zorvane  - ｴﾗｰﾒｯｾｰｼﾞ -");
        EXPECT_EQ(style & (MB_ICONMASK | MB_TYPEMASK), static_cast<UINT>(MB_ICONHAND | MB_OK));
        steps.push_back("box");
        return IDOK;
    };
    seam->ExitProcess = [&](UINT code) { steps.push_back("exit " + std::to_string(code)); };
    auto cleanup = [&] { steps.push_back("icon removed"); };
    GuardedStart([&] { steps.push_back("started"); }, cleanup);
    EXPECT_EQ(steps, std::vector<std::string>{"started"});
    steps.clear();
    GuardedStart([] { throw std::out_of_range("tray tip longer than 127 characters"); }, cleanup);
    EXPECT_EQ(steps, (std::vector<std::string>{"icon removed", "box", "exit 1"}));
    steps.clear();
    EXPECT_FALSE(win32::Guarded([] { throw 42; })) << "a handler's exception is caught";
    EXPECT_TRUE(win32::Guarded([] {}));
    EXPECT_TRUE(steps.empty()) << "and the program goes on";
}

// Another program holds the pass lock while the program starts: the icon is up at once, and a
// jump list that a cut rewrite left emptied is put back only by the first tick that finds the lock
// free.
TEST(Start, AHeldPassLockDelaysTheRecoveryNotTheIcon) {
    win32::ScopedPlatformOverride seam;
    int requests = 0;
    seam->Shell_NotifyIconA = [&](DWORD, NOTIFYICONDATAA*) { return ++requests, TRUE; };
    seam->MessageBoxW = [](HWND, const wchar_t* text, const wchar_t*, UINT) {
        ADD_FAILURE() << "a box: " << testing::PrintToString(std::wstring(text));
        return IDOK;
    };
    HKEY settingsKey = nullptr;
    bool const hadSettings = RegOpenKeyExW(HKEY_CURRENT_USER, core::kSettingsKey, 0, KEY_READ,
                                           &settingsKey) == ERROR_SUCCESS;
    if (settingsKey) RegCloseKey(settingsKey);
    win32::RegWriteString(HKEY_CURRENT_USER, core::kSettingsKey, core::kValueFirstStart, L"END");

    std::wstring const folder = core::ShellRecentFolder() + L"\\AutomaticDestinations";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring const list = folder + L"\\zorvane-start.automaticDestinations-ms";
    std::wstring const backup = list + core::kRewriteBackupSuffix;
    ASSERT_TRUE(test::WriteJumpList(list, test::JumpListContents::Mixed(3, 1, 2, L"start")));
    std::string const original = test::ReadAll(list);
    std::vector<unsigned char> const bytes(original.begin(), original.end());
    std::vector<unsigned char> const whole =
        core::RewriteBackup(L"zorvane-start.automaticDestinations-ms", bytes,
                            core::JumpListFile::Read(bytes)->PrunedTo(core::KeepPinned));
    test::WriteAll(backup, std::string(whole.begin(), whole.end()));
    test::WriteAll(list, "");  // cut before the pruned bytes were written

    {
        test::AnotherPass other;
        ASSERT_TRUE(other.Holding());
        App app;
        ASSERT_TRUE(app.Start());
        ASSERT_NE(app.Main(), nullptr);
        EXPECT_GT(requests, 0) << "the icon is up";
        EXPECT_TRUE(test::ReadAll(list).empty()) << "no recovery while another holds the lock";
        SendMessageW(app.Main()->hwnd(), WM_TIMER, MainWindow::kTickTimer, 0);
        EXPECT_TRUE(test::ReadAll(list).empty());
        other.End();
        SendMessageW(app.Main()->hwnd(), WM_TIMER, MainWindow::kTickTimer, 0);
        EXPECT_TRUE(test::ReadAll(list) == original) << "the first tick with the lock free";
        EXPECT_FALSE(test::Exists(backup));
        app.Main()->Exit();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    DeleteFileW(list.c_str());
    DeleteFileW(backup.c_str());
    if (!hadSettings) RegDeleteTreeW(HKEY_CURRENT_USER, core::kSettingsKey);
}

namespace {

std::vector<UINT> received;

LRESULT CALLBACK Receiver(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (PostedMessageFilter::Ignored(msg)) {
        received.push_back(msg);
        return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

// The end messages another program may post reach no window while a filter stands, however many
// stand at once; without one (the main loop drops them itself) the hook is gone.
TEST(PostedMessages, EndMessagesArePassedOverWhileAFilterStands) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Receiver;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZorvaneTestReceiver";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(window);
    auto postAndPump = [window] {
        received.clear();
        for (UINT m : {WM_NCDESTROY, WM_DESTROY, WM_QUERYENDSESSION, WM_ENDSESSION})
            PostMessageW(window, m, 1, 0);
        MSG msg;
        while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        return received.size();
    };
    EXPECT_FALSE(PostedMessageFilter::Active());
    {
        PostedMessageFilter outer;
        EXPECT_EQ(postAndPump(), 0u);
        {
            PostedMessageFilter inner;
            EXPECT_EQ(postAndPump(), 0u);
        }
        EXPECT_TRUE(PostedMessageFilter::Active()) << "the outer filter still stands";
        EXPECT_EQ(postAndPump(), 0u);
    }
    EXPECT_FALSE(PostedMessageFilter::Active());
    EXPECT_EQ(postAndPump(), 4u) << "no hook is left behind";
    DestroyWindow(window);
}
