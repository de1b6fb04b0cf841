#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AnotherPass.h"
#include "TestSupport.h"
#include "app/CleanCommand.h"
#include "app/CommandLine.h"
#include "core/Settings.h"
#include "core/lists/ExplorerHistory.h"
#include "win32/Registry.h"

using namespace app;
using namespace core;

namespace {

using Action = CommandLine::Action;

// What a parse gave, in one line: the action, then the flags and lists it carries.
std::string Summary(const CommandLine& line) {
    std::string out;
    switch (line.action) {
        case Action::Resident:
            return "resident";
        case Action::Usage:
            out = "usage";
            break;
        case Action::Refused:
            return "refused";
        case Action::Clean:
            out = "clean";
            break;
    }
    if (line.quiet) out += " quiet";
    if (line.listsNamed) {
        out += " lists:";
        if (line.recent) out += " recent";
        for (const std::wstring& value : line.lists)
            out += " " + std::string(value.begin(), value.end());
    }
    return out;
}

}  // namespace

TEST(CommandLine, SwitchesAreReadInAnyCaseWithSlashOrDashAndAnythingElseIsRefusedWhole) {
    struct Case {
        std::vector<std::wstring> arguments;
        const char* expected;
    } const cases[] = {
        // Started resident: no argument, or none that starts with / or -.
        {{}, "resident"},
        {{L"C:\\Users\\me\\report.docx"}, "resident"},
        {{L"report.docx", L"notes.txt"}, "resident"},
        {{L"\uFF0Fclean"}, "resident"},  // a full-width slash is no switch
        {{L""}, "resident"},
        // Understood.
        {{L"/clean"}, "clean"},
        {{L"-CLEAN"}, "clean"},
        {{L"/Clean", L"-Quiet"}, "clean quiet"},
        {{L"/clean", L"/clean"}, "clean"},
        {{L"/quiet", L"/clean"}, "clean quiet"},
        {{L"/lists:apps,RECENT,history", L"/clean"}, "clean lists: recent Apps History"},
        {{L"/clean", L"-lists:jumplists,jumplists"}, "clean lists: JumpList"},
        {{L"/clean", L"/LISTS:recent"}, "clean lists: recent"},
        {{L"/?"}, "usage"},
        {{L"-help"}, "usage"},
        {{L"/HELP", L"/clean"}, "usage"},
        // Refused: nothing deleted, nothing started.
        {{L"/bogus"}, "refused"},
        {{L"/clean", L"/bogus"}, "refused"},
        {{L"/help", L"/bogus"}, "refused"},
        {{L"/clean", L"report.docx"}, "refused"},
        {{L"report.docx", L"/clean"}, "refused"},
        {{L"/"}, "refused"},
        {{L"-"}, "refused"},
        {{L"--clean"}, "refused"},
        {{L"/clean:"}, "refused"},
        {{L"/cleanx"}, "refused"},
        {{L"/quiet"}, "refused"},
        {{L"/lists:recent"}, "refused"},  // without /clean
        {{L"/clean", L"/lists:"}, "refused"},
        {{L"/clean", L"/lists:nothing"}, "refused"},
        {{L"/clean", L"/lists:recent,"}, "refused"},
        {{L"/clean", L"/lists:recent,,apps"}, "refused"},
        {{L"/clean", L"/lists:recent apps"}, "refused"},
        {{L"/clean", L"/lists"}, "refused"},
        {{L"/clean", L"/lists=recent"}, "refused"},
        {{L"/clean", L"/lists:recent", L"/lists:apps"}, "refused"},
        {{L"/clean", L"/lists:r\u0130cent"}, "refused"},  // no locale folds another letter in
    };
    for (const Case& c : cases) {
        std::wstring shown;
        for (const std::wstring& a : c.arguments) shown += L"[" + a + L"]";
        SCOPED_TRACE(testing::PrintToString(shown));
        CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(Summary(line), c.expected);
        EXPECT_EQ(line.action == Action::Refused, !line.error.empty()) << "a refusal says why";
    }
}

// The arguments as the system splits a command line: quotes hold blanks, the program's path goes.
TEST(CommandLine, TheSystemsSplitLeavesOutTheProgramsPath) {
    EXPECT_EQ(SplitArguments(L"\"C:\\Program Files\\Zorvane.exe\" /clean \"a b.txt\""),
              (std::vector<std::wstring>{L"/clean", L"a b.txt"}));
    EXPECT_EQ(SplitArguments(L"Zorvane.exe"), std::vector<std::wstring>{});
}

TEST(CommandLine, TheListsArePrintedByTheNamesTheSwitchTakes) {
    EXPECT_STREQ(app::ListKey(nullptr), L"recent");
    EXPECT_STREQ(app::ListKey(kValueJumpList), L"jumplists");
    EXPECT_STREQ(app::ListKey(kValueHistory), L"history");
    EXPECT_STREQ(app::ListKey(kValueApps), L"apps");
}

namespace {

// The command's pass over a scratch folder, its standard output a scratch file, as a script's
// redirection gives it.
struct CommandRun {
    test::ScratchKey user, machine;
    test::ScratchFolder dir;
    Settings settings{user.root(), machine.root()};
    std::unique_ptr<RecentFolder> folder;
    std::unique_ptr<Cleaner> cleaner;

    explicit CommandRun(const std::wstring& folderPath = {}, std::vector<SwitchedList> lists = {}) {
        folder = std::make_unique<RecentFolder>(folderPath.empty() ? dir.path() : folderPath);
        cleaner = std::make_unique<Cleaner>(settings, *folder, std::move(lists));
    }
    // The exit code and the lines printed, their line ends as "\n".
    std::pair<int, std::string> Run(const std::vector<std::wstring>& arguments) {
        std::wstring const out = dir / L"out.txt";
        HANDLE file = CreateFileW(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
        HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
        SetStdHandle(STD_OUTPUT_HANDLE, file);
        int code = RunClean(ParseCommandLine(arguments), *cleaner, settings);
        SetStdHandle(STD_OUTPUT_HANDLE, saved);
        CloseHandle(file);
        std::string text = test::ReadAll(out);
        DeleteFileW(out.c_str());
        std::string lines;
        for (char c : text)
            if (c != '\r') lines += c;
        return {code, lines};
    }
};

}  // namespace

// What went, what stayed and why, and the exit code that says which; /quiet prints nothing.
TEST(CleanCommand, PrintsEachListsCountThenWhatStayedWithTheExitCodeToMatch) {
    CommandRun run;
    EXPECT_EQ(run.Run({L"/clean"}), (std::pair<int, std::string>{0, "recent: 0\n"}))
        << "nothing to do";
    run.dir.File(L"a.lnk");
    run.dir.File(L"b.lnk");
    run.dir.File(L"stuck.lnk", "x", FILE_ATTRIBUTE_READONLY);
    std::string const folder(run.dir.path().begin(), run.dir.path().end());
    EXPECT_EQ(run.Run({L"/clean"}),
              (std::pair<int, std::string>{
                  1, "recent: 2\nstayed: " + folder + "\\stuck.lnk: read-only\n"}));
    EXPECT_EQ(run.Run({L"/clean", L"/quiet"}), (std::pair<int, std::string>{1, ""}));
    SetFileAttributesW((run.dir / L"stuck.lnk").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(run.Run({L"/clean", L"/lists:history"}), (std::pair<int, std::string>{0, ""}))
        << "the folder not named, and no history list in this cleaner";
    EXPECT_TRUE(test::Exists(run.dir / L"stuck.lnk"));
}

// A policy holds over the setting for /clean as for the click; a list named that a policy turns
// off is refused by name and not touched, the others named are cleaned, and the code is 1.
TEST(CleanCommand, FollowsThePoliciesAndRefusesANamedListTheyTurnOff) {
    test::ScratchKey lists;
    wchar_t const runKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU";
    auto typed = [&] {
        win32::RegWriteString(lists.root(), runKey, L"a", L"notepad\\1");
        return win32::RegValueExists(lists.root(), runKey, L"a");
    };
    std::vector<SwitchedList> units;
    units.push_back({kValueHistory, std::make_unique<ExplorerHistory>(lists.root())});
    CommandRun run({}, std::move(units));
    run.dir.File(L"a.lnk");
    win32::RegWriteString(run.user.root(), kSettingsKey, kValueHistory, L"OFF");
    ASSERT_TRUE(typed());
    test::SetPolicy(run.machine.root(), kValueHistory, 1);
    EXPECT_EQ(run.Run({L"/clean"}), (std::pair<int, std::string>{0, "recent: 1\nhistory: 1\n"}))
        << "the policy's on over the setting's off";
    ASSERT_TRUE(typed());
    test::SetPolicy(run.machine.root(), kValueHistory, 0);
    win32::RegWriteString(run.user.root(), kSettingsKey, kValueHistory, L"ON");
    EXPECT_EQ(run.Run({L"/clean"}), (std::pair<int, std::string>{0, "recent: 0\n"}));
    run.dir.File(L"b.lnk");
    EXPECT_EQ(run.Run({L"/clean", L"/lists:recent,history"}),
              (std::pair<int, std::string>{1, "error: history: refused by policy\nrecent: 1\n"}));
    EXPECT_TRUE(win32::RegValueExists(lists.root(), runKey, L"a"));
    test::SetPolicy(run.machine.root(), kValueHistory, 1);
    EXPECT_EQ(run.Run({L"/clean", L"/lists:history"}),
              (std::pair<int, std::string>{0, "history: 1\n"}));
}

// The pass could not run: exit code 1 with the reason, nothing deleted.
TEST(CleanCommand, APassThatCouldNotRunEndsWithOneAndSaysWhy) {
    {
        test::ScratchFolder parent;
        CommandRun run(parent / L"gone");
        EXPECT_EQ(run.Run({L"/clean"}),
                  (std::pair<int, std::string>{1, "error: no recent folder found\n"}));
    }
    CommandRun run;
    run.dir.File(L"a.lnk");
    run.cleaner->lockWaitMs = 100;
    test::AnotherPass other;
    ASSERT_TRUE(other.Holding());
    auto [code, text] = run.Run({L"/clean"});
    other.End();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(text.rfind("error: another pass", 0), 0u) << text;
    EXPECT_TRUE(test::Exists(run.dir / L"a.lnk"));
}

// Why an item stayed, asked of it as it stands.
TEST(CleanCommand, TheReasonAnItemStayedIsReadFromItNow) {
    test::ScratchFolder dir;
    std::wstring const readOnly = dir.File(L"ro.lnk", "x", FILE_ATTRIBUTE_READONLY);
    std::wstring const held = dir.File(L"held.automaticDestinations-ms");
    HANDLE holder = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(WhyStayed(readOnly, true), L"read-only");
    EXPECT_EQ(WhyStayed(held, true), L"in use by another program");
    EXPECT_EQ(WhyStayed(dir / L"none", true), L"could not be read");
    EXPECT_EQ(WhyStayed(L"Software\\Microsoft\\x", false), L"the registry refused its removal");
    CloseHandle(holder);
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}
