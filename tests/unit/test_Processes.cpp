#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "TestSupport.h"
#include "win32/Handles.h"
#include "win32/Processes.h"

namespace {

std::wstring OwnPath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

}  // namespace

// Started as a stand-in for another program (this suite's exe under that program's name), it
// stays up until it is ended.
TEST(Processes, StandIn) {
    wchar_t value[8] = {};
    if (GetEnvironmentVariableW(L"ZORVANE_STAND_IN", value, 8)) Sleep(60000);
}

// A program told by its image name in this session: this suite itself, and a copy of it under
// another program's name while it runs, its letter case ignored.
TEST(Processes, AProgramRunsWhileAProcessOfItsImageNameRunsInTheSession) {
    DWORD const session = win32::UserSession();
    EXPECT_TRUE(win32::ImageRunsIn(L"test_Processes.exe", session));
    EXPECT_FALSE(win32::ImageRunsIn(L"sakura.exe", session));

    test::ScratchFolder dir;
    std::wstring const standIn = dir.path() + L"\\sakura.exe";
    ASSERT_TRUE(CopyFileW(OwnPath().c_str(), standIn.c_str(), FALSE));
    SetEnvironmentVariableW(L"ZORVANE_STAND_IN", L"1");
    std::wstring command = L"\"" + standIn + L"\" --gtest_filter=Processes.StandIn";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &start, &info));
    SetEnvironmentVariableW(L"ZORVANE_STAND_IN", nullptr);
    win32::ScopedHandle process(info.hProcess), thread(info.hThread);
    bool seen = false;
    for (int i = 0; i < 100 && !seen; ++i, Sleep(50))
        seen = win32::ImageRunsIn(L"SAKURA.EXE", session);
    EXPECT_TRUE(seen);
    wchar_t const* const images[] = {L"vlc.exe", L"sakura.exe"};
    EXPECT_TRUE(win32::Runs({images, {}}, session));
    TerminateProcess(process.get(), 0);
    WaitForSingleObject(process.get(), 10000);
    EXPECT_FALSE(win32::ImageRunsIn(L"sakura.exe", session));
    EXPECT_FALSE(win32::Runs({images, {}}, session));
}

// A program told by its mutex in this session's namespace.
TEST(Processes, AProgramRunsWhileItsMutexIsHeld) {
    DWORD const session = win32::UserSession();
    wchar_t const* const mutexes[] = {L"ZorvaneTestMutexSakuraEditor"};
    EXPECT_FALSE(win32::MutexExistsIn(mutexes[0], session));
    {
        win32::ScopedHandle held(CreateMutexW(nullptr, FALSE, mutexes[0]));
        ASSERT_TRUE(held);
        EXPECT_TRUE(win32::MutexExistsIn(mutexes[0], session));
        EXPECT_TRUE(win32::Runs({{}, mutexes}, session));
    }
    EXPECT_FALSE(win32::Runs({{}, mutexes}, session));
}
