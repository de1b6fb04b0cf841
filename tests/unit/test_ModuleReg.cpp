/*
 * Checks the registry text helpers against real keys: what RegWriteString stores, what
 * RegReadString gives back, and how OptionOn judges the text. All but the last test work under a
 * scratch key of their own; the last uses the settings key of the current user, since OptionOn
 * takes no root. An empty answer from RegReadString can mean a missing value, an empty one, a text
 * too long or an unusable key, so the tests look at the registry directly where the difference
 * matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "settings/ModuleReg.h"

namespace {

// Asks for neither type nor data, so a value holding the empty string counts as present. That is
// what RegReadString alone cannot show, as it answers L"" for a missing value too.
bool ValueExists(HKEY root, const std::wstring& sub, const std::wstring& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, sub.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    bool found = RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, nullptr) == 0;
    RegCloseKey(key);
    return found;
}

bool KeyExists(HKEY root, const std::wstring& sub) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, sub.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Under sub-key "K": an empty sub-key would make the read open, and close, the root itself.
void SetRaw(HKEY root, const std::wstring& name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    RegCreateKeyExW(root, L"K", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

}  // namespace

// Everything below assumes the Japanese ANSI code page of the systems the program is made for.
TEST(ModuleReg, RunsUnderJapaneseAnsiCodePage) { ASSERT_EQ(GetACP(), 932u); }

TEST(ModuleReg, MissingKeyOrValueReadsEmptyAndCreatesNothing) {
    test::ScratchKey scratch;
    EXPECT_EQ(RegReadString(scratch.root(), L"No\\Such\\Key", L"Message"), L"");
    // The first part of the path is enough to check: a read that created the key would have had to
    // create "No" first.
    EXPECT_FALSE(KeyExists(scratch.root(), L"No"));
    // Makes K exist, so that the next read fails on the value and not on the key.
    RegWriteString(scratch.root(), L"K", L"Other", L"x");
    EXPECT_EQ(RegReadString(scratch.root(), L"K", L"Missing"), L"");
    EXPECT_FALSE(ValueExists(scratch.root(), L"K", L"Missing"));
}

TEST(ModuleReg, WriteCreatesWholeKeyPathAndReadsBack) {
    test::ScratchKey scratch;
    EXPECT_TRUE(RegWriteString(scratch.root(), L"Software\\Quendrial\\Zorvane", L"BEEP", L"ON"));
    EXPECT_EQ(RegReadString(scratch.root(), L"Software\\Quendrial\\Zorvane", L"BEEP"), L"ON");
    // Stored as REG_SZ with the ANSI length plus one.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(scratch.root(), L"Software\\Quendrial\\Zorvane", 0, KEY_READ, &key), 0);
    DWORD type = 0, size = 0;
    // Asked through the ANSI function, so the size comes in code page bytes: "ON" is two, and the
    // terminator makes three.
    RegQueryValueExA(key, "BEEP", nullptr, &type, nullptr, &size);
    RegCloseKey(key);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 3u);
}

TEST(ModuleReg, EmptyTextLeavesAnExistingEmptyValue) {
    test::ScratchKey scratch;
    EXPECT_TRUE(RegWriteString(scratch.root(), L"K", L"Zorvane", L""));
    // Reading back L"" proves nothing by itself; this line shows that the value was really
    // written.
    EXPECT_TRUE(ValueExists(scratch.root(), L"K", L"Zorvane"));
    EXPECT_EQ(RegReadString(scratch.root(), L"K", L"Zorvane"), L"");
}

TEST(ModuleReg, TextsRoundTripUpTo1023AnsiBytes) {
    // The limit is in bytes, not characters: 511 full-width characters and one "x" are 511 * 2 + 1
    // = 1023 and still fit, 512 full-width ones are 1024 and do not.
    struct Case {
        const char* what;
        std::wstring text;
        bool readsBack;
    };
    // A full-width character takes two bytes in code page 932, a half-width katakana one.
    Case const cases[] = {
        {"1023 ASCII bytes", std::wstring(1023, L'a'), true},
        {"1024 ASCII bytes", std::wstring(1024, L'a'), false},
        {"511 full-width + 1 byte", std::wstring(511, L'削') + L"x", true},
        {"512 full-width", std::wstring(512, L'削'), false},
        {"1023 half-width katakana", std::wstring(1023, L'ｸ'), true},
        {"Japanese mix", L"常駐する ｸﾘｯｸ [最近使ったﾌｧｲﾙ]", true},
    };
    test::ScratchKey scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The write succeeds for the overlong texts as well; only the read turns them into an
        // empty string. All cases share the value V, so each write replaces the text before it.
        EXPECT_TRUE(RegWriteString(scratch.root(), L"K", L"V", c.text));
        EXPECT_EQ(RegReadString(scratch.root(), L"K", L"V"), c.readsBack ? c.text : L"");
    }
}

TEST(ModuleReg, OtherTypesReadAsTheirBytesUpToTheFirstNul) {
    test::ScratchKey scratch;
    // Little-endian, so the bytes lie in memory as 41 42 43 00.
    DWORD dword = 0x00434241;  // "ABC\0"
    SetRaw(scratch.root(), L"dword", REG_DWORD, &dword, sizeof dword);
    SetRaw(scratch.root(), L"binary", REG_BINARY, "ON\0OFF", 6);
    // No terminator among the stored bytes: the end of the text must come from the size.
    SetRaw(scratch.root(), L"binary-no-nul", REG_BINARY, "ON", 2);
    // Eight characters: ON, a NUL, OFF, the written NUL and the one the literal adds, which closes
    // the list.
    SetRaw(scratch.root(), L"multi", REG_MULTI_SZ, L"ON\0OFF\0", 8 * sizeof(wchar_t));
    EXPECT_EQ(RegReadString(scratch.root(), L"K", L"dword"), L"ABC");
    EXPECT_EQ(RegReadString(scratch.root(), L"K", L"binary"), L"ON");
    EXPECT_EQ(RegReadString(scratch.root(), L"K", L"binary-no-nul"), L"ON");
    EXPECT_EQ(RegReadString(scratch.root(), L"K", L"multi"), L"ON");
}

TEST(ModuleReg, RefusedWriteAnswersFalse) {
    // A closed handle refuses every write, as a key without write access would.
    HKEY closed = nullptr;
    {
        // Only the handle's value leaves this block; the key behind it is closed by then.
        test::ScratchKey scratch;
        RegOpenKeyExW(HKEY_CURRENT_USER, scratch.path().c_str(), 0, KEY_ALL_ACCESS, &closed);
        RegCloseKey(closed);
    }
    EXPECT_FALSE(RegWriteString(closed, L"K", L"V", L"ON"));
    EXPECT_EQ(RegReadString(closed, L"K", L"V"), L"");
}

TEST(ModuleReg, OptionIsOnOnlyForExactlyON) {
    // The live settings key: saved and restored around the test.
    std::wstring saved = RegReadString(HKEY_CURRENT_USER, kSettingsKey, kValueBeep);
    // The first pair fixes the element type for the bare braces after it. Case and a trailing
    // space both count, so "on" and "ON " are off.
    for (auto [text, on] : {std::pair{L"ON", true},
                            {L"on", false},
                            {L"On", false},
                            {L"OFF", false},
                            {L"", false},
                            {L"ON ", false}}) {
        RegWriteString(HKEY_CURRENT_USER, kSettingsKey, kValueBeep, text);
        EXPECT_EQ(OptionOn(kValueBeep), on);
    }
    RegWriteString(HKEY_CURRENT_USER, kSettingsKey, kValueBeep, saved);
}
