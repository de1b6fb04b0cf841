// Documents handed to the shell and the texts of its failures, reported in a box under the title
// a window gives; the probe that tells whether a file can be read.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WindowTesting.h"
#include "ui/Boxes.h"
#include "ui/ShellOpen.h"
#include "win32/Paths.h"

using namespace ui;

namespace {

// The base fixture supplies the replaced shell and message box: a test sets answer or shellThrows
// before the call, then reads shells and boxes to see what was asked and shown. This class adds a
// real window, because the code under test tells a live owner from a missing one.
class ShellOpenTest : public test::WindowsTest {
  protected:
    void SetUp() override {
        WindowsTest::SetUp();
        owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    void TearDown() override {
        // Some tests have destroyed the owner by now. DestroyWindow then just fails on the stale
        // handle, and its result is not looked at. The window goes before the base is torn down,
        // the reverse of SetUp.
        DestroyWindow(owner);
        WindowsTest::TearDown();
    }

    HWND owner = nullptr;
};

TEST_F(ShellOpenTest, ShellAnswersMapToTheirTexts) {
    // The one text shared by every failure that has no wording of its own.
    std::wstring const other = L"ファイルを開けません。";
    // Answers above 32 count as opened and give an empty text, so 33 is the lowest success and 32
    // the highest failure. The rows for the general text sit right beside the named codes (10 and
    // 12 around 11, 26 and 28 around 27), so a mapping that took a range instead of the exact code
    // would show up. The last row is the smallest int, written as a subtraction because 2147483648
    // does not fit in an int.
    struct Row {
        int answer;
        std::wstring text;
    } const rows[] = {
        {33, L""},
        {42, L""},
        {0x7fffffff, L""},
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
        EXPECT_EQ(OpenDocument(L"C:\\doc.txt", owner), row.text) << "answer " << row.answer;
    }
}

TEST_F(ShellOpenTest, OpensWithOpenMaximizedInTheProgramFolder) {
    OpenDocument(L"C:\\x\\Readme.html", owner);
    // Asserted, not merely expected, since the lines below index the first record.
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0].owner, owner);
    EXPECT_EQ(shells[0].verb, L"open");
    EXPECT_EQ(shells[0].file, L"C:\\x\\Readme.html");
    EXPECT_EQ(shells[0].dir, win32::ProgramFolder());
    EXPECT_NE(shells[0].dir.back(), L'\\');
    // The parameters must be a null pointer, which the recorder keeps apart from an empty string.
    EXPECT_TRUE(shells[0].paramsNull);
    EXPECT_EQ(shells[0].show, SW_SHOWMAXIMIZED);
}

TEST_F(ShellOpenTest, AnOwnerWithoutWindowThrowsAndAsksNoShell) {
    EXPECT_THROW(OpenDocument(L"x", nullptr), std::runtime_error);
    // The handle keeps its non-null value after this, so the second call throws only if the window
    // itself is checked, not just the pointer.
    DestroyWindow(owner);
    EXPECT_THROW(OpenDocument(L"x", owner), std::runtime_error);
    EXPECT_TRUE(shells.empty());
}

// One service for every window: the title is the caller's, and so is what it says when the shell
// cannot be asked at all.
TEST_F(ShellOpenTest, FailuresAreReportedUnderTheCallersTitle) {
    // These words replace the usual ones only when the shell call throws. The "no program" row
    // passes them too, yet expects the ordinary text and the caller's title, because there the
    // shell did answer.
    Unreachable const own{L"its own text", kBoxCritical, L"its own title"};
    struct Row {
        const char* what;
        int answer;
        bool throws;
        const Unreachable* unreachable;
        std::wstring text, title;
        UINT style;
    } const rows[] = {
        {"opened", 42, false, nullptr, L"", L"", 0},
        {"no program", 31, false, &own, L"関連付けが指定されていません。", L"title", 48},
        {"no shell", 0, true, nullptr, L"ファイルを開けません。", L"title", 48},
        {"no shell, own words", 0, true, &own, L"its own text", L"its own title", 16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The records pile up from row to row; without clearing them the count of one below would
        // fail at the second box.
        boxes.clear();
        answer = row.answer;
        shellThrows = row.throws;
        // The result is true exactly when no text is expected, so the empty text of a row doubles
        // as its success mark.
        EXPECT_EQ(OpenOrReport(L"doc", owner, L"title", row.unreachable), row.text.empty());
        if (row.text.empty()) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, row.text);
        EXPECT_EQ(boxes[0].title, row.title);
        // The low byte holds the button and icon bits, and flags above it are ignored. 48 is
        // MB_ICONWARNING and 16 is MB_ICONERROR, both with the plain OK button, which is 0.
        EXPECT_EQ(boxes[0].style & 0xFF, row.style);
        EXPECT_EQ(boxes[0].owner, owner);
    }
}

// The shell call pumps messages: a window closed meanwhile owns no box, which then still shows.
TEST_F(ShellOpenTest, AnOwnerGoneDuringTheCallLeavesTheBoxUnowned) {
    seam->ShellExecuteW = [this](HWND, const wchar_t*, const wchar_t*, const wchar_t*,
                                 const wchar_t*, int) {
        // The owner was valid when the call began, so an earlier check passes. Only a check made
        // after the shell returns can turn the stale handle into the null owner expected below.
        DestroyWindow(owner);
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_NOASSOC));
    };
    EXPECT_FALSE(OpenOrReport(L"doc", owner, L"title"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, nullptr);
}

// The real shell under Wine: a missing document is reported as such.
TEST(OpenDocumentRealShell, MissingDocumentIsFileNotFound) {
    test::ScratchFolder dir;
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    EXPECT_TEXT_EQ(OpenDocument(dir / L"nothing-here.txt", owner), L"ファイルが見つかりません。");
    DestroyWindow(owner);
}

TEST(FileExistsTest, AnswersForFilesFoldersAndBadPaths) {
    test::ScratchFolder dir;
    std::wstring empty = dir.File(L"empty.txt", "");
    std::wstring folder = dir.Folder(L"sub");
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
        // Seeded with a non-zero error, so the 0 expected below must have been set by FileExists
        // itself, for a readable file as well as for a failed probe.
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
        // A share mode of 0 refuses every other open while this handle lives, so the probe fails
        // although the file is there. The handle must be closed before the next check expects
        // true.
        HANDLE lock = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(FileExists(path));
        EXPECT_EQ(GetLastError(), 0u);
        CloseHandle(lock);
    }
    EXPECT_TRUE(FileExists(path));
    {
        // Open in an editor that lets others read and write: it still exists.
        HANDLE editor =
            CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(editor, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(FileExists(path));
        CloseHandle(editor);
    }
    // The probe's handle is gone: an exclusive open succeeds right after it.
    HANDLE exclusive = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    // With share mode 0 this open would fail if the probe had left a handle open on the file.
    EXPECT_NE(exclusive, INVALID_HANDLE_VALUE);
    CloseHandle(exclusive);
}

}  // namespace
