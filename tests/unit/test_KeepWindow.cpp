// The keep-list's window, driven as a user would: the pickers answered through the platform seam,
// the recent items ticked, files dropped, rows removed with the button and the Delete key; every
// change read back from the real registry.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WindowTesting.h"
#include "core/KeepList.h"
#include "core/Settings.h"
#include "ui/Boxes.h"
#include "ui/KeepWindow.h"
#include "win32/Text.h"

using namespace core;
using namespace ui;

namespace {

using Paths = std::vector<std::wstring>;
std::wstring const kKeep = std::wstring(kSettingsKey) + L"\\Keep";

class KeepWindowTest : public test::WindowsTest {
  protected:
    void SetUp() override {
        WindowsTest::SetUp();
        seam->PickPaths = [this](HWND, bool folders, const wchar_t* title) {
            picked.push_back(folders);
            titles.push_back(title ? title : L"");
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
    Paths titles;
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
    EXPECT_EQ(titles, (Paths{L"残す文書を選ぶ", L"残すフォルダを選ぶ", L"残す文書を選ぶ"}));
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
    wchar_t caption[32] = {};
    GetWindowTextW(window.Control(KeepWindow::kRemoveId), caption, 32);
    EXPECT_STREQ(caption, L"外す(&D)");
    EXPECT_TRUE(window.Hint().empty());
    Select(window, 1);
    test::Press(window.Control(KeepWindow::kRemoveId));
    EXPECT_EQ(Stored(store), (Paths{L"C:\\k1", L"C:\\k3"}));
    EXPECT_EQ(window.List().Selected(), (std::vector<int>{1})) << "the next row is selected";
    SetFocus(window.List().hwnd());
    EXPECT_TRUE(test::PressKey(window, VK_DELETE));
    test::Pump(50);
    EXPECT_EQ(Stored(store), (Paths{L"C:\\k1"}));
    EXPECT_EQ(window.List().Selected(), (std::vector<int>{0})) << "the last row's: the one before";
    test::Press(window.Control(KeepWindow::kRemoveId));
    EXPECT_TRUE(window.ShownPaths().empty());
    EXPECT_FALSE(window.Hint().empty()) << "the empty list says what to do";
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
    recent = {};
    test::Press(window.Control(KeepWindow::kRecentId));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, L"最近の項目はすべて残す項目に入っています。");
    EXPECT_EQ(boxes[1].text, L"最近の項目はありません。");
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
    LONG const tall = test::ClientRect(window.hwnd()).bottom;
    files = {L"C:\\one-more.txt"};
    test::Press(window.Control(KeepWindow::kAddFilesId));
    EXPECT_EQ(Stored(store).size(), 1000u);
    EXPECT_TRUE(boxes.empty());
    // Room again: the notice goes, and its band with it.
    RegDeleteKeyValueW(scratch.root(), kKeep.c_str(), L"1000");
    Select(window, 0);
    test::Press(window.Control(KeepWindow::kRemoveId));
    EXPECT_TRUE(window.Notice().empty());
    EXPECT_LT(test::ClientRect(window.hwnd()).bottom, tall);
    window.Close();
}

// A drop of a thousand paths is one batch: read once, written once, each path once; what goes
// past the cap is not written, and the notice says so.
TEST_F(KeepWindowTest, AThousandDroppedPathsAreOneBatchAndThoseOverTheCapAreSaid) {
    test::SetValue(scratch.root(), kKeep, L"1", REG_SZ, test::Wide(L"C:\\Before"));
    test::SetValue(scratch.root(), kKeep, L"x", REG_DWORD, std::string(4, '\0'));
    KeepStore store(scratch.root());
    KeepWindow window(store, {});
    Open(window);
    Paths dropped;
    for (int i = 0; i < 1000; ++i) dropped.push_back(L"C:\\Docs\\d" + std::to_wstring(i) + L".txt");
    dropped.push_back(L"C:\\Docs\\d0.txt");  // twice in one drop
    SendMessageW(window.hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(dropped)), 0);
    Paths const stored = Stored(store);
    ASSERT_EQ(stored.size(), 1000u);
    std::set<std::wstring> const distinct(stored.begin(), stored.end());
    EXPECT_EQ(distinct.size(), 1000u);
    EXPECT_TRUE(distinct.count(L"C:\\Docs\\d998.txt"));
    EXPECT_FALSE(distinct.count(L"C:\\Docs\\d999.txt"));
    EXPECT_EQ(window.ShownPaths(), stored);
    EXPECT_NE(window.Notice().find(L"1件は追加していません"), std::wstring::npos)
        << win32::ToAnsi(window.Notice());
    EXPECT_EQ(test::DumpOf(scratch.root(), kKeep)[L"|x"],
              std::to_string(REG_DWORD) + ":" + std::string(4, '\0'))
        << "the DWORD left alone";
    window.Close();
}

// A whole drive or share is added only once the user says yes; every other path goes in at once.
TEST_F(KeepWindowTest, ADriveOrAShareIsAddedOnlyOnceTheUserSaysYes) {
    int yes = IDNO;
    seam->MessageBoxW = [&](HWND owner, const wchar_t* text, const wchar_t* title, UINT style) {
        boxes.push_back({text, title, style, owner});
        return yes;
    };
    KeepStore store(scratch.root());
    KeepWindow window(store, {});
    Open(window);
    window.Add({L"D:\\", L"\\\\server\\share\\", L"D:\\Docs"});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].text.find(
                  L"ドライブ全体を残すと、そのドライブの文書は最近使ったファイルから消えません。"),
              std::wstring::npos);
    EXPECT_NE(boxes[1].text.find(L"\\\\server\\share"), std::wstring::npos);
    EXPECT_EQ(boxes[0].style & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(boxes[0].style & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2)) << "No by default";
    EXPECT_EQ(Stored(store), (Paths{L"D:\\Docs"}));
    yes = IDYES;
    window.Add({L"E:\\"});
    EXPECT_EQ(Stored(store), (Paths{L"D:\\Docs", L"E:\\"}));
    window.Close();
}

// The administrator's entries come first, marked, and stay; KeepLocked leaves the user nothing
// to change, and the window says why.
TEST_F(KeepWindowTest, ThePoliciesEntriesStayAndKeepLockedDisablesTheChanges) {
    std::wstring const policyKeep = std::wstring(kPolicyKey) + L"\\Keep";
    test::SetValue(HKEY_LOCAL_MACHINE, policyKeep, L"1", REG_SZ, test::Wide(L"C:\\Machine"));
    test::SetValue(HKEY_CURRENT_USER, policyKeep, L"1", REG_SZ, test::Wide(L"C:\\UserPolicy"));
    test::SetValue(scratch.root(), kKeep, L"1", REG_SZ, test::Wide(L"C:\\Own"));
    struct Cleanup {
        std::wstring key;
        ~Cleanup() {
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
            RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
            RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kPolicyKey, kPolicyKeepLocked);
        }
    } cleanup{policyKeep};
    KeepStore store(scratch.root());
    {
        KeepWindow window(store, {});
        Open(window);
        EXPECT_EQ(window.ShownPaths(), (Paths{L"C:\\Machine", L"C:\\UserPolicy", L"C:\\Own"}));
        EXPECT_EQ(window.PolicyRows(), 2u);
        EXPECT_EQ(window.Notice(), L"灰色の項目は管理者が設定したもので、外せません。");
        for (int row : {0, 1}) Select(window, row);
        test::Press(window.Control(KeepWindow::kRemoveId));
        EXPECT_EQ(window.ShownPaths().size(), 3u);
        EXPECT_EQ(window.Notice(), L"管理者が設定した項目は外せません。");
        // The tip of a policy's row says who set it.
        wchar_t text[128] = {};
        NMLVGETINFOTIPW tip{};
        tip.hdr = {window.List().hwnd(), KeepWindow::kListId, LVN_GETINFOTIPW};
        tip.pszText = text;
        tip.cchTextMax = 128;
        tip.iItem = 0;
        SendMessageW(window.hwnd(), WM_NOTIFY, KeepWindow::kListId, reinterpret_cast<LPARAM>(&tip));
        EXPECT_NE(std::wstring(text).find(L"管理者"), std::wstring::npos);
        Select(window, 2);
        test::Press(window.Control(KeepWindow::kRemoveId));
        EXPECT_EQ(Stored(store), (Paths{L"C:\\Machine", L"C:\\UserPolicy"}));
        window.Close();
    }
    test::SetValue(scratch.root(), kKeep, L"1", REG_SZ, test::Wide(L"C:\\Own"));
    test::SetValue(HKEY_CURRENT_USER, kPolicyKey, kPolicyKeepLocked, REG_DWORD,
                   std::string("\1\0\0\0", 4));
    KeepWindow window(store, {});
    Open(window);
    for (int id : {KeepWindow::kAddFilesId, KeepWindow::kAddFolderId, KeepWindow::kRecentId,
                   KeepWindow::kRemoveId})
        EXPECT_FALSE(IsWindowEnabled(window.Control(id))) << id;
    EXPECT_TRUE(IsWindowEnabled(window.Control(KeepWindow::kCloseId)));
    EXPECT_FALSE(GetWindowLongW(window.hwnd(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_EQ(window.Notice(), L"管理者の設定により、残す項目の追加と取り外しはできません。");
    SendMessageW(window.hwnd(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(DropOf({L"C:\\Dropped.txt"})), 0);
    Select(window, 2);
    SetFocus(window.List().hwnd());
    test::PressKey(window, VK_DELETE);
    test::Pump(50);
    EXPECT_EQ(Stored(store), (Paths{L"C:\\Machine", L"C:\\UserPolicy", L"C:\\Own"}));
    EXPECT_TRUE(boxes.empty());
    window.Close();
}

}  // namespace
