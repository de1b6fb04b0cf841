#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "core/formats/NotepadHistory.h"
#include "core/formats/SakuraIni.h"
#include "core/formats/VlcRecents.h"

using namespace core;

namespace {

// The keep-list's rule, as the units hand it in: a kept folder keeps what is below it.
bool Keeps(const std::wstring& path) {
    for (const wchar_t* kept : {L"C:\\Keep\\", L"\\\\server\\share\\Keep\\"})
        if (_wcsnicmp(path.c_str(), kept, wcslen(kept)) == 0) return true;
    return false;
}

std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string Cp932(const std::string& utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    int m = WideCharToMultiByte(932, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(m), '\0');
    WideCharToMultiByte(932, 0, wide.data(), n, out.data(), m, nullptr, nullptr);
    return out;
}

std::string const kBom = "\xEF\xBB\xBF";

// Sakura's ini with its keys in sorted order: a file and a folder that go, a favourite of each,
// a kept file (its name in Japanese), the exceptions and the Grep folders, which stay.
std::string const kSakura =
    "[Common]\n"
    "nMRUArrNum_MAX=15\n"
    "[MRU]\n"
    "ExceptMRU[00]=C:\\Temp\\\n"
    "MRUFOLDER[00]=C:\\secret\\\n"
    "MRUFOLDER[00].bFavorite=0\n"
    "MRUFOLDER[01]=D:\\favdir\\\n"
    "MRUFOLDER[01].bFavorite=1\n"
    "MRU[00].bFavorite=0\n"
    "MRU[00].nCharCode=4\n"
    "MRU[00].szPath=C:\\secret\\a.txt\n"
    "MRU[01].bFavorite=1\n"
    "MRU[01].nCharCode=4\n"
    "MRU[01].szPath=D:\\fav.txt\n"
    "MRU[02].bFavorite=0\n"
    "MRU[02].nCharCode=99\n"
    "MRU[02].szPath=C:\\Keep\\秘密=メモ.txt\n"
    "_ExceptMRU_Counts=1\n"
    "_MRUFOLDER_Counts=2\n"
    "_MRU_Counts=3\n"
    "[Grep]\n"
    "GREPFOLDER[00]=C:\\secret\\\n";
std::string const kSakuraPruned =
    "[Common]\n"
    "nMRUArrNum_MAX=15\n"
    "[MRU]\n"
    "ExceptMRU[00]=C:\\Temp\\\n"
    "MRUFOLDER[00]=D:\\favdir\\\n"
    "MRUFOLDER[00].bFavorite=1\n"
    "MRU[00].bFavorite=1\n"
    "MRU[00].nCharCode=4\n"
    "MRU[00].szPath=D:\\fav.txt\n"
    "MRU[01].bFavorite=0\n"
    "MRU[01].nCharCode=99\n"
    "MRU[01].szPath=C:\\Keep\\秘密=メモ.txt\n"
    "_ExceptMRU_Counts=1\n"
    "_MRUFOLDER_Counts=1\n"
    "_MRU_Counts=2\n"
    "[Grep]\n"
    "GREPFOLDER[00]=C:\\secret\\\n";

}  // namespace

// The favourites and the kept file renumbered from [00], the counts set, every other byte kept,
// in each encoding and line end Sakura's versions write.
TEST(SakuraIni, FavouritesAndKeptEntriesRenumberedFromZero) {
    struct Case {
        const char* what;
        std::string before, after;
    } const cases[] = {
        {"UTF-8 with a BOM, CRLF", kBom + Crlf(kSakura), kBom + Crlf(kSakuraPruned)},
        {"UTF-8 without a BOM", kSakura, kSakuraPruned},
        {"code page 932, CRLF", Cp932(Crlf(kSakura)), Cp932(Crlf(kSakuraPruned))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Pruned> pruned = PruneSakuraIni(c.before, Keeps);
        ASSERT_TRUE(pruned);
        EXPECT_EQ(pruned->bytes, c.after);
        EXPECT_EQ(pruned->removed, 2);
        std::optional<Pruned> again = PruneSakuraIni(pruned->bytes, Keeps);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->removed, 0);
        EXPECT_EQ(again->bytes, c.after) << "what stays is already in place";
    }
}

TEST(SakuraIni, AFileNotReadWithCertaintyStaysWhole) {
    auto with = [](const std::string& from, const std::string& to) {
        std::string text = kSakura;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* what;
        std::string bytes;
    } const cases[] = {
        {"a number not of Sakura's form", with("MRU[02].szPath", "MRU[2].szPath")},
        {"a count not a number", with("_MRU_Counts=3", "_MRU_Counts=three")},
        {"entries without their count", with("_MRU_Counts=3\n", "")},
        {"a second [MRU]", kSakura + "[MRU]\nMRU[00].szPath=C:\\x\n"},
        {"UTF-16", std::string("\xFF\xFE[\0M\0", 6)},
        {"neither UTF-8 nor code page 932", with("D:\\fav.txt", "D:\\\x80\xFF.txt")},
    };
    for (const Case& c : cases) EXPECT_FALSE(PruneSakuraIni(c.bytes, Keeps)) << c.what;
    std::string const none = "[Common]\r\nx=1\r\n";
    EXPECT_EQ(PruneSakuraIni(none, Keeps)->bytes, none) << "no [MRU]: nothing to do";
}

TEST(VlcRecents, FileMrlsDecodedToTheirPaths) {
    struct Case {
        const char* mrl;
        std::optional<std::wstring> path;
    } const cases[] = {
        {"file:///C:/dir/a%20b.mp4", L"C:\\dir\\a b.mp4"},
        {"FILE:///c:/%E7%A7%98%E5%AF%86.mkv", L"c:\\秘密.mkv"},
        {"file://server/share/x.avi", L"\\\\server\\share\\x.avi"},
        {"file:///C:/bad%2", std::nullopt},
        {"file:///C:/bad%ZZ", std::nullopt},
        {"file:///C:/%FF.mp4", std::nullopt},  // not UTF-8
        {"file:///dir/a.mp4", std::nullopt},   // no drive
        {"http://example.com/C:/Keep/a.mp4", std::nullopt},
        {"dvd:///D:/", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PathOfMrl(c.mrl), c.path) << c.mrl;
}

// The kept media stay with their times; an emptied list is written as Qt writes one.
TEST(VlcRecents, EntriesGoWithTheirTimesButTheKeptOnes) {
    std::string const head = "[General]\r\ngeometry=@ByteArray(\\x1\\xd9)\r\n[RecentsMRL]\r\n";
    std::string const tail = "[MainWindow]\r\nstatus-bar-visible=true\r\n";
    struct Case {
        const char* what;
        std::string list, times;
        std::optional<std::string> listAfter, timesAfter;
        int removed;
    } const cases[] = {
        {"kept ones stay",
         "file:///C:/secret/a.mp4, file:///C:/Keep/%E7%A7%98%20b.mkv, "
         "http://example.com/C:/Keep, file://server/share/Keep/c.avi",
         "0, 1234, 0, 5678", "file:///C:/Keep/%E7%A7%98%20b.mkv, file://server/share/Keep/c.avi",
         "1234, 5678", 2},
        {"all go", "file:///C:/secret/a.mp4, file:///D:/b.mkv", "0, 12", "@Invalid()", "@Invalid()",
         2},
        {"one entry", "file:///D:/b.mkv", "12", "@Invalid()", "@Invalid()", 1},
        {"already empty", "@Invalid()", "@Invalid()", "@Invalid()", "@Invalid()", 0},
        {"times of another length", "file:///D:/a.mkv, file:///D:/b.mkv", "0", std::nullopt,
         std::nullopt, 0},
        {"a quoted item", "\"file:///D:/a,b.mkv\"", "0", std::nullopt, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string const before = head + "list=" + c.list + "\r\ntimes=" + c.times + "\r\n" + tail;
        std::optional<Pruned> pruned = PruneVlcRecents(before, Keeps);
        ASSERT_EQ(pruned.has_value(), c.listAfter.has_value());
        if (!pruned) continue;
        EXPECT_EQ(pruned->bytes, c.removed ? head + "list=" + *c.listAfter +
                                                 "\r\ntimes=" + *c.timesAfter + "\r\n" + tail
                                           : before);
        EXPECT_EQ(pruned->removed, c.removed);
    }
    std::string const noTimes = "[RecentsMRL]\nlist=file:///D:/a.mkv\n";
    EXPECT_EQ(PruneVlcRecents(noTimes, Keeps)->bytes, "[RecentsMRL]\nlist=@Invalid()\n");
}

namespace {

std::string NotepadConfig(const std::string& history) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<NotepadPlus>\r\n"
           "    <FindHistory nbMaxFindHistoryPath=\"10\" />\r\n" +
           history +
           "    <GUIConfigs>\r\n        <GUIConfig name=\"History\">x</GUIConfig>\r\n"
           "    </GUIConfigs>\r\n</NotepadPlus>\r\n";
}

}  // namespace

// The files go with the blanks before them but the kept one; History's attributes and every other
// byte stay; a history of no files (nbMaxFile="0") is left as it is.
TEST(NotepadHistory, FilesGoButTheKeptOnes) {
    std::string const open = "    <History nbMaxFile=\"10\" inSubMenu=\"no\" customLength=\"-1\">";
    struct Case {
        const char* what;
        std::string history;
        std::optional<std::string> after;
        int removed;
    } const cases[] = {
        {"a kept one stays",
         open + "\r\n        <File filename=\"C:\\secret\\a.txt\" />\r\n"
                "        <File filename=\"C:\\Keep\\R&amp;D &#x79D8;.txt\" />\r\n"
                "        <File filename=\"D:\\b.txt\" />\r\n    </History>\r\n",
         open + "\r\n        <File filename=\"C:\\Keep\\R&amp;D &#x79D8;.txt\" />\r\n"
                "    </History>\r\n",
         2},
        {"all go", open + "\n\t<File filename='D:\\b.txt'/>\n    </History>\r\n",
         open + "\n    </History>\r\n", 1},
        {"nbMaxFile=\"0\"",
         "    <History nbMaxFile=\"0\" inSubMenu=\"no\" customLength=\"-1\" />\r\n",
         "    <History nbMaxFile=\"0\" inSubMenu=\"no\" customLength=\"-1\" />\r\n", 0},
        {"a comment inside",
         open + "\r\n        <!-- x -->\r\n        <File filename=\"D:\\b.txt\" />\r\n"
                "    </History>\r\n",
         std::nullopt, 0},
        {"an unknown entity",
         open + "\r\n        <File filename=\"D:\\&bogus;.txt\" />\r\n    </History>\r\n",
         std::nullopt, 0},
        {"a second History", open + "\r\n    </History>\r\n" + open + "\r\n    </History>\r\n",
         std::nullopt, 0},
        {"cut short", open + "\r\n        <File filename=\"D:\\b.txt\" />\r\n", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Pruned> pruned = PruneNotepadHistory(NotepadConfig(c.history), Keeps);
        ASSERT_EQ(pruned.has_value(), c.after.has_value());
        if (!pruned) continue;
        EXPECT_EQ(pruned->bytes, NotepadConfig(*c.after));
        EXPECT_EQ(pruned->removed, c.removed);
    }
}
