/*
 * Runs the rescan and purge of shortcut files against real scratch folders and checks which names
 * are listed, deleted or left alone. The usual path is to set Path, take a listing with
 * RescanRecent and hand the count it returns to PurgeRecent, which works from that listing and not
 * from what the folder holds by then. A last test resolves the recent folder itself, with a
 * scratch folder given as the Windows directory.
 */
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <set>
#include <vector>

#include "TestSupport.h"
#include "cleaning/RecentList.h"

namespace {

// Collecting into a set drops the order of enumeration, so the tests compare names alone.
std::set<std::wstring> Listed(const RecentList& list) {
    std::set<std::wstring> names;
    for (int i = 0; i < list.ListCount(); ++i) names.insert(list.List(i));
    return names;
}

// Shortcuts to be listed, and neighbours that must survive untouched.
struct Fixture {
    test::ScratchFolder dir;
    std::vector<std::wstring> shortcuts;
    std::vector<std::wstring> survivors;

    Fixture() {
        for (const wchar_t* name : {L"a.lnk", L"UPPER.LNK", L"Mixed.Lnk", L"最近使ったﾌｧｲﾙ.lnk",
                                    L"\uD55C\uAE00 outside 932.lnk"}) {
            dir.File(name, "shortcut");
            shortcuts.push_back(name);
        }
        // Near misses of the ending: a letter too many, no dot, or another extension after it.
        // Their known content lets the purge test detect damage as well as deletion.
        for (const wchar_t* name : {L"site.url", L"notes.txt", L"a.lnkx", L"lnk", L"a.lnk.txt",
                                    L"alnk"}) {
            dir.File(name, "keep me");
            survivors.push_back(name);
        }
        dir.File(L"hidden.lnk", "keep me", FILE_ATTRIBUTE_HIDDEN);
        dir.File(L"system.lnk", "keep me", FILE_ATTRIBUTE_SYSTEM);
        survivors.push_back(L"hidden.lnk");
        survivors.push_back(L"system.lnk");
        // A folder can carry the ending too. The file inside it shows that the purge neither
        // removes such a folder nor descends into it.
        dir.Folder(L"x.lnk");
        dir.File(L"x.lnk\\inner.lnk", "keep me");
        survivors.push_back(L"x.lnk\\inner.lnk");
    }
};

}  // namespace

TEST(RecentList, ListsOnlyVisibleShortcutFilesInAnyCase) {
    Fixture f;
    RecentList list;
    list.Path = f.dir.path();
    // The count is checked apart from the names because the set in Listed would hide a name listed
    // twice.
    EXPECT_EQ(RescanRecent(list), static_cast<int>(f.shortcuts.size()));
    EXPECT_EQ(Listed(list), std::set<std::wstring>(f.shortcuts.begin(), f.shortcuts.end()));
}

TEST(RecentList, PurgeDeletesTheShortcutsAndNothingElse) {
    Fixture f;
    RecentList list;
    list.Path = f.dir.path();
    PurgeRecent(list, RescanRecent(list));
    for (const auto& name : f.shortcuts) EXPECT_FALSE(test::Exists(f.dir / name)) << "left";
    for (const auto& name : f.survivors) {
        EXPECT_EQ(test::ReadAll(f.dir / name), "keep me") << "damaged";
    }
    EXPECT_EQ(RescanRecent(list), 0);
}

TEST(RecentList, UndeletableFileIsCountedAndThePassGoesOn) {
    test::ScratchFolder dir;
    dir.File(L"1.lnk");
    // DeleteFileW refuses a read-only file. It sits in the middle so that the loss of 3.lnk proves
    // the pass went on.
    dir.File(L"2-readonly.lnk", "x", FILE_ATTRIBUTE_READONLY);
    dir.File(L"3.lnk");
    dir.File(L"4-gone.lnk");
    RecentList list;
    list.Path = dir.path();
    int count = RescanRecent(list);
    EXPECT_EQ(count, 4);
    DeleteFileW((dir / L"4-gone.lnk").c_str());  // removed by someone else after the rescan
    dir.File(L"5-new.lnk");                     // added after the rescan: left for next time
    PurgeRecent(list, count);
    EXPECT_FALSE(test::Exists(dir / L"1.lnk"));
    EXPECT_TRUE(test::Exists(dir / L"2-readonly.lnk"));
    EXPECT_FALSE(test::Exists(dir / L"3.lnk"));
    EXPECT_TRUE(test::Exists(dir / L"5-new.lnk"));
    // The listing is a snapshot: deletions do not change it until the next rescan.
    EXPECT_EQ(list.ListCount(), 4);
    // The read-only file and 5-new.lnk are what remains.
    EXPECT_EQ(RescanRecent(list), 2);
}

TEST(RecentList, EmptyOrMissingFolderCountsZero) {
    test::ScratchFolder dir;
    RecentList list;
    list.Path = dir.path();
    EXPECT_EQ(RescanRecent(list), 0);
    PurgeRecent(list, 0);
    list.Path = dir / L"missing";
    EXPECT_EQ(RescanRecent(list), 0);
    EXPECT_TRUE(ShowsFullIcon(1));
    EXPECT_FALSE(ShowsFullIcon(0));
}

TEST(RecentList, RecentFolderIsUnderWindowsDirWhenPresentElseTheShellFolder) {
    test::ScratchFolder win;
    wchar_t shell[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_RECENT, nullptr, SHGFP_TYPE_CURRENT, shell);
    ASSERT_NE(shell[0], L'\0');
    EXPECT_EQ(ResolveRecentFolder(win.path() + L"\\"), std::wstring(shell));
    win.Folder(L"recent");
    EXPECT_EQ(ResolveRecentFolder(win.path() + L"\\"), win.path() + L"\\recent");
}
