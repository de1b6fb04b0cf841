#include <gtest/gtest.h>

#include "TestSupport.h"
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
