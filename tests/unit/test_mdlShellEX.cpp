/*
 * Checks how OpenDocument calls the shell and turns its answer into a text, and how FileExists
 * judges a path. The OpenDocument fixture replaces ShellExecuteW: a test sets answer, calls the
 * function and reads the arguments from calls. One further test uses the real shell, and the
 * FileExists tests work on real files in a scratch folder, including files held open by another
 * handle.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "win32/Module.h"
#include "win32/Platform.h"
#include "windows/ModuleFileExists.h"
#include "windows/mdlShellEX.h"

namespace {

// Arguments of one ShellExecuteW call. A null string is stored as the text <null>, so it can be
// told apart from an empty one.
struct ShellCall {
    HWND owner;
    std::wstring verb, file, dir;
    bool paramsNull;
    int show;
};

class OpenDocumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
        seam->ShellExecuteW = [this](HWND h, const wchar_t* verb, const wchar_t* file,
                                     const wchar_t* params, const wchar_t* dir, int show) {
            calls.push_back({h, verb ? verb : L"<null>", file ? file : L"<null>",
                             dir ? dir : L"<null>", params == nullptr, show});
            // ShellExecuteW returns a number dressed up as a handle. Going through INT_PTR keeps
            // the sign, so an answer of -1 reaches the code under test as -1.
            return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(answer));
        };
    }
    void TearDown() override { DestroyWindow(owner); }

    win32::ScopedPlatformOverride seam;
    HWND owner = nullptr;
    int answer = 42;
    std::vector<ShellCall> calls;
};

TEST_F(OpenDocumentTest, ShellAnswersMapToTheirTexts) {
    // The general text for failures that have no message of their own.
    std::wstring const other = L"ファイルを開けません。";
    // Answers above 32 mean success and give "1"; 33 and 32 test both sides of that limit. Seven
    // failure codes have their own text, and their neighbours, such as 1, 4 and 6, must fall back
    // to the general one. The lowest int is written as a subtraction because 2147483648 does not
    // fit an int literal.
    struct Row {
        int answer;
        std::wstring text;
    } const rows[] = {
        {33, L"1"},
        {42, L"1"},
        {0x7fffffff, L"1"},
        {0, L"メモリまたはリソースが足りません。"},
        {2, L"ファイルが見つかりません。"},
        {3, L"パスが見つかりません。"},
        {5, L"アクセスは拒否されました。"},
        {11, L"不正な形式の実行ファイルです。"},
        {27, L"関連付けが不完全です。"},
        {31, L"関連付けが指定されていません。"},
        {1, other},
        {4, other},
        {6, other},
        {10, other},
        {12, other},
        {26, other},
        {28, other},
        {29, other},
        {30, other},
        {32, other},
        {-1, other},
        {-2147483647 - 1, other},
    };
    for (const Row& row : rows) {
        answer = row.answer;
        EXPECT_EQ(OpenDocument(L"C:\\doc.txt", owner, L"open", L"C:\\"), row.text)
            << "answer " << row.answer;
    }
}

TEST_F(OpenDocumentTest, EmptyVerbAndDirectoryDefaultToOpenAndTheProgramFolder) {
    OpenDocument(L"C:\\x\\Readme.html", owner, L"", L"");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].owner, owner);
    EXPECT_EQ(calls[0].verb, L"open");
    EXPECT_EQ(calls[0].file, L"C:\\x\\Readme.html");
    EXPECT_EQ(calls[0].dir, win32::ProgramFolder());
    // The default folder comes without a trailing backslash.
    EXPECT_NE(calls[0].dir.back(), L'\\');
    // Parameters are passed as a null pointer, not as an empty string.
    EXPECT_TRUE(calls[0].paramsNull);
    EXPECT_EQ(calls[0].show, SW_SHOWMAXIMIZED);
}

TEST_F(OpenDocumentTest, GivenVerbAndDirectoryPassUnchanged) {
    OpenDocument(L"mailto:a@b.example", owner, L"print", L"D:\\work");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].verb, L"print");
    EXPECT_EQ(calls[0].dir, L"D:\\work");
}

TEST_F(OpenDocumentTest, AnOwnerWithoutWindowThrowsAndAsksNoShell) {
    EXPECT_THROW(OpenDocument(L"x", nullptr, L"open", L""), std::runtime_error);
    // The handle is now stale but not null, so a null check alone would not make the next call
    // throw. The DestroyWindow in TearDown then simply fails.
    DestroyWindow(owner);
    EXPECT_THROW(OpenDocument(L"x", owner, L"open", L""), std::runtime_error);
    EXPECT_TRUE(calls.empty());
}

// The real shell under Wine: a missing document is reported as such.
TEST(OpenDocumentRealShell, MissingDocumentIsFileNotFound) {
    test::ScratchFolder dir;
    // A live owner is needed even for a missing document, because without one OpenDocument throws
    // before it asks the shell.
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    EXPECT_EQ(OpenDocument(dir / L"nothing-here.txt", owner, L"", L""),
              L"ファイルが見つかりません。");
    DestroyWindow(owner);
}

TEST(FileExistsTest, AnswersForFilesFoldersAndBadPaths) {
    test::ScratchFolder dir;
    std::wstring empty = dir.File(L"empty.txt", "");
    std::wstring folder = dir.Folder(L"sub");
    // Only a file that can be opened counts: a folder, an empty path, a missing parent folder and
    // characters not allowed in names all give false, not an exception. An empty file does count.
    struct Row {
        std::wstring path;
        bool expected;
    } const rows[] = {
        {empty, true},
        {dir.File(L"日本語の名前.txt", "text"), true},
        {folder, false},
        {L"", false},
        {dir / L"missing.txt", false},
        {dir / L"missing\\deeper.txt", false},
        {L"?*<>|", false},
    };
    for (const Row& row : rows) {
        // A nonzero error is planted first, so the zero expected below proves that FileExists
        // itself resets the last error, also when it answers false.
        SetLastError(ERROR_INVALID_FUNCTION);
        EXPECT_EQ(FileExists(row.path), row.expected)
            << "path " << testing::PrintToString(row.path);
        EXPECT_EQ(GetLastError(), 0u) << "path " << testing::PrintToString(row.path);
    }
}

TEST(FileExistsTest, FileLockedByAnotherHandleIsNotReadableAndProbeClosesItsHandle) {
    test::ScratchFolder dir;
    std::wstring path = dir.File(L"locked.txt", "data");
    {
        // A share mode of 0 refuses every other open, so the file is there but the probe cannot
        // read it and reports false.
        HANDLE lock = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(FileExists(path));
        EXPECT_EQ(GetLastError(), 0u);
        // The lock has to go before the next check, which expects the same path to be found.
        CloseHandle(lock);
    }
    EXPECT_TRUE(FileExists(path));
    {
        // Open in an editor that lets others read and write: it still exists.
        HANDLE editor =
            CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(editor, INVALID_HANDLE_VALUE);
        // The editor holds write access, so the probe must itself allow shared writing; otherwise
        // its open would be refused and an open document would seem missing.
        EXPECT_TRUE(FileExists(path));
        CloseHandle(editor);
    }
    // The probe's handle is gone: an exclusive open succeeds right after it.
    HANDLE exclusive = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(exclusive, INVALID_HANDLE_VALUE);
    CloseHandle(exclusive);
}

}  // namespace
