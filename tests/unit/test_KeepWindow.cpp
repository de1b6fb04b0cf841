// The keep-list's window, driven as a user would: the pickers answered through the platform seam,
// the recent items ticked, files dropped, rows removed with the button and the Delete key; every
// change read back from the real registry.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WindowTesting.h"
#include "core/KeepList.h"
#include "core/Settings.h"
#include "ui/Boxes.h"
#include "ui/KeepWindow.h"

using namespace core;
using namespace ui;

namespace {

using Paths = std::vector<std::wstring>;
std::wstring const kKeep = std::wstring(kSettingsKey) + L"\\Keep";

class KeepWindowTest : public test::WindowsTest {
  protected:
    void SetUp() override {
        WindowsTest::SetUp();
        seam->PickPaths = [this](HWND, bool folders) {
            picked.push_back(folders);
            return folders ? folder : files;
        };
    }
    void Open(KeepWindow& window) {
        window.Show(false);
        ASSERT_TRUE(window.IsOpen());
    }
    Paths Stored(KeepStore& store) {
        Paths paths;
        for (const KeptValue& v : store.Values()) paths.push_back(v.path);
        return paths;
    }
    void Select(KeepWindow& window, int row) {
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        SendMessageW(window.List().hwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
    }

    test::ScratchKey scratch;
    Paths files, folder;
    std::vector<bool> picked;
};

// An HDROP as the shell hands it: DROPFILES, then the wide names, each ended, and one more NUL.
HDROP DropOf(const Paths& paths) {
    std::wstring names;
    for (const std::wstring& p : paths) names += p + L'\0';
    names += L'\0';
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(drop + 1, names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

TEST_F(KeepWindowTest, ThePickersAddWhatWasChosenOnceAndStoreItAtOnce) {
    KeepStore store(scratch.root());
    KeepWindow window(store, {});
    Open(window);
    files = {L"C:\\Docs\\a.txt", L"C:\\Docs\\契約書.docx"};
    folder = {L"D:\\Projects"};
    test::Press(window.Control(KeepWindow::kAddFilesId));
    test::Press(window.Control(KeepWindow::kAddFolderId));
    test::Press(window.Control(KeepWindow::kAddFilesId));  // the same files again
    EXPECT_EQ(picked, (std::vector<bool>{false, true, false}));
    Paths const expected = {L"C:\\Docs\\a.txt", L"C:\\Docs\\契約書.docx", L"D:\\Projects"};
    EXPECT_EQ(Stored(store), expected);
    EXPECT_EQ(window.ShownPaths(), expected);
    EXPECT_EQ(SendMessageW(window.List().hwnd(), LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_TRUE(boxes.empty());
    files.clear();  // cancelled
    test::Press(window.Control(KeepWindow::kAddFilesId));
    EXPECT_EQ(Stored(store).size(), 3u);
    window.Close();
}

TEST_F(KeepWindowTest, RowsGoWithTheButtonAndTheDeleteKey) {
    for (const wchar_t* name : {L"1", L"2", L"3"})
        test::SetValue(scratch.root(), kKeep, name, REG_SZ,
                       test::Wide(std::wstring(L"C:\\k") + name));
    KeepStore store(scratch.root());
    KeepWindow window(store, {});
    Open(window);
    Select(window, 1);
    test::Press(window.Control(KeepWindow::kRemoveId));
    EXPECT_EQ(Stored(store), (Paths{L"C:\\k1", L"C:\\k3"}));
    SetFocus(window.List().hwnd());
    Select(window, 0);
    EXPECT_TRUE(test::PressKey(window, VK_DELETE));
    test::Pump(50);
    EXPECT_EQ(Stored(store), (Paths{L"C:\\k3"}));
    EXPECT_EQ(window.ShownPaths(), (Paths{L"C:\\k3"}));
    window.Close();
}

KeepWindow* current = nullptr;
Paths offered;

// The chooser is modal: answered from a timer of its loop, as a user's clicks would come.
void CALLBACK AnswerChoice(HWND, UINT, UINT_PTR id, DWORD) {
    RecentChoiceWindow& choice = current->Choice();
    if (!choice.IsOpen()) return;
    KillTimer(nullptr, id);
    HWND list = choice.List().hwnd();
    int const count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    offered.clear();
    for (int i = 0; i < count; ++i) {
        wchar_t text[MAX_PATH] = {};
        LVITEMW item{};
        item.pszText = text;
        item.cchTextMax = MAX_PATH;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&item));
        offered.push_back(text);
    }
    for (int row : {0, 2}) {
        LVITEMW tick{};
        tick.stateMask = LVIS_STATEIMAGEMASK;
        tick.state = INDEXTOSTATEIMAGEMASK(2);
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&tick));
    }
    test::Press(choice.Control(RecentChoiceWindow::kAddId));
}

TEST_F(KeepWindowTest, TheRecentItemsAreOfferedWithCheckBoxesAndTheTickedOnesAdded) {
    test::SetValue(scratch.root(), kKeep, L"1", REG_SZ, test::Wide(L"C:\\Kept"));
    KeepStore store(scratch.root());
    Paths recent = {L"C:\\Kept\\already.txt", L"C:\\new\\one.txt", L"C:\\new\\two.txt",
                    L"C:\\Folder"};
    KeepWindow window(store, [&] { return recent; });
    Open(window);
    current = &window;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, &AnswerChoice);
    test::Press(window.Control(KeepWindow::kRecentId));
    KillTimer(nullptr, timer);
    EXPECT_EQ(offered, (Paths{L"C:\\new\\one.txt", L"C:\\new\\two.txt", L"C:\\Folder"}))
        << "what is kept already is not offered";
    EXPECT_EQ(Stored(store), (Paths{L"C:\\Kept", L"C:\\new\\one.txt", L"C:\\Folder"}));

    recent = {L"C:\\Kept\\x.txt"};
    test::Press(window.Control(KeepWindow::kRecentId));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"最近の項目はありません。");
    EXPECT_EQ(boxes[0].owner, window.hwnd());
    window.Close();
}

TEST_F(KeepWindowTest, DroppedFilesAreAddedAndAShortcutByItsTarget) {
    KeepStore store(scratch.root());
    KeepWindow window(store, {});
    Open(window);
    test::ScratchFolder dir;
    std::wstring const doc = dir.File(L"報告.txt");
    std::wstring const link = dir.File(L"to-target.lnk", test::ShortcutTo(L"C:\\Target\\t.docx"));
    std::wstring const broken = dir.File(L"broken.lnk", "not a shortcut");
    SendMessageW(window.hwnd(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(DropOf({doc, link, broken, dir.path()})), 0);
    EXPECT_EQ(Stored(store), (Paths{doc, L"C:\\Target\\t.docx", dir.path()}));
    window.Close();
}

TEST_F(KeepWindowTest, AFailedWriteIsShownAndAFullListSaysSo) {
    KeepStore refusing(test::ClosedKey());
    {
        KeepWindow window(refusing, {});
        Open(window);
        files = {L"C:\\a.txt"};
        test::Press(window.Control(KeepWindow::kAddFilesId));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kNotSavedText);
        EXPECT_EQ(boxes[0].title, kErrorTitle);
        EXPECT_EQ(boxes[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        window.Close();
    }
    boxes.clear();
    win32::ScopedRegKey key = test::CreateKey(scratch.root(), kKeep);
    for (int i = 1; i <= 1000; ++i) {
        std::wstring const path = L"C:\\k" + std::to_wstring(i);
        RegSetValueExW(key.get(), std::to_wstring(i).c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    }
    KeepStore store(scratch.root());
    KeepWindow window(store, {});
    Open(window);
    EXPECT_FALSE(window.Notice().empty());
    files = {L"C:\\one-more.txt"};
    test::Press(window.Control(KeepWindow::kAddFilesId));
    EXPECT_EQ(Stored(store).size(), 1000u);
    EXPECT_TRUE(boxes.empty());
    window.Close();
}

}  // namespace
