// Office's own recent folder: its shortcuts go through the checked deletion, everything else in it
// stays; a shortcut held by another program is named; the keep test sees the shortcut it decides
// on; a pass over a quiet folder is told apart from one over a changed folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/lists/OfficeRecent.h"
#include "win32/Handles.h"

using namespace core;

namespace {

std::set<std::wstring> Set(const std::vector<std::wstring>& names) {
    return std::set<std::wstring>(names.begin(), names.end());
}

// What Office leaves there, and what a user or another program may have put beside it.
struct OfficeFolder {
    test::ScratchFolder dir;
    OfficeFolder() {
        dir.File(L"Report.docx.LNK", "shortcut");
        dir.File(L"Budget.xlsx.lnk", "shortcut");
        dir.File(L"index.dat", "index");
        dir.File(L"Notes.url", "[InternetShortcut]");
        dir.File(L"lnk", "no extension, only the name");
        dir.File(L"Hidden.lnk", "hidden", FILE_ATTRIBUTE_HIDDEN);
        dir.Folder(L"Folder.lnk");
    }
    std::set<std::wstring> Left() const {
        std::set<std::wstring> names;
        WIN32_FIND_DATAW data;
        win32::ScopedFind find(FindFirstFileW((dir.path() + L"\\*").c_str(), &data));
        if (find) {
            do {
                std::wstring name = data.cFileName;
                if (name != L"." && name != L"..") names.insert(name);
            } while (FindNextFileW(find.get(), &data));
        }
        return names;
    }
};

TEST(OfficeRecent, ClearsTheShortcutsAndNothingElse) {
    OfficeFolder office;
    OfficeRecent unit(office.dir.path());
    EXPECT_EQ(Set(unit.Pending(Pass{})), (std::set<std::wstring>{office.dir / L"Budget.xlsx.lnk",
                                                                 office.dir / L"Report.docx.LNK"}));
    CleanOutcome outcome = unit.Clean(Pass{});
    EXPECT_EQ(outcome.removed, 2);
    EXPECT_TRUE(outcome.StayedNames().empty());
    EXPECT_FALSE(outcome.tellShell);
    EXPECT_EQ(office.Left(), (std::set<std::wstring>{L"index.dat", L"Notes.url", L"lnk",
                                                     L"Hidden.lnk", L"Folder.lnk"}));
    EXPECT_TRUE(unit.Pending(Pass{}).empty());

    // No folder at all, or none named: nothing to do and nothing to report.
    for (const std::wstring& folder : {office.dir / L"missing", std::wstring()}) {
        OfficeRecent none(folder);
        EXPECT_TRUE(none.Pending(Pass{}).empty());
        CleanOutcome nothing = none.Clean(Pass{});
        EXPECT_EQ(nothing.removed, 0);
        EXPECT_TRUE(nothing.StayedNames().empty());
    }
}

// Held by another program without delete sharing: kept, and named by its full path; the rest of
// the pass still runs.
TEST(OfficeRecent, AShortcutThatCannotGoIsNamed) {
    OfficeFolder office;
    win32::ScopedFile held(CreateFileW((office.dir / L"Budget.xlsx.lnk").c_str(), GENERIC_READ,
                                       FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    OfficeRecent unit(office.dir.path());
    CleanOutcome outcome = unit.Clean(Pass{});
    EXPECT_EQ(outcome.removed, 1);
    EXPECT_EQ(outcome.StayedNames(), std::vector<std::wstring>{office.dir / L"Budget.xlsx.lnk"});
    EXPECT_TRUE(test::Exists(office.dir / L"Budget.xlsx.lnk"));
    EXPECT_FALSE(test::Exists(office.dir / L"Report.docx.LNK"));
    EXPECT_EQ(unit.Pending(Pass{}), std::vector<std::wstring>{office.dir / L"Budget.xlsx.lnk"});
}

// A shortcut whose target the pass keeps stays, in the dry run and in the pass alike; one whose
// target cannot be read keeps nothing.
TEST(OfficeRecent, AShortcutToAKeptPathStays) {
    OfficeFolder office;
    office.dir.File(L"Kept.docx.lnk", test::ShortcutTo(L"C:\\Keep\\契約書.docx"));
    office.dir.File(L"Beside.docx.lnk", test::ShortcutTo(L"C:\\Keep2\\a.docx"));
    Pass const pass(KeepList({L"C:\\Keep"}));
    std::set<std::wstring> const goes = {office.dir / L"Beside.docx.lnk",
                                         office.dir / L"Budget.xlsx.lnk",
                                         office.dir / L"Report.docx.LNK"};
    OfficeRecent unit(office.dir.path());
    EXPECT_EQ(Set(unit.Pending(pass)), goes);
    CleanOutcome outcome = unit.Clean(pass);
    EXPECT_EQ(outcome.removed, 3);
    EXPECT_TRUE(outcome.stayed.empty());
    EXPECT_TRUE(test::Exists(office.dir / L"Kept.docx.lnk"));
    EXPECT_EQ(Set(unit.Pending(Pass{})), (std::set<std::wstring>{office.dir / L"Kept.docx.lnk"}))
        << "without the keep-list it would go";
}

// Always-delete asks at every tick: only a shortcut that came or changed makes a pass.
TEST(OfficeRecent, ChangedSinceLastPassSeesNewAndRewrittenShortcutsOnly) {
    OfficeFolder office;
    OfficeRecent unit(office.dir.path());
    EXPECT_TRUE(unit.ChangedSinceLastPass());  // the first look
    EXPECT_FALSE(unit.ChangedSinceLastPass());
    unit.Clean(Pass{});
    EXPECT_FALSE(unit.ChangedSinceLastPass()) << "the pass's own deletions are no change";
    office.dir.File(L"index.dat", "rewritten index");
    EXPECT_FALSE(unit.ChangedSinceLastPass()) << "what is no shortcut is not looked at";
    office.dir.File(L"New.pptx.lnk", "shortcut");
    EXPECT_TRUE(unit.ChangedSinceLastPass());
    EXPECT_FALSE(unit.ChangedSinceLastPass());
    office.dir.File(L"New.pptx.lnk", "a longer shortcut");
    EXPECT_TRUE(unit.ChangedSinceLastPass());
}

}  // namespace
