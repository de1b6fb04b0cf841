#include <gtest/gtest.h>

#include <shlobj.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AnotherPass.h"
#include "TestSupport.h"
#include "core/pass/Cleaner.h"
#include "core/KeepList.h"
#include "win32/Platform.h"
#include "win32/Registry.h"

using namespace core;

namespace {

// A list that says what it was asked to do.
class CountingList : public ListUnit {
  public:
    std::vector<std::wstring> Pending(const Pass&) override { return {}; }
    CleanOutcome Clean(const Pass&) override {
        ++cleaned;
        CleanOutcome outcome;
        outcome.removed = removes;
        for (const std::wstring& name : refuses)
            outcome.stayed.push_back(
                {name, Stayed::Kind::RegistryKey, Stayed::Reason::Refused, L"Base\\" + name});
        return outcome;
    }
    bool ChangedSinceLastPass() override { return changed; }
    void RecoverInterrupted(const Pass&) override { ++recovered; }

    int cleaned = 0;
    int recovered = 0;
    int removes = 0;
    std::vector<std::wstring> refuses;
    bool changed = false;
};

struct Fixture {
    test::ScratchKey user;
    test::ScratchFolder dir;
    Settings settings{user.root()};
    RecentFolder folder{dir.path()};
    CountingList* list = nullptr;
    std::unique_ptr<Cleaner> cleaner;

    Fixture() {
        auto owned = std::make_unique<CountingList>();
        list = owned.get();
        std::vector<SwitchedList> lists;
        lists.push_back({kValueHistory, std::move(owned)});
        cleaner = std::make_unique<Cleaner>(settings, folder, std::move(lists));
    }
    void Set(const wchar_t* name, const wchar_t* value) {
        win32::RegWriteString(user.root(), kSettingsKey, name, value);
    }
};

}  // namespace

// One outcome for the click: what went, what is left for the icon, and what refused, shortcuts
// first, then the lists'.
TEST(Cleaner, TheClickReturnsWhatItRemovedAndWhatWasLeft) {
    Fixture f;
    EXPECT_FALSE(f.cleaner->HasWork()) << "an empty folder and no list on";
    f.Set(kValueHistory, L"ON");
    EXPECT_TRUE(f.cleaner->HasWork()) << "a list on";
    f.dir.File(L"a.lnk");
    f.dir.File(L"stuck.lnk", "x", FILE_ATTRIBUTE_READONLY);
    f.list->removes = 3;
    f.list->refuses = {L"RecentDocs"};
    ASSERT_TRUE(f.cleaner->HasWork());
    CleanResult result = f.cleaner->CleanListed();
    EXPECT_EQ(result.removed, 4);
    EXPECT_EQ(result.remaining, 1);
    EXPECT_EQ(result.Left(), (std::vector<std::wstring>{L"stuck.lnk", L"RecentDocs"}));
    EXPECT_EQ(f.list->cleaned, 1);
    SetFileAttributesW((f.dir / L"stuck.lnk").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The tick lists the folder only when it has something to learn: after the watch told of a
// change, when the folder may have moved, or when shortcuts wait and always-delete is on.
TEST(Cleaner, AQuietPassListsNothingUnlessItHasWorkToDo) {
    Fixture f;
    EXPECT_EQ(f.cleaner->SilentPass(false), 0) << "the first pass lists whatever it is told";
    f.dir.File(L"unseen.lnk");
    EXPECT_EQ(f.cleaner->SilentPass(false), 0) << "quiet: the last count holds";
    EXPECT_EQ(f.cleaner->SilentPass(true), 1) << "told of a change";
    EXPECT_EQ(f.cleaner->SilentPass(false), 1)
        << "shortcuts wait, always-delete off: the full icon";
    f.Set(kValueAlways, L"ON");
    EXPECT_EQ(f.cleaner->SilentPass(false), 0) << "always-delete on: listed and purged";
    EXPECT_FALSE(test::Exists(f.dir / L"unseen.lnk"));
}

// With always-delete on, the lists that are on are cleared by the tick, but only when they
// changed since their last pass; with it off, never.
TEST(Cleaner, TheTickClearsOnlyListsThatChangedAndOnlyWithAlways) {
    Fixture f;
    f.Set(kValueHistory, L"ON");
    f.list->changed = true;
    f.cleaner->SilentPass();
    EXPECT_EQ(f.list->cleaned, 0) << "always-delete off";
    f.Set(kValueAlways, L"ON");
    f.cleaner->SilentPass();
    EXPECT_EQ(f.list->cleaned, 1);
    f.list->changed = false;
    f.cleaner->SilentPass();
    EXPECT_EQ(f.list->cleaned, 1) << "unchanged: not written";
    f.list->changed = true;
    f.Set(kValueHistory, L"OFF");
    f.cleaner->SilentPass();
    EXPECT_EQ(f.list->cleaned, 1) << "its option off";
}

// The command line's pass lists the folder itself; named lists are cleaned whatever their
// options say, and the folder only when named.
TEST(Cleaner, TheCommandLinesPassCleansTheOptionsChoiceOrOnlyWhatIsNamed) {
    Fixture f;
    f.dir.File(L"a.lnk");
    f.list->removes = 2;
    CleanResult byOptions = f.cleaner->ListAndClean();
    EXPECT_TRUE(byOptions.ran);
    EXPECT_EQ(byOptions.shortcutsRemoved, 1) << "listed by the pass, not by an earlier click";
    EXPECT_EQ(f.list->cleaned, 0) << "its option off";
    EXPECT_TRUE(byOptions.lists.empty());

    f.dir.File(L"b.lnk");
    NamedLists listsOnly{false, {kValueHistory}};
    CleanResult named = f.cleaner->ListAndClean(&listsOnly);
    EXPECT_EQ(f.list->cleaned, 1) << "named, with its option off";
    ASSERT_EQ(named.lists.size(), 1u);
    EXPECT_EQ(named.lists[0].removed, 2);
    EXPECT_EQ(named.shortcutsRemoved, 0);
    EXPECT_TRUE(test::Exists(f.dir / L"b.lnk")) << "the folder not named";

    NamedLists folderOnly{true, {}};
    f.Set(kValueHistory, L"ON");
    CleanResult folder = f.cleaner->ListAndClean(&folderOnly);
    EXPECT_EQ(folder.shortcutsRemoved, 1);
    EXPECT_EQ(f.list->cleaned, 1) << "on, but not named";
}

// The recovery is a step of its own: every unit's, whatever its option says, and only once no
// other pass runs, whose own backup it would take for one left behind.
TEST(Cleaner, TheRecoveryVisitsEveryUnitOnlyWhileNoOtherPassRuns) {
    Fixture f;
    f.cleaner->lockWaitMs = 100;
    {
        test::AnotherPass other;
        ASSERT_TRUE(other.Holding());
        f.cleaner->RecoverInterrupted();
        EXPECT_EQ(f.list->recovered, 0) << "another pass runs";
    }
    EXPECT_FALSE(f.cleaner->HasWork()) << "the option is off";
    f.cleaner->RecoverInterrupted();
    EXPECT_EQ(f.list->recovered, 1);
    EXPECT_EQ(f.list->cleaned, 0) << "recovering cleans nothing";
}

// Another copy's pass holds the user's pass mutex: no pass of this one deletes until it lets go,
// and one that waited too long did nothing.
TEST(Cleaner, APassWaitsForAnotherCopysPassAndDoesNothingWhenItLastsTooLong) {
    Fixture f;
    f.Set(kValueAlways, L"ON");
    f.Set(kValueHistory, L"ON");
    f.list->changed = true;
    f.dir.File(L"a.lnk");
    f.cleaner->lockWaitMs = 100;
    ASSERT_FALSE(PassMutexName().empty());
    EXPECT_EQ(PassMutexName().rfind(L"Global\\Zorvane.Pass.S-1-", 0), 0u);
    test::AnotherPass other;
    ASSERT_TRUE(other.Holding());

    EXPECT_EQ(f.cleaner->SilentPass(), 1) << "the tick only lists";
    CleanResult click = f.cleaner->CleanListed();
    EXPECT_FALSE(click.ran);
    EXPECT_EQ(click.remaining, 1) << "the icon stays full";
    EXPECT_EQ(click.Left(), std::vector<std::wstring>{L"a.lnk"}) << "the warning names it";
    EXPECT_FALSE(f.cleaner->ListAndClean().ran);
    EXPECT_TRUE(test::Exists(f.dir / L"a.lnk"));
    EXPECT_EQ(f.list->cleaned, 0);

    other.End();
    EXPECT_EQ(f.cleaner->SilentPass(), 0) << "let go: the pass runs";
    EXPECT_FALSE(test::Exists(f.dir / L"a.lnk"));
    EXPECT_EQ(f.list->cleaned, 1);
}

// Kept shortcuts are nothing to clean for the click, the tick with always-delete and the warning;
// a change to the keep-list is seen by the next tick, even a quiet one, and then every list that
// is on is looked at again.
TEST(Cleaner, KeptShortcutsCountAsNothingAndAKeepListChangeIsSeenAtOnce) {
    test::ScratchKey user;
    test::ScratchFolder dir;
    std::wstring const keepKey = std::wstring(kSettingsKey) + L"\\Keep";
    test::SetValue(user.root(), keepKey, L"1", REG_SZ, test::Wide(L"C:\\Keep"));
    Settings settings{user.root()};
    KeepStore keep(user.root());
    RecentFolder folder{dir.path()};
    auto owned = std::make_unique<CountingList>();
    CountingList* list = owned.get();
    std::vector<SwitchedList> lists;
    lists.push_back({kValueHistory, std::move(owned)});
    Cleaner cleaner(settings, folder, std::move(lists), &keep);

    dir.File(L"kept.lnk", test::ShortcutTo(L"C:\\Keep\\a.txt"));
    EXPECT_FALSE(cleaner.HasWork()) << "only kept shortcuts: the click does nothing";
    dir.File(L"locked.lnk", test::ShortcutTo(L"C:\\Other\\b.txt"), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(cleaner.HasWork());
    CleanResult result = cleaner.CleanListed();
    EXPECT_EQ(result.Left(), std::vector<std::wstring>{L"locked.lnk"}) << "the kept one unnamed";
    SetFileAttributesW((dir / L"locked.lnk").c_str(), FILE_ATTRIBUTE_NORMAL);

    win32::RegWriteString(user.root(), kSettingsKey, kValueAlways, L"ON");
    win32::RegWriteString(user.root(), kSettingsKey, kValueHistory, L"ON");
    EXPECT_EQ(cleaner.SilentPass(), 0) << "always-delete takes the other and leaves the kept one";
    EXPECT_TRUE(test::Exists(dir / L"kept.lnk"));
    EXPECT_FALSE(test::Exists(dir / L"locked.lnk"));
    int const cleaned = list->cleaned;
    EXPECT_EQ(cleaner.SilentPass(false), 0);
    EXPECT_EQ(list->cleaned, cleaned) << "nothing changed: no list is cleared";

    RegDeleteKeyValueW(user.root(), keepKey.c_str(), L"1");
    EXPECT_EQ(cleaner.SilentPass(false), 0) << "a quiet tick sees the change and deletes it";
    EXPECT_FALSE(test::Exists(dir / L"kept.lnk"));
    EXPECT_EQ(list->cleaned, cleaned + 1) << "every list is looked at again";
}

namespace {

// A list that notes the keep-list its pass was handed, and may change the stored one meanwhile.
class KeepNoting : public ListUnit {
  public:
    explicit KeepNoting(std::function<void()> during = {}) : during_(std::move(during)) {}
    CleanOutcome Clean(const Pass& pass) override {
        seen.push_back(pass.Keep().Paths());
        if (during_) during_();
        return {};
    }
    std::vector<std::wstring> Pending(const Pass&) override { return {}; }
    bool ChangedSinceLastPass() override { return true; }

    std::vector<std::vector<std::wstring>> seen;

  private:
    std::function<void()> during_;
};

}  // namespace

// One snapshot of the keep-list for the whole pass: a path kept while the pass runs is seen by
// none of its units, and by every unit of the next.
TEST(Cleaner, EveryUnitOfAPassSeesTheKeepListAsThePassBegan) {
    test::ScratchKey user;
    test::ScratchFolder dir;
    std::wstring const keepKey = std::wstring(kSettingsKey) + L"\\Keep";
    test::SetValue(user.root(), keepKey, L"1", REG_SZ, test::Wide(L"C:\\Keep"));
    Settings settings{user.root()};
    KeepStore keep(user.root());
    RecentFolder folder{dir.path()};
    auto first = std::make_unique<KeepNoting>(
        [&] { test::SetValue(user.root(), keepKey, L"2", REG_SZ, test::Wide(L"C:\\Later")); });
    auto second = std::make_unique<KeepNoting>();
    KeepNoting* a = first.get();
    KeepNoting* b = second.get();
    std::vector<SwitchedList> lists;
    lists.push_back({kValueHistory, std::move(first)});
    lists.push_back({kValueApps, std::move(second)});
    Cleaner cleaner(settings, folder, std::move(lists), &keep);
    win32::RegWriteString(user.root(), kSettingsKey, kValueHistory, L"ON");
    win32::RegWriteString(user.root(), kSettingsKey, kValueApps, L"ON");

    std::vector<std::wstring> const before = {L"C:\\Keep"};
    std::vector<std::wstring> const after = {L"C:\\Keep", L"C:\\Later"};
    cleaner.CleanListed();
    EXPECT_EQ(a->seen.back(), before);
    EXPECT_EQ(b->seen.back(), before) << "the change made during the pass is not this pass's";
    cleaner.ListAndClean();
    EXPECT_EQ(a->seen.back(), after);
    EXPECT_EQ(b->seen.back(), after);
}

TEST(Cleaner, TheShellIsToldOnlyWhenAUnitSaysAListItShowsChanged) {
    win32::ScopedPlatformOverride seam;
    std::vector<std::pair<LONG, UINT>> seen;
    seam->SHChangeNotify = [&](LONG event, UINT flags, const void* a, const void* b) {
        EXPECT_EQ(a, nullptr);
        EXPECT_EQ(b, nullptr);
        seen.push_back({event, flags});
    };
    TellShellOfChange(CleanOutcome{});
    CleanOutcome history;
    history.removed = 3;  // the Explorer history's values: no jump list changed
    TellShellOfChange(history);
    EXPECT_TRUE(seen.empty());
    CleanOutcome lists;
    lists.tellShell = true;
    TellShellOfChange(lists);
    EXPECT_EQ(seen, (std::vector<std::pair<LONG, UINT>>{
                        {SHCNE_ASSOCCHANGED, static_cast<UINT>(SHCNF_IDLIST)}}));
}
