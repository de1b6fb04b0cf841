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
#include "core/KeepList.h"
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
        {{L"/clean", L"/lists:others,apps"}, "clean lists: Others Apps"},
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

// The names come from the option table, each with what it is, in the manuals' words.
TEST(CommandLine, TheUsageNamesEveryListOfTheOptionTable) {
    EXPECT_EQ(
        app::Usage(),
        L"使い方: Zorvane.exe /clean [/lists:recent,jumplists,history,apps,others] [/quiet]\r\n"
        L"\r\n"
        L"  /clean          保存されている設定のまま、左クリックと同じものを\r\n"
        L"                  1 回だけ黙って削除して終わります。\r\n"
        L"  /lists:一覧     設定にかかわらず、名前を挙げた一覧だけを削除します。\r\n"
        L"                  次の名前を、コンマで区切って並べます。\r\n"
        L"                  recent（recent フォルダ）\r\n"
        L"                  jumplists（ジャンプリスト）\r\n"
        L"                  history（エクスプローラーの履歴）\r\n"
        L"                  apps（Office・アプリの履歴）\r\n"
        L"                  others（ほかのアプリの履歴）\r\n"
        L"  /quiet          何も出力しません。\r\n"
        L"  /?, /help       この使い方を表示します。\r\n"
        L"\r\n"
        L"終了コード: 0 すべて削除した（または何もなかった）、1 残ったものがある、\r\n"
        L"または削除できなかった（理由を出力します）、2 コマンドラインがわからない。\r\n"
        L"ほかの削除が終わるのは 30 秒まで待ちます。\r\n"
        L"スイッチがなければ、通知領域に常駐します。\r\n");
}

TEST(CommandLine, TheListsArePrintedByTheNamesTheSwitchTakes) {
    EXPECT_STREQ(app::ListSwitchName(nullptr), L"recent");
    EXPECT_STREQ(app::ListSwitchName(kValueJumpList), L"jumplists");
    EXPECT_STREQ(app::ListSwitchName(kValueHistory), L"history");
    EXPECT_STREQ(app::ListSwitchName(kValueApps), L"apps");
    EXPECT_STREQ(app::ListSwitchName(kValueOthers), L"others");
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
                  1, "recent: 2\nstayed: " + folder + "\\stuck.lnk: 読み取り専用です\n"}));
    EXPECT_EQ(run.Run({L"/clean", L"/quiet"}), (std::pair<int, std::string>{1, ""}));
    SetFileAttributesW((run.dir / L"stuck.lnk").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(run.Run({L"/clean", L"/lists:history"}), (std::pair<int, std::string>{0, ""}))
        << "the folder not named, and no history list in this cleaner";
    EXPECT_TRUE(test::Exists(run.dir / L"stuck.lnk"));
}

// A link in the folder to a shortcut outside it whose target is kept: the deletion refuses it, and
// the keep-list does not hide that. It is reported as it is without a keep-list.
TEST(CleanCommand, ALinkOutOfTheFolderStaysNamedWithOrWithoutAKeepList) {
    test::ScratchFolder outside;
    std::wstring const real = outside.File(L"real.lnk", test::ShortcutTo(L"C:\\Keep\\a.docx"));
    std::pair<int, std::string> runs[2];
    for (int kept = 0; kept < 2; ++kept) {
        CommandRun run;
        test::SetValue(run.user.root(), std::wstring(kSettingsKey) + L"\\Keep", L"1", REG_SZ,
                       test::Wide(L"C:\\Keep"));
        KeepStore keep(run.user.root());
        if (kept)
            run.cleaner = std::make_unique<Cleaner>(run.settings, *run.folder,
                                                    std::vector<SwitchedList>{}, &keep);
        ASSERT_TRUE(test::MakeUnixLink(real, run.dir / L"link.lnk"));
        runs[kept] = run.Run({L"/clean"});
        std::string const folder(run.dir.path().begin(), run.dir.path().end());
        runs[kept].second.replace(runs[kept].second.find(folder), folder.size(), "<folder>");
        EXPECT_TRUE(test::Exists(real));
        test::RemoveUnixLink(run.dir / L"link.lnk");
        run.cleaner.reset();  // before the keep-list it reads
    }
    EXPECT_EQ(runs[0].first, 1);
    EXPECT_NE(runs[0].second.find("stayed: <folder>\\link.lnk"), std::string::npos)
        << runs[0].second;
    EXPECT_EQ(runs[1], runs[0]);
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
    EXPECT_EQ(
        run.Run({L"/clean", L"/lists:recent,history"}),
        (std::pair<int, std::string>{
            1, "error: history: 管理者のポリシーで削除しないことになっています\nrecent: 1\n"}));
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
                  (std::pair<int, std::string>{1, "error: recent フォルダが見つかりません\n"}));
    }
    CommandRun run;
    run.dir.File(L"a.lnk");
    run.cleaner->lockWaitMs = 100;
    test::AnotherPass other;
    ASSERT_TRUE(other.Holding());
    auto [code, text] = run.Run({L"/clean"});
    other.End();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(text.rfind("error: ほかの削除が 30 秒", 0), 0u) << text;
    EXPECT_TRUE(test::Exists(run.dir / L"a.lnk"));
}

namespace {

// A list that leaves what it is given, as its unit would report it.
class LeavingList : public ListUnit {
  public:
    explicit LeavingList(std::vector<Stayed> leaves) : leaves_(std::move(leaves)) {}
    CleanOutcome Clean(const Pass&) override {
        CleanOutcome outcome;
        outcome.stayed = leaves_;
        return outcome;
    }
    std::vector<std::wstring> Pending(const Pass&) override { return {}; }
    bool ChangedSinceLastPass() override { return true; }

  private:
    std::vector<Stayed> leaves_;
};

}  // namespace

// What stayed of a list is printed where it is, by its kind: a file by its path, a registry item
// by its whole key below HKCU; the shortcuts are not counted among the lists'.
TEST(CleanCommand, WhatStayedOfAListIsPrintedWhereItIs) {
    test::ScratchFolder lists;
    std::wstring const locked = lists.File(L"held.list", "x", FILE_ATTRIBUTE_READONLY);
    std::vector<SwitchedList> units;
    units.push_back({kValueHistory,
                     std::make_unique<LeavingList>(std::vector<Stayed>{
                         {locked, Stayed::Kind::File, Stayed::Reason::Refused, locked},
                         {L"RecentDocs\\.txt\\", Stayed::Kind::RegistryKey, Stayed::Reason::Refused,
                          L"Software\\Explorer\\RecentDocs\\.txt\\"}})});
    CommandRun run({}, std::move(units));
    std::string const file(locked.begin(), locked.end());
    EXPECT_EQ(
        run.Run({L"/clean", L"/lists:history"}),
        (std::pair<int, std::string>{
            1, "history: 0\nstayed: " + file +
                   ": 読み取り専用です\nstayed: HKCU\\Software\\Explorer\\RecentDocs\\.txt\\: "
                   "レジストリが削除を拒みました\n"}));
    SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Why an item stayed, asked of it as it stands.
TEST(CleanCommand, TheReasonAnItemStayedIsReadFromItNow) {
    test::ScratchFolder dir;
    std::wstring const readOnly = dir.File(L"ro.lnk", "x", FILE_ATTRIBUTE_READONLY);
    std::wstring const held = dir.File(L"held.automaticDestinations-ms");
    HANDLE holder = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(WhyStayed(readOnly, true), L"読み取り専用です");
    EXPECT_EQ(WhyStayed(held, true), L"ほかのプログラムが使用中です");
    EXPECT_EQ(WhyStayed(dir / L"none", true), L"見つからないか、読み取れません");
    EXPECT_EQ(WhyStayed(L"Software\\Microsoft\\x", false), L"レジストリが削除を拒みました");
    CloseHandle(holder);
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}
