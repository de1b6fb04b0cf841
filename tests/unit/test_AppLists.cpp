#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/lists/AppLists.h"
#include "core/KeepList.h"
#include "win32/Handles.h"
#include "core/Settings.h"

using namespace core;

namespace {

using test::RegDump;
using test::Wide;

std::wstring const kMicrosoft = L"Software\\Microsoft";
std::wstring const kOffice = kMicrosoft + L"\\Office";

// An Office item as Office writes it; `flags` 1 is a pin.
std::wstring Item(int flags, const std::wstring& path) {
    // The number fills the last of eight digits, so it must have one digit itself: 1 gives
    // [F00000001].
    return L"[F0000000" + std::to_wstring(flags) + L"][T01D9A0B1C2D3E4F5][O00000000]*" + path;
}

std::wstring Metadata(const std::wstring& path) {
    return L"<Metadata><Entry Key=\"Path\" Value=\"" + path + L"\"/></Metadata>";
}

// Drops order and duplicates, so a comparison through it asks which names occur, not how often or
// in what order.
std::set<std::wstring> Set(const std::vector<std::wstring>& names) {
    return std::set<std::wstring>(names.begin(), names.end());
}

// A dump entry for a REG_SZ value, as test::DumpOf writes it.
std::string Text(const std::wstring& text) { return std::to_string(REG_SZ) + ":" + Wide(text); }

// Office lists as Office fills them: in each, items 2, 4 and 5 are pinned (2 without metadata),
// 1, 3 and 6 are not (3 without metadata), and a metadata value stands without its item (9).
// After a pass each should hold the pins as 1, 2, 3, with their metadata, and nothing else of
// the list.
struct Office {
    // Declared before root, which is initialised from it; scratch owns the handle and deletes the
    // key when the struct goes.
    test::ScratchKey scratch;
    HKEY root = scratch.root();
    std::vector<std::wstring> lists;

    // Adds one list, given relative to Software\Microsoft, and remembers its name so that the
    // tests can count the lists and work out their expected content.
    void Fill(const std::wstring& list) {
        lists.push_back(list);
        std::wstring const key = kMicrosoft + L"\\" + list;
        for (int n : {1, 2, 3, 4, 5, 6}) {
            // The document's name carries the item's old number, so a dump taken after renumbering
            // still shows which pin went where.
            bool const pinned = n == 2 || n == 4 || n == 5;
            std::wstring const doc = list + L"\\doc" + std::to_wstring(n);
            test::SetValue(root, key, L"Item " + std::to_wstring(n), REG_SZ,
                           Wide(Item(pinned ? 1 : 0, doc)));
            if (n != 2 && n != 3)
                test::SetValue(root, key, L"Item Metadata " + std::to_wstring(n), REG_SZ,
                               Wide(Metadata(doc)));
        }
        // Belongs to no item, so a pass has to remove it although no item of that number goes.
        test::SetValue(root, key, L"Item Metadata 9", REG_SZ, Wide(Metadata(L"orphan")));
        // Not an item, so it has to survive the pass. The length is given because the text would
        // otherwise end at its first NUL.
        test::SetValue(root, key, L"Max Display", REG_DWORD, std::string("\x32\0\0\0", 4));
    }

    // What the list's part of a dump should be after a pass.
    static void Pruned(const std::wstring& list, RegDump& dump) {
        // The bar directly after the key limits the match to the list's own values: a value in its
        // subkey Below has more path before the bar and is kept.
        std::wstring const key = list + L"\\|";
        // The prefix covers both "Item n" and "Item Metadata n", but not Max Display or the entry
        // of the key itself. erase returns the next entry, so the loop advances only when it keeps
        // one.
        for (auto it = dump.begin(); it != dump.end();)
            it = it->first.starts_with(key + L"Item") ? dump.erase(it) : std::next(it);
        // Old numbers in their new order: item 4 becomes Item 2 and brings its metadata, item 5
        // becomes Item 3. Old item 2 had no metadata, so none is expected for the new Item 1.
        int const pins[] = {2, 4, 5};
        for (int i = 1; i <= 3; ++i) {
            std::wstring const doc = list + L"\\doc" + std::to_wstring(pins[i - 1]);
            dump[key + L"Item " + std::to_wstring(i)] = Text(Item(1, doc));
            if (i != 1) dump[key + L"Item Metadata " + std::to_wstring(i)] = Text(Metadata(doc));
        }
    }

    // Builds six lists over three version keys, two of them below an account's key under User MRU.
    // The applet lists add six values: two each for Paint and Wordpad, one file and one URL for
    // the player.
    Office() {
        Fill(L"Office\\14.0\\Word\\File MRU");
        Fill(L"Office\\15.0\\Excel\\Place MRU");
        Fill(L"Office\\16.0\\Word\\File MRU");
        Fill(L"Office\\16.0\\Word\\Place MRU");
        Fill(L"Office\\16.0\\Word\\User MRU\\LiveId_0123ABCD\\Place MRU");
        Fill(L"Office\\16.0\\PowerPoint\\User MRU\\ADAL_4567-89EF\\File MRU");

        // Not lists: the program's other keys, look-alikes outside a version key, and the
        // neighbours of the applets' lists.
        std::wstring const word = kOffice + L"\\16.0\\Word";
        test::SetValue(root, word + L"\\Options", L"Item 1", REG_SZ, Wide(Item(0, L"options")));
        test::SetValue(root, word + L"\\Reading Locations\\Document 0", L"File Path", REG_SZ,
                       Wide(L"C:\\doc.docx"));
        // A key below a list is not part of it, even with a value named like an item.
        test::SetValue(root, word + L"\\File MRU\\Below", L"Item 1", REG_SZ,
                       Wide(Item(0, L"below")));
        test::SetValue(root, kOffice + L"\\Common\\File MRU", L"Item 1", REG_SZ,
                       Wide(Item(0, L"common")));
        test::SetValue(root, kOffice + L"\\16.0x\\Word\\File MRU", L"Item 1", REG_SZ,
                       Wide(Item(0, L"not a version")));
        std::wstring const applets = kMicrosoft + L"\\Windows\\CurrentVersion\\Applets";
        for (const wchar_t* applet : {L"\\Paint", L"\\Wordpad"}) {
            test::SetValue(root, applets + applet + L"\\Recent File List", L"File1", REG_SZ,
                           Wide(L"C:\\a.png"));
            test::SetValue(root, applets + applet + L"\\Recent File List", L"File2", REG_SZ,
                           Wide(L"C:\\b.rtf"));
            test::SetValue(root, applets + applet + L"\\View", L"WindowPlacement", REG_BINARY,
                           "\x2c\0\0\0");
        }
        test::SetValue(root, applets + L"\\Regedit", L"LastKey", REG_SZ, Wide(L"Computer"));
        std::wstring const player = kMicrosoft + L"\\MediaPlayer\\Player";
        test::SetValue(root, player + L"\\RecentFileList", L"File0", REG_SZ, Wide(L"C:\\a.mp3"));
        test::SetValue(root, player + L"\\RecentURLList", L"URL0", REG_SZ,
                       Wide(L"http://example.com/a"));
        test::SetValue(root, player + L"\\Settings", L"Volume", REG_DWORD, "\x32\0\0\0");
    }
};

// Written with the closing backslash that keys have in a dump, so a bar appended to it gives the
// prefix of the list's values.
wchar_t const* const kApplets[] = {
    L"Windows\\CurrentVersion\\Applets\\Paint\\Recent File List\\",
    L"Windows\\CurrentVersion\\Applets\\Wordpad\\Recent File List\\",
    L"MediaPlayer\\Player\\RecentFileList\\",
    L"MediaPlayer\\Player\\RecentURLList\\",
};

// The time of the key's last change, which shows a write even where the content ends up the same.
// It stays zero when the key cannot be opened.
FILETIME Written(HKEY root, const std::wstring& path) {
    win32::ScopedRegKey key;
    RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.receive());
    FILETIME written{};
    RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, &written);
    return written;
}

}  // namespace

TEST(AppLists, OnlyPinsRemainRenumberedWithTheirMetadataAndTheAppletListsEmpty) {
    Office o;
    RegDump const before = test::DumpOf(o.root, kMicrosoft);
    AppLists apps(o.root);
    std::set<std::wstring> pending = Set(apps.Pending(Pass{}));
    EXPECT_EQ(pending.size(), o.lists.size() * 6 + 6);  // 1, 3, 6, metadata 1, 6, 9; applets
    EXPECT_EQ(pending.count(L"Office\\16.0\\Word\\User MRU\\LiveId_0123ABCD\\Place MRU\\Item 3"),
              1u);
    EXPECT_EQ(pending.count(L"MediaPlayer\\Player\\RecentURLList\\URL0"), 1u);

    CleanOutcome outcome = apps.Clean(Pass{});
    EXPECT_TRUE(outcome.StayedNames().empty());
    EXPECT_EQ(outcome.removed, static_cast<int>(o.lists.size() * 6 + 6));
    RegDump expected = before;
    for (const std::wstring& list : o.lists) Office::Pruned(list, expected);
    for (const wchar_t* list : kApplets)
        for (auto it = expected.begin(); it != expected.end();)
            it = it->first.starts_with(std::wstring(list) + L"|") ? expected.erase(it)
                                                                  : std::next(it);
    EXPECT_EQ(test::DumpOf(o.root, kMicrosoft), expected);
    EXPECT_TRUE(apps.Pending(Pass{}).empty());
}

// A list holding one value named like an item that is not one Office writes, or not as text:
// that list is left exactly as it is; the others are pruned as usual.
TEST(AppLists, ListWithAnItemOfAnUnknownFormIsLeftAsItIs) {
    struct Case {
        const char* what;
        std::wstring name;
        DWORD type;
        std::string data;
    } const cases[] = {
        {"a plain path", L"Item 7", REG_SZ, Wide(L"C:\\a.docx")},
        {"not text", L"Item 7", REG_BINARY, "[F00000000]"},
        {"expandable text, which Office does not write", L"Item 7", REG_EXPAND_SZ,
         Wide(Item(0, L"%TEMP%\\a.docx"))},
        {"no path", L"Item 7", REG_SZ, Wide(L"[F00000000][T01D9A0B1C2D3E4F5]*")},
        {"no star", L"Item 7", REG_SZ, Wide(L"[F00000000][T01D9A0B1C2D3E4F5]C:\\a.docx")},
        {"F not hex", L"Item 7", REG_SZ, Wide(L"[F0000000G][T01D9A0B1C2D3E4F5]*C:\\a")},
        {"T too short", L"Item 7", REG_SZ, Wide(L"[F00000000][T01D9A0B1]*C:\\a")},
        {"an odd group", L"Item 7", REG_SZ, Wide(L"[F00000000][T01D9A0B1C2D3E4F5][o1]*C:\\a")},
        {"a NUL inside", L"Item 7", REG_SZ, Wide(std::wstring(L"[F00000000]\0x", 13))},
        {"a leading zero", L"Item 07", REG_SZ, Wide(Item(0, L"C:\\a"))},
        {"no number", L"Item x", REG_SZ, Wide(Item(0, L"C:\\a"))},
        {"item 0", L"Item Metadata 0", REG_SZ, Wide(L"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Office o;
        std::wstring const odd = kOffice + L"\\16.0\\Word\\File MRU";
        test::SetValue(o.root, odd, c.name, c.type, c.data);
        RegDump const before = test::DumpOf(o.root, odd);
        AppLists apps(o.root);
        EXPECT_EQ(Set(apps.Pending(Pass{})).count(L"Office\\16.0\\Word\\File MRU\\Item 1"), 0u);
        CleanOutcome outcome = apps.Clean(Pass{});
        EXPECT_TRUE(outcome.StayedNames().empty());
        EXPECT_EQ(outcome.removed, static_cast<int>((o.lists.size() - 1) * 6 + 6));
        EXPECT_EQ(test::DumpOf(o.root, odd), before);
        RegDump const other = test::DumpOf(o.root, kOffice + L"\\16.0\\Word\\Place MRU");
        EXPECT_EQ(other.count(L"|Item 4"), 0u) << "the other lists are pruned";
    }
}

// Registry links at an Office program key and at a key on the way to an applet's list: each is
// refused and named, and what it leads to is not touched.
TEST(AppLists, RegistryLinksOnTheWayAreRefusedAndTheirTargetsKept) {
    Office o;
    std::wstring const microsoft = o.scratch.path() + L"\\" + kMicrosoft;
    std::wstring const elsewhere = o.scratch.path() + L"\\Elsewhere";
    test::SetValue(o.root, L"Elsewhere\\File MRU", L"Item 1", REG_SZ,
                   Wide(Item(0, L"C:\\precious.docx")));
    test::SetValue(o.root, L"Elsewhere\\Recent File List", L"File1", REG_SZ,
                   Wide(L"C:\\precious.png"));
    for (const wchar_t* key :
         {L"\\Office\\16.0\\Excel", L"\\Windows\\CurrentVersion\\Applets\\Paint"}) {
        RegDeleteTreeW(HKEY_CURRENT_USER, (microsoft + key).c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, (microsoft + key).c_str());
        ASSERT_TRUE(test::MakeLink(microsoft + key, elsewhere));
    }
    RegDump const target = test::DumpOf(o.root, L"Elsewhere");
    ASSERT_EQ(test::DumpOf(o.root, kOffice + L"\\16.0\\Excel"), target) << "the link leads there";

    AppLists apps(o.root);
    std::set<std::wstring> const refused = {
        L"Office\\16.0\\Excel", L"Windows\\CurrentVersion\\Applets\\Paint\\Recent File List"};
    EXPECT_EQ(Set(apps.Pending(Pass{})).count(L"Office\\16.0\\Excel"), 1u);
    CleanOutcome outcome = apps.Clean(Pass{});
    EXPECT_EQ(Set(outcome.StayedNames()), refused);
    EXPECT_EQ(test::DumpOf(o.root, L"Elsewhere"), target);
    EXPECT_EQ(test::DumpOf(o.root, kOffice + L"\\16.0\\Word\\File MRU").count(L"|Item 4"), 0u)
        << "the rest is pruned";

    for (const wchar_t* key :
         {L"\\Office\\16.0\\Excel", L"\\Windows\\CurrentVersion\\Applets\\Paint"})
        test::RemoveLink(microsoft + key);
}

// A list whose access list denies the change is named, and keeps every value.
TEST(AppLists, ListThatRefusesTheChangeIsNamedAndKept) {
    Office o;
    std::wstring const list = kOffice + L"\\16.0\\Word\\File MRU";
    PSECURITY_DESCRIPTOR denySet = nullptr, allow = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:(D;;0x2;;;WD)(A;;KA;;;WD)", SDDL_REVISION_1, &denySet, nullptr));
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:(A;;KA;;;WD)", SDDL_REVISION_1, &allow, nullptr));
    win32::ScopedRegKey key;
    ASSERT_EQ(RegOpenKeyExW(o.root, list.c_str(), 0, WRITE_DAC, key.receive()), ERROR_SUCCESS);
    ASSERT_EQ(RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, denySet), ERROR_SUCCESS);
    RegDump const before = test::DumpOf(o.root, list);

    AppLists apps(o.root);
    CleanOutcome outcome = apps.Clean(Pass{});
    EXPECT_EQ(outcome.StayedNames(), std::vector<std::wstring>{L"Office\\16.0\\Word\\File MRU"});
    EXPECT_EQ(test::DumpOf(o.root, list), before);

    RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, allow);
    LocalFree(denySet);
    LocalFree(allow);
}

// The tick with always-delete: a new item that is not pinned goes at the next tick, and then
// nothing is written while nothing changes, not even by a click over pins already in order.
TEST(AppLists, TheTickPrunesANewItemAndThenLeavesTheKeyAlone) {
    test::ScratchKey scratch;
    std::wstring const list = kOffice + L"\\16.0\\Word\\File MRU";
    test::SetValue(scratch.root(), list, L"Item 1", REG_SZ, Wide(Item(1, L"C:\\pinned.docx")));
    test::SetValue(scratch.root(), list, L"Item Metadata 1", REG_SZ, Wide(Metadata(L"pinned")));
    test::SetValue(scratch.root(), list, L"Item 2", REG_SZ, Wide(Item(1, L"C:\\also.docx")));
    AppLists apps(scratch.root());
    // What the tick does with a list that is on: clear it only when it changed.
    auto tick = [&apps] { return apps.ChangedSinceLastPass() ? apps.Clean(Pass{}).removed : 0; };

    FILETIME const filled = Written(scratch.root(), list);
    Sleep(50);
    EXPECT_EQ(tick(), 0) << "the first look: pins only";
    FILETIME now = Written(scratch.root(), list);
    EXPECT_EQ(CompareFileTime(&now, &filled), 0) << "pins already in order are not rewritten";

    test::SetValue(scratch.root(), list, L"Item 3", REG_SZ, Wide(Item(0, L"C:\\new.docx")));
    test::SetValue(scratch.root(), list, L"Item Metadata 3", REG_SZ, Wide(Metadata(L"new")));
    ASSERT_TRUE(apps.ChangedSinceLastPass());
    CleanOutcome pass = apps.Clean(Pass{});
    EXPECT_EQ(pass.removed, 2);
    EXPECT_TRUE(pass.StayedNames().empty());
    RegDump const pruned = test::DumpOf(scratch.root(), list);
    EXPECT_EQ(pruned.size(), 4u);  // the key, two pins, one metadata
    FILETIME const after = Written(scratch.root(), list);
    Sleep(50);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tick(), 0);
    EXPECT_EQ(apps.Clean(Pass{}).removed, 0) << "a click";
    now = Written(scratch.root(), list);
    EXPECT_EQ(CompareFileTime(&now, &after), 0) << "rewritten with nothing to do";
    EXPECT_EQ(test::DumpOf(scratch.root(), list), pruned);
}

// What the keep-list keeps stays: in Office's lists like a pin, renumbered with the pins in their
// old order with its metadata; in the applets' lists renumbered from the list's own first number,
// its value type kept. URLs are never kept.
TEST(AppLists, KeptItemsStayRenumberedWithThePinsAndInTheAppletLists) {
    test::ScratchKey scratch;
    HKEY const root = scratch.root();
    test::SetValue(root, std::wstring(kSettingsKey) + L"\\Keep", L"1", REG_SZ, Wide(L"C:\\Keep"));
    KeepStore keep(root);
    std::wstring const mru = L"Office\\16.0\\Word\\File MRU";
    std::wstring const office = kMicrosoft + L"\\" + mru;
    struct Stored {
        const wchar_t* name;
        DWORD type;
        std::wstring text;
    };
    std::wstring const paint = L"Windows\\CurrentVersion\\Applets\\Paint\\Recent File List";
    std::wstring const files = L"MediaPlayer\\Player\\RecentFileList";
    std::wstring const urls = L"MediaPlayer\\Player\\RecentURLList";
    std::vector<std::pair<std::wstring, Stored>> const values = {
        {mru, {L"Item 1", REG_SZ, Item(0, L"C:\\Keep\\a.docx")}},
        {mru, {L"Item Metadata 1", REG_SZ, Metadata(L"C:\\Keep\\a.docx")}},
        {mru, {L"Item 2", REG_SZ, Item(1, L"C:\\p.docx")}},
        {mru, {L"Item 3", REG_SZ, Item(0, L"C:\\Keep2\\b.docx")}},
        {mru, {L"Item Metadata 3", REG_SZ, Metadata(L"C:\\Keep2\\b.docx")}},
        {mru, {L"Item 4", REG_SZ, Item(0, L"c:\\KEEP\\sub\\c.docx")}},
        {mru, {L"Item Metadata 4", REG_SZ, Metadata(L"c:\\KEEP\\sub\\c.docx")}},
        {mru, {L"Max Display", REG_DWORD, L""}},
        {paint, {L"File1", REG_SZ, L"C:\\Other\\x.png"}},
        {paint, {L"File2", REG_SZ, L"C:\\Keep\\y.png"}},
        {paint, {L"File3", REG_SZ, L"C:\\z.png"}},
        {paint, {L"File4", REG_EXPAND_SZ, L"C:\\Keep\\w.png"}},
        {files, {L"File0", REG_SZ, L"C:\\a.mp3"}},
        {files, {L"File1", REG_SZ, L"C:\\Keep\\b.mp3"}},
        {urls, {L"URL0", REG_SZ, L"http://example.com/C:\\Keep"}},
    };
    for (const auto& [list, v] : values)
        test::SetValue(root, kMicrosoft + L"\\" + list, v.name, v.type,
                       v.type == REG_DWORD ? std::string("\x32\0\0\0", 4) : Wide(v.text));

    AppLists apps(root);
    std::set<std::wstring> const pending = Set(apps.Pending(Pass(keep.Current())));
    std::set<std::wstring> const goes = {mru + L"\\Item 3",  mru + L"\\Item Metadata 3",
                                         paint + L"\\File1", paint + L"\\File3",
                                         files + L"\\File0", urls + L"\\URL0"};
    EXPECT_EQ(pending, goes);
    CleanOutcome outcome = apps.Clean(Pass(keep.Current()));
    EXPECT_TRUE(outcome.StayedNames().empty()) << testing::PrintToString(outcome.StayedNames());
    EXPECT_EQ(outcome.removed, 6);

    auto text = [](DWORD type, const std::wstring& t) {
        return std::to_string(type) + ":" + Wide(t);
    };
    RegDump const expected = {
        {L"Item 1", Text(Item(0, L"C:\\Keep\\a.docx"))},
        {L"Item Metadata 1", Text(Metadata(L"C:\\Keep\\a.docx"))},
        {L"Item 2", Text(Item(1, L"C:\\p.docx"))},
        {L"Item 3", Text(Item(0, L"c:\\KEEP\\sub\\c.docx"))},
        {L"Item Metadata 3", Text(Metadata(L"c:\\KEEP\\sub\\c.docx"))},
        {L"Max Display", std::to_string(REG_DWORD) + ":" + std::string("\x32\0\0\0", 4)},
    };
    RegDump got;
    for (const auto& [name, data] : test::DumpOf(root, office))
        if (name.starts_with(L"|")) got[name.substr(1)] = data;
    EXPECT_EQ(got, expected);
    RegDump const paintNow = test::DumpOf(root, kMicrosoft + L"\\" + paint);
    EXPECT_EQ(paintNow, (RegDump{{L"", "key"},
                                 {L"|File1", text(REG_SZ, L"C:\\Keep\\y.png")},
                                 {L"|File2", text(REG_EXPAND_SZ, L"C:\\Keep\\w.png")}}));
    EXPECT_EQ(test::DumpOf(root, kMicrosoft + L"\\" + files),
              (RegDump{{L"", "key"}, {L"|File0", text(REG_SZ, L"C:\\Keep\\b.mp3")}}));
    EXPECT_EQ(test::DumpOf(root, kMicrosoft + L"\\" + urls), (RegDump{{L"", "key"}}));
    EXPECT_TRUE(apps.Pending(Pass(keep.Current())).empty());
    EXPECT_EQ(apps.Clean(Pass(keep.Current())).removed, 0) << "what stays is already in place";
}
