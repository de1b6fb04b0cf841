#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/KeepList.h"
#include "core/Settings.h"
#include "core/formats/ShellLink.h"
#include "core/lists/RecentFolder.h"
#include "win32/Text.h"

using namespace core;

namespace {

using test::Wide;

std::wstring const kKeep = std::wstring(kSettingsKey) + L"\\Keep";

// The Documents folder's path as the shell gives it.
std::wstring Documents() {
    PWSTR path = nullptr;
    EXPECT_TRUE(
        SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DONT_VERIFY, nullptr, &path)));
    std::wstring out = path ? path : L"";
    CoTaskMemFree(path);
    return out;
}

struct Stored {
    const wchar_t* name;
    DWORD type;
    std::wstring data;
};

// A store holding one value of each kind an administrator's .reg file may hold.
class KeepListMatching : public ::testing::Test {
  protected:
    void SetUp() override {
        SetEnvironmentVariableW(L"ZORVANE_KEPT", L"C:\\Users\\tester");
        std::vector<Stored> const values = {
            {L"1", REG_SZ, L"C:\\Work"},
            {L"2", REG_SZ, L"D:\\"},
            {L"3", REG_SZ, L"C:\\Docs\\report.txt\\"},
            {L"4", REG_EXPAND_SZ, L"%ZORVANE_KEPT%\\契約書"},
            {L"5", REG_SZ, L"\\\\?\\C:\\Long\\Kept"},
            {L"6", REG_SZ, L"\\\\?\\UNC\\server\\share\\team"},
            {L"7", REG_SZ, L"C:\\a\\b\\..\\c\\."},
            {L"8", REG_SZ, L"\\\\files\\pub"},
            {L"9", REG_SZ, Documents() + L"\\kf"},
            {L"dword", REG_DWORD, L""},
            {L"binary", REG_BINARY, L"C:\\"},
            {L"multi", REG_MULTI_SZ, L"C:\\"},
            {L"empty", REG_SZ, L""},
            {L"relative", REG_SZ, L"relative\\path"},
            {L"rooted", REG_SZ, L"\\no\\drive"},
            {L"drive-relative", REG_SZ, L"C:Work"},
            {L"invalid", REG_SZ, L"C:\\bad|name"},
            {L"url", REG_SZ, L"https://example.com/"},
            {L"unset", REG_EXPAND_SZ, L"%ZORVANE_NOT_SET%\\x"},
        };
        for (const Stored& v : values)
            test::SetValue(scratch.root(), kKeep, v.name, v.type,
                           v.type == REG_DWORD ? std::string(4, '\1') : Wide(v.data));
    }
    void TearDown() override { SetEnvironmentVariableW(L"ZORVANE_KEPT", nullptr); }

    test::ScratchKey scratch;
};

TEST_F(KeepListMatching, PathsAreComparedAsWindowsComparesNames) {
    KeepStore store(scratch.root());
    const KeepList& keep = store.Current();
    EXPECT_EQ(keep.Paths().size(), 9u) << "only the nine text values that are full paths count";
    struct Case {
        std::wstring path;
        bool kept;
    };
    std::wstring const docs = Documents();
    std::vector<Case> const cases = {
        {L"C:\\Work", true},
        {L"c:\\WORK", true},
        {L"C:\\Work\\", true},
        {L"C:/Work/sub/a.txt", true},
        {L"C:\\Work\\sub\\..\\a.txt", true},
        {L"C:\\Work2\\a.txt", false},
        {L"C:\\Wor", false},
        {L"C:\\", false},
        {L"C:\\Work2\\..\\Work\\b", true},
        {L"D:\\", true},
        {L"D:\\any\\thing.txt", true},
        {L"E:\\any\\thing.txt", false},
        {L"C:\\Docs\\report.txt", true},
        {L"C:\\Docs\\report.txt..", true},
        {L"C:\\Docs\\report.txt2", false},
        {L"C:\\Users\\tester\\契約書\\2024.docx", true},
        {L"C:\\Users\\tester\\契約", false},
        {L"C:\\Long\\Kept\\x", true},
        {L"\\\\?\\c:\\long\\kept", true},
        {L"\\\\server\\share\\team\\doc.txt", true},
        {L"\\\\?\\UNC\\SERVER\\Share\\Team", true},
        {L"\\\\server\\share\\teams", false},
        {L"\\\\server\\share", false},
        {L"\\\\files\\pub\\a", true},
        {L"C:\\a\\c\\x.txt", true},
        {L"C:\\a\\b\\x.txt", false},
        {L"knownfolder:{FDD39AD0-238F-46AF-ADB4-6C85480369C7}\\kf\\a.txt", true},
        {L"KnownFolder:{fdd39ad0-238f-46af-adb4-6c85480369c7}\\kf", true},
        {L"knownfolder:{FDD39AD0-238F-46AF-ADB4-6C85480369C7}\\other", false},
        {L"knownfolder:{00000000-0000-0000-0000-000000000000}\\kf", false},
        {L"knownfolder:{FDD39AD0-238F}\\kf", false},
        {docs + L"\\kf\\b.txt", true},
        {L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", false},
        {L"https://example.com/C:\\Work", false},
        {L"file:///C:/Work/a.txt", false},
        {L"relative\\path", false},
        {L"Work\\a.txt", false},
        {L"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(keep.Keeps(c.path), c.kept) << win32::ToAnsi(c.path);
}

TEST(ComparablePath, IsMadeByTextAlone) {
    struct Case {
        std::wstring in;
        const wchar_t* out;  // null: not a path that can be kept
    };
    std::vector<Case> const cases = {
        {L"C:\\", L"C:\\"},
        {L"C:\\\\", L"C:\\"},
        {L"C:\\Work\\\\", L"C:\\Work"},
        {L"C:\\Work\\.\\x\\..", L"C:\\Work"},
        {L"C:\\Work. . ", L"C:\\Work"},
        {L"\\\\?\\C:\\Work\\", L"C:\\Work"},
        {L"\\\\?\\UNC\\server\\share\\", L"\\\\server\\share"},
        {L"\\\\server\\share\\..\\..\\other", L"\\\\server\\share\\other"},
        {L"\\\\.\\C:\\Work", nullptr},
        {L"\\\\server", nullptr},
        {L"C:", nullptr},
        {L"C:a", nullptr},
        {L"\\a", nullptr},
        {L"C:\\a*b", nullptr},
        {L"C:\\a\nb", nullptr},
        {L"", nullptr},
    };
    for (const Case& c : cases) {
        std::optional<std::wstring> got = ComparablePath(c.in);
        if (c.out)
            EXPECT_EQ(got.value_or(L"<none>"), c.out) << win32::ToAnsi(c.in);
        else
            EXPECT_FALSE(got) << win32::ToAnsi(c.in) << " gave " << win32::ToAnsi(*got);
    }
}

TEST(KeepStore, WritesTheLowestFreeNumberAndNeverOverAnotherValue) {
    test::ScratchKey scratch;
    test::SetValue(scratch.root(), kKeep, L"1", REG_SZ, Wide(L"C:\\Deployed"));
    test::SetValue(scratch.root(), kKeep, L"3", REG_DWORD, std::string(4, '\0'));
    KeepStore store(scratch.root());
    EXPECT_EQ(store.Add(L"C:\\Mine\\a.txt"), KeepWrite::Stored);
    EXPECT_EQ(store.Add(L"c:\\mine\\A.TXT\\"), KeepWrite::AlreadyKept);
    EXPECT_EQ(store.Add(L"C:\\Deployed"), KeepWrite::AlreadyKept);
    EXPECT_EQ(store.Add(L"relative.txt"), KeepWrite::Invalid);
    EXPECT_EQ(store.Add(L"C:\\Mine\\b"), KeepWrite::Stored);
    test::RegDump dump = test::DumpOf(scratch.root(), kKeep);
    EXPECT_EQ(dump[L"|1"], std::to_string(REG_SZ) + ":" + Wide(L"C:\\Deployed"));
    EXPECT_EQ(dump[L"|2"], std::to_string(REG_SZ) + ":" + Wide(L"C:\\Mine\\a.txt"));
    EXPECT_EQ(dump[L"|3"], std::to_string(REG_DWORD) + ":" + std::string(4, '\0'));
    EXPECT_EQ(dump[L"|4"], std::to_string(REG_SZ) + ":" + Wide(L"C:\\Mine\\b"));

    EXPECT_TRUE(store.Current().Keeps(L"C:\\Mine\\b\\c.txt"));
    KeyStamp const before = store.Stamp();
    EXPECT_TRUE(store.Remove(L"4"));
    EXPECT_FALSE(store.Stamp() == before);
    EXPECT_FALSE(store.Current().Keeps(L"C:\\Mine\\b\\c.txt")) << "a removal is seen at once";
    // The whole key deleted and made again: read afresh, not through the handle held on the old
    // one.
    RegDeleteTreeW(scratch.root(), kKeep.c_str());
    RegDeleteKeyW(scratch.root(), kKeep.c_str());
    EXPECT_TRUE(store.Current().Empty());
    test::SetValue(scratch.root(), kKeep, L"x", REG_SZ, Wide(L"C:\\Remade"));
    EXPECT_TRUE(store.Current().Keeps(L"C:\\Remade\\a.txt"));
    test::SetValue(scratch.root(), kKeep, L"1", REG_SZ, Wide(L"C:\\Deployed"));
    test::SetValue(scratch.root(), kKeep, L"3", REG_DWORD, std::string(4, '\0'));
    EXPECT_TRUE(store.Remove(L"x"));
    EXPECT_EQ(store.Add(L"C:\\Again"), KeepWrite::Stored);
    EXPECT_EQ(test::DumpOf(scratch.root(), kKeep)[L"|2"],
              std::to_string(REG_SZ) + ":" + Wide(L"C:\\Again"));
}

TEST(KeepStore, ReadsAtMostAThousandValuesAndAddsNoMore) {
    test::ScratchKey scratch;
    win32::ScopedRegKey key = test::CreateKey(scratch.root(), kKeep);
    for (int i = 1; i <= 1001; ++i) {
        std::wstring const path = L"C:\\k" + std::to_wstring(i);
        RegSetValueExW(key.get(), std::to_wstring(i).c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    }
    KeepStore store(scratch.root());
    EXPECT_EQ(store.Values().size(), 1000u);
    EXPECT_EQ(store.Add(L"C:\\one-more"), KeepWrite::Full);
}

TEST(KeepStore, IsNeverReadOrWrittenThroughALinkOrARefusingKey) {
    test::ScratchKey scratch, elsewhere;
    test::SetValue(elsewhere.root(), L"Target", L"1", REG_SZ, Wide(L"C:\\Linked"));
    test::CreateKey(scratch.root(), kSettingsKey);
    std::wstring const link = scratch.path() + L"\\" + kKeep;
    ASSERT_TRUE(test::MakeLink(link, elsewhere.path() + L"\\Target"));
    KeepStore store(scratch.root());
    EXPECT_TRUE(store.Values().empty());
    EXPECT_FALSE(store.Current().Keeps(L"C:\\Linked"));
    EXPECT_EQ(store.Add(L"C:\\New"), KeepWrite::Failed);
    EXPECT_EQ(test::DumpOf(elsewhere.root(), L"Target").size(), 2u) << "nothing written there";
    test::RemoveLink(link);

    KeepStore refusing(test::ClosedKey());
    EXPECT_EQ(refusing.Add(L"C:\\New"), KeepWrite::Failed);
    EXPECT_TRUE(refusing.Current().Empty());
}

// What the store holds, what an add writes and what it answers, on the real registry: values that
// are no entries are neither read, nor counted, nor touched, and what an add writes reads back.
TEST(KeepStore, EntriesAloneAreReadCountedAndWritten) {
    struct Value {
        std::wstring name;
        DWORD type;
        std::string data;
    };
    // Junk of every type, and texts that read as no path.
    auto junk = [](const std::wstring& prefix, int count) {
        std::vector<Value> out;
        Value const kinds[] = {{L"", REG_DWORD, std::string(4, '\1')},
                               {L"", REG_BINARY, "\x01\x02\x03"},
                               {L"", REG_MULTI_SZ, Wide(L"C:\\Multi") + std::string(2, '\0')},
                               {L"", REG_QWORD, std::string(8, '\0')},
                               {L"", REG_SZ, Wide(L"relative\\path")},
                               {L"", REG_SZ, Wide(L"")},
                               {L"", REG_EXPAND_SZ, Wide(L"%ZORVANE_UNSET_VARIABLE%")},
                               {L"", REG_EXPAND_SZ, Wide(L"%ZORVANE_EMPTY_VARIABLE%")},
                               {L"", REG_NONE, ""}};
        for (int i = 0; i < count; ++i) {
            Value v = kinds[static_cast<size_t>(i) % std::size(kinds)];
            v.name = prefix + std::to_wstring(i);
            out.push_back(v);
        }
        return out;
    };
    auto entries = [](const std::wstring& prefix, int count) {
        std::vector<Value> out;
        for (int i = 0; i < count; ++i)
            out.push_back(
                {prefix + std::to_wstring(i), REG_SZ, Wide(L"C:\\" + prefix + std::to_wstring(i))});
        return out;
    };
    auto join = [](std::vector<std::vector<Value>> parts) {
        std::vector<Value> out;
        for (auto& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    struct Case {
        const char* what;
        std::vector<Value> before;
        std::vector<std::wstring> add;
        std::vector<KeepWrite> answers;
        size_t entriesAfter;
        const wchar_t* keeps;  // a path the list keeps afterwards
    };
    using W = KeepWrite;
    std::vector<Case> const cases = {
        {"a thousand values of junk before the entries, and more after",
         join({junk(L"j", 1000), {{L"k", REG_SZ, Wide(L"C:\\Kept")}}, junk(L"z", 9)}),
         {L"C:\\Mine\\a.txt"},
         {W::Stored},
         2,
         L"C:\\Kept\\doc.txt"},
        {"the cap reached by entries alone",
         join({entries(L"e", 1000), junk(L"j", 3)}),
         {L"C:\\one-more"},
         {W::Full},
         1000,
         L"C:\\e999\\x"},
        {"a batch over the cap: what fits goes in, the rest is answered Full",
         join({junk(L"j", 5), entries(L"e", 998)}),
         {L"C:\\a", L"C:\\b", L"C:\\c"},
         {W::Stored, W::Stored, W::Full},
         1000,
         L"C:\\b"},
        {"an add twice, within one batch and against the stored",
         {{L"1", REG_EXPAND_SZ, Wide(L"%SystemDrive%\\Stored")}},
         {L"C:\\Twice", L"c:\\twice\\", L"C:\\Stored\\", L"C:\\Twice"},
         {W::Stored, W::AlreadyKept, W::AlreadyKept, W::AlreadyKept},
         2,
         L"C:\\Stored\\x"},
        {"what would not read back as itself, or is no path, is not written",
         {},
         {L"C:\\a%SystemDrive%b", L"relative", L"C:\\50%off"},
         {W::Unreadable, W::Invalid, W::Stored},
         1,
         L"C:\\50%off\\x"},
    };
    SetEnvironmentVariableW(L"ZORVANE_EMPTY_VARIABLE", L"");  // expands to nothing at all
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScratchKey scratch;
        {
            win32::ScopedRegKey key = test::CreateKey(scratch.root(), kKeep);
            for (const Value& v : c.before)
                ASSERT_EQ(RegSetValueExW(key.get(), v.name.c_str(), 0, v.type,
                                         reinterpret_cast<const BYTE*>(v.data.data()),
                                         static_cast<DWORD>(v.data.size())),
                          ERROR_SUCCESS);
        }
        KeepStore store(scratch.root(), Policies(test::ClosedKey(), test::ClosedKey()));
        test::RegDump const before = test::DumpOf(scratch.root(), kKeep);
        EXPECT_EQ(store.Add(c.add), c.answers);
        std::vector<KeptValue> const after = store.Values();
        EXPECT_EQ(after.size(), c.entriesAfter);
        EXPECT_TRUE(store.Current().Keeps(c.keeps));
        test::RegDump const now = test::DumpOf(scratch.root(), kKeep);
        for (const auto& [name, data] : before) EXPECT_EQ(now.at(name), data) << "left as it was";
        // Every value the add wrote is an entry, read as the path it was asked to keep.
        size_t stored = 0;
        for (const KeptValue& v : after)
            if (!before.count(L"|" + v.name)) {
                ++stored;
                EXPECT_TRUE(std::find(c.add.begin(), c.add.end(), v.path) != c.add.end());
            }
        EXPECT_EQ(stored, static_cast<size_t>(
                              std::count(c.answers.begin(), c.answers.end(), KeepWrite::Stored)));
        EXPECT_EQ(now.size(), before.size() + stored) << "nothing but the stored was written";
    }
}

// The administrator's entries, from the machine's policy and the user's, beside the user's own:
// read as the user's are, kept in a pass alike, the machine's first; the stamp sees a change to
// either policy; KeepLocked leaves the user's own list as it is.
TEST(KeepStore, ThePoliciesEntriesAreKeptWithTheUsersOwn) {
    std::wstring const policyKeep = std::wstring(kPolicyKey) + L"\\Keep";
    test::ScratchKey user;
    test::SetValue(user.root(), kKeep, L"1", REG_SZ, Wide(L"C:\\Own"));
    // The prefix's own policy keys, as an administrator writes them.
    test::SetValue(HKEY_LOCAL_MACHINE, policyKeep, L"1", REG_EXPAND_SZ,
                   Wide(L"%SystemDrive%\\Machine"));
    test::SetValue(HKEY_LOCAL_MACHINE, policyKeep, L"2", REG_DWORD, std::string(4, '\0'));
    test::SetValue(HKEY_CURRENT_USER, policyKeep, L"1", REG_SZ, Wide(L"C:\\UserPolicy"));
    struct Cleanup {
        std::wstring key;
        ~Cleanup() {
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
            RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
            RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
            RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPolicyKey, kPolicyKeepLocked);
        }
    } cleanup{policyKeep};

    KeepStore store(user.root());
    std::vector<KeptValue> const values = store.Values();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].path, L"C:\\Machine");
    EXPECT_EQ(values[0].source, KeepSource::MachinePolicy);
    EXPECT_EQ(values[1].path, L"C:\\UserPolicy");
    EXPECT_EQ(values[1].source, KeepSource::UserPolicy);
    EXPECT_EQ(values[2].path, L"C:\\Own");
    EXPECT_FALSE(values[2].FromPolicy());
    EXPECT_EQ(store.Add(L"c:\\machine"), KeepWrite::AlreadyKept);

    // The union in a pass: each source keeps its shortcut, the one beside goes.
    test::ScratchFolder dir;
    dir.File(L"machine.lnk", test::ShortcutTo(L"C:\\Machine\\a.docx"));
    dir.File(L"user.lnk", test::ShortcutTo(L"C:\\UserPolicy\\b.docx"));
    dir.File(L"own.lnk", test::ShortcutTo(L"C:\\Own\\c.docx"));
    dir.File(L"other.lnk", test::ShortcutTo(L"C:\\Other\\d.docx"));
    RecentFolder folder(dir.path());
    Pass const pass(store.Current());
    EXPECT_EQ(folder.Rescan(pass), 1);
    EXPECT_EQ(folder.Purge(pass, 1), 1);
    EXPECT_EQ(folder.KeptNames().size(), 3u);

    KeyStamp const stamp = store.Stamp();
    EXPECT_TRUE(store.Stamp() == stamp);
    test::SetValue(HKEY_CURRENT_USER, policyKeep, L"2", REG_SZ, Wide(L"C:\\More"));
    EXPECT_FALSE(store.Stamp() == stamp) << "a change to a policy's list is a change";
    EXPECT_TRUE(store.Current().Keeps(L"C:\\More\\x"));

    test::SetValue(HKEY_LOCAL_MACHINE, kPolicyKey, kPolicyKeepLocked, REG_DWORD,
                   std::string("\1\0\0\0", 4));
    EXPECT_TRUE(store.Locked());
    test::RegDump const locked = test::DumpOf(user.root(), kKeep);
    EXPECT_EQ(store.Add(L"C:\\New"), KeepWrite::Locked);
    EXPECT_FALSE(store.Remove(L"1"));
    EXPECT_EQ(test::DumpOf(user.root(), kKeep), locked);
    EXPECT_TRUE(store.Current().Keeps(L"C:\\Own\\c.docx")) << "the user's entries still count";
}

// Shortcuts built byte by byte from the published shell-link layout.
class Bytes {
  public:
    Bytes& U16(unsigned v) {
        b_.push_back(static_cast<unsigned char>(v));
        b_.push_back(static_cast<unsigned char>(v >> 8));
        return *this;
    }
    Bytes& U32(unsigned v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Bytes& Ansi(const std::string& s) {
        b_.insert(b_.end(), s.begin(), s.end());
        b_.push_back(0);
        return *this;
    }
    Bytes& Unicode(const std::wstring& s) {
        for (wchar_t c : s) U16(c);
        return U16(0);
    }
    Bytes& Add(const std::vector<unsigned char>& more) {
        b_.insert(b_.end(), more.begin(), more.end());
        return *this;
    }
    size_t Size() const { return b_.size(); }
    std::vector<unsigned char>& Data() { return b_; }
    void Set32(size_t at, unsigned v) {
        for (int i = 0; i < 4; ++i)
            b_[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
    }

  private:
    std::vector<unsigned char> b_;
};

unsigned const kHasIdList = 0x1, kHasLinkInfo = 0x2, kIsUnicode = 0x80, kForceNoLinkInfo = 0x100;

std::vector<unsigned char> Header(unsigned flags) {
    Bytes h;
    h.U32(0x4C).U32(0x00021401).U16(0).U16(0).Add({0xC0, 0, 0, 0, 0, 0, 0, 0x46}).U32(flags);
    while (h.Size() < 0x4C) h.U32(0).Data().resize(std::min<size_t>(h.Size(), 0x4C));
    return h.Data();
}

// An ID list of one item of `itemBytes` and its terminator.
std::vector<unsigned char> IdList(unsigned itemBytes) {
    Bytes list;
    list.U16(itemBytes + 4).U16(itemBytes + 2);
    for (unsigned i = 0; i < itemBytes; ++i) list.Data().push_back(0x1F);
    list.U16(0);
    return list.Data();
}

struct Target {
    std::string base;    // local base path (ANSI); empty: a network share
    std::string share;   // the share's name (ANSI)
    std::string suffix;  // common path suffix (ANSI)
    std::wstring baseW;  // with the Unicode fields when any of these is set
    std::wstring suffixW;
    bool unicode = false;
};

Target Local(const std::string& base, const std::string& suffix = "") {
    return {base, "", suffix, L"", L"", false};
}
Target Share(const std::string& share, const std::string& suffix) {
    return {"", share, suffix, L"", L"", false};
}

std::vector<unsigned char> LinkInfo(const Target& t) {
    unsigned const headerSize = t.unicode ? 0x24 : 0x1C;
    bool const local = !t.base.empty();
    Bytes body;  // offsets are from the link info's start
    auto at = [&] { return headerSize + static_cast<unsigned>(body.Size()); };
    unsigned volumeAt = 0, baseAt = 0, networkAt = 0, suffixAt = 0, baseWAt = 0, suffixWAt = 0;
    if (local) {
        volumeAt = at();
        body.U32(0x11).U32(3).U32(0x12345678).U32(0x10).Ansi("");
        baseAt = at();
        body.Ansi(t.base);
    } else {
        networkAt = at();
        Bytes network;
        network.U32(0).U32(0x2).U32(0x14).U32(0).U32(0x20000);
        network.Ansi(t.share);
        network.Set32(0, static_cast<unsigned>(network.Size()));
        body.Add(network.Data());
    }
    suffixAt = at();
    body.Ansi(t.suffix);
    if (t.unicode) {
        if (local) {
            baseWAt = at();
            body.Unicode(t.baseW);
        }
        suffixWAt = at();
        body.Unicode(t.suffixW);
    }
    Bytes info;
    info.U32(headerSize + static_cast<unsigned>(body.Size())).U32(headerSize).U32(local ? 1 : 2);
    info.U32(volumeAt).U32(baseAt).U32(networkAt).U32(suffixAt);
    if (t.unicode) info.U32(baseWAt).U32(suffixWAt);
    info.Add(body.Data());
    return info.Data();
}

// Header, an ID list, the link info, then a string data block as Wine and Windows write them.
std::vector<unsigned char> Link(const Target& t, bool idList = true) {
    Bytes link;
    link.Add(Header(kHasLinkInfo | kIsUnicode | (idList ? kHasIdList : 0)));
    if (idList) link.Add(IdList(20));
    link.Add(LinkInfo(t));
    link.U16(3).U16(L'a').U16(L'b').U16(L'c').U32(0);
    return link.Data();
}

std::wstring LongJapanesePath() {
    std::wstring path = L"C:\\長い";
    while (path.size() < 300) path += L"\\契約書フォルダ";
    return path + L"\\見積.docx";
}

TEST(ShellLinkTarget, ReadsThePublishedLayout) {
    std::wstring const longPath = LongJapanesePath();
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        std::optional<std::wstring> target;
    };
    Target longTarget{"C:\\", "", "?", L"C:\\", longPath.substr(3), true};
    Target share{"", "\\\\server\\share", "docs\\a.txt", L"", L"", false};
    Target shareRoot{"", "\\\\server\\share", "", L"", L"", false};
    Target japanese{win32::ToAnsi(L"C:\\資料\\"), "", win32::ToAnsi(L"見積.txt"), L"", L"", false};
    Bytes noInfo;
    noInfo.Add(Header(kHasIdList | kIsUnicode)).Add(IdList(20)).U32(0);
    Bytes forced;
    forced.Add(Header(kHasLinkInfo | kForceNoLinkInfo)).Add(LinkInfo(Local("C:\\a.txt")));
    std::vector<Case> const cases = {
        {"a local file", Link(Local("C:\\Work\\a.txt")), L"C:\\Work\\a.txt"},
        {"a folder", Link(Local("C:\\Work")), L"C:\\Work"},
        {"a base and its suffix", Link(Local("C:\\", "Work\\a.txt")), L"C:\\Work\\a.txt"},
        {"no ID list", Link(Local("C:\\Work\\a.txt"), false), L"C:\\Work\\a.txt"},
        {"the code page", Link(japanese), L"C:\\資料\\見積.txt"},
        {"a long Unicode path", Link(longTarget), longPath},
        {"a network share", Link(share), L"\\\\server\\share\\docs\\a.txt"},
        {"a share's root", Link(shareRoot), L"\\\\server\\share"},
        {"no link info", noInfo.Data(), std::nullopt},
        {"link info forced off", forced.Data(), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ShellLinkTarget(c.bytes), c.target) << c.what;
}

TEST(ShellLinkTarget, DamagedShortcutsGiveNoTarget) {
    std::vector<unsigned char> const good = Link(Local("C:\\Work\\a.txt"));
    size_t const info = 0x4C + IdList(20).size();
    // The link info's own end: everything read lies before it.
    size_t const infoEnd = info + (good[info] | good[info + 1] << 8);
    for (size_t size = 0; size < infoEnd; ++size)
        EXPECT_FALSE(ShellLinkTarget(std::span(good.data(), size))) << "cut at " << size;

    struct Case {
        const char* what;
        size_t at;
        unsigned value;
    };
    std::vector<Case> const cases = {
        {"not a header", 0, 0x4D},
        {"another class", 4, 0x00021402},
        {"an ID list past the end", 0x4C, 0xFFFF},
        {"an ID list that never ends", 0x4C + 2 + 22, 0xFFFFFFFF},
        {"link info past the end", info, 0x10000},
        {"a link info header past its size", info + 4, 0x400},
        {"a base path out of range", info + 0x10, 0x1000},
        {"a base path in the header", info + 0x10, 4},
        {"a suffix out of range", info + 0x18, 0xFFFFFFF0},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bad = good;
        if (std::string(c.what) == "an ID list past the end") {
            bad[c.at] = 0xFF;
            bad[c.at + 1] = 0xFF;
        } else {
            for (size_t i = 0; i < 4 && c.at + i < bad.size(); ++i)
                bad[c.at + i] = static_cast<unsigned char>(c.value >> (8 * i));
        }
        EXPECT_FALSE(ShellLinkTarget(bad)) << c.what;
    }

    // The Unicode fields are read when present, and checked as the others are.
    Target unicode{"C:\\", "", "", L"C:\\", L"Work", true};
    std::vector<unsigned char> wide = Link(unicode, false);
    ASSERT_EQ(ShellLinkTarget(wide), L"C:\\Work");
    for (size_t field : {0x1C, 0x20}) {
        std::vector<unsigned char> bad = wide;
        bad[0x4C + field] = 0xF0;
        bad[0x4C + field + 1] = 0x7F;
        EXPECT_FALSE(ShellLinkTarget(bad)) << "a Unicode offset out of range at " << field;
    }

    // No terminator within the link info: the base path runs to its end.
    Bytes unterminated;
    std::vector<unsigned char> infoBytes = LinkInfo(Local("C:\\Work\\a.txt"));
    infoBytes.resize(infoBytes.size() - 1);  // the suffix's NUL
    Bytes fixed;
    fixed.Add(infoBytes);
    fixed.Set32(0, static_cast<unsigned>(infoBytes.size()));
    unterminated.Add(Header(kHasLinkInfo)).Add(fixed.Data()).Add({'x', 'y'});
    EXPECT_FALSE(ShellLinkTarget(unterminated.Data()));

    // A network link whose size runs past the link info.
    std::vector<unsigned char> share = Link(Share("\\\\server\\share", "a"), false);
    share[0x4C + 0x1C] = 0xFF;
    EXPECT_FALSE(ShellLinkTarget(share));
}

// Shortcuts as Wine's shell writes them.
TEST(ShellLinkTarget, ReadsShortcutsWineWrites) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    test::ScratchFolder folder;
    std::wstring const file = folder.File(L"報告書.txt");
    std::wstring const sub = folder.Folder(L"資料");
    for (const std::wstring& target : {file, sub}) {
        IShellLinkW* link = nullptr;
        ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_IShellLinkW, reinterpret_cast<void**>(&link))));
        link->SetPath(target.c_str());
        IPersistFile* persist = nullptr;
        link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist));
        std::wstring const lnk = target + L".lnk";
        ASSERT_TRUE(SUCCEEDED(persist->Save(lnk.c_str(), TRUE)));
        persist->Release();
        link->Release();
        std::optional<std::wstring> read = ShellLinkFileTarget(lnk);
        ASSERT_TRUE(read) << win32::ToAnsi(lnk);
        EXPECT_EQ(ComparablePath(*read), ComparablePath(target));
    }
    EXPECT_FALSE(ShellLinkFileTarget(folder / L"missing.lnk"));
    EXPECT_FALSE(ShellLinkFileTarget(folder.File(L"text.lnk", "not a shortcut")));
    CoUninitialize();
}

}  // namespace
