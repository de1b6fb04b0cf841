#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "JumpListFixtures.h"
#include "TestSupport.h"
#include "core/formats/JumpListFile.h"
#include "core/formats/RewriteBackup.h"
#include "core/lists/JumpLists.h"
#include "core/formats/Sha256.h"
#include "core/KeepList.h"
#include "win32/Platform.h"
#include "core/Settings.h"

using namespace core;

namespace {

using test::JumpListContents;
using test::kNotPinned;

wchar_t const kExt[] = L".automaticDestinations-ms";

// Reads four bytes, lowest first: 10 02 00 00 (hex) gives 0x210, or 528. The step through unsigned
// char keeps a byte such as 0x80 from spreading its sign over the higher bits. The caller must
// keep at + 4 within the string.
uint32_t Get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

// The inverse of Get32. It overwrites four bytes in place, so the file keeps its size and the
// offsets already worked out stay valid.
void Put32(std::string& s, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// Where a list file made by ole32 in 512-byte sectors keeps what the damage below aims at, found
// by the format's rules: the directory's chain through the first FAT sector, entries by name.
struct Layout {
    // A reference, so Put32 through it changes the caller's string; the caller then writes that
    // string back to disk.
    std::string& file;
    // Sector 0 starts after the 512-byte header, hence the + 1: sector 2 starts at byte 1536.
    size_t Sector(uint32_t n) const { return (size_t{n} + 1) * 512; }
    // Four bytes of the FAT stand for one sector, so the first FAT sector covers sectors 0 to 127.
    // The helper holds only for files whose chains stay within those.
    size_t FatEntry(uint32_t n) const { return Sector(Get32(file, 76)) + 4 * n; }
    uint32_t Next(uint32_t n) const { return Get32(file, FatEntry(n)); }
    std::vector<size_t> Entries() const {
        std::vector<size_t> at;
        // Follows the directory's chain from the header until a number in the reserved range,
        // which marks its end. A 512-byte sector holds four entries of 128 bytes, so entry id 5 is
        // the second one in the chain's second sector.
        for (uint32_t s = Get32(file, 48); s < 0xFFFFFFFA; s = Next(s))
            for (size_t i = 0; i < 4; ++i) at.push_back(Sector(s) + 128 * i);
        return at;
    }
    // The id of the stream entry named `name`, or of the first stream of at least `size` bytes.
    uint32_t Find(const std::wstring& name, uint32_t size = 0) const {
        // With a name, only the name decides; with an empty one, the type byte must say stream (2)
        // and the size must reach `size`. The zero byte checked after the name keeps a longer name
        // with the same beginning from matching.
        std::vector<size_t> at = Entries();
        for (uint32_t id = 0; id < at.size(); ++id) {
            bool named = !name.empty() &&
                         file.compare(at[id], name.size() * 2, test::Utf16(name)) == 0 &&
                         file[at[id] + name.size() * 2] == 0;
            bool large =
                name.empty() && file[at[id] + 66] == 2 && Get32(file, at[id] + 120) >= size;
            if (named || large) return id;
        }
        // No entry has this id, and Entry() does not check what it is given, so a caller may pass
        // the answer on only when the list surely holds the stream.
        return 0xFFFFFFFF;
    }
    size_t Entry(uint32_t id) const { return Entries()[id]; }
    // Counts the sectors after the header, numbered from 0: a file of 5120 bytes has 9, numbers 0
    // to 8. The count itself is therefore already a number past the end, which the out-of-range
    // damages build on.
    uint32_t Sectors() const { return static_cast<uint32_t>(file.size() / 512 - 1); }
};

// Damage that ole32 never writes, made in the bytes of a good list.
struct Damage {
    // Also serves as the stem of the damaged file's name, so it must differ from the other stems
    // in the folder.
    const wchar_t* name;
    std::function<void(Layout&)> apply;
};

// Each function spoils one structure of a list that is otherwise good, so a list kept afterwards
// shows that this very damage was noticed. The loops matter most: a reader that follows them
// without a limit would hang the test instead of failing it.
std::vector<Damage> Damages() {
    return {
        {L"own-sibling",
         [](Layout& f) {
             // The entry's left sibling becomes the entry itself, so a walk through the directory
             // tree keeps coming back to it.
             uint32_t id = f.Find(L"DestList");
             Put32(f.file, f.Entry(id) + 68, id);
         }},
        {L"root-own-child", [](Layout& f) { Put32(f.file, f.Entry(0) + 76, 0); }},
        {L"fat-loop",
         [](Layout& f) {
             // Takes a stream of at least 4096 bytes because smaller ones live in the mini stream,
             // and their start is not a number in the main FAT.
             uint32_t first = Get32(f.file, f.Entry(f.Find(L"", 4096)) + 116);
             uint32_t last = first;
             while (f.Next(last) < 0xFFFFFFFA) last = f.Next(last);
             // The last sector, which carried the end mark, now points back to the first, so the
             // chain has no end.
             Put32(f.file, f.FatEntry(last), first);
         }},
        {L"mini-fat-past-the-end", [](Layout& f) { Put32(f.file, 60, f.Sectors() + 10); }},
        {L"sector-out-of-range",
         [](Layout& f) { Put32(f.file, f.Entry(f.Find(L"", 4096)) + 116, f.Sectors() + 3); }},
        {L"directory-out-of-range", [](Layout& f) { Put32(f.file, 48, 0x00FFFFF0); }},
    };
}

// What a file meets in Clean(). Deleted and Rewritten count as removed; Kept means unchanged and
// not reported; Refused means unchanged too, but named in the outcome because it should have been
// changed or could not be opened to find out.
enum class Fate { Deleted, Rewritten, Kept, Refused };

// A Recent folder with every kind of entry the cleaning meets.
struct RecentFixture {
    struct Row {
        std::wstring path;  // as the unit names it
        Fate fate;
        std::string bytes;  // before the pass
        // Set for rows made through AddList; the check of a rewritten list reads it to know which
        // pins must remain.
        std::optional<JumpListContents> contents;
    };
    test::ScratchFolder recent;
    test::ScratchFolder elsewhere;
    std::wstring lists = recent.Folder(L"AutomaticDestinations");
    std::vector<Row> rows;
    std::vector<HANDLE> holds;
    bool underWine = !test::UnixPathOf(lists).empty();
    bool linked = false;

    ~RecentFixture() {
        for (HANDLE h : holds) CloseHandle(h);
        if (linked) test::RemoveUnixLink(In(L"link.automaticDestinations-ms"));
        for (const Row& row : rows) SetFileAttributesW(row.path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }

    std::wstring In(const std::wstring& name) const { return lists + L"\\" + name; }
    std::wstring List(const std::wstring& stem) const { return In(stem + kExt); }
    // The bytes stay empty here; the constructor fills them in for all rows at its end.
    void Add(const std::wstring& path, Fate fate, std::optional<JumpListContents> contents = {}) {
        rows.push_back({path, fate, {}, std::move(contents)});
    }
    void AddList(const std::wstring& stem, const JumpListContents& contents, Fate fate) {
        EXPECT_TRUE(test::WriteJumpList(List(stem), contents)) << testing::PrintToString(stem);
        Add(List(stem), fate, contents);
    }

    RecentFixture() {
        using S = JumpListContents;
        struct Known {
            const wchar_t* stem;
            uint32_t version;
            int pinned, unpinned;
            Fate fate;
        } const known[] = {
            {L"0-pins-v1", 1, 0, 3, Fate::Deleted},
            {L"0-pins-v3", 3, 0, 3, Fate::Deleted},
            {L"0-pins-v4", 4, 0, 3, Fate::Deleted},
            {L"no-entries-v4", 4, 0, 0, Fate::Deleted},
            {L"1-pin-v1", 1, 1, 2, Fate::Rewritten},
            {L"3-pins-v3", 3, 3, 2, Fate::Rewritten},
            {L"all-pinned-v4", 4, 3, 0, Fate::Kept},
            {L"version-0", 0, 0, 3, Fate::Kept},
            {L"version-2", 2, 0, 3, Fate::Kept},
            {L"version-5", 5, 0, 3, Fate::Kept},
            {L"version-ffffffff", 0xFFFFFFFF, 0, 3, Fate::Kept},
        };
        for (const Known& k : known)
            AddList(k.stem, S::Mixed(k.version, k.pinned, k.unpinned, k.stem), k.fate);
        EXPECT_TRUE(test::WriteJumpList(In(L"UPPER.AUTOMATICDESTINATIONS-MS"),
                                        S::Mixed(4, 0, 2, L"upper")));
        Add(In(L"UPPER.AUTOMATICDESTINATIONS-MS"), Fate::Deleted);

        // The header and the records disagree, both ways: no pin said while a record holds one
        // (at place 0 or 5), a pin said while none is; and counts that the records do not fill.
        for (uint32_t version : {1u, 3u, 4u}) {
            for (uint32_t place : {0u, 5u}) {
                S contents = S::Mixed(version, 0, 3, L"says-no-pin");
                contents.items[1].pin = place;
                contents.headerPinned = 0;
                AddList(
                    L"says-no-pin-v" + std::to_wstring(version) + L"-at-" + std::to_wstring(place),
                    contents, Fate::Kept);
            }
        }
        S saysPin = S::Mixed(3, 0, 3, L"says-a-pin");
        saysPin.headerPinned = 1;
        AddList(L"says-a-pin", saysPin, Fate::Kept);
        S beyond = S::Mixed(4, 1, 2, L"beyond");
        beyond.headerEntries = 4;
        AddList(L"count-beyond-the-stream", beyond, Fate::Kept);
        S short1 = S::Mixed(1, 0, 3, L"short");
        short1.headerEntries = 2;
        AddList(L"count-short-of-the-records", short1, Fate::Kept);
        for (size_t cut : {1, 200}) {
            S truncated = S::Mixed(3, 0, 3, L"truncated");
            truncated.cut = cut;
            AddList(L"record-cut-by-" + std::to_wstring(cut), truncated, Fate::Kept);
        }
        S noPinStream = S::Mixed(4, 1, 2, L"no-pin-stream");
        for (const auto& item : noPinStream.items)
            if (item.pin != kNotPinned) noPinStream.withoutStream.insert(item.number);
        AddList(L"pinned-stream-missing", noPinStream, Fate::Kept);
        S noStream = S::Mixed(4, 0, 3, L"no-stream");
        noStream.withoutStream.insert(noStream.items[2].number);
        AddList(L"stream-missing", noStream, Fate::Kept);
        S store = S::Mixed(4, 1, 2, L"store");
        store.extra.push_back({L"DestListPropertyStore", std::string(300, 'p')});
        AddList(L"extra-stream", store, Fate::Kept);
        S trailing = S::Mixed(4, 0, 2, L"trailing");
        trailing.trailing = 8;
        AddList(L"field-after-path-not-0", trailing, Fate::Kept);
        S twice = S::Mixed(3, 0, 3, L"twice");
        twice.items[2].number = twice.items[0].number;
        AddList(L"entry-number-twice", twice, Fate::Kept);
        S storage = S::Mixed(4, 0, 2, L"storage");
        storage.storages.push_back(L"inner");
        AddList(L"storage-below-the-root", storage, Fate::Kept);
        S big = S::Mixed(4, 0, 2, L"big");
        big.items[0].stream.resize(17u << 20, 'b');
        AddList(L"over-16-mb", big, Fate::Kept);

        // Damaged compound files, made from lists that would go if they were read.
        for (const Damage& damage : Damages()) {
            std::wstring path = List(damage.name);
            EXPECT_TRUE(test::WriteJumpList(path, S::Mixed(3, 0, 4, damage.name)));
            std::string bytes = test::ReadAll(path);
            Layout layout{bytes};
            damage.apply(layout);
            test::WriteAll(path, bytes);
            Add(path, Fate::Kept);
        }

        std::string header = test::DestListOf(S::Mixed(4, 0, 0, L""));
        EXPECT_TRUE(
            test::WriteStorage(List(L"destlist-31-bytes"), {{L"DestList", header.substr(0, 31)}}));
        Add(List(L"destlist-31-bytes"), Fate::Kept);
        EXPECT_TRUE(test::WriteStorage(List(L"destlist-empty"), {{L"DestList", ""}}));
        Add(List(L"destlist-empty"), Fate::Kept);
        EXPECT_TRUE(test::WriteStorage(List(L"no-destlist"), {{L"1", "L"}}));
        Add(List(L"no-destlist"), Fate::Kept);
        test::WriteAll(List(L"text"), "not a compound file\r\n");
        Add(List(L"text"), Fate::Kept);
        test::WriteAll(List(L"empty"), "");
        Add(List(L"empty"), Fate::Kept);
        EXPECT_TRUE(test::WriteJumpList(elsewhere / L"whole", S::Mixed(4, 0, 2, L"cut")));
        test::WriteAll(List(L"compound-cut"), test::ReadAll(elsewhere / L"whole").substr(0, 1024));
        Add(List(L"compound-cut"), Fate::Kept);

        // Held by another program: with no sharing at all, or shared for reading and writing
        // but not for deletion, it cannot be opened to be read and changed through one handle.
        for (auto [stem, share] :
             {std::pair{L"locked", DWORD{0}},
              std::pair{L"in-use", DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}}) {
            AddList(stem, S::Mixed(4, 0, 2, stem), Fate::Refused);
            holds.push_back(CreateFileW(List(stem).c_str(), GENERIC_READ, share, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
        }
        // Open for writing, as the shell holds a list it adds a pin to, even sharing everything.
        AddList(L"writing", S::Mixed(4, 1, 2, L"writing"), Fate::Refused);
        holds.push_back(CreateFileW(List(L"writing").c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
        // Read-only: one that should go or be pruned is named; one that stays anyway is not.
        for (auto [stem, pins, fate] : {std::tuple{L"read-only-no-pins", 0, Fate::Refused},
                                        std::tuple{L"read-only-1-pin", 1, Fate::Refused},
                                        std::tuple{L"read-only-all-pins", 2, Fate::Kept}}) {
            AddList(stem, S::Mixed(3, pins, 2 - pins, stem), fate);
            SetFileAttributesW(List(stem).c_str(), FILE_ATTRIBUTE_READONLY);
        }
        AddList(L"hidden", S::Mixed(4, 0, 2, L"hidden"), Fate::Kept);
        SetFileAttributesW(List(L"hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
        // A backup that the recovery left: the list is kept as it is and named, and the backup is
        // not touched.
        AddList(L"backup-there", S::Mixed(3, 1, 2, L"backup-there"), Fate::Refused);
        test::WriteAll(List(L"backup-there") + kRewriteBackupSuffix, "an earlier backup");
        Add(List(L"backup-there") + kRewriteBackupSuffix, Fate::Kept);

        // Named like a list and not one: a folder (with a list inside), a link, other names,
        // and lists in the wrong places.
        recent.Folder(L"AutomaticDestinations\\folder.automaticDestinations-ms");
        AddList(L"folder.automaticDestinations-ms\\inner", S::Mixed(4, 0, 2, L"inner"), Fate::Kept);
        EXPECT_TRUE(test::WriteJumpList(elsewhere / L"target.automaticDestinations-ms",
                                        S::Mixed(4, 0, 2, L"target")));
        Add(elsewhere / L"target.automaticDestinations-ms", Fate::Kept);
        if (underWine)
            linked = test::MakeUnixLink(elsewhere / L"target.automaticDestinations-ms",
                                        In(L"link.automaticDestinations-ms"));
        for (const wchar_t* name : {L"copy.automaticDestinations-ms.bak",
                                    L"x.automaticDestinations-msx", L"x.customDestinations-ms"}) {
            EXPECT_TRUE(test::WriteJumpList(In(name), S::Mixed(4, 0, 2, name)));
            Add(In(name), Fate::Kept);
        }
        recent.Folder(L"CustomDestinations");
        test::WriteAll(recent / L"CustomDestinations\\a.customDestinations-ms",
                       std::string(12, '\0'));
        Add(recent / L"CustomDestinations\\a.customDestinations-ms", Fate::Kept);
        for (std::wstring path : {recent / L"CustomDestinations\\b.automaticDestinations-ms",
                                  recent / L"beside.automaticDestinations-ms"}) {
            EXPECT_TRUE(test::WriteJumpList(path, S::Mixed(4, 0, 2, L"wrong place")));
            Add(path, Fate::Kept);
        }

        for (Row& row : rows) row.bytes = test::ReadAll(row.path);
    }

    // Picks the expected paths by fate. The link and the folder named like a list are not rows, so
    // the test checks them by themselves.
    std::set<std::wstring> With(std::initializer_list<Fate> fates) const {
        std::set<std::wstring> paths;
        for (const Row& row : rows)
            if (std::find(fates.begin(), fates.end(), row.fate) != fates.end())
                paths.insert(row.path);
        return paths;
    }
};

// Makes the comparison independent of the order in which the files were found; a name reported
// twice would count once.
std::set<std::wstring> AsSet(const std::vector<std::wstring>& names) {
    return {names.begin(), names.end()};
}

// What ole32 reads in a list pruned to the pins of `contents`, compared with what it must hold;
// and that nothing of a removed entry is left in its bytes.
void ExpectPruned(const std::wstring& path, const JumpListContents& contents,
                  const std::set<uint32_t>& kept = {}) {
    CLSID clsid{};
    std::optional<test::Streams> seen = test::ReadStorage(path, &clsid);
    ASSERT_TRUE(seen.has_value()) << "ole32 cannot read " << testing::PrintToString(path);
    EXPECT_TRUE(*seen == test::PrunedStreams(contents, kept)) << testing::PrintToString(path);
    EXPECT_TRUE(IsEqualCLSID(clsid, test::kFixtureClass)) << "the root's class kept";
    EXPECT_FALSE(test::HoldsRemovedEntries(test::ReadAll(path), contents, kept))
        << "a removed entry left in " << testing::PrintToString(path);
}

// Puts a counter in place of SHChangeNotify for as long as the object lives. The lambda holds
// `this`, so the object must stay where it was made.
struct ShellNotices {
    win32::ScopedPlatformOverride seam;
    int count = 0;
    ShellNotices() {
        seam->SHChangeNotify = [this](LONG, UINT, const void*, const void*) { ++count; };
    }
};

}  // namespace

TEST(JumpLists, EveryKindOfFileMeetsItsFateAndEverythingKeptStaysByteForByte) {
    ShellNotices notices;
    RecentFixture f;
    ASSERT_FALSE(f.rows.empty());
    JumpLists lists(f.recent.path());

    // The read-only ones that should change are among what would go: they read as lists, and
    // only their deletion or replacement refuses. The one with a backup beside it is not: it is
    // kept as it is until the backup is seen to.
    std::set<std::wstring> wouldGo = f.With({Fate::Deleted, Fate::Rewritten});
    for (const wchar_t* stem : {L"read-only-no-pins", L"read-only-1-pin"})
        wouldGo.insert(f.List(stem));
    EXPECT_EQ(AsSet(lists.Pending(Pass{})), wouldGo);

    CleanOutcome outcome = lists.Clean(Pass{});
    EXPECT_EQ(outcome.removed, static_cast<int>(f.With({Fate::Deleted, Fate::Rewritten}).size()));
    EXPECT_EQ(AsSet(outcome.StayedNames()), f.With({Fate::Refused}));
    EXPECT_TRUE(outcome.tellShell);
    // Each named with its kind and reason: held so that it cannot be read, refused its change,
    // or kept whole beside an interrupted rewrite's backup.
    using Why = std::pair<Stayed::Kind, Stayed::Reason>;
    std::map<std::wstring, Why> const why = {
        {L"locked", {Stayed::Kind::File, Stayed::Reason::Unreadable}},
        {L"in-use", {Stayed::Kind::File, Stayed::Reason::Unreadable}},
        {L"writing", {Stayed::Kind::File, Stayed::Reason::Unreadable}},
        {L"read-only-no-pins", {Stayed::Kind::File, Stayed::Reason::Refused}},
        {L"read-only-1-pin", {Stayed::Kind::File, Stayed::Reason::Refused}},
        {L"backup-there", {Stayed::Kind::WholeList, Stayed::Reason::Interrupted}}};
    for (const Stayed& item : outcome.stayed) {
        SCOPED_TRACE(testing::PrintToString(item.name));
        EXPECT_EQ(item.path, item.name);
        auto it = std::find_if(why.begin(), why.end(),
                               [&](const auto& w) { return f.List(w.first) == item.name; });
        ASSERT_NE(it, why.end());
        EXPECT_EQ(Why(item.kind, item.reason), it->second);
    }
    for (const auto& row : f.rows) {
        SCOPED_TRACE(testing::PrintToString(row.path));
        if (row.fate == Fate::Deleted) {
            EXPECT_FALSE(test::Exists(row.path));
        } else if (row.fate == Fate::Rewritten) {
            ExpectPruned(row.path, *row.contents);
            EXPECT_FALSE(test::Exists(row.path + kRewriteBackupSuffix)) << "no backup left";
        } else {
            EXPECT_TRUE(test::ReadAll(row.path) == row.bytes) << "changed";
        }
    }
    EXPECT_EQ(f.linked, f.underWine) << "no Unix link could be made";
    if (f.linked) {
        EXPECT_TRUE(test::Exists(f.In(L"link.automaticDestinations-ms")));
    }
    EXPECT_TRUE(test::Exists(f.In(L"folder.automaticDestinations-ms")));
    EXPECT_EQ(notices.count, 0) << "the click and the sign-out tell the shell, not the pass";

    // What remains is what refused to change; a second pass changes nothing, the pruned lists
    // (now pins alone) included.
    std::map<std::wstring, std::string> after;
    for (const auto& row : f.rows) after[row.path] = test::ReadAll(row.path);
    std::set<std::wstring> left;
    for (const wchar_t* stem : {L"read-only-no-pins", L"read-only-1-pin"})
        left.insert(f.List(stem));
    EXPECT_EQ(AsSet(lists.Pending(Pass{})), left);
    CleanOutcome again = lists.Clean(Pass{});
    EXPECT_EQ(again.removed, 0);
    EXPECT_FALSE(again.tellShell);
    EXPECT_EQ(AsSet(again.StayedNames()), f.With({Fate::Refused}));
    for (const auto& row : f.rows)
        EXPECT_TRUE(test::ReadAll(row.path) == after[row.path]) << testing::PrintToString(row.path);
}

// Versions 1, 3 and 4, one and three pins among other entries, in both sector sizes, and
// Explorer's own list with the four pinned folders every profile starts with.
TEST(JumpLists, APartlyPinnedListIsRewrittenToItsPinsAlone) {
    ShellNotices notices;
    test::ScratchFolder recent;
    std::wstring folder = recent.Folder(L"AutomaticDestinations");
    std::vector<std::pair<std::wstring, JumpListContents>> made;
    for (uint32_t version : {1u, 3u, 4u}) {
        for (int pins : {1, 3}) {
            for (unsigned sector : {512u, 4096u}) {
                std::wstring stem = L"v" + std::to_wstring(version) + L"-" + std::to_wstring(pins) +
                                    L"-pins-" + std::to_wstring(sector);
                JumpListContents contents = JumpListContents::Mixed(version, pins, 4, stem);
                contents.sectorBytes = sector;
                made.emplace_back(folder + L"\\" + stem + kExt, contents);
            }
        }
    }
    JumpListContents explorer = JumpListContents::Mixed(4, 0, 12, L"frequent");
    for (const wchar_t* name : {L"Desktop", L"Downloads", L"Documents", L"Pictures"}) {
        uint32_t place = static_cast<uint32_t>(explorer.Pinned());
        explorer.items.insert(explorer.items.begin() + 3 * place,
                              {0x40 + place, place, std::wstring(L"C:\\Users\\user\\") + name,
                               std::string("L\0\0\0", 4) + test::Utf16(name)});
    }
    made.emplace_back(folder + L"\\f01b4d95cf55d32a" + kExt, explorer);
    for (const auto& [path, contents] : made) ASSERT_TRUE(test::WriteJumpList(path, contents));

    JumpLists lists(recent.path());
    EXPECT_EQ(lists.Pending(Pass{}).size(), made.size());
    CleanOutcome outcome = lists.Clean(Pass{});
    EXPECT_EQ(outcome.removed, static_cast<int>(made.size()));
    EXPECT_TRUE(outcome.StayedNames().empty());
    for (const auto& [path, contents] : made) {
        SCOPED_TRACE(testing::PrintToString(path));
        ExpectPruned(path, contents);
        EXPECT_EQ(test::ReadAll(path).size() % contents.sectorBytes, 0u)
            << "the original's sectors";
    }
    EXPECT_TRUE(lists.Pending(Pass{}).empty());
    EXPECT_EQ(lists.Clean(Pass{}).removed, 0);
    EXPECT_EQ(notices.count, 0);
}

// Entries whose paths the keep-list keeps stay as pins do, their pin state as it was: a list
// with a pin and a kept entry among others is rewritten to those two, one with kept entries alone
// to those, one whose every entry is pinned or kept is left as it is.
TEST(JumpLists, EntriesTheKeepListKeepsStayAsPinsDo) {
    test::ScratchKey scratch;
    test::SetValue(scratch.root(), std::wstring(kSettingsKey) + L"\\Keep", L"1", REG_SZ,
                   test::Wide(L"C:\\Keep"));
    KeepStore keep(scratch.root());
    test::ScratchFolder recent;
    std::wstring const folder = recent.Folder(L"AutomaticDestinations");
    auto item = [](uint32_t number, uint32_t pin, const std::wstring& path) {
        return test::JumpListItem{number, pin, path, "stream of " + test::Utf16(path)};
    };
    struct Made {
        std::wstring name;
        JumpListContents contents;
        std::set<uint32_t> kept;
    };
    std::vector<Made> made;
    for (uint32_t version : {1u, 4u}) {
        std::wstring const v = std::to_wstring(version);
        JumpListContents mixed;
        mixed.version = version;
        mixed.items = {item(1, kNotPinned, L"C:\\Other\\x" + v + L".txt"),
                       item(2, 0, L"C:\\Pinned\\p" + v + L".txt"),
                       item(3, kNotPinned, L"c:\\keep\\sub\\a" + v + L".txt"),
                       item(4, kNotPinned, L"C:\\Keep2\\b" + v + L".txt"),
                       item(5, kNotPinned, L"C:\\Kee\\c" + v + L".txt")};
        made.push_back({L"mixed" + v, mixed, {3}});
        JumpListContents keptOnly;
        keptOnly.version = version;
        keptOnly.items = {item(7, kNotPinned, L"C:\\Keep\\d" + v + L".txt"),
                          item(8, kNotPinned, L"https://example.com/" + v),
                          item(9, kNotPinned, L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}")};
        made.push_back({L"kept-only" + v, keptOnly, {7}});
    }
    for (const Made& m : made)
        ASSERT_TRUE(test::WriteJumpList(folder + L"\\" + m.name + kExt, m.contents));
    JumpListContents whole;
    whole.items = {item(1, 0, L"C:\\Pinned\\q.txt"), item(2, kNotPinned, L"C:\\Keep")};
    std::wstring const wholePath = folder + L"\\whole" + kExt;
    ASSERT_TRUE(test::WriteJumpList(wholePath, whole));
    std::string const wholeBytes = test::ReadAll(wholePath);

    JumpLists lists(recent.path());
    EXPECT_EQ(lists.Pending(Pass(keep.Current())).size(), made.size());
    CleanOutcome outcome = lists.Clean(Pass(keep.Current()));
    EXPECT_EQ(outcome.removed, static_cast<int>(made.size()));
    EXPECT_TRUE(outcome.StayedNames().empty());
    for (const Made& m : made) {
        SCOPED_TRACE(testing::PrintToString(m.name));
        ExpectPruned(folder + L"\\" + m.name + kExt, m.contents, m.kept);
    }
    EXPECT_EQ(test::ReadAll(wholePath), wholeBytes) << "every entry pinned or kept: untouched";
    EXPECT_TRUE(lists.Pending(Pass(keep.Current())).empty());

    // Without the keep-list's path, the kept entries go at the next pass.
    RegDeleteKeyValueW(scratch.root(), (std::wstring(kSettingsKey) + L"\\Keep").c_str(), L"1");
    EXPECT_EQ(lists.Clean(Pass(keep.Current())).removed, static_cast<int>(made.size()) + 1);
    EXPECT_FALSE(test::Exists(folder + L"\\kept-only1" + kExt));
    ExpectPruned(wholePath, whole);
}

TEST(JumpLists, NothingToChangeSaysSo) {
    ShellNotices notices;
    test::ScratchFolder pinnedOnly;
    std::wstring lists = pinnedOnly.Folder(L"AutomaticDestinations");
    ASSERT_TRUE(
        test::WriteJumpList(lists + L"\\pinned" + kExt, JumpListContents::Mixed(3, 4, 0, L"p")));
    test::WriteAll(lists + L"\\odd" + kExt, "odd");
    test::ScratchFolder noLists;  // a Recent folder without AutomaticDestinations

    // No Recent folder at all (the shell has none) is no folder, not the drive's root.
    for (const std::wstring& recent :
         {pinnedOnly.path(), noLists.path(), noLists / L"missing", std::wstring()}) {
        JumpLists cleaner(recent);
        EXPECT_TRUE(cleaner.Pending(Pass{}).empty());
        CleanOutcome outcome = cleaner.Clean(Pass{});
        EXPECT_EQ(outcome.removed, 0);
        EXPECT_FALSE(outcome.tellShell);
        EXPECT_TRUE(outcome.StayedNames().empty());
        EXPECT_EQ(cleaner.Recover(Pass{}).left, 0);
    }
    EXPECT_TRUE(test::Exists(lists + L"\\pinned" + kExt));
    EXPECT_EQ(notices.count, 0);
}

// From the reading of the list until its replacement is done, no other program can write to it,
// rename or delete it, nor open the backup.
TEST(JumpLists, NoOtherProgramCanWriteTheListWhileItIsReplaced) {
    test::ScratchFolder recent;
    std::wstring list = recent.Folder(L"AutomaticDestinations") + L"\\held" + kExt;
    std::wstring backup = list + kRewriteBackupSuffix;
    JumpListContents contents = JumpListContents::Mixed(4, 2, 3, L"held");
    ASSERT_TRUE(test::WriteJumpList(list, contents));
    JumpLists lists(recent.path());
    std::vector<ReplaceStep> steps;
    lists.stepHook = [&](ReplaceStep step) {
        steps.push_back(step);
        SCOPED_TRACE(static_cast<int>(step));
        DWORD const all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        HANDLE writer =
            CreateFileW(list.c_str(), GENERIC_WRITE, all, nullptr, OPEN_EXISTING, 0, nullptr);
        DWORD const error = GetLastError();
        EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
        EXPECT_FALSE(MoveFileExW(list.c_str(), (list + L".moved").c_str(), 0));
        EXPECT_FALSE(DeleteFileW(list.c_str()));
        if (step != ReplaceStep::BackupDeleted) {
            HANDLE reader =
                CreateFileW(backup.c_str(), GENERIC_READ, all, nullptr, OPEN_EXISTING, 0, nullptr);
            EXPECT_EQ(reader, INVALID_HANDLE_VALUE) << "the backup is ours alone";
            if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
        }
    };
    EXPECT_EQ(lists.Clean(Pass{}).removed, 1);
    EXPECT_EQ(
        steps,
        (std::vector<ReplaceStep>{
            ReplaceStep::BackupCreated, ReplaceStep::BackupWritten, ReplaceStep::BackupFlushed,
            ReplaceStep::ListCompared, ReplaceStep::ListEmptied, ReplaceStep::ListWritten,
            ReplaceStep::ListFlushed, ReplaceStep::ListReadBack, ReplaceStep::BackupDeleted}));
    ExpectPruned(list, contents);
    EXPECT_FALSE(test::Exists(backup));
}

namespace {

// Told apart from the 0 and 1 with which a test program ends by itself, and from the 0 that
// RunKilledAt answers when the child could not be started.
UINT const kKilled = 77;

// How the child of the crash test ends: killed by its own hook at `step`, after `cut` bytes of
// that step's write when given; replacing the lists of the Recent folder, or recovering them.
struct Kill {
    Kill(ReplaceStep at, std::optional<size_t> after = {}, bool recover = false)
        : step(at), cut(after), recovering(recover) {}
    ReplaceStep step;
    std::optional<size_t> cut;
    bool recovering;
};

// Runs this suite's hidden test in a child process on `recent`, killed as `kill` says; answers
// the child's exit code.
DWORD RunKilled(const std::wstring& recent, const Kill& kill) {
    SetEnvironmentVariableW(L"ZORVANE_TEST_RECENT", recent.c_str());
    SetEnvironmentVariableW(L"ZORVANE_TEST_KILL_AT",
                            std::to_wstring(static_cast<int>(kill.step)).c_str());
    SetEnvironmentVariableW(L"ZORVANE_TEST_CUT_AT",
                            kill.cut ? std::to_wstring(*kill.cut).c_str() : nullptr);
    SetEnvironmentVariableW(L"ZORVANE_TEST_RECOVER", kill.recovering ? L"1" : nullptr);
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring line = std::wstring(L"\"") + exe +
                        L"\" --gtest_also_run_disabled_tests "
                        L"--gtest_filter=JumpListsCrash.DISABLED_ReplaceUntilKilled";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = nul;
    PROCESS_INFORMATION child{};
    DWORD code = 0;
    if (CreateProcessW(exe, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &child)) {
        WaitForSingleObject(child.hProcess, 120000);
        GetExitCodeProcess(child.hProcess, &code);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    }
    CloseHandle(nul);
    for (const wchar_t* name : {L"ZORVANE_TEST_RECENT", L"ZORVANE_TEST_KILL_AT",
                                L"ZORVANE_TEST_CUT_AT", L"ZORVANE_TEST_RECOVER"})
        SetEnvironmentVariableW(name, nullptr);
    return code;
}

}  // namespace

// The child's side of the crash test: run only by RunKilled.
TEST(JumpListsCrash, DISABLED_ReplaceUntilKilled) {
    wchar_t recent[MAX_PATH] = {}, step[16] = {}, cut[16] = {};
    if (!GetEnvironmentVariableW(L"ZORVANE_TEST_RECENT", recent, MAX_PATH) ||
        !GetEnvironmentVariableW(L"ZORVANE_TEST_KILL_AT", step, 16))
        GTEST_SKIP() << "run by the crash test only";
    int const at = _wtoi(step);
    JumpLists lists(recent);
    lists.stepHook = [at](ReplaceStep s) {
        if (static_cast<int>(s) == at) TerminateProcess(GetCurrentProcess(), kKilled);
    };
    if (GetEnvironmentVariableW(L"ZORVANE_TEST_CUT_AT", cut, 16))
        lists.partialWriteBytes = static_cast<size_t>(_wtoi(cut));
    if (GetEnvironmentVariableW(L"ZORVANE_TEST_RECOVER", cut, 16))
        lists.Recover(Pass{});
    else
        lists.Clean(Pass{});
}

// A kill between any two steps of a replacement, partway through the writing of the backup or of
// the pruned list, and partway through the recovery's own writing of the original back: after the
// next start the list is the original or its pins, byte for byte, and no backup is left; the next
// pass leaves exactly the pins. Without the recovery the backups stay and the cut lists do not
// read.
TEST(JumpListsCrash, AKillAnywhereLeavesTheOriginalOrItsPinsAndNoBackupAfterTheNextStart) {
    using S = ReplaceStep;
    JumpListContents contents = JumpListContents::Mixed(3, 2, 4, L"crash");
    // Where the backup's parts begin, so that its writing can be cut within each.
    test::ScratchFolder sizes;
    ASSERT_TRUE(test::WriteJumpList(sizes / L"list", contents));
    std::string const list0 = test::ReadAll(sizes / L"list");
    std::vector<unsigned char> const o(list0.begin(), list0.end());
    std::vector<unsigned char> const p = JumpListFile::Read(o)->PrunedTo(KeepPinned);
    size_t const record =
        RewriteBackup(std::wstring(L"crash") + kExt, o, p).size() - o.size() - p.size();
    struct Case {
        std::vector<Kill> kills;  // in turn, each in a child of its own
        bool pruned;              // the list is its pins after the next start; the original if not
        int forward, back;
    } const cases[] = {
        {{{S::BackupCreated}}, false, 1, 0},
        {{{S::BackupWritten, record / 2}}, false, 1, 0},
        {{{S::BackupWritten, record + p.size() / 2}}, false, 1, 0},
        {{{S::BackupWritten, record + p.size() + o.size() / 2}}, false, 1, 0},
        {{{S::BackupWritten}}, false, 1, 0},
        {{{S::BackupFlushed}}, false, 1, 0},
        {{{S::ListCompared}}, false, 1, 0},
        {{{S::ListEmptied}}, false, 0, 1},
        {{{S::ListWritten, p.size() / 2}}, false, 0, 1},
        {{{S::ListWritten}}, true, 1, 0},
        {{{S::ListFlushed}}, true, 1, 0},
        {{{S::ListReadBack}}, true, 1, 0},
        {{{S::BackupDeleted}}, true, 0, 0},
        {{{S::ListWritten, p.size() / 2}, {S::OriginalEmptied, {}, true}}, false, 0, 1},
        {{{S::ListWritten, p.size() / 2}, {S::OriginalWritten, o.size() / 3, true}}, false, 0, 1},
        {{{S::ListEmptied}, {S::OriginalWritten, o.size() / 2, true}}, false, 0, 1},
        {{{S::ListEmptied}, {S::OriginalFlushed, {}, true}}, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.kills.back().step) << " after "
                     << c.kills.back().cut.value_or(0) << " bytes, " << c.kills.size() << " kills");
        test::ScratchFolder recent;
        std::wstring list = recent.Folder(L"AutomaticDestinations") + L"\\crash" + kExt;
        ASSERT_TRUE(test::WriteJumpList(list, contents));
        std::string const original = test::ReadAll(list);
        ASSERT_TRUE(original == list0);
        for (const Kill& kill : c.kills) EXPECT_EQ(RunKilled(recent.path(), kill), kKilled);
        EXPECT_EQ(test::Exists(list + kRewriteBackupSuffix),
                  c.kills.back().step != ReplaceStep::BackupDeleted);

        RecoveryOutcome recovered = JumpLists(recent.path()).Recover(Pass{});
        EXPECT_EQ(recovered.rolledForward, c.forward);
        EXPECT_EQ(recovered.rolledBack, c.back);
        EXPECT_EQ(recovered.left, 0);
        EXPECT_FALSE(test::Exists(list + kRewriteBackupSuffix));
        if (c.pruned) {
            ExpectPruned(list, contents);
        } else {
            EXPECT_TRUE(test::ReadAll(list) == original) << "the original, byte for byte";
        }

        JumpLists(recent.path()).Clean(Pass{});
        ExpectPruned(list, contents);
        EXPECT_FALSE(test::Exists(list + kRewriteBackupSuffix));
    }
}

namespace {

// One recovery case: a backup and a list (nothing: none there) before the start.
struct RecoveryCase {
    const char* what;
    std::optional<std::string> backup, list;
    int forward, back, left;
    std::optional<std::string> listAfter;  // the list once recovered; the backup stays when left
    bool held = false;
};

// Each case in a Recent folder of its own; a list left beside its backup is kept and named by
// the next pass, and stays as it is.
void ExpectRecovered(const RecoveryCase& c) {
    SCOPED_TRACE(c.what);
    test::ScratchFolder recent;
    std::wstring list = recent.Folder(L"AutomaticDestinations") + L"\\r" + kExt;
    std::wstring backup = list + kRewriteBackupSuffix;
    if (c.backup) test::WriteAll(backup, *c.backup);
    if (c.list) test::WriteAll(list, *c.list);
    HANDLE hold = c.held ? CreateFileW(list.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, 0, nullptr)
                         : INVALID_HANDLE_VALUE;
    RecoveryOutcome outcome = JumpLists(recent.path()).Recover(Pass{});
    if (hold != INVALID_HANDLE_VALUE) CloseHandle(hold);
    EXPECT_EQ(outcome.rolledForward, c.forward);
    EXPECT_EQ(outcome.rolledBack, c.back);
    EXPECT_EQ(outcome.left, c.left);
    EXPECT_EQ(test::Exists(list), c.listAfter.has_value());
    if (c.listAfter) {
        EXPECT_TRUE(test::ReadAll(list) == *c.listAfter);
    }
    EXPECT_EQ(test::Exists(backup), c.left > 0);
    if (!c.left) return;
    EXPECT_TRUE(test::ReadAll(backup) == *c.backup) << "a backup left is untouched";
    if (!c.listAfter) return;
    EXPECT_TRUE(JumpLists(recent.path()).Pending(Pass{}).empty());
    CleanOutcome next = JumpLists(recent.path()).Clean(Pass{});
    EXPECT_EQ(next.StayedNames(), std::vector<std::wstring>{list}) << "named as kept";
    EXPECT_TRUE(test::ReadAll(list) == *c.listAfter);
    EXPECT_TRUE(test::ReadAll(backup) == *c.backup);
}

std::string AsString(const std::vector<unsigned char>& bytes) {
    return {bytes.begin(), bytes.end()};
}
std::vector<unsigned char> AsBytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

// A backup with its record: recognised only when the record and the body check, and written
// back only over what the program's own interrupted rewrite can leave; a list changed since is
// kept as it is, a list deleted since stays deleted, and a file planted under the backup's name
// changes nothing.
TEST(JumpLists, RecoveryPutsTheOriginalBackOnlyOverWhatAnInterruptedRewriteLeaves) {
    test::ScratchFolder scratch;
    JumpListContents contents = JumpListContents::Mixed(3, 2, 3, L"recover");
    ASSERT_TRUE(test::WriteJumpList(scratch / L"original", contents));
    std::string const original = test::ReadAll(scratch / L"original");
    std::optional<JumpListFile> read = JumpListFile::Read(AsBytes(original));
    ASSERT_TRUE(read.has_value());
    std::string const pruned = AsString(read->PrunedTo(KeepPinned));
    std::wstring const name = std::wstring(L"r") + kExt;
    std::string const whole = AsString(RewriteBackup(name, AsBytes(original), AsBytes(pruned)));
    size_t const record = whole.size() - original.size() - pruned.size();
    auto listOf = [&](const wchar_t* stem, const JumpListContents& c) {
        EXPECT_TRUE(test::WriteJumpList(scratch / stem, c));
        return test::ReadAll(scratch / stem);
    };
    JumpListContents repinned = contents;  // one item unpinned, another pinned in its place
    for (auto& item : repinned.items) {
        if (item.pin == 1) {
            item.pin = kNotPinned;
        } else if (item.pin == kNotPinned && item.number == repinned.items.back().number) {
            item.pin = 1;
        }
    }
    std::string const changed = listOf(L"repinned", repinned);
    JumpListContents grown = contents;
    grown.items.push_back({99, kNotPinned, L"C:\\new.txt", "L new"});
    std::string const longer = listOf(L"grown", grown);
    JumpListContents unknown = contents;  // as the shell may write it one day
    unknown.version = 2;
    std::string const otherLayout = listOf(L"layout", unknown);
    std::string tampered = whole;
    tampered[record + pruned.size() + 100] ^= 1;
    std::string const otherName =
        AsString(RewriteBackup(L"s" + std::wstring(kExt), AsBytes(original), AsBytes(pruned)));

    std::optional<std::string> const none;
    RecoveryCase const cases[] = {
        // The record invalid or cut short: the backup goes only when it is a prefix of what the
        // rewrite writes for the list as it is.
        {"backup empty", std::string(), original, 1, 0, 0, original},
        {"record cut short", whole.substr(0, record - 5), original, 1, 0, 0, original},
        {"record cut short, list changed since", whole.substr(0, record - 5), changed, 0, 0, 1,
         changed},
        {"record cut short, list gone", whole.substr(0, record - 5), none, 0, 0, 1, none},
        {"a planted file", std::string("not a backup of anything"), original, 0, 0, 1, original},
        {"the record of another list", otherName, original, 0, 0, 1, original},
        // A valid record, the body cut short or damaged.
        {"body cut short, list as it was", whole.substr(0, record + 700), original, 1, 0, 0,
         original},
        {"body cut short, list pruned", whole.substr(0, record + 700), pruned, 0, 0, 1, pruned},
        {"body damaged, list pruned", tampered, pruned, 0, 0, 1, pruned},
        // Whole.
        {"list as it was", whole, original, 1, 0, 0, original},
        {"list pruned", whole, pruned, 1, 0, 0, pruned},
        {"list deleted since", whole, none, 1, 0, 0, none},
        {"list emptied", whole, std::string(), 0, 1, 0, original},
        {"list a prefix of the pruned bytes", whole, pruned.substr(0, 1000), 0, 1, 0, original},
        {"list a prefix of the original", whole, original.substr(0, 1500), 0, 1, 0, original},
        {"one pin moved to another entry since", whole, changed, 1, 0, 0, changed},
        {"list with one more entry", whole, longer, 1, 0, 0, longer},
        {"list in a layout not known", whole, otherLayout, 0, 0, 1, otherLayout},
        {"list held", whole, pruned.substr(0, 1000), 0, 0, 1, pruned.substr(0, 1000), true},
    };
    for (const RecoveryCase& c : cases) ExpectRecovered(c);
}

// The backup of earlier versions, the original's bytes alone without a record: it goes when the
// list holds its pins; otherwise both stay. It is never written back, and a list gone is not made
// again.
TEST(JumpLists, ABackupWithoutARecordGoesOnlyBesideAListThatHoldsItsPins) {
    test::ScratchFolder scratch;
    JumpListContents contents = JumpListContents::Mixed(3, 2, 3, L"recover");
    ASSERT_TRUE(test::WriteJumpList(scratch / L"original", contents));
    std::string const original = test::ReadAll(scratch / L"original");
    std::vector<test::StorageStream> pins;
    for (const auto& [name, bytes] : test::PrunedStreams(contents)) pins.push_back({name, bytes});
    ASSERT_TRUE(test::WriteStorage(scratch / L"pruned", pins));
    std::string const pruned = test::ReadAll(scratch / L"pruned");
    JumpListContents grown = contents;  // as the shell writes it once more entries came
    grown.items.push_back({99, kNotPinned, L"C:\\new.txt", "L new"});
    ASSERT_TRUE(test::WriteJumpList(scratch / L"grown", grown));
    std::string const longer = test::ReadAll(scratch / L"grown");
    JumpListContents unpinned = contents;
    for (auto& item : unpinned.items)
        if (item.pin == 1) item.pin = kNotPinned;
    ASSERT_TRUE(test::WriteJumpList(scratch / L"unpinned", unpinned));
    std::string const lostPin = test::ReadAll(scratch / L"unpinned");
    // Another program's list of three pins, planted under the backup's name.
    JumpListContents planted = JumpListContents::Mixed(3, 3, 1, L"planted");
    ASSERT_TRUE(test::WriteJumpList(scratch / L"planted", planted));
    JumpListContents threePins = JumpListContents::Mixed(4, 3, 0, L"three");
    ASSERT_TRUE(test::WriteJumpList(scratch / L"three", threePins));
    std::string const three = test::ReadAll(scratch / L"three");

    std::optional<std::string> const none;
    RecoveryCase const cases[] = {
        {"list gone", original, none, 0, 0, 1, none},
        {"list cut short", original, pruned.substr(0, 1000), 0, 0, 1, pruned.substr(0, 1000)},
        {"list emptied", original, std::string(), 0, 0, 1, std::string()},
        {"list pruned", original, pruned, 1, 0, 0, pruned},
        {"list as it was", original, original, 1, 0, 0, original},
        {"list with one more entry", original, longer, 1, 0, 0, longer},
        {"list lost a pin", original, lostPin, 0, 0, 1, lostPin},
        {"backup cut short", original.substr(0, 700), original, 0, 0, 1, original},
        {"backup cut short, list gone", original.substr(0, 700), none, 0, 0, 1, none},
        {"neither reads", original.substr(0, 700), pruned.substr(0, 700), 0, 0, 1,
         pruned.substr(0, 700)},
        {"a list planted beside three pins", test::ReadAll(scratch / L"planted"), three, 0, 0, 1,
         three},
        {"list held", original, pruned.substr(0, 1000), 0, 0, 1, pruned.substr(0, 1000), true},
    };
    for (const RecoveryCase& c : cases) ExpectRecovered(c);
}

TEST(JumpLists, RecoveryTouchesNoNameThatOnlyLooksLikeABackup) {
    test::ScratchFolder recent;
    test::ScratchFolder elsewhere;
    std::wstring lists = recent.Folder(L"AutomaticDestinations");
    JumpListContents contents = JumpListContents::Mixed(3, 1, 2, L"look");
    ASSERT_TRUE(test::WriteJumpList(elsewhere / L"original", contents));
    std::string const original = test::ReadAll(elsewhere / L"original");
    std::string const cut = original.substr(0, 1000);
    std::wstring const suffix = std::wstring(kExt) + kRewriteBackupSuffix;
    // Each beside a list cut short, which a backup of ours would be written over.
    auto beside = [&](const std::wstring& stem) {
        test::WriteAll(lists + L"\\" + stem + kExt, cut);
    };
    recent.Folder(L"AutomaticDestinations\\folder" + suffix);
    beside(L"folder");
    test::WriteAll(lists + L"\\hidden" + suffix, original);
    SetFileAttributesW((lists + L"\\hidden" + suffix).c_str(), FILE_ATTRIBUTE_HIDDEN);
    beside(L"hidden");
    test::WriteAll(lists + L"\\other" + kRewriteBackupSuffix, original);  // no list extension
    beside(L"other");
    test::WriteAll(elsewhere / L"target", original);
    bool linked = !test::UnixPathOf(lists).empty() &&
                  test::MakeUnixLink(elsewhere / L"target", lists + L"\\link" + suffix);
    beside(L"link");

    RecoveryOutcome outcome = JumpLists(recent.path()).Recover(Pass{});
    EXPECT_EQ(outcome.rolledForward + outcome.rolledBack, 0);
    for (const wchar_t* stem : {L"folder", L"hidden", L"other", L"link"})
        EXPECT_TRUE(test::ReadAll(lists + L"\\" + stem + kExt) == cut)
            << testing::PrintToString(stem);
    EXPECT_TRUE(test::Exists(lists + L"\\folder" + suffix));
    EXPECT_TRUE(test::ReadAll(elsewhere / L"target") == original);
    if (linked) {
        EXPECT_EQ(outcome.left, 1) << "the link is opened, seen to lead elsewhere, and left";
        EXPECT_TRUE(test::Exists(lists + L"\\link" + suffix));
        test::RemoveUnixLink(lists + L"\\link" + suffix);
    }
    SetFileAttributesW((lists + L"\\hidden" + suffix).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(JumpLists, ChangedSinceLastPassFollowsNamesAndTimes) {
    test::ScratchFolder recent;
    std::wstring lists = recent.Folder(L"AutomaticDestinations");
    std::wstring pinned = lists + L"\\pinned" + kExt;
    ASSERT_TRUE(test::WriteJumpList(pinned, JumpListContents::Mixed(4, 2, 0, L"p")));
    JumpLists cleaner(recent.path());

    EXPECT_TRUE(cleaner.ChangedSinceLastPass()) << "the first look";
    EXPECT_FALSE(cleaner.ChangedSinceLastPass());
    EXPECT_FALSE(cleaner.ChangedSinceLastPass());

    ASSERT_TRUE(
        test::WriteJumpList(lists + L"\\new" + kExt, JumpListContents::Mixed(4, 0, 2, L"n")));
    EXPECT_TRUE(cleaner.ChangedSinceLastPass()) << "a new list";
    EXPECT_EQ(cleaner.Clean(Pass{}).removed, 1);
    EXPECT_FALSE(cleaner.ChangedSinceLastPass()) << "a pass is the new reference";

    // The shell rewrites a list in place: same name, another time.
    HANDLE h = CreateFileW(pinned.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME later{0x12345678, 0x01D00000};
    SetFileTime(h, nullptr, nullptr, &later);
    CloseHandle(h);
    EXPECT_TRUE(cleaner.ChangedSinceLastPass()) << "a rewritten list";
    EXPECT_FALSE(cleaner.ChangedSinceLastPass());

    DeleteFileW(pinned.c_str());
    EXPECT_TRUE(cleaner.ChangedSinceLastPass()) << "a list gone";
    EXPECT_FALSE(cleaner.ChangedSinceLastPass());
}

// The tick passes over the lists only when they changed since its last pass, and its own rewrite
// is no change: after a pass, quiet ticks write nothing.
TEST(JumpLists, TheTickRewritesWhatChangedAndNeverItsOwnRewrite) {
    ShellNotices notices;
    test::ScratchFolder recent;
    std::wstring list = recent.Folder(L"AutomaticDestinations") + L"\\tick" + kExt;
    JumpListContents contents = JumpListContents::Mixed(4, 1, 3, L"tick");
    ASSERT_TRUE(test::WriteJumpList(list, contents));
    JumpLists lists(recent.path());
    // What the tick does with a list that is on: clear it only when it changed.
    auto tick = [&lists] {
        return lists.ChangedSinceLastPass() ? lists.Clean(Pass{}) : CleanOutcome{};
    };
    auto written = [&] {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExW(list.c_str(), GetFileExInfoStandard, &data);
        return static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32 |
               data.ftLastWriteTime.dwLowDateTime;
    };

    EXPECT_EQ(tick().removed, 1) << "the first tick";
    ExpectPruned(list, contents);
    std::string pruned = test::ReadAll(list);
    ULONGLONG const at = written();
    for (int i = 0; i < 3; ++i) {
        CleanOutcome quiet = tick();
        EXPECT_EQ(quiet.removed, 0);
        EXPECT_FALSE(quiet.tellShell);
    }
    EXPECT_EQ(written(), at) << "quiet ticks wrote nothing";
    EXPECT_TRUE(test::ReadAll(list) == pruned);

    // The shell adds an entry: the next tick prunes it again, then is quiet again.
    JumpListContents grown = contents;
    for (auto it = grown.items.begin(); it != grown.items.end();)
        it = it->pin == kNotPinned ? grown.items.erase(it) : it + 1;
    grown.items.push_back({200, kNotPinned, L"C:\\Users\\Public\\opened since.txt", "L since"});
    ASSERT_TRUE(test::WriteJumpList(list, grown));
    EXPECT_EQ(tick().removed, 1);
    ExpectPruned(list, grown);
    EXPECT_EQ(tick().removed, 0);
    EXPECT_EQ(notices.count, 0) << "the unit never tells the shell: the click's pass does";
}

namespace {

// A list of `entries` entries with short paths and empty streams, every one pinned but the first
// `unpinned`: the most entries the size cap lets a list hold. Through the program's own writer:
// ole32 takes minutes over 60,000 streams under Wine. Its layouts are checked against ole32's
// reader elsewhere.
std::vector<unsigned char> LongList(uint32_t entries, uint32_t unpinned) {
    JumpListContents all;
    all.version = 1;
    for (uint32_t i = 1; i <= entries; ++i) {
        wchar_t path[16];
        swprintf(path, 16, L"%x", i);
        all.items.push_back({i, i <= unpinned ? kNotPinned : i - 1 - unpinned, path, {}});
    }
    CompoundFile file;
    file.streams.push_back({L"DestList", {}});
    std::string const destList = test::DestListOf(all);
    file.streams.back().bytes.assign(destList.begin(), destList.end());
    for (const auto& item : all.items) {
        wchar_t name[16];
        swprintf(name, 16, L"%x", item.number);
        file.streams.push_back({name, {}});
    }
    return WriteCompoundFile(file);
}

}  // namespace

// A list as long as the size cap allows, every entry pinned: read through, left as it is, and not
// read again while it stays the same and another list changes beside it.
TEST(JumpLists, AListOf60000PinsIsLeftAsItIsAndNotReadAgainWhileUnchanged) {
    test::ScratchFolder recent;
    std::wstring folder = recent.Folder(L"AutomaticDestinations");
    std::wstring big = folder + L"\\big" + kExt;
    std::wstring other = folder + L"\\other" + kExt;
    std::vector<unsigned char> const bytes = LongList(60000, 0);
    test::WriteAll(big, std::string(bytes.begin(), bytes.end()));
    std::string const before = test::ReadAll(big);
    EXPECT_GT(before.size(), size_t{14} << 20);
    EXPECT_LE(before.size(), kMaxCompoundFileBytes);
    std::optional<JumpListFile> read = JumpListFile::Read(bytes);
    ASSERT_TRUE(read.has_value()) << "read with certainty";
    EXPECT_EQ(read->Pinned(), 60000u);
    ASSERT_TRUE(test::WriteJumpList(other, JumpListContents::Mixed(4, 1, 2, L"other")));

    JumpLists lists(recent.path());
    EXPECT_TRUE(lists.Pending(Pass{}) == std::vector<std::wstring>{other});
    CleanOutcome first = lists.Clean(Pass{});
    EXPECT_EQ(first.removed, 1);
    EXPECT_TRUE(first.StayedNames().empty());
    EXPECT_TRUE(test::ReadAll(big) == before);

    // Held so that it cannot be read: a pass that read it again would name it.
    HANDLE hold = CreateFileW(big.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(test::WriteJumpList(other, JumpListContents::Mixed(4, 1, 2, L"again")));
    ASSERT_TRUE(lists.ChangedSinceLastPass());
    CleanOutcome second = lists.Clean(Pass{});
    EXPECT_EQ(second.removed, 1) << "the list that changed";
    EXPECT_TRUE(second.StayedNames().empty()) << "the unchanged one was not read";
    CloseHandle(hold);

    // Changed, it is read again.
    FILETIME later{};
    GetSystemTimeAsFileTime(&later);
    HANDLE touch =
        CreateFileW(big.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(touch, INVALID_HANDLE_VALUE);
    SetFileTime(touch, nullptr, nullptr, &later);
    CloseHandle(touch);
    hold = CreateFileW(big.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_TRUE(lists.Clean(Pass{}).StayedNames() == std::vector<std::wstring>{big});
    CloseHandle(hold);
    EXPECT_TRUE(test::ReadAll(big) == before);
}

// The backup's hash is SHA-256 itself: the published test vectors, and lengths on each side of a
// block's padding.
TEST(JumpLists, TheBackupsHashIsSha256) {
    auto hex = [](const std::string& text) {
        Sha256Digest d = Sha256(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        std::string out;
        for (unsigned char c : d) {
            char two[3];
            snprintf(two, sizeof two, "%02x", c);
            out += two;
        }
        return out;
    };
    EXPECT_EQ(hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(hex("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopq"
                  "klmnopqrlmnopqrsmnopqrstnopqrstu"),
              "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1");
    EXPECT_EQ(hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// A list near the size cap with some pins has a backup larger than the cap itself (its record, P
// and O): the recovery reads it all the same, and puts O back over the list cut short.
TEST(JumpLists, TheBackupOfAListNearTheCapIsRecoveredToo) {
    test::ScratchFolder recent;
    std::wstring const list = recent.Folder(L"AutomaticDestinations") + L"\\near" + kExt;
    std::vector<unsigned char> const original = LongList(60000, 1);
    std::optional<JumpListFile> read = JumpListFile::Read(original);
    ASSERT_TRUE(read.has_value());
    std::vector<unsigned char> const pruned = read->PrunedTo(KeepPinned);
    std::vector<unsigned char> const backup =
        RewriteBackup(std::wstring(L"near") + kExt, original, pruned);
    ASSERT_GT(backup.size(), kMaxCompoundFileBytes);
    test::WriteAll(list + kRewriteBackupSuffix, std::string(backup.begin(), backup.end()));
    test::WriteAll(list, std::string(pruned.begin(), pruned.begin() + 4096));  // cut while written

    RecoveryOutcome const outcome = JumpLists(recent.path()).Recover(Pass{});
    EXPECT_EQ(outcome.rolledBack, 1);
    EXPECT_EQ(outcome.left, 0);
    EXPECT_TRUE(test::ReadAll(list) == std::string(original.begin(), original.end()));
    EXPECT_FALSE(test::Exists(list + kRewriteBackupSuffix));
}
