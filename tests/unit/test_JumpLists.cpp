#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "cleaning/JumpLists.h"
#include "win32/Platform.h"

namespace {

std::string Le32(unsigned long v) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    return bytes;
}

// A DestList stream as the format descriptions give it: the 32-byte header, then one entry per
// item (version 1: 114 bytes before the path; later: 130, and 4 after it), the pinned first.
std::string DestList(unsigned long version, unsigned long entries, unsigned long pinned) {
    std::string stream = Le32(version) + Le32(entries) + Le32(pinned) + Le32(0) + Le32(entries) +
                         Le32(0) + Le32(entries) + Le32(0);
    for (unsigned long i = 0; i < entries; ++i) {
        size_t fixed = version == 1 ? 114 : 130;
        std::string entry(fixed, '\0');
        entry.replace(88, 4, Le32(i + 1));
        entry.replace(108, 4, Le32(i < pinned ? i : 0xFFFFFFFFul));
        std::wstring path = L"C:\\docs\\" + std::to_wstring(i) + L".txt";
        entry[fixed - 2] = static_cast<char>(path.size());
        for (wchar_t c : path) entry += std::string{static_cast<char>(c), '\0'};
        if (version != 1) entry += Le32(0);
        stream += entry;
    }
    return stream;
}

// A compound file made by ole32 itself: the DestList stream (none when `destList` is null)
// and one numbered stream, as the shell keeps a shortcut per entry.
void WriteCompound(const std::wstring& path, const std::string* destList) {
    IStorage* storage = nullptr;
    ASSERT_HRESULT_SUCCEEDED(StgCreateStorageEx(
        path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, STGFMT_STORAGE, 0,
        nullptr, nullptr, IID_IStorage, reinterpret_cast<void**>(&storage)));
    auto write = [&](const wchar_t* name, const std::string& bytes) {
        IStream* stream = nullptr;
        ASSERT_HRESULT_SUCCEEDED(storage->CreateStream(
            name, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream));
        ULONG written = 0;
        stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
        stream->Release();
    };
    if (destList) write(L"DestList", *destList);
    write(L"1", std::string("L\0\0\0", 4) + std::string(72, 'x'));
    storage->Release();
}

void WriteList(const std::wstring& path, unsigned long version, unsigned long entries,
               unsigned long pinned) {
    std::string destList = DestList(version, entries, pinned);
    WriteCompound(path, &destList);
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

// Wine's name of a path on the Unix side; empty outside Wine.
std::string UnixPath(const std::wstring& path) {
    using ToUnix = char*(CDECL*)(const wchar_t*);
    auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) return {};
    char* name = toUnix(path.c_str());
    std::string out = name ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

// Runs a Unix program, which Wine starts like any other; waits until `done` holds.
bool RunUnix(const wchar_t* program, const std::string& arguments,
             const std::function<bool()>& done) {
    std::string command = "x " + arguments;
    std::wstring line(command.begin(), command.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int i = 0; i < 100 && !done(); ++i) Sleep(50);
    return done();
}

// A Unix symbolic link: Wine's CreateSymbolicLinkW makes none, and Wine shows one as a plain
// file whose DeleteFileW removes the target.
bool MakeUnixLink(const std::wstring& target, const std::wstring& link) {
    return RunUnix(L"Z:\\bin\\ln", "-s \"" + UnixPath(target) + "\" \"" + UnixPath(link) + "\"",
                   [&] { return test::Exists(link); });
}

void RemoveUnixLink(const std::wstring& link) {
    RunUnix(L"Z:\\bin\\rm", "-f \"" + UnixPath(link) + "\"", [&] { return !test::Exists(link); });
}

enum class Fate { Deleted, Kept, Refused };

// A Recent folder with every kind of entry the cleaning meets.
struct RecentFixture {
    struct Row {
        std::wstring path;  // as the unit names it
        Fate fate;
        std::string bytes;  // before the pass
    };
    test::ScratchFolder recent;
    test::ScratchFolder elsewhere;
    std::wstring lists = recent.Folder(L"AutomaticDestinations");
    std::vector<Row> rows;
    std::vector<HANDLE> holds;
    bool underWine = !UnixPath(lists).empty();
    bool linked = false;

    ~RecentFixture() {
        for (HANDLE h : holds) CloseHandle(h);
        if (linked) RemoveUnixLink(In(L"link.automaticDestinations-ms"));
        for (const Row& row : rows) SetFileAttributesW(row.path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }

    std::wstring In(const std::wstring& name) const { return lists + L"\\" + name; }
    void Add(const std::wstring& path, Fate fate) { rows.push_back({path, fate, {}}); }

    RecentFixture() {
        struct Known {
            const wchar_t* name;
            unsigned long version, entries, pinned;
            Fate fate;
        };
        Known const known[] = {
            {L"0-pins-v1", 1, 3, 0, Fate::Deleted},
            {L"0-pins-v3", 3, 3, 0, Fate::Deleted},
            {L"0-pins-v4", 4, 3, 0, Fate::Deleted},
            {L"no-entries-v4", 4, 0, 0, Fate::Deleted},
            {L"1-pin-v1", 1, 2, 1, Fate::Kept},
            {L"1-pin-v4", 4, 2, 1, Fate::Kept},
            {L"3-pins-v3", 3, 5, 3, Fate::Kept},
            {L"3-pins-v4", 4, 3, 3, Fate::Kept},
            {L"version-0", 0, 3, 0, Fate::Kept},
            {L"version-2", 2, 3, 0, Fate::Kept},
            {L"version-5", 5, 3, 0, Fate::Kept},
            {L"version-ffffffff", 0xFFFFFFFFul, 3, 0, Fate::Kept},
        };
        for (const Known& k : known) {
            std::wstring path = In(std::wstring(k.name) + L".automaticDestinations-ms");
            WriteList(path, k.version, k.entries, k.pinned);
            Add(path, k.fate);
        }
        WriteList(In(L"UPPER.AUTOMATICDESTINATIONS-MS"), 4, 2, 0);
        Add(In(L"UPPER.AUTOMATICDESTINATIONS-MS"), Fate::Deleted);

        std::string header = DestList(4, 2, 0);
        std::string cut = header.substr(0, 31);
        WriteCompound(In(L"destlist-31-bytes.automaticDestinations-ms"), &cut);
        Add(In(L"destlist-31-bytes.automaticDestinations-ms"), Fate::Kept);
        std::string none;
        WriteCompound(In(L"destlist-empty.automaticDestinations-ms"), &none);
        Add(In(L"destlist-empty.automaticDestinations-ms"), Fate::Kept);
        WriteCompound(In(L"no-destlist.automaticDestinations-ms"), nullptr);
        Add(In(L"no-destlist.automaticDestinations-ms"), Fate::Kept);

        WriteBytes(In(L"text.automaticDestinations-ms"), "not a compound file\r\n");
        Add(In(L"text.automaticDestinations-ms"), Fate::Kept);
        WriteBytes(In(L"empty.automaticDestinations-ms"), "");
        Add(In(L"empty.automaticDestinations-ms"), Fate::Kept);
        WriteList(elsewhere / L"whole", 4, 2, 0);
        WriteBytes(In(L"compound-cut.automaticDestinations-ms"),
                   test::ReadAll(elsewhere / L"whole").substr(0, 512));
        Add(In(L"compound-cut.automaticDestinations-ms"), Fate::Kept);

        // Held by another program: with no sharing at all, or shared for reading and writing
        // but not for deletion, it cannot be opened to be read and deleted through one handle.
        for (auto [name, share] : {std::pair{L"locked.automaticDestinations-ms", DWORD{0}},
                                   std::pair{L"in-use.automaticDestinations-ms",
                                             DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}}) {
            WriteList(In(name), 4, 2, 0);
            Add(In(name), Fate::Refused);
            holds.push_back(CreateFileW(In(name).c_str(), GENERIC_READ, share, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
        }
        // Open for writing, as the shell holds a list it adds a pin to, even sharing everything.
        WriteList(In(L"writing.automaticDestinations-ms"), 4, 2, 0);
        Add(In(L"writing.automaticDestinations-ms"), Fate::Refused);
        holds.push_back(CreateFileW(In(L"writing.automaticDestinations-ms").c_str(),
                                    GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
        WriteList(In(L"read-only.automaticDestinations-ms"), 4, 2, 0);
        SetFileAttributesW(In(L"read-only.automaticDestinations-ms").c_str(),
                           FILE_ATTRIBUTE_READONLY);
        Add(In(L"read-only.automaticDestinations-ms"), Fate::Refused);
        WriteList(In(L"hidden.automaticDestinations-ms"), 4, 2, 0);
        SetFileAttributesW(In(L"hidden.automaticDestinations-ms").c_str(), FILE_ATTRIBUTE_HIDDEN);
        Add(In(L"hidden.automaticDestinations-ms"), Fate::Kept);

        // Named like a list and not one: a folder (with a list inside), a link, other names,
        // and lists in the wrong places.
        recent.Folder(L"AutomaticDestinations\\folder.automaticDestinations-ms");
        WriteList(In(L"folder.automaticDestinations-ms\\inner.automaticDestinations-ms"), 4, 2, 0);
        Add(In(L"folder.automaticDestinations-ms\\inner.automaticDestinations-ms"), Fate::Kept);
        WriteList(elsewhere / L"target.automaticDestinations-ms", 4, 2, 0);
        Add(elsewhere / L"target.automaticDestinations-ms", Fate::Kept);
        if (underWine)
            linked = MakeUnixLink(elsewhere / L"target.automaticDestinations-ms",
                                  In(L"link.automaticDestinations-ms"));
        for (const wchar_t* name : {L"copy.automaticDestinations-ms.bak",
                                    L"x.automaticDestinations-msx", L"x.customDestinations-ms"}) {
            WriteList(In(name), 4, 2, 0);
            Add(In(name), Fate::Kept);
        }
        recent.Folder(L"CustomDestinations");
        WriteBytes(recent / L"CustomDestinations\\a.customDestinations-ms",
                   Le32(2) + Le32(0) + Le32(0));
        Add(recent / L"CustomDestinations\\a.customDestinations-ms", Fate::Kept);
        WriteList(recent / L"CustomDestinations\\b.automaticDestinations-ms", 4, 2, 0);
        Add(recent / L"CustomDestinations\\b.automaticDestinations-ms", Fate::Kept);
        WriteList(recent / L"beside.automaticDestinations-ms", 4, 2, 0);
        Add(recent / L"beside.automaticDestinations-ms", Fate::Kept);

        for (Row& row : rows) row.bytes = test::ReadAll(row.path);
    }

    std::set<std::wstring> With(Fate fate) const {
        std::set<std::wstring> paths;
        for (const Row& row : rows)
            if (row.fate == fate) paths.insert(row.path);
        return paths;
    }
};

struct ShellNotice {
    LONG event;
    UINT flags;
    const void* item1;
    const void* item2;
};

std::set<std::wstring> AsSet(const std::vector<std::wstring>& names) {
    return {names.begin(), names.end()};
}

}  // namespace

TEST(JumpLists, DeletesOnlyListsWithoutPinsAndKeepsEverythingElseByteForByte) {
    RecentFixture f;
    ASSERT_FALSE(f.rows.empty());
    win32::ScopedPlatformOverride seam;
    std::vector<ShellNotice> notices;
    seam->SHChangeNotify = [&](LONG event, UINT flags, const void* a, const void* b) {
        notices.push_back({event, flags, a, b});
    };
    JumpLists lists(f.recent.path());
    EXPECT_STREQ(lists.ValueName(), L"JumpList");

    // The ones that would go include the read-only one: it reads as a list without pins, and
    // only its deletion refuses.
    std::set<std::wstring> deleted = f.With(Fate::Deleted);
    std::set<std::wstring> wouldGo = deleted;
    wouldGo.insert(f.In(L"read-only.automaticDestinations-ms"));
    EXPECT_EQ(AsSet(lists.Pending()), wouldGo);

    CleanOutcome outcome = lists.Clean();
    EXPECT_EQ(outcome.removed, static_cast<int>(deleted.size()));
    EXPECT_EQ(AsSet(outcome.refused), f.With(Fate::Refused));
    for (const auto& row : f.rows) {
        if (row.fate == Fate::Deleted) {
            EXPECT_FALSE(test::Exists(row.path)) << "left: " << testing::PrintToString(row.path);
        } else {
            EXPECT_TRUE(test::ReadAll(row.path) == row.bytes)
                << "changed: " << testing::PrintToString(row.path);
        }
    }
    EXPECT_EQ(f.linked, f.underWine) << "no Unix link could be made";
    if (f.linked) {
        EXPECT_TRUE(test::Exists(f.In(L"link.automaticDestinations-ms")));
    }
    EXPECT_TRUE(test::Exists(f.In(L"folder.automaticDestinations-ms")));
    ASSERT_EQ(notices.size(), 1u) << "the shell is told once per pass";
    EXPECT_EQ(notices[0].event, SHCNE_ASSOCCHANGED);
    EXPECT_EQ(notices[0].flags, static_cast<UINT>(SHCNF_IDLIST));
    EXPECT_EQ(notices[0].item1, nullptr);
    EXPECT_EQ(notices[0].item2, nullptr);

    // What remains is what refused to go; a second pass removes nothing and tells nobody.
    EXPECT_EQ(AsSet(lists.Pending()),
              (std::set<std::wstring>{f.In(L"read-only.automaticDestinations-ms")}));
    CleanOutcome again = lists.Clean();
    EXPECT_EQ(again.removed, 0);
    EXPECT_EQ(AsSet(again.refused), f.With(Fate::Refused));
    EXPECT_EQ(notices.size(), 1u);
}

TEST(JumpLists, NothingToDeleteTellsTheShellNothing) {
    win32::ScopedPlatformOverride seam;
    int notices = 0;
    seam->SHChangeNotify = [&](LONG, UINT, const void*, const void*) { ++notices; };

    test::ScratchFolder pinnedOnly;
    std::wstring lists = pinnedOnly.Folder(L"AutomaticDestinations");
    WriteList(lists + L"\\pinned.automaticDestinations-ms", 3, 4, 1);
    WriteBytes(lists + L"\\odd.automaticDestinations-ms", "odd");
    test::ScratchFolder noLists;  // a Recent folder without AutomaticDestinations

    for (const std::wstring& recent : {pinnedOnly.path(), noLists.path(), noLists / L"missing"}) {
        JumpLists cleaner(recent);
        EXPECT_TRUE(cleaner.Pending().empty());
        CleanOutcome outcome = cleaner.Clean();
        EXPECT_EQ(outcome.removed, 0);
        EXPECT_TRUE(outcome.refused.empty());
    }
    EXPECT_EQ(notices, 0);
    EXPECT_TRUE(test::Exists(lists + L"\\pinned.automaticDestinations-ms"));
}

TEST(JumpLists, ChangedSinceLastPassFollowsNamesAndTimes) {
    win32::ScopedPlatformOverride seam;
    seam->SHChangeNotify = [](LONG, UINT, const void*, const void*) {};
    test::ScratchFolder recent;
    std::wstring lists = recent.Folder(L"AutomaticDestinations");
    std::wstring pinned = lists + L"\\pinned.automaticDestinations-ms";
    WriteList(pinned, 4, 2, 1);
    JumpLists cleaner(recent.path());

    EXPECT_TRUE(cleaner.ChangedSinceLastPass()) << "the first look";
    EXPECT_FALSE(cleaner.ChangedSinceLastPass());
    EXPECT_FALSE(cleaner.ChangedSinceLastPass());

    WriteList(lists + L"\\new.automaticDestinations-ms", 4, 2, 0);
    EXPECT_TRUE(cleaner.ChangedSinceLastPass()) << "a new list";
    EXPECT_EQ(cleaner.Clean().removed, 1);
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
