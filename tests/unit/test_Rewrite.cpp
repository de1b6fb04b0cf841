// The rewrite transaction's replace-whole mode, on a small settings format of the test's own: a
// file that begins "[settings]" and whose "recent=" lines are cleared; every other byte stays.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/pass/Rewrite.h"
#include "win32/Handles.h"
#include "win32/Platform.h"

using namespace core;

namespace {

std::string const kHeader = "[settings]\r\n";

Bytes AsBytes(const std::string& s) { return {s.begin(), s.end()}; }

// A file of the format: the header, then lines; a recent line is cleared, the rest kept.
RewrittenFiles Settings(const std::wstring& folder, uint64_t maxBytes = kMaxReplacedFileBytes) {
    RewrittenFiles files;
    files.mode = RewriteMode::ReplaceWhole;
    files.folder = folder;
    files.suffix = L"app.ini";
    files.wholeName = true;
    files.maxBytes = maxBytes;
    files.reads = [](const Bytes& b) {
        return b.size() >= kHeader.size() && std::string(b.begin(), b.begin() + 12) == kHeader;
    };
    files.rewrite = [](const Bytes& b) -> std::optional<Bytes> {
        std::string const text(b.begin(), b.end());
        std::string out;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            end = end == std::string::npos ? text.size() : end + 1;
            if (text.compare(at, 7, "recent=") != 0) out += text.substr(at, end - at);
            at = end;
        }
        if (out == text) return {};
        return AsBytes(out);
    };
    return files;
}

std::string const kOriginal =
    kHeader + "width=640\r\nrecent=C:\\a.txt\r\nfont=MS Gothic\r\nrecent=C:\\b.txt\r\n";
std::string const kRewritten = kHeader + "width=640\r\nfont=MS Gothic\r\n";

std::wstring Backup(const std::wstring& file) { return file + kRewriteBackupSuffix; }
std::wstring New(const std::wstring& file) { return file + kRewriteNewSuffix; }

}  // namespace

// The steps in their order, the file then P byte for byte, nothing of ours beside it; and while it
// is replaced, the file stays readable to its owner throughout.
TEST(ReplaceWhole, ReplacesTheFileByItsRewrittenBytesAndLeavesNothingBeside) {
    test::ScratchFolder folder;
    std::wstring const file = folder / L"app.ini";
    test::WriteAll(file, kOriginal);
    std::vector<ReplaceStep> steps;
    RewriteHooks hooks;
    hooks.step = [&](ReplaceStep step) {
        steps.push_back(step);
        std::string const now = test::ReadAll(file);
        EXPECT_TRUE(now == kOriginal || now == kRewritten) << "never a cut file";
    };
    EXPECT_EQ(ReplaceWhole(Settings(folder.path()), L"app.ini", hooks), RewriteResult::Done);
    using S = ReplaceStep;
    EXPECT_EQ(steps,
              (std::vector<S>{S::NewCreated, S::NewWritten, S::NewFlushed, S::NewReadBack,
                              S::FileCompared, S::FileReplaced, S::FileReadBack, S::OldDeleted}));
    EXPECT_TRUE(test::ReadAll(file) == kRewritten);
    EXPECT_FALSE(test::Exists(Backup(file)));
    EXPECT_FALSE(test::Exists(New(file)));
    // Once rewritten, nothing more to do.
    EXPECT_EQ(ReplaceWhole(Settings(folder.path()), L"app.ini"), RewriteResult::Unchanged);
}

// What stays as it is, silently or named, and that nothing of ours is left beside it.
TEST(ReplaceWhole, KeepsTheFileWholeWhenItCannotBeReplacedWithCertainty) {
    struct Case {
        const char* what;
        std::string bytes;
        RewriteResult result;
        uint64_t bound = 0;  // the default bound
        DWORD attributes = 0;
        bool heldByWriter = false;
        const wchar_t* leftover = nullptr;  // a file of ours already beside it
    } const cases[] = {
        {"nothing to clear", kRewritten, RewriteResult::Unchanged},
        {"not the format", "width=640\r\nrecent=C:\\a.txt\r\n", RewriteResult::Unchanged},
        {"larger than the bound", kOriginal, RewriteResult::Refused, kOriginal.size() - 1},
        {"read-only", kOriginal, RewriteResult::Refused, 0, FILE_ATTRIBUTE_READONLY},
        {"open for writing by its program", kOriginal, RewriteResult::Refused, 0, 0, true},
        {"a backup already beside it", kOriginal, RewriteResult::Refused, 0, 0, false,
         kRewriteBackupSuffix},
        {"a new file already beside it", kOriginal, RewriteResult::Refused, 0, 0, false,
         kRewriteNewSuffix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScratchFolder folder;
        std::wstring const file = folder / L"app.ini";
        test::WriteAll(file, c.bytes);
        if (c.attributes) SetFileAttributesW(file.c_str(), c.attributes);
        std::string const leftover = "someone's";
        if (c.leftover) test::WriteAll(file + c.leftover, leftover);
        HANDLE writer = c.heldByWriter ? CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                     OPEN_EXISTING, 0, nullptr)
                                       : INVALID_HANDLE_VALUE;
        EXPECT_EQ(ReplaceWhole(Settings(folder.path(), c.bound ? c.bound : kMaxReplacedFileBytes),
                               L"app.ini"),
                  c.result);
        if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_TRUE(test::ReadAll(file) == c.bytes);
        EXPECT_EQ(test::Exists(Backup(file)), c.leftover == kRewriteBackupSuffix);
        EXPECT_EQ(test::Exists(New(file)), c.leftover == kRewriteNewSuffix);
        if (c.leftover) {
            EXPECT_TRUE(test::ReadAll(file + c.leftover) == leftover);
        }
    }
}

namespace {

UINT const kKilled = 77;

// Runs this suite's hidden test in a child process on `folder`, killed by its own hook at `step`
// (after `cut` bytes of that step's write when given); answers the child's exit code.
DWORD RunKilled(const std::wstring& folder, ReplaceStep step, std::optional<size_t> cut) {
    SetEnvironmentVariableW(L"ZORVANE_TEST_FOLDER", folder.c_str());
    SetEnvironmentVariableW(L"ZORVANE_TEST_KILL_AT",
                            std::to_wstring(static_cast<int>(step)).c_str());
    SetEnvironmentVariableW(L"ZORVANE_TEST_CUT_AT", cut ? std::to_wstring(*cut).c_str() : nullptr);
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring line = std::wstring(L"\"") + exe +
                        L"\" --gtest_also_run_disabled_tests "
                        L"--gtest_filter=ReplaceWholeCrash.DISABLED_ReplaceUntilKilled";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    win32::ScopedFile nul(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inherit, OPEN_EXISTING, 0, nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = nul.get();
    PROCESS_INFORMATION child{};
    DWORD code = 0;
    if (CreateProcessW(exe, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &child)) {
        win32::ScopedHandle process(child.hProcess), thread(child.hThread);
        WaitForSingleObject(process.get(), 120000);
        GetExitCodeProcess(process.get(), &code);
    }
    for (const wchar_t* name :
         {L"ZORVANE_TEST_FOLDER", L"ZORVANE_TEST_KILL_AT", L"ZORVANE_TEST_CUT_AT"})
        SetEnvironmentVariableW(name, nullptr);
    return code;
}

}  // namespace

// The child's side of the crash test: run only by RunKilled.
TEST(ReplaceWholeCrash, DISABLED_ReplaceUntilKilled) {
    wchar_t folder[MAX_PATH] = {}, step[16] = {}, cut[16] = {};
    if (!GetEnvironmentVariableW(L"ZORVANE_TEST_FOLDER", folder, MAX_PATH) ||
        !GetEnvironmentVariableW(L"ZORVANE_TEST_KILL_AT", step, 16))
        GTEST_SKIP() << "run by the crash test only";
    int const at = _wtoi(step);
    RewriteHooks hooks;
    hooks.step = [at](ReplaceStep s) {
        if (static_cast<int>(s) == at) TerminateProcess(GetCurrentProcess(), kKilled);
    };
    if (GetEnvironmentVariableW(L"ZORVANE_TEST_CUT_AT", cut, 16))
        hooks.partialWriteBytes = static_cast<size_t>(_wtoi(cut));
    ReplaceWhole(Settings(folder), L"app.ini", hooks);
}

// A kill at each step, and partway through the new file's writing: the file is O or P byte for
// byte throughout, and after the next start's recovery nothing of ours is beside it; the next
// pass leaves P.
TEST(ReplaceWholeCrash, AKillAtAnyStepLeavesTheOriginalOrTheRewrittenFileAndTheStartSettlesIt) {
    using S = ReplaceStep;
    struct Case {
        S step;
        std::optional<size_t> cut;
        bool rewritten;  // P after the recovery; O if not
        int forward, back;
    } const cases[] = {
        {S::NewCreated, {}, false, 1, 0},  {S::NewWritten, 10, false, 1, 0},
        {S::NewWritten, {}, false, 1, 0},  {S::NewFlushed, {}, false, 1, 0},
        {S::NewReadBack, {}, false, 1, 0}, {S::FileCompared, {}, false, 1, 0},
        {S::FileReplaced, {}, true, 1, 0}, {S::FileReadBack, {}, true, 1, 0},
        {S::OldDeleted, {}, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.step) << " after " << c.cut.value_or(0) << " bytes");
        test::ScratchFolder folder;
        std::wstring const file = folder / L"app.ini";
        test::WriteAll(file, kOriginal);
        EXPECT_EQ(RunKilled(folder.path(), c.step, c.cut), kKilled);
        std::string const now = test::ReadAll(file);
        EXPECT_TRUE(now == (c.step >= S::FileReplaced ? kRewritten : kOriginal));

        RecoveryOutcome recovered = RecoverRewrites(Settings(folder.path()));
        EXPECT_EQ(recovered.rolledForward, c.forward);
        EXPECT_EQ(recovered.rolledBack, c.back);
        EXPECT_EQ(recovered.left, 0);
        EXPECT_FALSE(test::Exists(Backup(file)));
        EXPECT_FALSE(test::Exists(New(file)));
        EXPECT_TRUE(test::ReadAll(file) == (c.rewritten ? kRewritten : kOriginal));

        ReplaceWhole(Settings(folder.path()), L"app.ini");
        EXPECT_TRUE(test::ReadAll(file) == kRewritten);
    }
}

// The states no hook can stop at (within ReplaceFileW, between its two moves) and those a power
// loss or another program can make, settled by the table in Rewrite.cpp: never over a file
// changed since, and whatever is not known stays with all beside it.
TEST(ReplaceWholeCrash, RecoverySettlesEachStateWithoutWritingOverAFileChangedSince) {
    std::string const theirs = kHeader + "width=800\r\n";  // the owner's save since
    std::string const theirsWithRecent = theirs + "recent=C:\\c.txt\r\n";
    std::string const broken = "[sett";
    std::optional<std::string> const none;
    struct Case {
        const char* what;
        std::optional<std::string> file, backup, fresh;
        int forward, back, left;
        std::optional<std::string> fileAfter;
    } const cases[] = {
        {"between ReplaceFileW's moves", none, kOriginal, kRewritten, 0, 1, 0, kOriginal},
        {"after it, before the backup went", kRewritten, kOriginal, none, 1, 0, 0, kRewritten},
        {"the new file cut short", kOriginal, none, kRewritten.substr(0, 9), 1, 0, 0, kOriginal},
        {"the owner saved since", theirs, kOriginal, none, 0, 0, 1, theirs},
        {"the owner saved since, the new file there", theirs, kOriginal, kRewritten, 0, 0, 1,
         theirs},
        {"the owner's save moved aside", kRewritten, theirsWithRecent, none, 0, 0, 1, kRewritten},
        {"the file does not read", broken, kOriginal, none, 0, 0, 1, broken},
        {"the file deleted since", none, kOriginal, none, 0, 0, 1, none},
        {"the new file alone", none, none, kRewritten, 1, 0, 0, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScratchFolder folder;
        std::wstring const file = folder / L"app.ini";
        if (c.file) test::WriteAll(file, *c.file);
        if (c.backup) test::WriteAll(Backup(file), *c.backup);
        if (c.fresh) test::WriteAll(New(file), *c.fresh);
        RecoveryOutcome outcome = RecoverRewrites(Settings(folder.path()));
        EXPECT_EQ(outcome.rolledForward, c.forward);
        EXPECT_EQ(outcome.rolledBack, c.back);
        EXPECT_EQ(outcome.left, c.left);
        EXPECT_EQ(test::Exists(file), c.fileAfter.has_value());
        if (c.fileAfter) {
            EXPECT_TRUE(test::ReadAll(file) == *c.fileAfter);
        }
        EXPECT_EQ(test::Exists(Backup(file)), c.left > 0);
        if (c.left) {
            EXPECT_TRUE(test::ReadAll(Backup(file)) == *c.backup) << "a backup left is untouched";
            EXPECT_EQ(ReplaceWhole(Settings(folder.path()), L"app.ini"), RewriteResult::Refused)
                << "named until the user sees to it";
        }
        EXPECT_FALSE(test::Exists(New(file)));
    }
    // Another file's leftovers are not this unit's.
    test::ScratchFolder folder;
    test::WriteAll(folder / L"other.ini", kOriginal);
    test::WriteAll(folder / (L"other.ini" + std::wstring(kRewriteBackupSuffix)), kOriginal);
    EXPECT_EQ(RecoverRewrites(Settings(folder.path())).left, 0);
    EXPECT_TRUE(test::Exists(folder / (L"other.ini" + std::wstring(kRewriteBackupSuffix))));
}

// The owner saves between the last check of its file and the replacement: ReplaceFileW keeps that
// save as the backup, and it goes back in its place, nothing of it lost; the next pass clears it.
TEST(ReplaceWhole, AnOwnersSaveDuringTheReplacementIsPutBack) {
    test::ScratchFolder folder;
    std::wstring const file = folder / L"app.ini";
    test::WriteAll(file, kOriginal);
    std::string const saved = kHeader + "width=800\r\nrecent=C:\\c.txt\r\n";
    RewriteHooks hooks;
    hooks.step = [&](ReplaceStep step) {
        if (step == ReplaceStep::FileCompared) test::WriteAll(file, saved);
    };
    EXPECT_EQ(ReplaceWhole(Settings(folder.path()), L"app.ini", hooks), RewriteResult::Refused);
    EXPECT_TRUE(test::ReadAll(file) == saved);
    EXPECT_FALSE(test::Exists(Backup(file)));
    EXPECT_FALSE(test::Exists(New(file)));
    EXPECT_EQ(ReplaceWhole(Settings(folder.path()), L"app.ini"), RewriteResult::Done);
    EXPECT_TRUE(test::ReadAll(file) == kHeader + "width=800\r\n");
}

// ReplaceFileW can fail between its two moves, the original moved aside and the new file not in
// its place (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2): the original goes back under its name, the new
// file goes, and the file is named; any other refusal leaves the original where it was.
TEST(ReplaceWhole, AReplacementThatStopsHalfwayPutsTheOriginalBack) {
    for (DWORD error : {DWORD{ERROR_UNABLE_TO_MOVE_REPLACEMENT_2},
                        DWORD{ERROR_UNABLE_TO_MOVE_REPLACEMENT}, DWORD{ERROR_ACCESS_DENIED}}) {
        SCOPED_TRACE(error);
        test::ScratchFolder folder;
        std::wstring const file = folder / L"app.ini";
        test::WriteAll(file, kOriginal);
        win32::ScopedPlatformOverride platform;
        platform->ReplaceFileW = [error](const wchar_t* replaced, const wchar_t*,
                                         const wchar_t* backup) {
            if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) MoveFileW(replaced, backup);
            SetLastError(error);
            return FALSE;
        };
        EXPECT_EQ(ReplaceWhole(Settings(folder.path()), L"app.ini"), RewriteResult::Refused);
        EXPECT_TRUE(test::ReadAll(file) == kOriginal);
        EXPECT_FALSE(test::Exists(Backup(file)));
        EXPECT_FALSE(test::Exists(New(file)));
    }
}
