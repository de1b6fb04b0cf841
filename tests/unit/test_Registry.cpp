#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "win32/Native.h"
#include "win32/Text.h"
#include "win32/Registry.h"

namespace {

// Asks for neither type nor data, so a value that holds an empty text still counts as found.
// RegReadString cannot make that distinction.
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
    // RegCreateKeyExW opens the key when it is already there, so repeated calls gather their
    // values under the same K.
    HKEY key = nullptr;
    RegCreateKeyExW(root, L"K", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

}  // namespace

// Everything below assumes the Japanese ANSI code page of the systems the program is made for.
TEST(Registry, RunsUnderJapaneseAnsiCodePage) { ASSERT_EQ(GetACP(), 932u); }

TEST(Registry, MissingKeyOrValueReadsEmptyAndCreatesNothing) {
    test::ScratchKey scratch;
    EXPECT_EQ(win32::RegReadString(scratch.root(), L"No\\Such\\Key", L"Message"), L"");
    // The first part of the path is the one to look for: a read that created its key would have
    // left it behind.
    EXPECT_FALSE(KeyExists(scratch.root(), L"No"));
    win32::RegWriteString(scratch.root(), L"K", L"Other", L"x");
    EXPECT_EQ(win32::RegReadString(scratch.root(), L"K", L"Missing"), L"");
    EXPECT_FALSE(ValueExists(scratch.root(), L"K", L"Missing"));
}

TEST(Registry, WriteCreatesWholeKeyPathAndReadsBack) {
    test::ScratchKey scratch;
    EXPECT_TRUE(
        win32::RegWriteString(scratch.root(), L"Software\\Quendrial\\Zorvane", L"BEEP", L"ON"));
    EXPECT_EQ(win32::RegReadString(scratch.root(), L"Software\\Quendrial\\Zorvane", L"BEEP"),
              L"ON");
    // Stored as REG_SZ with the ANSI length plus one.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(scratch.root(), L"Software\\Quendrial\\Zorvane", 0, KEY_READ, &key), 0);
    DWORD type = 0, size = 0;
    RegQueryValueExA(key, "BEEP", nullptr, &type, nullptr, &size);
    RegCloseKey(key);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // Two bytes for "ON" and one for the terminating NUL. The ANSI query is what reports 3; the
    // wide one would report the UTF-16 size, 6.
    EXPECT_EQ(size, 3u);
}

TEST(Registry, EmptyTextLeavesAnExistingEmptyValue) {
    test::ScratchKey scratch;
    EXPECT_TRUE(win32::RegWriteString(scratch.root(), L"K", L"Zorvane", L""));
    EXPECT_TRUE(ValueExists(scratch.root(), L"K", L"Zorvane"));
    EXPECT_EQ(win32::RegReadString(scratch.root(), L"K", L"Zorvane"), L"");
}

// The limit counts converted bytes, not characters. In code page 932, 511 full-width characters
// take 1022 bytes and the "x" makes 1023, which reads back; 512 take 1024 and read as empty. In
// UTF-8 the same character takes three, so 341 give 1023 and fit, while 342 give 1026 and do not.
TEST(Registry, TextsRoundTripUpTo1023AnsiBytes) {
    struct Case {
        const char* what;
        unsigned codePage;
        std::wstring text;
        bool readsBack;
    };
    // A full-width character takes two bytes in code page 932, a half-width katakana one; in
    // UTF-8 both take three.
    Case const cases[] = {
        {"1023 ASCII bytes", 932, std::wstring(1023, L'a'), true},
        {"1024 ASCII bytes", 932, std::wstring(1024, L'a'), false},
        {"511 full-width + 1 byte", 932, std::wstring(511, L'削') + L"x", true},
        {"512 full-width", 932, std::wstring(512, L'削'), false},
        {"1023 half-width katakana", 932, std::wstring(1023, L'ｸ'), true},
        {"Japanese mix", 932, L"常駐する ｸﾘｯｸ [最近使ったﾌｧｲﾙ]", true},
        {"UTF-8: 1023 ASCII bytes", 65001, std::wstring(1023, L'a'), true},
        {"UTF-8: 1024 ASCII bytes", 65001, std::wstring(1024, L'a'), false},
        {"UTF-8: 341 full-width", 65001, std::wstring(341, L'削'), true},
        {"UTF-8: 342 full-width", 65001, std::wstring(342, L'削'), false},
        {"UTF-8: 341 half-width katakana", 65001, std::wstring(341, L'ｸ'), true},
        {"UTF-8: outside 932", 65001, L"Caf\u00e9 \uD55C\uAE00 \U0001F9F9 ｸﾘｯｸ", true},
    };
    test::ScratchKey scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        win32::ScopedCodePage cp(c.codePage);
        // Storing an overlong text still succeeds; it is the read that gives up and answers with
        // an empty text instead of a cut one.
        EXPECT_TRUE(win32::RegWriteString(scratch.root(), L"K", L"V", c.text));
        EXPECT_EQ(win32::RegReadString(scratch.root(), L"K", L"V"), c.readsBack ? c.text : L"");
    }
}

TEST(Registry, CodePageDecidesWhatTheEightBitInterfaceKeeps) {
    test::ScratchKey scratch;
    std::wstring const outside = L"C:\\Caf\u00e9\\\uD55C\uAE00\\";
    {
        win32::ScopedCodePage cp(932);  // é and Hangul are not in it: they come back changed
        win32::RegWriteString(scratch.root(), L"K", L"V", outside);
        EXPECT_NE(win32::RegReadString(scratch.root(), L"K", L"V"), outside);
    }
    win32::ScopedCodePage cp(65001);
    // The sub-key and the value name lie outside code page 932 as well, so this covers the
    // conversion of names along with that of the data.
    win32::RegWriteString(scratch.root(), L"K\\\u00e9", L"\uD55C", outside);
    EXPECT_EQ(win32::RegReadString(scratch.root(), L"K\\\u00e9", L"\uD55C"), outside);
}

TEST(Registry, UnicodeValuesAreExactWhateverTheCodePage) {
    test::ScratchKey scratch;
    // The 3000 characters are far beyond what the string pair can read back. The empty text
    // follows them into the same value, so nothing of the long one may remain.
    std::wstring const texts[] = {L"\"C:\\Caf\u00e9\\Zorvane.EXE\"", L"\uD55C\uAE00", L"\U0001F9F9",
                                  std::wstring(3000, L'削'), L""};
    for (unsigned codePage : {932u, 65001u}) {
        win32::ScopedCodePage cp(codePage);
        for (const std::wstring& text : texts) {
            EXPECT_TRUE(win32::RegWriteUnicode(scratch.root(), L"Run", L"Zorvane", text));
            EXPECT_EQ(win32::RegReadUnicode(scratch.root(), L"Run", L"Zorvane"), text);
        }
    }
    EXPECT_EQ(win32::RegReadUnicode(scratch.root(), L"Run", L"Missing"), L"");
}

TEST(Registry, OtherTypesReadAsTheirBytesUpToTheFirstNul) {
    test::ScratchKey scratch;
    // Little-endian storage puts the bytes in memory as 41 42 43 00, which read as "ABC" and its
    // terminator.
    DWORD dword = 0x00434241;  // "ABC\0"
    SetRaw(scratch.root(), L"dword", REG_DWORD, &dword, sizeof dword);
    SetRaw(scratch.root(), L"binary", REG_BINARY, "ON\0OFF", 6);
    // No terminator is stored here, so the reader has to end the text by the size it was given.
    SetRaw(scratch.root(), L"binary-no-nul", REG_BINARY, "ON", 2);
    // Eight characters: "ON" and its NUL, "OFF" and its NUL, and the literal's own NUL, which
    // closes the list.
    SetRaw(scratch.root(), L"multi", REG_MULTI_SZ, L"ON\0OFF\0", 8 * sizeof(wchar_t));
    EXPECT_EQ(win32::RegReadString(scratch.root(), L"K", L"dword"), L"ABC");
    EXPECT_EQ(win32::RegReadString(scratch.root(), L"K", L"binary"), L"ON");
    EXPECT_EQ(win32::RegReadString(scratch.root(), L"K", L"binary-no-nul"), L"ON");
    EXPECT_EQ(win32::RegReadString(scratch.root(), L"K", L"multi"), L"ON");
}

TEST(Registry, RefusedWriteAnswersFalse) {
    // A closed handle refuses every write, as a key without write access would.
    HKEY closed = nullptr;
    {
        test::ScratchKey scratch;
        // The handle is closed before use, so it is non-null yet refers to no open key.
        RegOpenKeyExW(HKEY_CURRENT_USER, scratch.path().c_str(), 0, KEY_ALL_ACCESS, &closed);
        RegCloseKey(closed);
    }
    EXPECT_FALSE(win32::RegWriteString(closed, L"K", L"V", L"ON"));
    EXPECT_EQ(win32::RegReadString(closed, L"K", L"V"), L"");
}

// A key renamed in one step keeps what it holds; a name already taken or a missing key leaves
// both as they were.
TEST(Registry, RenameKeyMovesTheWholeKeyOrNothing) {
    test::ScratchKey scratch;
    DWORD const one = 1;
    HKEY created = nullptr;
    RegCreateKeyExW(scratch.root(), L"c3\\inner", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created,
                    nullptr);
    RegSetValueExW(created, L"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(created);
    SetRaw(scratch.root(), L"x", REG_DWORD, &one, sizeof one);  // "K", a name taken
    EXPECT_EQ(win32::nt::RenameKey(scratch.root(), L"c3", L"c1"), win32::nt::Removal::Removed);
    EXPECT_FALSE(KeyExists(scratch.root(), L"c3"));
    EXPECT_TRUE(ValueExists(scratch.root(), L"c1\\inner", L"v"));
    EXPECT_EQ(win32::nt::RenameKey(scratch.root(), L"c1", L"K"), win32::nt::Removal::Refused);
    EXPECT_TRUE(ValueExists(scratch.root(), L"c1\\inner", L"v"));
    EXPECT_TRUE(ValueExists(scratch.root(), L"K", L"x"));
    EXPECT_EQ(win32::nt::RenameKey(scratch.root(), L"c9", L"c2"), win32::nt::Removal::Absent);
}
