#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <set>
#include <vector>

#include "TestSupport.h"
#include "core/CheckedDelete.h"
#include "core/KeepList.h"
#include "core/Settings.h"
#include "core/lists/RecentFolder.h"
#include "win32/Paths.h"

using namespace core;

namespace {

// A set, because the order of the listing is not part of the check. Names() is called twice here,
// so both calls must refer to the same container.
std::set<std::wstring> Listed(const RecentFolder& list) {
    return {list.Names().begin(), list.Names().end()};
}

// Shortcuts to be listed, and neighbours that must survive untouched.
struct Fixture {
    test::ScratchFolder dir;
    std::vector<std::wstring> shortcuts;
    std::vector<std::wstring> survivors;

    Fixture() {
        // The extension in several letter cases, and one name that code page 932 cannot hold.
        for (const wchar_t* name : {L"a.lnk", L"UPPER.LNK", L"Mixed.Lnk", L"最近使ったﾌｧｲﾙ.lnk",
                                    L"\uD55C\uAE00 outside 932.lnk"}) {
            dir.File(name, "shortcut");
            shortcuts.push_back(name);
        }
        // Near misses: a longer extension, another one after it, or the letters without the dot. A
        // search for "lnk" anywhere or at the end of the name would catch some of them.
        for (const wchar_t* name :
             {L"site.url", L"notes.txt", L"a.lnkx", L"lnk", L"a.lnk.txt", L"alnk"}) {
            dir.File(name, "keep me");
            survivors.push_back(name);
        }
        // The right extension but the wrong attributes: hidden and system files are not listed.
        dir.File(L"hidden.lnk", "keep me", FILE_ATTRIBUTE_HIDDEN);
        dir.File(L"system.lnk", "keep me", FILE_ATTRIBUTE_SYSTEM);
        survivors.push_back(L"hidden.lnk");
        survivors.push_back(L"system.lnk");
        // A folder may carry the extension too. The file inside is what gets checked afterwards,
        // and it can only survive if the folder does.
        dir.Folder(L"x.lnk");
        dir.File(L"x.lnk\\inner.lnk", "keep me");
        survivors.push_back(L"x.lnk\\inner.lnk");
    }
};

}  // namespace

TEST(RecentFolder, ListsOnlyVisibleShortcutFilesInAnyCase) {
    Fixture f;
    RecentFolder list(f.dir.path());
    EXPECT_EQ(list.Rescan(Pass{}), static_cast<int>(f.shortcuts.size()));
    EXPECT_EQ(Listed(list), std::set<std::wstring>(f.shortcuts.begin(), f.shortcuts.end()));
}

TEST(RecentFolder, PurgeDeletesTheShortcutsAndNothingElse) {
    Fixture f;
    RecentFolder list(f.dir.path());
    list.Purge(Pass{}, list.Rescan(Pass{}));
    for (const auto& name : f.shortcuts) EXPECT_FALSE(test::Exists(f.dir / name)) << "left";
    for (const auto& name : f.survivors) {
        EXPECT_EQ(test::ReadAll(f.dir / name), "keep me") << "damaged";
    }
    EXPECT_EQ(list.Rescan(Pass{}), 0);
}

TEST(RecentFolder, UndeletableFileIsCountedAndThePassGoesOn) {
    test::ScratchFolder dir;
    dir.File(L"1.lnk");
    dir.File(L"2-readonly.lnk", "x", FILE_ATTRIBUTE_READONLY);
    dir.File(L"3.lnk");
    dir.File(L"4-gone.lnk");
    RecentFolder list(dir.path());
    int count = list.Rescan(Pass{});
    EXPECT_EQ(count, 4);
    DeleteFileW((dir / L"4-gone.lnk").c_str());  // removed by someone else after the rescan
    dir.File(L"5-new.lnk");                      // added after the rescan: left for next time
    list.Purge(Pass{}, count);
    EXPECT_FALSE(test::Exists(dir / L"1.lnk"));
    EXPECT_TRUE(test::Exists(dir / L"2-readonly.lnk"));
    EXPECT_FALSE(test::Exists(dir / L"3.lnk"));
    EXPECT_TRUE(test::Exists(dir / L"5-new.lnk"));
    // The listing is a snapshot: deletions do not change it until the next rescan.
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Rescan(Pass{}), 2);
}

TEST(RecentFolder, EmptyOrMissingFolderCountsZero) {
    test::ScratchFolder dir;
    RecentFolder list(dir.path());
    EXPECT_EQ(list.Rescan(Pass{}), 0);
    list.Purge(Pass{}, 0);
    RecentFolder missing(dir / L"missing");
    EXPECT_EQ(missing.Rescan(Pass{}), 0);
    EXPECT_TRUE(missing.Missing());
}

TEST(RecentFolder, RecentFolderIsUnderWindowsDirWhenPresentElseTheShellFolder) {
    test::ScratchFolder win;
    wchar_t shell[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_RECENT, nullptr, SHGFP_TYPE_CURRENT, shell);
    ASSERT_NE(shell[0], L'\0');
    // The folder has no "recent" in it yet, so the answer is the shell's own. The Windows folder
    // is passed with its closing backslash, and the result below has none.
    EXPECT_EQ(LegacyFirstRecentFolder(win.path() + L"\\"), std::wstring(shell));
    win.Folder(L"recent");
    EXPECT_EQ(LegacyFirstRecentFolder(win.path() + L"\\"), win.path() + L"\\recent");
}

namespace {

// The long-path form of a file: the folder made absolute, the name as it is ("con.lnk" made
// absolute would become the console).
std::wstring LongFile(const std::wstring& path) {
    // For C:\t\con.lnk, LongPath gets C:\t and "\con.lnk" is put back behind it. The path must
    // contain a backslash, or substr would throw.
    size_t slash = path.rfind(L'\\');
    return win32::LongPath(path.substr(0, slash)) + path.substr(slash);
}

// Files the usual path cannot make: reserved device names and paths past 260 characters.
void MakeLong(const std::wstring& path, const char* content = "x") {
    HANDLE h = CreateFileW(LongFile(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << testing::PrintToString(path);
    DWORD written = 0;
    WriteFile(h, content, static_cast<DWORD>(strlen(content)), &written, nullptr);
    CloseHandle(h);
}

// Asks through LongFile as well, since the usual form may name a device instead of the file, or be
// too long to find it.
bool ExistsLong(const std::wstring& path) {
    return GetFileAttributesW(LongFile(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

// Separators, a stream or drive colon, wildcards and control characters cannot be part of a file
// name. A closing dot or space is dropped by the usual path handling, so "a.lnk." would reach
// a.lnk, a different name from the one asked for.
TEST(CheckedDelete, NamesNoWindowsFolderCanHoldAreRefused) {
    for (const wchar_t* name : {L"", L".", L"..", L"a\\b.lnk", L"x\\..\\..\\desk.lnk", L"a/b.lnk",
                                L"a.lnk:stream", L"C:x.lnk", L"a.lnk.", L"a.lnk ", L"a?.lnk",
                                L"a*.lnk", L"a|b.lnk", L"a<b>.lnk", L"a\"b.lnk", L"a\tb.lnk"}) {
        EXPECT_TRUE(IsForeignName(name)) << testing::PrintToString(std::wstring(name));
    }
    // Odd but possible names, which must not be refused: device names with an extension, leading
    // dots, an extension alone, characters outside the code page.
    for (const wchar_t* name : {L"a.lnk", L"con.lnk", L"..a.lnk", L".lnk", L"最近 使った.lnk",
                                L"\uD55C\uAE00 \U0001F9F9.lnk", L"a b.lnk"}) {
        EXPECT_FALSE(IsForeignName(name)) << testing::PrintToString(std::wstring(name));
    }
}

TEST(CheckedDelete, ReservedNamesAndLongPathsAreTheFilesTheyAre) {
    test::ScratchFolder dir;
    // Nested until the shortcuts' full paths pass 300 characters.
    std::wstring deep = dir.path();
    while (deep.size() < 260) {
        deep += L"\\" + std::wstring(40, L'd');
        ASSERT_TRUE(CreateDirectoryW(win32::LongPath(deep).c_str(), nullptr));
    }
    std::wstring const names[] = {L"con.lnk", L"nul.lnk", L"aux.lnk", L"com1.lnk",
                                  std::wstring(60, L'n') + L".lnk"};
    for (const std::wstring& name : names) {
        MakeLong(dir / name);
        MakeLong(deep + L"\\" + name);
    }
    MakeLong(deep + L"\\keep.txt", "keep me");
    ASSERT_GE((deep + L"\\" + names[4]).size(), 300u);
    for (const std::wstring& folder : {dir.path(), deep}) {
        SCOPED_TRACE(folder.size());
        RecentFolder list(folder);
        int count = list.Rescan(Pass{});
        EXPECT_EQ(count, 5);
        EXPECT_EQ(list.Purge(Pass{}, count), 5);
        for (const std::wstring& name : names) EXPECT_FALSE(ExistsLong(folder + L"\\" + name));
        EXPECT_EQ(list.Rescan(Pass{}), 0);
    }
    EXPECT_TRUE(ExistsLong(deep + L"\\keep.txt"));
    test::RemoveTree(win32::LongPath(dir.path()));
}

TEST(CheckedDelete, OnlyPlainEntriesOfTheFolderItselfAreDeleted) {
    test::ScratchFolder dir, other;
    dir.File(L"a.lnk");
    dir.File(L"readonly.lnk", "x", FILE_ATTRIBUTE_READONLY);
    dir.Folder(L"empty.lnk");
    // The extension has four characters, so a short name made for this file, such as BUDGET~1.LNK,
    // ends in .LNK although the long name does not.
    std::wstring target = other.File(L"budget.lnk2", "keep me");
    wchar_t alias[MAX_PATH] = {};
    GetShortPathNameW(target.c_str(), alias, MAX_PATH);
    std::wstring aliasName = std::wstring(alias).substr(std::wstring(alias).rfind(L'\\') + 1);
    dir.File(L"budget.lnk2", "keep me too");

    // Whatever form the folder is given in, its final path is the same.
    for (const std::wstring& form : {dir.path(), dir.path() + L"\\", win32::LongPath(dir.path())}) {
        EXPECT_TRUE(CheckedFolder(form).Valid()) << testing::PrintToString(form);
    }
    CheckedFolder folder(dir.path() + L"\\");
    EXPECT_EQ(folder.Delete(L"a.lnk"), DeleteOutcome::Deleted);
    EXPECT_FALSE(test::Exists(dir / L"a.lnk"));
    // Failed means that the deletion was tried and did not work; Refused, below, means that the
    // entry is not one to be deleted.
    EXPECT_EQ(folder.Delete(L"a.lnk"), DeleteOutcome::Failed) << "already gone";
    EXPECT_EQ(folder.Delete(L"readonly.lnk"), DeleteOutcome::Failed);
    EXPECT_TRUE(test::Exists(dir / L"readonly.lnk"));
    EXPECT_EQ(folder.Delete(L"empty.lnk"), DeleteOutcome::Refused) << "a folder";
    EXPECT_TRUE(test::Exists(dir / L"empty.lnk"));
    // An 8.3 name reaches a long name other than the one asked for: kept.
    if (aliasName != L"budget.lnk2") {
        EXPECT_EQ(folder.Delete(aliasName), DeleteOutcome::Refused)
            << testing::PrintToString(aliasName);
        EXPECT_EQ(test::ReadAll(dir / L"budget.lnk2"), "keep me too");
    }
    // A way out through the parent folder, refused for its form. The target's text is checked
    // afterwards.
    EXPECT_EQ(
        folder.Delete(L"..\\" + std::wstring(other.path().substr(other.path().rfind(L'\\') + 1)) +
                      L"\\budget.lnk2"),
        DeleteOutcome::Refused);
    EXPECT_EQ(test::ReadAll(target), "keep me");

    CheckedFolder missing(dir / L"missing");
    EXPECT_FALSE(missing.Valid());
    // Without a valid folder every name is refused, even a harmless one like this.
    EXPECT_EQ(missing.Delete(L"a.lnk"), DeleteOutcome::Refused);
    CheckedFolder file(dir / L"budget.lnk2");
    EXPECT_FALSE(file.Valid()) << "a file is no folder";
    // DeleteFileW does not delete a read-only file, so the attribute is taken off before the
    // folder is cleared away.
    SetFileAttributesW((dir / L"readonly.lnk").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(RecentFolder, TheFolderIsLookedForAgainWhenItMayHaveChanged) {
    test::ScratchFolder dir;
    std::wstring const legacy = dir / L"legacy";
    std::wstring const perUser = dir / L"per-user";
    // The rule: the legacy folder where it exists, else the per-user one.
    int resolved = 0;
    RecentFolder list(
        legacy,
        [&] {
            ++resolved;
            return test::Exists(legacy) ? legacy : perUser;
        },
        legacy);
    EXPECT_EQ(list.Rescan(Pass{}), 0) << "neither there";
    dir.Folder(L"per-user");
    dir.File(L"per-user\\doc.lnk");
    EXPECT_EQ(list.Rescan(Pass{}), 1);
    EXPECT_EQ(list.Path(), perUser);
    EXPECT_EQ(list.Purge(Pass{}, 1), 1);
    EXPECT_FALSE(list.MayHaveMoved()) << "the first choice still missing";
    // The first choice back: found again at the next rescan.
    dir.Folder(L"legacy");
    dir.File(L"legacy\\back.lnk");
    EXPECT_TRUE(list.MayHaveMoved());
    EXPECT_EQ(list.Rescan(Pass{}), 1);
    EXPECT_EQ(list.Path(), legacy);
    // On the first choice, present: the rule is not asked again, and nothing says it moved.
    EXPECT_FALSE(list.MayHaveMoved());
    int before = resolved;
    EXPECT_EQ(list.Rescan(Pass{}), 1);
    EXPECT_EQ(resolved, before);
}

// A shortcut to a kept document or folder is nothing to clean: not counted, not deleted, not named.
// Its target is read once per name, size and time; the deletion reads it again through its own
// handle, so that one rewritten since the listing to a kept target stays.
TEST(RecentFolder, ShortcutsToKeptPathsAreNothingToClean) {
    test::ScratchKey scratch;
    std::wstring const keepKey = std::wstring(kSettingsKey) + L"\\Keep";
    test::SetValue(scratch.root(), keepKey, L"1", REG_SZ, test::Wide(L"C:\\Keep"));
    KeepStore keep(scratch.root());
    test::ScratchFolder dir;
    dir.File(L"kept.lnk", test::ShortcutTo(L"C:\\Keep\\契約書.docx"));
    dir.File(L"folder.lnk", test::ShortcutTo(L"c:\\keep"));
    dir.File(L"beside.lnk", test::ShortcutTo(L"C:\\Keep2\\a.txt"));
    dir.File(L"unreadable.lnk", "not a shortcut");
    RecentFolder list(dir.path());
    EXPECT_EQ(list.Rescan(Pass(keep.Current())), 2);
    EXPECT_EQ(Listed(list), (std::set<std::wstring>{L"beside.lnk", L"unreadable.lnk"}));
    EXPECT_EQ(std::set<std::wstring>(list.KeptNames().begin(), list.KeptNames().end()),
              (std::set<std::wstring>{L"kept.lnk", L"folder.lnk"}));
    EXPECT_EQ(list.Purge(Pass(keep.Current()), list.Count()), 2);
    EXPECT_TRUE(test::Exists(dir / L"kept.lnk"));
    EXPECT_TRUE(test::Exists(dir / L"folder.lnk"));
    EXPECT_EQ(list.Rescan(Pass(keep.Current())), 0);

    // Rewritten to point elsewhere: listed; rewritten back before the deletion: it stays.
    dir.File(L"kept.lnk", test::ShortcutTo(L"C:\\Other\\elsewhere.txt"));
    EXPECT_EQ(list.Rescan(Pass(keep.Current())), 1);
    dir.File(L"kept.lnk", test::ShortcutTo(L"C:\\Keep\\契約書2.docx"));
    EXPECT_EQ(list.Purge(Pass(keep.Current()), 1), 0);
    EXPECT_TRUE(test::Exists(dir / L"kept.lnk"));

    // Off the keep-list: counted at the next listing.
    RegDeleteKeyValueW(scratch.root(), keepKey.c_str(), L"1");
    EXPECT_EQ(list.Rescan(Pass(keep.Current())), 2);
    EXPECT_TRUE(list.KeptNames().empty());
}
