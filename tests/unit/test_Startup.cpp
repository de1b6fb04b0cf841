#include <gtest/gtest.h>

#include "TestSupport.h"
#include "forms/Platform.h"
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
    EXPECT_EQ(reported.find(L'\0'), std::wstring::npos);
    EXPECT_EQ(_wcsicmp(reported.c_str(), L"C:\\windows"), 0);
}

TEST(Startup, FirstStartMarkerOnlyTestsEmptiness) {
    test::ScratchKey scratch;
    EXPECT_TRUE(ClaimFirstStart(scratch.root()));
    EXPECT_EQ(RegReadString(scratch.root(), kSettingsKey, kValueFirstStart), L"END");
    EXPECT_FALSE(ClaimFirstStart(scratch.root()));
    for (const wchar_t* other : {L"yes", L"0", L"end"}) {
        RegWriteString(scratch.root(), kSettingsKey, kValueFirstStart, other);
        EXPECT_FALSE(ClaimFirstStart(scratch.root()));
        EXPECT_EQ(RegReadString(scratch.root(), kSettingsKey, kValueFirstStart), other);
    }
    RegWriteString(scratch.root(), kSettingsKey, kValueFirstStart, L"");
    EXPECT_TRUE(ClaimFirstStart(scratch.root()));
}

TEST(Startup, SecondCopyWarnsWithTheCriticalStopIcon) {
    forms::ScopedPlatformOverride seam;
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
    EXPECT_EQ(style & (MB_ICONMASK | MB_TYPEMASK), static_cast<UINT>(MB_ICONHAND | MB_OK));
}
