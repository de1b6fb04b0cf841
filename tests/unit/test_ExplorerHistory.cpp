#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "cleaning/ExplorerHistory.h"
#include "win32/Registry.h"
#include "win32/Handles.h"

namespace {

std::wstring const kExplorer = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";

win32::ScopedRegKey Create(HKEY root, const std::wstring& path) {
    win32::ScopedRegKey key;
    RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.receive(),
                    nullptr);
    return key;
}

void Set(HKEY root, const std::wstring& path, const std::wstring& name, DWORD type,
         const std::string& data) {
    win32::ScopedRegKey key = Create(root, path);
    ASSERT_TRUE(key);
    ASSERT_EQ(
        RegSetValueExW(key.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size())),
        ERROR_SUCCESS);
}

std::string Wide(const std::wstring& text) {  // REG_SZ data, with its terminator
    return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
}

std::string Mru(std::initializer_list<unsigned char> order) {  // MRUListEx: DWORDs, then -1
    std::string data;
    for (unsigned char i : order) data += std::string{static_cast<char>(i), 0, 0, 0};
    return data + "\xFF\xFF\xFF\xFF";
}

// Everything below `path`: "sub\key\" for each key, "sub\key\|name" => type and data for each
// value.
using Dump = std::map<std::wstring, std::string>;

void DumpInto(HKEY key, const std::wstring& prefix, Dump& out) {
    out[prefix] = "key";
    for (const test::RegValue& v : test::RegValues(key))
        out[prefix + L"|" + v.name] = std::to_string(v.type) + ":" + v.data;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameSize = 256;
        if (RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        win32::ScopedRegKey sub;
        if (RegOpenKeyExW(key, name, 0, KEY_READ, sub.receive()) == ERROR_SUCCESS)
            DumpInto(sub.get(), prefix + name + L"\\", out);
        else
            out[prefix + name + L"\\"] = "unreadable";
    }
}

Dump DumpOf(HKEY root, const std::wstring& path) {
    Dump out;
    win32::ScopedRegKey key;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.receive()) == ERROR_SUCCESS)
        DumpInto(key.get(), L"", out);
    return out;
}

bool Below(const std::wstring& entry, const std::wstring& key) {
    return entry.compare(0, key.size(), key) == 0;
}

// An Explorer key holding every list, filled the way Windows fills them, and neighbours that
// look alike.
struct History {
    test::ScratchKey scratch;
    HKEY root = scratch.root();
    int entries = 0;  // values and subkeys directly in the lists

    void List(const std::wstring& key, const std::wstring& name, DWORD type,
              const std::string& data) {
        Set(root, kExplorer + L"\\" + key, name, type, data);
        ++entries;
    }
    void Sub(const std::wstring& key, const std::wstring& sub, const std::wstring& name, DWORD type,
             const std::string& data) {
        win32::ScopedRegKey parent = Create(root, kExplorer + L"\\" + key);
        DWORD before = 0;
        RegQueryInfoKeyW(parent.get(), nullptr, nullptr, nullptr, &before, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr);
        Set(root, kExplorer + L"\\" + key + L"\\" + sub, name, type, data);
        DWORD after = 0;
        RegQueryInfoKeyW(parent.get(), nullptr, nullptr, nullptr, &after, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr);
        entries += static_cast<int>(after - before);
    }
    void Other(const std::wstring& key, const std::wstring& name, DWORD type,
               const std::string& data) {
        Set(root, kExplorer + (key.empty() ? L"" : L"\\" + key), name, type, data);
    }

    History() {
        std::string pidl("\x14\x00\x1f\x50\xe0\x4f\xd0\x20\xea\x3a\x69\x10\xa2\xd8\x08\x00", 16);
        List(L"RecentDocs", L"MRUListEx", REG_BINARY, Mru({1, 0}));
        List(L"RecentDocs", L"0", REG_BINARY, Wide(L"report.txt") + pidl);
        List(L"RecentDocs", L"1", REG_BINARY, Wide(L"写真") + pidl);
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

        // Not history: values and subkeys beside the lists, and names that begin alike.
        Other(L"", L"ShellState", REG_BINARY, std::string("\x24\0\0\0", 4));
        Other(L"Advanced", L"Hidden", REG_DWORD, std::string("\2\0\0\0", 4));
        Other(L"ComDlg32", L"Outside", REG_SZ, Wide(L"kept"));
        Other(L"ComDlg32\\CIDSizeMRU", L"MRUListEx", REG_BINARY, Mru({0}));
        Other(L"ComDlg32\\FirstFolder", L"0", REG_BINARY, pidl);
        Other(L"RecentDocsX", L"0", REG_BINARY, pidl);
        Other(L"TypedPaths\\Keep", L"url1", REG_SZ, Wide(L"kept"));
        Other(L"WordWheelQuery\\Keep", L"0", REG_BINARY, Wide(L"kept"));
    }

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
                                 L"WordWheelQuery"};
bool const kSubkeysGo[] = {true, true, true, true, true, false, false};

// What the Explorer key should hold after a pass: the same, less the lists' contents.
Dump Expected(const Dump& before) {
    Dump expected;
    for (const auto& [entry, data] : before) {
        bool goes = false;
        for (size_t i = 0; i < std::size(kLists); ++i) {
            std::wstring key = std::wstring(kLists[i]) + L"\\";
            if (entry == key || !Below(entry, key)) continue;  // the key itself stays
            if (entry[key.size()] == L'|' || kSubkeysGo[i]) goes = true;
        }
        if (!goes) expected[entry] = data;
    }
    return expected;
}

FILETIME Written(HKEY key) {
    FILETIME written{};
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, &written);
    return written;
}

}  // namespace

TEST(ExplorerHistory, EmptiesTheListsKeepsTheirKeysAndTouchesNothingElse) {
    History h;
    Dump before = DumpOf(h.root, kExplorer);
    ExplorerHistory history(h.root);
    EXPECT_STREQ(history.ValueName(), L"History");
    std::vector<std::wstring> pending = history.Pending();
    EXPECT_EQ(static_cast<int>(pending.size()), h.entries);
    EXPECT_EQ(std::set<std::wstring>(pending.begin(), pending.end()).count(L"RecentDocs\\.txt\\"),
              1u);

    CleanOutcome outcome = history.Clean();
    EXPECT_EQ(outcome.removed, h.entries);
    EXPECT_TRUE(outcome.refused.empty());
    Dump after = DumpOf(h.root, kExplorer);
    EXPECT_EQ(after, Expected(before));
    for (const wchar_t* list : kLists) {
        win32::ScopedRegKey key;
        ASSERT_TRUE(h.Open(list, KEY_READ, key)) << "the key itself stays";
        DWORD values = 99;
        RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                         nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(values, 0u);
    }
    EXPECT_TRUE(history.Pending().empty());
}

TEST(ExplorerHistory, MissingListsAreNotCreated) {
    test::ScratchKey scratch;
    ExplorerHistory history(scratch.root());
    EXPECT_TRUE(history.Pending().empty());
    CleanOutcome outcome = history.Clean();
    EXPECT_EQ(outcome.removed, 0);
    EXPECT_TRUE(outcome.refused.empty());
    EXPECT_EQ(DumpOf(scratch.root(), L""), (Dump{{L"", "key"}}));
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
    CleanOutcome outcome = history.Clean();
    EXPECT_EQ(std::set<std::wstring>(outcome.refused.begin(), outcome.refused.end()),
              (std::set<std::wstring>{L"WordWheelQuery", L"RecentDocs\\.txt\\"}));
    EXPECT_EQ(outcome.removed, h.entries - 2 - 1);  // WordWheelQuery's two values, .txt
    std::vector<std::wstring> left = history.Pending();
    EXPECT_EQ(std::set<std::wstring>(left.begin(), left.end()),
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
    history.Clean();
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
        history.Clean();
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
    };
    for (const Change& change : changes) {
        Sleep(20);  // past the registry clock's resolution
        Set(h.root, kExplorer + L"\\" + change.key, change.name, REG_SZ, Wide(change.what));
        EXPECT_TRUE(history.ChangedSinceLastPass()) << testing::PrintToString(change.what);
        EXPECT_FALSE(history.ChangedSinceLastPass()) << testing::PrintToString(change.what);
    }
    RegDeleteTreeW(h.root, (kExplorer + L"\\WordWheelQuery").c_str());
    RegDeleteKeyW(h.root, (kExplorer + L"\\WordWheelQuery").c_str());
    EXPECT_TRUE(history.ChangedSinceLastPass()) << "a list key gone";
}

namespace {

// The registry's own name of HKEY_CURRENT_USER, where a link's target is written.
std::wstring CurrentUserPath() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    std::vector<BYTE> buffer(256);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, buffer.data(), static_cast<DWORD>(buffer.size()), &size);
    CloseHandle(token);
    wchar_t* sid = nullptr;
    ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid);
    std::wstring path = std::wstring(L"\\Registry\\User\\") + (sid ? sid : L"");
    LocalFree(sid);
    return path;
}

// A link key at `path` leading to `target` (both below HKEY_CURRENT_USER).
bool MakeLink(const std::wstring& path, const std::wstring& target) {
    win32::ScopedRegKey link;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr,
                        REG_OPTION_CREATE_LINK | REG_OPTION_VOLATILE,
                        KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, link.receive(),
                        nullptr) != ERROR_SUCCESS)
        return false;
    std::wstring to = CurrentUserPath() + L"\\" + target;
    return RegSetValueExW(link.get(), L"SymbolicLinkValue", 0, REG_LINK,
                          reinterpret_cast<const BYTE*>(to.data()),
                          static_cast<DWORD>(to.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// The link itself, not its target: only through its own handle.
void RemoveLink(const std::wstring& path) {
    using NtDeleteKeyFn = LONG(WINAPI*)(HANDLE);
    auto ntDeleteKey = reinterpret_cast<NtDeleteKeyFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey")));
    win32::ScopedRegKey link;
    if (ntDeleteKey && RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), REG_OPTION_OPEN_LINK, DELETE,
                                     link.receive()) == ERROR_SUCCESS)
        ntDeleteKey(link.get());
}

}  // namespace

// A list key, or a subkey in one, that is a registry link to a key outside: it is refused, and
// what it leads to is not touched.
TEST(ExplorerHistory, RegistryLinksAreNotFollowed) {
    History h;
    std::wstring explorer = h.scratch.path() + L"\\" + kExplorer;
    Set(h.root, kExplorer + L"\\Elsewhere", L"precious", REG_SZ, Wide(L"kept"));
    Set(h.root, kExplorer + L"\\Elsewhere\\Below", L"precious", REG_SZ, Wide(L"kept"));
    RegDeleteTreeW(h.root, (kExplorer + L"\\TypedPaths").c_str());
    RegDeleteKeyW(h.root, (kExplorer + L"\\TypedPaths").c_str());
    ASSERT_TRUE(MakeLink(explorer + L"\\TypedPaths", explorer + L"\\Elsewhere"));
    ASSERT_TRUE(MakeLink(explorer + L"\\RecentDocs\\Linked", explorer + L"\\Elsewhere"));
    Dump elsewhere = DumpOf(h.root, kExplorer + L"\\Elsewhere");
    ASSERT_EQ(DumpOf(h.root, kExplorer + L"\\TypedPaths"), elsewhere) << "the link leads there";

    ExplorerHistory history(h.root);
    CleanOutcome outcome = history.Clean();
    EXPECT_EQ(std::set<std::wstring>(outcome.refused.begin(), outcome.refused.end()),
              (std::set<std::wstring>{L"TypedPaths", L"RecentDocs\\Linked\\"}));
    EXPECT_EQ(DumpOf(h.root, kExplorer + L"\\Elsewhere"), elsewhere);
    EXPECT_EQ(DumpOf(h.root, kExplorer + L"\\RecentDocs\\Linked"), elsewhere) << "link kept";

    RemoveLink(explorer + L"\\RecentDocs\\Linked");
    RemoveLink(explorer + L"\\TypedPaths");
}
