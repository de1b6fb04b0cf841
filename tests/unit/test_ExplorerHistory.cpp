#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>
#include <winternl.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/lists/ExplorerHistory.h"
#include "core/Settings.h"
#include "win32/Handles.h"

using namespace core;

namespace {

using test::RegDump;
using test::Wide;

std::wstring const kExplorer = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";

// Mru({1, 0}) gives 01 00 00 00, 00 00 00 00, FF FF FF FF. The braces build each DWORD from single
// characters, so its zero bytes are kept where a C string would end at the first.
std::string Mru(std::initializer_list<unsigned char> order) {  // MRUListEx: DWORDs, then -1
    std::string data;
    for (unsigned char i : order) data += std::string{static_cast<char>(i), 0, 0, 0};
    return data + "\xFF\xFF\xFF\xFF";
}

// A plain prefix test, true for the key itself as well. Keys must be passed with their trailing
// backslash, or RecentDocs would also match RecentDocsX.
bool Below(const std::wstring& entry, const std::wstring& key) {
    return entry.compare(0, key.size(), key) == 0;
}

// An Explorer key holding every list, filled the way Windows fills them, and neighbours that
// look alike.
struct History {
    test::ScratchKey scratch;
    // Must stay below scratch: members are initialized in the order they are declared.
    HKEY root = scratch.root();
    int entries = 0;  // values and subkeys directly in the lists

    // Counts each call as one entry, so a value name may be given only once per list.
    void List(const std::wstring& key, const std::wstring& name, DWORD type,
              const std::string& data) {
        test::SetValue(root, kExplorer + L"\\" + key, name, type, data);
        ++entries;
    }
    // Counts direct subkeys only, and each once, by comparing the number before and after the
    // write. The second value in .txt adds nothing, and neither does .txt\Deeper, which lies a
    // level further down and goes with its parent.
    void Sub(const std::wstring& key, const std::wstring& sub, const std::wstring& name, DWORD type,
             const std::string& data) {
        win32::ScopedRegKey parent = test::CreateKey(root, kExplorer + L"\\" + key);
        DWORD before = Subkeys(parent.get());
        test::SetValue(root, kExplorer + L"\\" + key + L"\\" + sub, name, type, data);
        entries += static_cast<int>(Subkeys(parent.get()) - before);
    }
    // Writes without counting, for what Clean has to leave alone; an empty key means the Explorer
    // key itself.
    void Other(const std::wstring& key, const std::wstring& name, DWORD type,
               const std::string& data) {
        test::SetValue(root, kExplorer + (key.empty() ? L"" : L"\\" + key), name, type, data);
    }
    static DWORD Subkeys(HKEY key) {
        DWORD count = 0;
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr);
        return count;
    }

    // The lists get 21 entries: seven in RecentDocs (four values, three subkeys), two in
    // OpenSavePidlMRU, one in OpenSaveMRU, three in RunMRU and two in each of the other four.
    History() {
        // The length is given because the bytes contain zeros, at which a plain C string would
        // stop.
        std::string pidl("\x14\x00\x1f\x50\xe0\x4f\xd0\x20\xea\x3a\x69\x10\xa2\xd8\x08\x00", 16);
        List(L"RecentDocs", L"MRUListEx", REG_BINARY, Mru({1, 0}));
        List(L"RecentDocs", L"0", REG_BINARY, Wide(L"report.txt") + pidl);
        List(L"RecentDocs", L"1", REG_BINARY, Wide(L"写真") + pidl);
        // An empty name is the key's default value, which has to be removed and counted like a
        // named one.
        List(L"RecentDocs", L"", REG_SZ, Wide(L"default value"));
        Sub(L"RecentDocs", L".txt", L"MRUListEx", REG_BINARY, Mru({0}));
        Sub(L"RecentDocs", L".txt", L"0", REG_BINARY, Wide(L"report.txt") + pidl);
        Sub(L"RecentDocs", L".txt\\Deeper", L"x", REG_DWORD, std::string("\1\0\0\0", 4));
        Sub(L"RecentDocs", L"Folder", L"MRUListEx", REG_BINARY, Mru({0}));
        Sub(L"RecentDocs", L".日本語", L"0", REG_BINARY, pidl);
        Sub(L"ComDlg32\\OpenSavePidlMRU", L"*", L"MRUListEx", REG_BINARY, Mru({0}));
        Sub(L"ComDlg32\\OpenSavePidlMRU", L"*", L"0", REG_BINARY, pidl);
        Sub(L"ComDlg32\\OpenSavePidlMRU", L"txt", L"0", REG_BINARY, pidl);
        List(L"ComDlg32\\LastVisitedPidlMRU", L"MRUListEx", REG_BINARY, Mru({0}));
        List(L"ComDlg32\\LastVisitedPidlMRU", L"0", REG_BINARY, Wide(L"notepad.exe") + pidl);
        Sub(L"ComDlg32\\OpenSaveMRU", L"txt", L"MRUList", REG_SZ, Wide(L"ba"));
        Sub(L"ComDlg32\\OpenSaveMRU", L"txt", L"a", REG_SZ, Wide(L"C:\\a.txt"));
        List(L"ComDlg32\\LastVisitedMRU", L"MRUList", REG_SZ, Wide(L"a"));
        List(L"ComDlg32\\LastVisitedMRU", L"a", REG_SZ, Wide(L"notepad.exe"));
        List(L"TypedPaths", L"url1", REG_SZ, Wide(L"C:\\Users"));
        List(L"TypedPaths", L"url2", REG_EXPAND_SZ, Wide(L"%TEMP%"));
        List(L"WordWheelQuery", L"MRUListEx", REG_BINARY, Mru({0}));
        List(L"WordWheelQuery", L"0", REG_BINARY, Wide(L"請求書"));
        List(L"RunMRU", L"a", REG_SZ, Wide(L"regedit\\1"));
        List(L"RunMRU", L"b", REG_SZ, Wide(L"\\\\server\\share\\1"));
        List(L"RunMRU", L"MRUList", REG_SZ, Wide(L"ba"));

        // Not history: values and subkeys beside the lists, and names that begin alike.
        Other(L"", L"ShellState", REG_BINARY, std::string("\x24\0\0\0", 4));
        Other(L"Advanced", L"Hidden", REG_DWORD, std::string("\2\0\0\0", 4));
        Other(L"ComDlg32", L"Outside", REG_SZ, Wide(L"kept"));
        Other(L"ComDlg32\\CIDSizeMRU", L"MRUListEx", REG_BINARY, Mru({0}));
        Other(L"ComDlg32\\FirstFolder", L"0", REG_BINARY, pidl);
        Other(L"RecentDocsX", L"0", REG_BINARY, pidl);
        // In TypedPaths, WordWheelQuery and RunMRU only the values are history, so a subkey there
        // has to survive with its contents.
        Other(L"TypedPaths\\Keep", L"url1", REG_SZ, Wide(L"kept"));
        Other(L"WordWheelQuery\\Keep", L"0", REG_BINARY, Wide(L"kept"));
        Other(L"RunMRU\\Keep", L"a", REG_SZ, Wide(L"kept"));
    }

    // The returned handle belongs to out and is valid only as long as out keeps it. The result of
    // the open is not checked here; callers test the handle instead.
    HKEY Open(const std::wstring& key, REGSAM access, win32::ScopedRegKey& out) const {
        RegOpenKeyExW(root, (kExplorer + L"\\" + key).c_str(), 0, access, out.receive());
        return out.get();
    }
};

const wchar_t* const kLists[] = {L"RecentDocs",
                                 L"ComDlg32\\OpenSavePidlMRU",
                                 L"ComDlg32\\LastVisitedPidlMRU",
                                 L"ComDlg32\\OpenSaveMRU",
                                 L"ComDlg32\\LastVisitedMRU",
                                 L"TypedPaths",
                                 L"WordWheelQuery",
                                 L"RunMRU"};
// Runs parallel to kLists: whether subkeys of the list at the same index are removed too. A list
// added there needs its entry here.
bool const kSubkeysGo[] = {true, true, true, true, true, false, false, false};

// What the Explorer key should hold after a pass: the same, less the lists' contents; what is
// below a key named in `kept` (a list or subkey refused) stays as it was.
RegDump Expected(const RegDump& before, const std::set<std::wstring>& kept = {}) {
    RegDump expected;
    for (const auto& [entry, data] : before) {
        bool goes = false;
        for (size_t i = 0; i < std::size(kLists); ++i) {
            // With the backslash, RecentDocsX and its contents do not count as part of RecentDocs.
            std::wstring key = std::wstring(kLists[i]) + L"\\";
            if (entry == key || !Below(entry, key)) continue;  // the key itself stays
            // In a dump, a bar right after the key marks a value of that key; anything else there
            // is a subkey. So RunMRU\|a goes, while RunMRU\Keep\|a stays because RunMRU's flag is
            // false.
            if (entry[key.size()] == L'|' || kSubkeysGo[i]) goes = true;
        }
        // Comes last so that a refused key overrides what the lists decided.
        for (const std::wstring& key : kept)
            if (Below(entry, key)) goes = false;
        if (!goes) expected[entry] = data;
    }
    return expected;
}

// Drops order and duplicates, so comparisons made through it check neither.
std::set<std::wstring> Set(const std::vector<std::wstring>& names) {
    return std::set<std::wstring>(names.begin(), names.end());
}

// A key that cannot be queried, such as a null one, yields a zero time.
FILETIME Written(HKEY key) {
    FILETIME written{};
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, &written);
    return written;
}

}  // namespace

TEST(ExplorerHistory, EmptiesTheListsKeepsTheirKeysAndTouchesNothingElse) {
    History h;
    RegDump before = test::DumpOf(h.root, kExplorer);
    ExplorerHistory history(h.root);
    std::vector<std::wstring> pending = history.Pending(Pass{});
    EXPECT_EQ(static_cast<int>(pending.size()), h.entries);
    EXPECT_EQ(Set(pending).count(L"RecentDocs\\.txt\\"), 1u);
    EXPECT_EQ(Set(pending).count(L"RunMRU\\MRUList"), 1u);

    CleanOutcome outcome = history.Clean(Pass{});
    EXPECT_EQ(outcome.removed, h.entries);
    EXPECT_TRUE(outcome.StayedNames().empty());
    EXPECT_EQ(test::DumpOf(h.root, kExplorer), Expected(before));
    for (const wchar_t* list : kLists) {
        win32::ScopedRegKey key;
        ASSERT_TRUE(h.Open(list, KEY_READ, key)) << "the key itself stays";
        EXPECT_TRUE(test::RegValues(key.get()).empty());
    }
    EXPECT_TRUE(history.Pending(Pass{}).empty());
}

TEST(ExplorerHistory, MissingListsAreNotCreated) {
    test::ScratchKey scratch;
    ExplorerHistory history(scratch.root());
    EXPECT_TRUE(history.Pending(Pass{}).empty());
    CleanOutcome outcome = history.Clean(Pass{});
    EXPECT_EQ(outcome.removed, 0);
    EXPECT_TRUE(outcome.StayedNames().empty());
    EXPECT_EQ(test::DumpOf(scratch.root(), L""), (RegDump{{L"", "key"}}));
}

// A key whose access list denies the change: the rest is still emptied, and what refused is
// named, and remains.
TEST(ExplorerHistory, KeyThatRefusesIsReportedAndTheRestIsEmptied) {
    History h;
    PSECURITY_DESCRIPTOR denyChange = nullptr;  // KEY_SET_VALUE | KEY_CREATE_SUB_KEY | DELETE
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:(D;;0x10006;;;WD)(A;;KA;;;WD)", SDDL_REVISION_1, &denyChange, nullptr));
    PSECURITY_DESCRIPTOR allow = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:(A;;KA;;;WD)", SDDL_REVISION_1, &allow, nullptr));
    const wchar_t* const refusing[] = {L"WordWheelQuery", L"RecentDocs\\.txt"};
    for (const wchar_t* key : refusing) {
        win32::ScopedRegKey k;
        ASSERT_TRUE(h.Open(key, WRITE_DAC, k));
        ASSERT_EQ(RegSetKeySecurity(k.get(), DACL_SECURITY_INFORMATION, denyChange), ERROR_SUCCESS);
    }

    ExplorerHistory history(h.root);
    CleanOutcome outcome = history.Clean(Pass{});
    EXPECT_EQ(Set(outcome.StayedNames()),
              (std::set<std::wstring>{L"WordWheelQuery", L"RecentDocs\\.txt\\"}));
    std::wstring const base = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";
    for (const Stayed& item : outcome.stayed) {
        EXPECT_EQ(item.kind, Stayed::Kind::RegistryKey);
        EXPECT_EQ(item.path, base + item.name) << "where it is, below the root";
    }
    EXPECT_EQ(outcome.removed, h.entries - 2 - 1);  // WordWheelQuery's two values, .txt
    EXPECT_EQ(Set(history.Pending(Pass{})),
              (std::set<std::wstring>{L"WordWheelQuery\\MRUListEx", L"WordWheelQuery\\0",
                                      L"RecentDocs\\.txt\\"}));

    for (const wchar_t* key : refusing) {
        win32::ScopedRegKey k;
        h.Open(key, WRITE_DAC, k);
        RegSetKeySecurity(k.get(), DACL_SECURITY_INFORMATION, allow);
    }
    LocalFree(denyChange);
    LocalFree(allow);
}

TEST(ExplorerHistory, ChangedSinceLastPassAndNoRewriteWhenNothingChanged) {
    History h;
    ExplorerHistory history(h.root);
    EXPECT_TRUE(history.ChangedSinceLastPass()) << "the first look";
    history.Clean(Pass{});
    EXPECT_FALSE(history.ChangedSinceLastPass()) << "a pass is the new reference";

    // Passes over empty lists write nothing: the keys' last-write times stay.
    std::vector<FILETIME> times;
    for (const wchar_t* list : kLists) {
        win32::ScopedRegKey key;
        times.push_back(Written(h.Open(list, KEY_READ, key)));
    }
    Sleep(50);
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_FALSE(history.ChangedSinceLastPass());
        history.Clean(Pass{});
    }
    for (size_t i = 0; i < std::size(kLists); ++i) {
        win32::ScopedRegKey key;
        FILETIME now = Written(h.Open(kLists[i], KEY_READ, key));
        EXPECT_EQ(CompareFileTime(&now, &times[i]), 0) << "rewritten: " << i;
    }

    struct Change {
        const wchar_t* what;
        std::wstring key, name;
    };
    Change const changes[] = {
        {L"a value in a list", L"TypedPaths", L"url1"},
        {L"a value rewritten", L"TypedPaths", L"url1"},
        {L"a new subkey", L"RecentDocs\\.doc", L"0"},
        {L"a value in a subkey", L"RecentDocs\\.doc", L"1"},
        {L"a command in the Run box", L"RunMRU", L"a"},
    };
    for (const Change& change : changes) {
        Sleep(20);  // past the registry clock's resolution
        test::SetValue(h.root, kExplorer + L"\\" + change.key, change.name, REG_SZ,
                       Wide(change.what));
        EXPECT_TRUE(history.ChangedSinceLastPass()) << testing::PrintToString(change.what);
        EXPECT_FALSE(history.ChangedSinceLastPass()) << testing::PrintToString(change.what);
    }
    RegDeleteTreeW(h.root, (kExplorer + L"\\WordWheelQuery").c_str());
    RegDeleteKeyW(h.root, (kExplorer + L"\\WordWheelQuery").c_str());
    EXPECT_TRUE(history.ChangedSinceLastPass()) << "a list key gone";
}

// Registry links at a list, at a subkey in one, and at a key on the way to four lists
// (ComDlg32): each is refused and named, what they lead to is not touched, and the rest is
// emptied as usual.
TEST(ExplorerHistory, RegistryLinksAnywhereOnTheWayAreNotFollowed) {
    History h;
    std::wstring const explorer = h.scratch.path() + L"\\" + kExplorer;
    std::wstring const elsewhere = h.scratch.path() + L"\\Elsewhere";
    for (const wchar_t* key : {L"", L"\\OpenSaveMRU\\txt", L"\\OpenSavePidlMRU",
                               L"\\LastVisitedMRU", L"\\LastVisitedPidlMRU\\Below"})
        test::SetValue(h.root, std::wstring(L"Elsewhere") + key, L"precious", REG_SZ,
                       Wide(L"kept"));
    for (const wchar_t* key : {L"TypedPaths", L"ComDlg32"}) {
        RegDeleteTreeW(h.root, (kExplorer + L"\\" + key).c_str());
        RegDeleteKeyW(h.root, (kExplorer + L"\\" + key).c_str());
        ASSERT_TRUE(test::MakeLink(explorer + L"\\" + key, elsewhere));
    }
    ASSERT_TRUE(test::MakeLink(explorer + L"\\RecentDocs\\Linked", elsewhere));
    RegDump const target = test::DumpOf(h.root, L"Elsewhere");
    ASSERT_EQ(test::DumpOf(h.root, kExplorer + L"\\ComDlg32"), target) << "the link leads there";
    RegDump const before = test::DumpOf(h.root, kExplorer);

    ExplorerHistory history(h.root);
    std::set<std::wstring> const refused = {L"TypedPaths",
                                            L"RecentDocs\\Linked\\",
                                            L"ComDlg32\\OpenSavePidlMRU",
                                            L"ComDlg32\\OpenSaveMRU",
                                            L"ComDlg32\\LastVisitedPidlMRU",
                                            L"ComDlg32\\LastVisitedMRU"};
    EXPECT_EQ(Set(history.Pending(Pass{})).count(L"ComDlg32\\OpenSaveMRU"), 1u);
    CleanOutcome outcome = history.Clean(Pass{});
    EXPECT_EQ(Set(outcome.StayedNames()), refused);
    EXPECT_EQ(test::DumpOf(h.root, L"Elsewhere"), target);
    EXPECT_EQ(test::DumpOf(h.root, kExplorer),
              Expected(before, {L"TypedPaths\\", L"RecentDocs\\Linked\\", L"ComDlg32\\"}));

    for (const wchar_t* key : {L"RecentDocs\\Linked", L"TypedPaths", L"ComDlg32"})
        test::RemoveLink(explorer + L"\\" + key);
}

namespace {

// The native calls a test needs to make names that the Win32 ones cannot: counted, with a NUL.
struct NativeKeys {
    using CreateKey = LONG(WINAPI*)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*, ULONG,
                                    UNICODE_STRING*, ULONG, ULONG*);
    using SetValueKey = LONG(WINAPI*)(HANDLE, UNICODE_STRING*, ULONG, ULONG, const void*, ULONG);
    using DeleteKey = LONG(WINAPI*)(HANDLE);
    // Must stay the first member, since the initializers below look their functions up in it.
    // ntdll is loaded in every Windows process, so no reference is taken that would need
    // releasing.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    CreateKey create = Get<CreateKey>("NtCreateKey");
    SetValueKey set = Get<SetValueKey>("NtSetValueKey");
    DeleteKey remove = Get<DeleteKey>("NtDeleteKey");

    template <typename T>
    T Get(const char* name) const {
        // Goes by way of void* because compilers can warn about a direct cast between unrelated
        // function pointer types.
        return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(ntdll, name)));
    }
    // Lengths are in bytes and leave out a terminator, so a, NUL, b counts as 6 and the NUL is
    // part of the name. The result points into name, which has to outlive it.
    static UNICODE_STRING Counted(const std::wstring& name) {
        USHORT bytes = static_cast<USHORT>(name.size() * sizeof(wchar_t));
        return UNICODE_STRING{bytes, bytes, const_cast<wchar_t*>(name.data())};
    }
    // A volatile subkey, so that one left behind by a failing test goes with the session.
    win32::ScopedRegKey Key(HKEY parent, const std::wstring& name) const {
        UNICODE_STRING counted = Counted(name);
        // The parent is the root of the lookup, so the name is relative to it.
        OBJECT_ATTRIBUTES attributes{sizeof attributes, parent, &counted, 0x40, nullptr, nullptr};
        HANDLE key = nullptr;
        ULONG disposition = 0;
        // The status is not looked at: a failed call leaves key null, and the empty wrapper
        // returned then fails the caller's check.
        create(&key, KEY_ALL_ACCESS, &attributes, 0, nullptr, REG_OPTION_VOLATILE, &disposition);
        return win32::ScopedRegKey(static_cast<HKEY>(key));
    }
    bool Value(HKEY key, const std::wstring& name) const {
        UNICODE_STRING counted = Counted(name);
        // Four bytes are one UTF-16 character and its terminator; status 0 is success.
        return set(key, &counted, 0, REG_SZ, L"x", 4) == 0;
    }
};

// Counts of what is left in a list: values, subkeys.
std::pair<DWORD, DWORD> Left(HKEY key) {
    // Starting from 99 keeps a failed query from passing for an empty list.
    DWORD values = 99, subkeys = 99;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                     nullptr, nullptr, nullptr);
    return {values, subkeys};
}

}  // namespace

// Values and subkeys whose names hold a NUL, beside ones named as their first part: all of them
// go, by their counted names; one that refuses is named in a form a message box can show.
TEST(ExplorerHistory, NamesHoldingANulAreDeletedOrNamed) {
    History h;
    NativeKeys nt;
    std::wstring const a0b(L"a\0b", 3), x0y(L"x\0y", 3), p0q(L"p\0q", 3);
    win32::ScopedRegKey docs, typed;
    ASSERT_TRUE(h.Open(L"RecentDocs", KEY_ALL_ACCESS, docs));
    ASSERT_TRUE(h.Open(L"TypedPaths", KEY_ALL_ACCESS, typed));
    for (HKEY key : {docs.get(), typed.get()}) {
        ASSERT_TRUE(nt.Value(key, a0b));
        ASSERT_TRUE(nt.Value(key, L"a"));
    }
    ASSERT_TRUE(nt.Key(docs.get(), x0y));
    ASSERT_TRUE(nt.Key(nt.Key(docs.get(), L"x").get(), x0y));
    ASSERT_TRUE(nt.Value(nt.Key(docs.get(), x0y).get(), a0b));
    win32::ScopedRegKey refusing = nt.Key(docs.get(), p0q);
    PSECURITY_DESCRIPTOR denyDelete = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:(D;;SD;;;WD)(A;;KA;;;WD)", SDDL_REVISION_1, &denyDelete, nullptr));
    ASSERT_EQ(RegSetKeySecurity(refusing.get(), DACL_SECURITY_INFORMATION, denyDelete),
              ERROR_SUCCESS);
    LocalFree(denyDelete);
    RegDump const before = test::DumpOf(h.root, kExplorer);

    ExplorerHistory history(h.root);
    std::set<std::wstring> pending = Set(history.Pending(Pass{}));
    for (const wchar_t* shown : {L"RecentDocs\\a<NUL>b", L"TypedPaths\\a<NUL>b",
                                 L"RecentDocs\\x<NUL>y\\", L"RecentDocs\\p<NUL>q\\"})
        EXPECT_EQ(pending.count(shown), 1u) << testing::PrintToString(std::wstring(shown));
    CleanOutcome outcome = history.Clean(Pass{});
    EXPECT_EQ(outcome.StayedNames(), std::vector<std::wstring>{L"RecentDocs\\p<NUL>q\\"});
    EXPECT_EQ(outcome.removed, h.entries + 6);  // a, a NUL b twice; x, x NUL y
    EXPECT_EQ(Left(docs.get()), std::make_pair(DWORD{0}, DWORD{1}));
    EXPECT_EQ(Left(typed.get()), std::make_pair(DWORD{0}, DWORD{1}));  // its Keep subkey
    EXPECT_EQ(test::DumpOf(h.root, kExplorer),
              Expected(before, {std::wstring(L"RecentDocs\\p\0q\\", 13)}));

    PSECURITY_DESCRIPTOR allow = nullptr;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;KA;;;WD)", SDDL_REVISION_1, &allow,
                                                         nullptr);
    RegSetKeySecurity(refusing.get(), DACL_SECURITY_INFORMATION, allow);
    LocalFree(allow);
    nt.remove(refusing.get());
}

// Deleting a subtree holds a stack of open keys, not of calls: one nested as deep as Windows
// allows goes, and one a level deeper is refused whole, nothing below it deleted.
TEST(ExplorerHistory, NestingPastTheDepthLimitIsRefusedWhole) {
    struct Case {
        size_t depth;  // keys in the subtree, its top one included
        bool goes;
    } const cases[] = {{512, true}, {513, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        History h;
        win32::ScopedRegKey docs;
        ASSERT_TRUE(h.Open(L"RecentDocs", KEY_ALL_ACCESS, docs));
        {
            // Volatile, so that the prefix's registry file stays small.
            win32::ScopedRegKey key = test::CreateKey(docs.get(), L"Deep", REG_OPTION_VOLATILE);
            for (size_t level = 1; level < c.depth; ++level)
                key = test::CreateKey(key.get(), L"d", REG_OPTION_VOLATILE);
            ASSERT_EQ(RegSetValueExW(key.get(), L"bottom", 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(L"x"), 4),
                      ERROR_SUCCESS);
        }
        RegDump const before = test::DumpOf(h.root, kExplorer);

        ExplorerHistory history(h.root);
        CleanOutcome outcome = history.Clean(Pass{});
        if (c.goes) {
            EXPECT_TRUE(outcome.StayedNames().empty());
            EXPECT_EQ(outcome.removed, h.entries + 1);
            EXPECT_EQ(test::DumpOf(h.root, kExplorer), Expected(before));
        } else {
            EXPECT_EQ(outcome.StayedNames(), std::vector<std::wstring>{L"RecentDocs\\Deep\\"});
            EXPECT_EQ(outcome.removed, h.entries);
            EXPECT_EQ(test::DumpOf(h.root, kExplorer), Expected(before, {L"RecentDocs\\Deep\\"}));
        }
    }
}
