#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/lists/NotepadPlusPlus.h"
#include "core/lists/SakuraEditor.h"
#include "core/lists/Vlc.h"
#include "win32/Handles.h"

using namespace core;

namespace {

Pass Keeping() { return Pass(KeepList({L"C:\\Keep"})); }

std::string const kSakura =
    "\xEF\xBB\xBF[MRU]\r\n"
    "MRU[00].bFavorite=0\r\nMRU[00].szPath=D:\\secret.txt\r\n"
    "MRU[01].bFavorite=0\r\nMRU[01].szPath=C:\\Keep\\k.txt\r\n"
    "_MRU_Counts=2\r\n[Grep]\r\nGREPFOLDER[00]=D:\\\r\n";
std::string const kSakuraPruned =
    "\xEF\xBB\xBF[MRU]\r\n"
    "MRU[00].bFavorite=0\r\nMRU[00].szPath=C:\\Keep\\k.txt\r\n"
    "_MRU_Counts=1\r\n[Grep]\r\nGREPFOLDER[00]=D:\\\r\n";
std::string const kVlc = "[RecentsMRL]\nlist=file:///D:/a.mkv, file:///C:/Keep/b.mkv\ntimes=1, 2\n";
std::string const kVlcPruned = "[RecentsMRL]\nlist=file:///C:/Keep/b.mkv\ntimes=2\n";
std::string const kNotepad =
    "<NotepadPlus>\r\n    <History nbMaxFile=\"10\">\r\n        <File filename=\"D:\\a.txt\" />\r\n"
    "    </History>\r\n</NotepadPlus>\r\n";
std::string const kNotepadPruned =
    "<NotepadPlus>\r\n    <History nbMaxFile=\"10\">\r\n    </History>\r\n</NotepadPlus>\r\n";

// Every file of a folder, by name.
std::map<std::wstring, std::string> Contents(const std::wstring& folder) {
    std::map<std::wstring, std::string> files;
    WIN32_FIND_DATAW data;
    win32::ScopedFind find(FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find) return files;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files[data.cFileName] = test::ReadAll(folder + L"\\" + data.cFileName);
    } while (FindNextFileW(find.get(), &data));
    return files;
}

// A stand-in for another program: this suite's exe under that program's image name, up until it
// is ended.
class StandIn {
  public:
    explicit StandIn(const std::wstring& image) {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring const path = dir_.path() + L"\\" + image;
        CopyFileW(self, path.c_str(), FALSE);
        SetEnvironmentVariableW(L"ZORVANE_STAND_IN", L"1");
        std::wstring command = L"\"" + path + L"\" --gtest_filter=SettingsFiles.StandIn";
        STARTUPINFOW start{};
        start.cb = sizeof start;
        PROCESS_INFORMATION info{};
        if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &start, &info)) {
            process_.reset(info.hProcess);
            CloseHandle(info.hThread);
        }
        SetEnvironmentVariableW(L"ZORVANE_STAND_IN", nullptr);
        for (int i = 0; i < 100 && !win32::ImageRunsIn(image, win32::UserSession()); ++i) Sleep(50);
    }
    ~StandIn() {
        TerminateProcess(process_.get(), 0);
        WaitForSingleObject(process_.get(), 10000);
    }

  private:
    test::ScratchFolder dir_;
    win32::ScopedHandle process_;
};

}  // namespace

TEST(SettingsFiles, StandIn) {
    wchar_t value[8] = {};
    if (GetEnvironmentVariableW(L"ZORVANE_STAND_IN", value, 8)) Sleep(60000);
}

// Each program's file rewritten to its kept entries, every other byte as it was, nothing of ours
// left beside it; Sakura's profiles and its older ini too.
TEST(SettingsFiles, EachProgramsFileIsRewrittenWholeToItsKeptEntries) {
    test::ScratchFolder sakura, vlc, notepad;
    sakura.File(L"sakura.ini", kSakura);
    sakura.Folder(L"work");
    sakura.File(L"work\\sakuraW.ini", kSakura);
    vlc.File(L"vlc-qt-interface.ini", kVlc);
    notepad.File(L"config.xml", kNotepad);
    notepad.File(L"session.xml", kNotepad);
    SakuraEditor sakuraUnit(sakura.path());
    Vlc vlcUnit(vlc.path());
    NotepadPlusPlus notepadUnit(notepad.path());
    struct Case {
        ListUnit& unit;
        std::vector<std::wstring> pending;
        int removed;
    } cases[] = {
        {sakuraUnit, {sakura / L"sakura.ini", sakura / L"work\\sakuraW.ini"}, 2},
        {vlcUnit, {vlc / L"vlc-qt-interface.ini"}, 1},
        {notepadUnit, {notepad / L"config.xml"}, 1},
    };
    for (Case& c : cases) {
        EXPECT_EQ(c.unit.Pending(Keeping()), c.pending);
        CleanOutcome outcome = c.unit.Clean(Keeping());
        EXPECT_EQ(outcome.removed, c.removed);
        EXPECT_TRUE(outcome.stayed.empty()) << testing::PrintToString(outcome.StayedNames());
        EXPECT_TRUE(c.unit.Pending(Keeping()).empty());
        EXPECT_FALSE(c.unit.ChangedSinceLastPass());
    }
    EXPECT_EQ(Contents(sakura.path()),
              (std::map<std::wstring, std::string>{{L"sakura.ini", kSakuraPruned}}));
    EXPECT_EQ(Contents(sakura / L"work"),
              (std::map<std::wstring, std::string>{{L"sakuraW.ini", kSakuraPruned}}));
    EXPECT_EQ(Contents(vlc.path()),
              (std::map<std::wstring, std::string>{{L"vlc-qt-interface.ini", kVlcPruned}}));
    EXPECT_EQ(Contents(notepad.path()),
              (std::map<std::wstring, std::string>{{L"config.xml", kNotepadPruned},
                                                   {L"session.xml", kNotepad}}));
}

// While its program runs (its image name or its mutex in the session), a file is left byte for
// byte and named with a note; once it has ended, the next pass rewrites it.
TEST(SettingsFiles, AFileIsLeftAsItIsWhileItsProgramRuns) {
    test::ScratchFolder sakura, vlc, notepad;
    sakura.File(L"sakura.ini", kSakura);
    vlc.File(L"vlc-qt-interface.ini", kVlc);
    notepad.File(L"config.xml", kNotepad);
    SakuraEditor sakuraUnit(sakura.path());
    Vlc vlcUnit(vlc.path());
    NotepadPlusPlus notepadUnit(notepad.path());
    struct Case {
        ListUnit& unit;
        std::wstring file, note;
        std::string before;
        const wchar_t* mutex;  // or a stand-in with the image name
        const wchar_t* image;
    } cases[] = {
        {sakuraUnit, sakura / L"sakura.ini", L"サクラエディタ", kSakura, L"MutexSakuraEditor",
         nullptr},
        {vlcUnit, vlc / L"vlc-qt-interface.ini", L"VLC", kVlc, nullptr, L"vlc.exe"},
        {notepadUnit, notepad / L"config.xml", L"Notepad++", kNotepad, L"nppInstance", nullptr},
        {notepadUnit, notepad / L"config.xml", L"Notepad++", kNotepad, nullptr, L"notepad++.exe"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.file));
        {
            win32::ScopedHandle mutex;
            std::optional<StandIn> standIn;
            if (c.mutex) mutex.reset(CreateMutexW(nullptr, FALSE, c.mutex));
            if (c.image) standIn.emplace(c.image);
            EXPECT_TRUE(c.unit.Pending(Keeping()).empty());
            CleanOutcome outcome = c.unit.Clean(Keeping());
            EXPECT_EQ(outcome.removed, 0);
            ASSERT_EQ(outcome.stayed.size(), 1u);
            EXPECT_EQ(outcome.stayed[0].path, c.file);
            EXPECT_EQ(outcome.stayed[0].name,
                      c.file + L"（" + c.note + L"を終了してから削除してください）");
            EXPECT_EQ(test::ReadAll(c.file), c.before);
        }
        EXPECT_EQ(c.unit.Clean(Keeping()).removed, 1) << "the program has ended";
        std::wstring const backup = c.file + L".zorvane-backup";
        EXPECT_FALSE(test::Exists(backup));
        // Written back as it was for the next case.
        HANDLE h =
            CreateFileW(c.file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD wrote = 0;
        WriteFile(h, c.before.data(), static_cast<DWORD>(c.before.size()), &wrote, nullptr);
        CloseHandle(h);
    }
}

// A file that does not read as its format with certainty stays whole and is named.
TEST(SettingsFiles, AFileNotOfItsFormatStaysWholeAndIsNamed) {
    test::ScratchFolder vlc;
    std::string const odd = "[RecentsMRL]\nlist=\"file:///D:/a,b.mkv\"\ntimes=0\n";
    vlc.File(L"vlc-qt-interface.ini", odd);
    Vlc unit(vlc.path());
    EXPECT_TRUE(unit.Pending(Keeping()).empty());
    CleanOutcome outcome = unit.Clean(Keeping());
    EXPECT_EQ(outcome.removed, 0);
    EXPECT_EQ(outcome.stayed,
              (std::vector<Stayed>{{vlc / L"vlc-qt-interface.ini", Stayed::Kind::WholeList,
                                    Stayed::Reason::Unreadable, vlc / L"vlc-qt-interface.ini"}}));
    EXPECT_EQ(test::ReadAll(vlc / L"vlc-qt-interface.ini"), odd);
}

// The folder as a kill would leave it at each step of the replacement: the start's recovery
// leaves the file as it was or as rewritten, and nothing of ours beside it.
TEST(SettingsFiles, AKillAtAnyStepOfTheReplacementIsRecoveredToBeforeOrAfter) {
    test::ScratchFolder sakura;
    sakura.File(L"sakura.ini", kSakura);
    SakuraEditor unit(sakura.path());
    std::map<ReplaceStep, std::map<std::wstring, std::string>> states;
    unit.hooks.step = [&](ReplaceStep step) { states[step] = Contents(sakura.path()); };
    EXPECT_EQ(unit.Clean(Keeping()).removed, 1);
    EXPECT_EQ(states.size(), 8u) << "every step of a replacement";
    for (const auto& [step, files] : states) {
        SCOPED_TRACE(static_cast<int>(step));
        test::ScratchFolder after;
        for (const auto& [name, bytes] : files) after.File(name, bytes);
        SakuraEditor(after.path()).RecoverInterrupted(Keeping());
        std::map<std::wstring, std::string> const recovered = Contents(after.path());
        ASSERT_EQ(recovered.size(), 1u);
        ASSERT_EQ(recovered.begin()->first, L"sakura.ini");
        EXPECT_TRUE(recovered.begin()->second == kSakura ||
                    recovered.begin()->second == kSakuraPruned);
        EXPECT_EQ(SakuraEditor(after.path()).Clean(Keeping()).stayed.size(), 0u);
        EXPECT_EQ(test::ReadAll(after / L"sakura.ini"), kSakuraPruned);
    }
    // Cut inside ReplaceFileW, between its two moves: the original under the backup's name, the
    // new file beside it, none under the file's own.
    test::ScratchFolder cut;
    cut.File(L"sakura.ini.zorvane-backup", kSakura);
    cut.File(L"sakura.ini.zorvane-new", kSakuraPruned);
    SakuraEditor(cut.path()).RecoverInterrupted(Keeping());
    EXPECT_EQ(Contents(cut.path()),
              (std::map<std::wstring, std::string>{{L"sakura.ini", kSakura}}));
}
