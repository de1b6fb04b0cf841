#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "core/Settings.h"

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
    EXPECT_STREQ(ListKey(nullptr), L"recent");
    EXPECT_STREQ(ListKey(kValueJumpList), L"jumplists");
    EXPECT_STREQ(ListKey(kValueHistory), L"history");
    EXPECT_STREQ(ListKey(kValueApps), L"apps");
}
