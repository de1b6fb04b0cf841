#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/KeepList.h"
#include "core/formats/AcrobatPath.h"
#include "core/formats/StringList.h"
#include "core/lists/Acrobat.h"
#include "core/lists/MpcHc.h"
#include "core/lists/SevenZip.h"
#include "core/lists/WinRar.h"

using namespace core;

namespace {

using test::RegDump;
using test::Wide;

using Strings = std::vector<std::wstring>;

std::string Raw(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }
std::string Text(const std::wstring& text) { return std::to_string(REG_SZ) + ":" + Wide(text); }
std::string Binary(const Strings& entries) {
    return std::to_string(REG_BINARY) + ":" + Raw(StringListBytes(entries));
}

// A scratch user's key, and a pass whose keep-list keeps `kept`.
struct User {
    test::ScratchKey scratch;
    HKEY root = scratch.root();
    Pass pass;
    explicit User(const Strings& kept = {}) : pass(KeepList(kept)) {}
    void Set(const std::wstring& key, const std::wstring& name, DWORD type,
             const std::string& data) {
        test::SetValue(root, key, name, type, data);
    }
    RegDump Dump(const std::wstring& key) const { return test::DumpOf(root, key); }
};

}  // namespace

// An empty string is an entry of its own: two NULs in a row are not the list's end.
TEST(StringList, ParsesEveryEntryAndRefusesACutList) {
    auto bytes = [](const std::wstring& text) {
        return std::vector<BYTE>(reinterpret_cast<const BYTE*>(text.data()),
                                 reinterpret_cast<const BYTE*>(text.data() + text.size()));
    };
    struct Case {
        std::wstring data;
        std::optional<Strings> entries;
    } const cases[] = {
        {std::wstring(), Strings{}},
        {std::wstring(L"a\0\0b\0", 5), Strings{L"a", L"", L"b"}},
        {std::wstring(L"\0", 1), Strings{L""}},
        {std::wstring(L"C:\\x\0D:\\y", 9), std::nullopt},  // the last without its NUL
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseStringList(bytes(c.data)), c.entries);
        if (c.entries) {
            EXPECT_EQ(StringListBytes(*c.entries), bytes(c.data));
        }
    }
    EXPECT_EQ(ParseStringList({'a', 0, 0}), std::nullopt) << "half a character";
}

TEST(AcrobatPath, DeviceIndependentPathsBecomeWindowsPaths) {
    struct Case {
        const wchar_t* di;
        std::optional<std::wstring> path;
    } const cases[] = {
        {L"/C/dir/file.pdf", L"C:\\dir\\file.pdf"},
        {L"/d/a b/ファイル.pdf", L"d:\\a b\\ファイル.pdf"},
        {L"/C", L"C:\\"},
        {L"/server/share/dir/x.pdf", L"\\\\server\\share\\dir\\x.pdf"},
        {L"/server", std::nullopt},  // a server without a share
        {L"C:/dir/file.pdf", std::nullopt},
        {L"/", std::nullopt},
        {L"//server/share", std::nullopt},
        {L"/C/dir//file.pdf", std::nullopt},
        {L"/1/dir", std::nullopt},
        {L"/C/dir\\file.pdf", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowsPathOf(c.di), c.path) << c.di;
}

// The key spelled as another program may have made it; an empty entry in the middle of a list
// goes like any other; a list of another type stays whole and is named; the bookmarks and the
// panels' folders stay byte for byte.
TEST(SevenZip, ListsEmptiedButTheKeptEntriesInTheirOrder) {
    User user({L"C:\\Keep"});
    std::wstring const fm = L"SOFTWARE\\7-zip\\fm";
    user.Set(fm, L"FolderHistory", REG_BINARY,
             Raw(StringListBytes({L"C:\\Keep\\b", L"", L"D:\\secret", L"c:\\keep\\a"})));
    user.Set(fm, L"CopyHistory", REG_BINARY, Raw(StringListBytes({L"E:\\copies"})));
    std::string const shortcuts = Raw(StringListBytes({L"", L"D:\\mark", L""}));
    user.Set(fm, L"FolderShortcuts", REG_BINARY, shortcuts);
    user.Set(fm, L"PanelPath0", REG_SZ, Wide(L"D:\\secret"));
    user.Set(L"Software\\7-Zip\\Compression", L"ArcHistory", REG_SZ, Wide(L"D:\\a.7z"));
    // An older version's list, as a subkey.
    user.Set(L"Software\\7-Zip\\Extraction\\PathHistory", L"0", REG_SZ, Wide(L"D:\\old"));
    RegDump const before = user.Dump(L"Software\\7-Zip");

    SevenZip unit(user.root);
    EXPECT_EQ(
        unit.Pending(user.pass),
        (Strings{L"Compression\\ArcHistory", L"Extraction\\PathHistory", L"FM\\FolderHistory\\",
                 L"FM\\FolderHistory\\D:\\secret", L"FM\\CopyHistory\\E:\\copies"}));
    CleanOutcome outcome = unit.Clean(user.pass);
    EXPECT_EQ(outcome.removed, 3);
    Strings const stayed = {L"Compression\\ArcHistory", L"Extraction\\PathHistory"};
    EXPECT_EQ(outcome.StayedNames(), stayed);

    RegDump expected = before;
    expected[L"fm\\|FolderHistory"] = Binary({L"C:\\Keep\\b", L"c:\\keep\\a"});
    expected[L"fm\\|CopyHistory"] = Binary({});
    EXPECT_EQ(user.Dump(L"Software\\7-Zip"), expected);
    EXPECT_EQ(unit.Pending(user.pass), stayed);
    EXPECT_FALSE(unit.ChangedSinceLastPass());
    user.Set(fm, L"CopyHistory", REG_BINARY, Raw(StringListBytes({L"E:\\again"})));
    EXPECT_TRUE(unit.ChangedSinceLastPass());
}

namespace {

std::wstring const kRecentFiles = L"Software\\Adobe\\Acrobat Reader\\DC\\AVGeneral\\cRecentFiles";

// An Acrobat entry as Acrobat writes it: its path in device-independent form, and more values.
void Entry(User& user, const std::wstring& list, const std::wstring& name, const std::wstring& di) {
    std::wstring const key = list + L"\\" + name;
    user.Set(key, L"tDIText", REG_SZ, Wide(di));
    user.Set(key, L"tFileName", REG_SZ, Wide(di.substr(di.rfind(L'/') + 1)));
    user.Set(key, L"sDI", REG_BINARY, std::string("\x01\x00\xff", 3));
    user.Set(key, L"uFileSize", REG_DWORD, std::string("\x10\0\0\0", 4));
}

// The entries of the Reader's list by their path, "c1=/C/Keep/a.pdf".
Strings Entries(const User& user) {
    Strings entries;
    for (const auto& [name, data] : user.Dump(kRecentFiles))
        if (name.ends_with(L"\\|tDIText"))
            entries.push_back(name.substr(0, name.find(L'\\')) + L"=" +
                              std::wstring(reinterpret_cast<const wchar_t*>(data.data() + 2),
                                           (data.size() - 4) / 2));
    return entries;
}

}  // namespace

// The kept entries move to c1, c2, ... whole, every value byte for byte; a subkey named otherwise
// and the list key's own values stay; every version and both products are visited; a list whose
// entry has no path of Acrobat's form stays whole and is named.
TEST(Acrobat, EntriesGoButTheKeptOnesRenumberedFromC1) {
    User user({L"C:\\Keep", L"\\\\server\\share\\Keep"});
    Entry(user, kRecentFiles, L"c1", L"/C/secret/1.pdf");
    Entry(user, kRecentFiles, L"c2", L"/C/Keep/2.pdf");
    Entry(user, kRecentFiles, L"c3", L"/D/3.pdf");
    Entry(user, kRecentFiles, L"c5", L"/server/share/Keep/5.pdf");
    Entry(user, kRecentFiles, L"cBookmark", L"/C/other.pdf");
    user.Set(kRecentFiles, L"iMax", REG_DWORD, std::string("\x05\0\0\0", 4));
    std::wstring const folders = L"Software\\Adobe\\Adobe Acrobat\\11.0\\AVGeneral\\cRecentFolders";
    Entry(user, folders, L"c1", L"/C/secret");
    std::wstring const odd = L"Software\\Adobe\\Acrobat Reader\\2017\\AVGeneral\\cRecentFiles";
    Entry(user, odd, L"c1", L"/C/gone.pdf");
    user.Set(odd + L"\\c2", L"tDIText", REG_BINARY, std::string("/C/x", 4));
    RegDump const before = user.Dump(kRecentFiles);
    RegDump const oddBefore = user.Dump(odd);

    Acrobat unit(user.root);
    EXPECT_EQ(unit.Pending(user.pass),
              (Strings{L"Acrobat Reader\\2017\\AVGeneral\\cRecentFiles",
                       L"Acrobat Reader\\DC\\AVGeneral\\cRecentFiles\\c1\\",
                       L"Acrobat Reader\\DC\\AVGeneral\\cRecentFiles\\c3\\",
                       L"Adobe Acrobat\\11.0\\AVGeneral\\cRecentFolders\\c1\\"}));
    CleanOutcome outcome = unit.Clean(user.pass);
    EXPECT_EQ(outcome.removed, 3);
    EXPECT_EQ(outcome.StayedNames(), Strings{L"Acrobat Reader\\2017\\AVGeneral\\cRecentFiles"});

    RegDump expected;
    for (const auto& [name, data] : before) {
        if (name.starts_with(L"c1\\") || name.starts_with(L"c3\\") || name.starts_with(L"c2\\"))
            continue;
        if (name.starts_with(L"c5\\")) continue;
        expected[name] = data;
    }
    for (const auto& [name, data] : before) {
        if (name.starts_with(L"c2\\")) expected[L"c1\\" + name.substr(3)] = data;
        if (name.starts_with(L"c5\\")) expected[L"c2\\" + name.substr(3)] = data;
    }
    EXPECT_EQ(user.Dump(kRecentFiles), expected);
    EXPECT_EQ(user.Dump(folders), (RegDump{{L"", "key"}}));
    EXPECT_EQ(user.Dump(odd), oddBefore);
}

// A pass cut short at any step of the renumbering has every kept entry under some name, and the
// next pass finishes it: each state the pass goes through, as a kill would leave it.
TEST(Acrobat, APassCutShortIsFinishedByTheNext) {
    using State = Strings;  // "name=path" in name order
    State const after = {L"c1=/C/Keep/a.pdf", L"c2=/C/Keep/b.pdf"};
    State const states[] = {
        {L"c1=/C/x.pdf", L"c2=/C/Keep/a.pdf", L"c3=/C/y.pdf", L"c4=/C/Keep/b.pdf"},
        {L"c2=/C/Keep/a.pdf", L"c3=/C/y.pdf", L"c4=/C/Keep/b.pdf"},  // c1 deleted
        {L"c1=/C/Keep/a.pdf", L"c3=/C/y.pdf", L"c4=/C/Keep/b.pdf"},  // c2 renamed
        {L"c1=/C/Keep/a.pdf", L"c2=/C/Keep/b.pdf", L"c3=/C/y.pdf"},  // c4 renamed
        after,
    };
    for (const State& state : states) {
        SCOPED_TRACE(testing::PrintToString(state));
        User user({L"C:\\Keep"});
        for (const std::wstring& entry : state)
            Entry(user, kRecentFiles, entry.substr(0, entry.find(L'=')),
                  entry.substr(entry.find(L'=') + 1));
        Acrobat unit(user.root);
        EXPECT_TRUE(unit.Clean(user.pass).stayed.empty());
        EXPECT_EQ(Entries(user), after);
    }
}

namespace {

RegDump Numbered(const Strings& texts, const std::wstring& prefix = L"", int first = 0) {
    RegDump dump{{L"", "key"}};
    for (const std::wstring& text : texts)
        dump[L"|" + prefix + std::to_wstring(first++)] = Text(text);
    return dump;
}

}  // namespace

// Each list renumbered from "0" with its kept entries, in their order; the profile names and
// every other key stay; a numbered value that is not text keeps its whole list, named.
TEST(WinRar, ListsEmptiedButTheKeptEntriesRenumberedFromZero) {
    User user({L"C:\\Keep"});
    std::wstring const base = L"Software\\WinRAR";
    for (const auto& [list, texts] :
         {std::pair<std::wstring, Strings>{
              L"ArcHistory", {L"D:\\a.rar", L"C:\\Keep\\b.rar", L"D:\\c.rar", L"C:\\Keep\\d.rar"}},
          {L"DialogEditHistory\\ExtrPath", {L"D:\\out"}},
          {L"DialogEditHistory\\ProfName", {L"Backup"}}}) {
        int n = 0;
        for (const std::wstring& text : texts)
            user.Set(base + L"\\" + list, std::to_wstring(n++), REG_SZ, Wide(text));
    }
    user.Set(base + L"\\ArcHistory", L"Other", REG_SZ, Wide(L"D:\\stays"));
    user.Set(base + L"\\DialogEditHistory\\ArcName", L"0", REG_SZ, Wide(L"D:\\n.rar"));
    user.Set(base + L"\\DialogEditHistory\\ArcName", L"1", REG_DWORD, std::string(4, '\0'));
    RegDump const arcName = user.Dump(base + L"\\DialogEditHistory\\ArcName");

    WinRar unit(user.root);
    EXPECT_EQ(unit.Pending(user.pass),
              (Strings{L"ArcHistory\\0", L"ArcHistory\\2", L"DialogEditHistory\\ExtrPath\\0"}));
    CleanOutcome outcome = unit.Clean(user.pass);
    EXPECT_EQ(outcome.removed, 3);
    EXPECT_EQ(outcome.StayedNames(), Strings{L"DialogEditHistory\\ArcName"});
    RegDump arc = Numbered({L"C:\\Keep\\b.rar", L"C:\\Keep\\d.rar"});
    arc[L"|Other"] = Text(L"D:\\stays");
    EXPECT_EQ(user.Dump(base + L"\\ArcHistory"), arc);
    EXPECT_EQ(user.Dump(base + L"\\DialogEditHistory\\ExtrPath"), Numbered({}));
    EXPECT_EQ(user.Dump(base + L"\\DialogEditHistory\\ProfName"), Numbered({L"Backup"}));
    EXPECT_EQ(user.Dump(base + L"\\DialogEditHistory\\ArcName"), arcName);
}

// Each state a pass goes through (the kept entries written under their new names first, then the
// rest deleted from the end), as a kill would leave it: every kept entry is there, and the next
// pass ends where an uncut one ends.
TEST(WinRar, APassCutShortIsFinishedByTheNext) {
    Strings const after = {L"C:\\Keep\\a", L"C:\\Keep\\b"};
    Strings const states[] = {
        {L"D:\\x", L"C:\\Keep\\a", L"D:\\y", L"C:\\Keep\\b"},
        {L"C:\\Keep\\a", L"C:\\Keep\\a", L"D:\\y", L"C:\\Keep\\b"},  // "0" written
        {L"C:\\Keep\\a", L"C:\\Keep\\b", L"D:\\y", L"C:\\Keep\\b"},  // "1" written
        {L"C:\\Keep\\a", L"C:\\Keep\\b", L"D:\\y"},                  // "3" deleted
        after,
    };
    for (const Strings& state : states) {
        SCOPED_TRACE(testing::PrintToString(state));
        User user({L"C:\\Keep"});
        int n = 0;
        for (const std::wstring& text : state)
            user.Set(L"Software\\WinRAR\\ArcHistory", std::to_wstring(n++), REG_SZ, Wide(text));
        WinRar unit(user.root);
        EXPECT_TRUE(unit.Clean(user.pass).stayed.empty());
        EXPECT_EQ(user.Dump(L"Software\\WinRAR\\ArcHistory"), Numbered(after));
    }
}

// The recent files renumbered from File1 with the kept ones; the histories' entries go but the
// kept ones and one without a Filename; the favourites and the last folder stay.
TEST(MpcHc, RecentFilesAndHistoriesGoButTheKeptAndTheFavourites) {
    User user({L"C:\\Keep"});
    std::wstring const base = L"Software\\MPC-HC\\MPC-HC";
    int n = 1;
    for (const wchar_t* file : {L"D:\\a.mkv", L"C:\\Keep\\b.mkv", L"D:\\c.mkv"})
        user.Set(base + L"\\Recent File List", L"File" + std::to_wstring(n++), REG_SZ, Wide(file));
    user.Set(base + L"\\MediaHistory\\1A2B", L"Filename", REG_SZ, Wide(L"D:\\a.mkv"));
    user.Set(base + L"\\MediaHistory\\1A2B", L"FilePosition", REG_SZ, Wide(L"12345"));
    user.Set(base + L"\\MediaHistory\\3C4D", L"Filename", REG_SZ, Wide(L"C:\\Keep\\b.mkv"));
    user.Set(base + L"\\MediaHistory\\5E6F", L"Title", REG_SZ, Wide(L"no file"));
    user.Set(base + L"\\PlaylistHistory\\7A8B", L"Filename", REG_SZ, Wide(L"D:\\list.mpcpl"));
    user.Set(base + L"\\Favorites\\Files", L"Name0", REG_SZ, Wide(L"fav;0;0;D:\\a.mkv"));
    user.Set(base + L"\\Settings", L"LastUsedFolder", REG_SZ, Wide(L"D:\\"));
    RegDump const before = user.Dump(base);

    MpcHc unit(user.root);
    EXPECT_EQ(unit.Pending(user.pass),
              (Strings{L"Recent File List\\File1", L"Recent File List\\File3",
                       L"MediaHistory\\1A2B\\", L"PlaylistHistory\\7A8B\\"}));
    CleanOutcome outcome = unit.Clean(user.pass);
    EXPECT_EQ(outcome.removed, 4);
    EXPECT_TRUE(outcome.stayed.empty());
    RegDump expected;
    for (const auto& [name, data] : before)
        if (!name.starts_with(L"Recent File List\\|") && !name.starts_with(L"MediaHistory\\1A2B") &&
            !name.starts_with(L"PlaylistHistory\\7A8B"))
            expected[name] = data;
    expected[L"Recent File List\\|File1"] = Text(L"C:\\Keep\\b.mkv");
    EXPECT_EQ(user.Dump(base), expected);
    EXPECT_TRUE(unit.Pending(user.pass).empty());
}
