/*
 * Covers what happens before the tray icon is in normal use: finding the Windows directory,
 * claiming the first start, detecting an earlier copy and handling exceptions. Where the code
 * would show a box, create the mutex or end the process, a platform override records the call or
 * supplies the result. The instance check keeps its answer once this copy holds the mutex, and the
 * fatal handler is likewise kept between calls, so the order of steps matters in those tests.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "forms/Guard.h"
#include "win32/Platform.h"
#include "app/ModuleMain.h"
#include "settings/ModuleReg.h"

TEST(Startup, WindowsDirGetsExactlyOneTrailingBackslash) {
    struct Case {
        std::wstring in, out;
    } const cases[] = {
        {L"C:\\WINDOWS", L"C:\\WINDOWS\\"},
        {L"C:\\", L"C:\\"},
        {L"D:\\os\\", L"D:\\os\\"},
        {L"", L"\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithTrailingBackslash(c.in), c.out);
    std::wstring reported = GetWindowsDir();
    EXPECT_FALSE(reported.empty());
    // Catches a text kept at the size of its buffer instead of the length Windows reported.
    EXPECT_EQ(reported.find(L'\0'), std::wstring::npos);
    EXPECT_EQ(_wcsicmp(reported.c_str(), L"C:\\windows"), 0);
}

TEST(Startup, FirstStartMarkerOnlyTestsEmptiness) {
    test::ScratchKey scratch;
    EXPECT_TRUE(ClaimFirstStart(scratch.root()));
    EXPECT_EQ(win32::RegReadString(scratch.root(), kSettingsKey, kValueFirstStart), L"END");
    EXPECT_FALSE(ClaimFirstStart(scratch.root()));
    for (const wchar_t* other : {L"yes", L"0", L"end"}) {
        win32::RegWriteString(scratch.root(), kSettingsKey, kValueFirstStart, other);
        EXPECT_FALSE(ClaimFirstStart(scratch.root()));
        EXPECT_EQ(win32::RegReadString(scratch.root(), kSettingsKey, kValueFirstStart), other);
    }
    // Emptying the marker makes the next start count as the first again.
    win32::RegWriteString(scratch.root(), kSettingsKey, kValueFirstStart, L"");
    EXPECT_TRUE(ClaimFirstStart(scratch.root()));
}

TEST(Startup, SecondCopyWarnsWithTheCriticalStopIcon) {
    win32::ScopedPlatformOverride seam;
    std::wstring text, title;
    UINT style = 0;
    seam->MessageBoxW = [&](HWND owner, const wchar_t* t, const wchar_t* c, UINT s) {
        EXPECT_EQ(owner, nullptr);
        text = t;
        title = c;
        style = s;
        return IDOK;
    };
    WarnAlreadyRunning();
    EXPECT_EQ(text, L"Zorvaneはすでに起動しています。\r\n強制終了します");
    EXPECT_EQ(title, L"警告");
    // The masks pick out the icon and the buttons, so further style flags would not fail the test.
    EXPECT_EQ(style & (MB_ICONMASK | MB_TYPEMASK), static_cast<UINT>(MB_ICONHAND | MB_OK));
}

TEST(Startup, RefusedInstanceMutexMeansAnEarlierCopyRuns) {
    win32::ScopedPlatformOverride seam;
    // Events provide real kernel handles without creating the named mutex.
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
    // The "created" case has to come last: from then on PrevInstance answers false without asking,
    // and a later case would never reach its replacement.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seam->CreateMutexW = [&c](const wchar_t* name) {
            EXPECT_STREQ(name, L"Local\\Zorvane.Instance");
            // The error is set just before returning because an existing mutex still yields a
            // valid handle; only the last error tells it from a new one.
            SetLastError(c.error);
            return c.returned;
        };
        EXPECT_EQ(PrevInstance(), c.running);
    }
    // Once this copy holds it, the answer stays.
    seam->CreateMutexW = [](const wchar_t*) -> HANDLE {
        ADD_FAILURE() << "asked again";
        return nullptr;
    };
    EXPECT_FALSE(PrevInstance());
}

TEST(Startup, AnExceptionAtTheStartRemovesTheIconAndEndsWithAMessage) {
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
    forms::OnFatal([&] { steps.push_back("icon removed"); });
    forms::GuardedStart([&] { steps.push_back("started"); });
    EXPECT_EQ(steps, std::vector<std::string>{"started"});
    steps.clear();
    forms::GuardedStart([] { throw std::out_of_range("tray tip longer than 63 bytes"); });
    // The icon goes before the box opens, so none stays in the tray while the message waits. The
    // replaced ExitProcess returns, which lets the test carry on.
    EXPECT_EQ(steps, (std::vector<std::string>{"icon removed", "box", "exit 1"}));
    steps.clear();
    // An int is thrown to show that exceptions not derived from std::exception are caught as well.
    EXPECT_FALSE(forms::Guarded([] { throw 42; })) << "a handler's exception is caught";
    EXPECT_TRUE(forms::Guarded([] {}));
    EXPECT_TRUE(steps.empty()) << "and the program goes on";
    // The handler captures the local steps by reference and must not outlive this test.
    forms::OnFatal(nullptr);
}
