#include "ui/KeepWindow.h"

#include <shellapi.h>
#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "core/formats/ShellLink.h"
#include "resource.h"
#include "ui/Boxes.h"
#include "ui/Layout.h"
#include "win32/Comctl.h"
#include "win32/Paths.h"
#include "win32/Platform.h"

namespace ui {

namespace {

wchar_t const kFull[] = L"残す項目は1000件までです。これ以上は追加できません。";
wchar_t const kNoRecent[] = L"最近の項目はありません。";

// Everything the window shows, in pixels at 96 dpi.
struct KeepLayout {
    Box list;
    Box buttons[5];  // add files, add a folder, from the recent items, remove, close
    Box notice;
    int width, height;  // the client area
};

// Narrow enough to stand whole on a screen of 800 pixels at 144 dpi.
KeepLayout const kKeepLayout{
    {8, 8, 320, 236},
    {{336, 8, 136, 27},
     {336, 40, 136, 27},
     {336, 72, 136, 27},
     {336, 112, 136, 27},
     {336, 217, 136, 27}},
    {8, 250, 464, 18},
    480,
    274,
};

struct ButtonDesign {
    int id;
    const wchar_t* caption;
    const wchar_t* tip;
};
ButtonDesign const kButtons[5] = {
    {KeepWindow::kAddFilesId, L"ファイルを追加(&F)...", L"残すファイルを選んで追加"},
    {KeepWindow::kAddFolderId, L"フォルダを追加(&O)...", L"残すフォルダを選んで追加"},
    {KeepWindow::kRecentId, L"最近の項目から(&R)...", L"最近使った項目から選んで追加"},
    {KeepWindow::kRemoveId, L"削除(&D)", L"選んだ項目を一覧から外す"},
    {KeepWindow::kCloseId, L"閉じる", L"\"残す項目\"を閉じる"},
};

struct ChoiceLayout {
    Box list;
    Box add, cancel;
    int width, height;
};
ChoiceLayout const kChoiceLayout{
    {8, 8, 480, 236}, {296, 252, 91, 27}, {397, 252, 91, 27}, 496, 287};

DialogWindow::Design const kKeepDesign{KeepWindow::kCaption, IDI_ZORVANE, KeepWindow::kCloseId,
                                       KeepWindow::kCloseId, 100,         false};
DialogWindow::Design const kChoiceDesign{
    RecentChoiceWindow::kCaption,  IDI_ZORVANE, RecentChoiceWindow::kAddId,
    RecentChoiceWindow::kCancelId, 100,         false};

// A path's icon by its name alone (SHGFI_USEFILEATTRIBUTES): neither the disk nor the network is
// asked. A name without an extension, or a drive's root, is shown as a folder.
int IconOf(const std::wstring& path) {
    size_t const name = path.find_last_of(L'\\');
    std::wstring_view const last = name == std::wstring::npos
                                       ? std::wstring_view(path)
                                       : std::wstring_view(path).substr(name + 1);
    bool const folder = last.empty() || last.find(L'.') == std::wstring_view::npos;
    SHFILEINFOW info{};
    SHGetFileInfoW(path.c_str(), folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, &info,
                   sizeof info, SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    return info.iIcon;
}

HWND Label(HWND parent, int id) {
    return CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

// --- the list of paths -------------------------------------------------------------------------

HWND PathList::Create(HWND parent, int id, bool checkBoxes) {
    win32::InitCommonControlsOnce();
    list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER |
                                LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
                            0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    if (!list_) return nullptr;
    DWORD const extended = LVS_EX_FULLROWSELECT | (checkBoxes ? LVS_EX_CHECKBOXES : 0);
    SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    // The shell's own list of small icons, shared: never destroyed by the view.
    SHFILEINFOW info{};
    auto images = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(L"C:\\", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                       SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    return list_;
}

void PathList::Fill(const std::vector<std::wstring>& paths) {
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
    for (size_t i = 0; i < paths.size(); ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<wchar_t*>(paths[i].c_str());
        item.iImage = IconOf(paths[i]);
        SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    Fit(nullptr);
}

// The one column as wide as the longest path, or as the view: a long path scrolls, never cut.
void PathList::Fit(HFONT font) {
    if (font) SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
    RECT client{};
    GetClientRect(list_, &client);
    int const width = static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, 0, 0));
    if (width < client.right)
        SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(client.right, 0));
    InvalidateRect(list_, nullptr, TRUE);
}

std::vector<int> PathList::Selected() const {
    std::vector<int> rows;
    for (int at = -1;;) {
        at = static_cast<int>(
            SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(at), LVNI_SELECTED));
        if (at < 0) return rows;
        rows.push_back(at);
    }
}

std::vector<int> PathList::Ticked() const {
    std::vector<int> rows;
    int const count = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        UINT const state = static_cast<UINT>(
            SendMessageW(list_, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK));
        if ((state >> 12) == 2) rows.push_back(i);  // the second state image: ticked
    }
    return rows;
}

// --- the recent items to choose from -----------------------------------------------------------

RecentChoiceWindow::RecentChoiceWindow() : DialogWindow(kChoiceDesign) {}

RecentChoiceWindow::~RecentChoiceWindow() { Destroy(); }

std::vector<std::wstring> RecentChoiceWindow::Choose(std::vector<std::wstring> items) {
    items_ = std::move(items);
    chosen_.clear();
    Show(true);
    return std::exchange(chosen_, {});
}

void RecentChoiceWindow::CreateControls() {
    list_.Create(hwnd(), kListId, true);
    add_ = AddButton(addHolder_, kAddId, L"追加", L"チェックした項目を残す項目に追加");
    cancel_ = AddButton(cancelHolder_, kCancelId, L"キャンセル", L"何も追加せずに閉じる");
    list_.Fill(items_);
    TabOrder({list_.hwnd(), add_, cancel_});
}

void RecentChoiceWindow::LayOut() {
    int const dpi = Dpi();
    Place(list_.hwnd(), kChoiceLayout.list, dpi);
    list_.Fit(DefaultFont());
    PlaceButton(addHolder_, add_, kChoiceLayout.add, DefaultFont());
    PlaceButton(cancelHolder_, cancel_, kChoiceLayout.cancel, DefaultFont());
    FitClient(win32::Scaled(kChoiceLayout.width, dpi), win32::Scaled(kChoiceLayout.height, dpi));
}

void RecentChoiceWindow::OnCommand(int id) {
    if (id == kAddId)
        for (int row : list_.Ticked()) chosen_.push_back(items_[static_cast<size_t>(row)]);
    if (id == kAddId || id == kCancelId) Close();
}

// --- the keep-list's window ----------------------------------------------------------------------

KeepWindow::KeepWindow(core::KeepStore& store, std::function<std::vector<std::wstring>()> recent)
    : DialogWindow(kKeepDesign), store_(store), recent_(std::move(recent)) {}

KeepWindow::~KeepWindow() { Destroy(); }

void KeepWindow::CreateControls() {
    list_.Create(hwnd(), kListId, false);
    for (size_t i = 0; i < std::size(kButtons); ++i)
        buttons_[i] = AddButton(holders_[i], kButtons[i].id, kButtons[i].caption, kButtons[i].tip);
    notice_ = Label(hwnd(), kNoticeId);
    DragAcceptFiles(hwnd(), TRUE);
    TabOrder({list_.hwnd(), buttons_[0], buttons_[1], buttons_[2], buttons_[3], buttons_[4]});
    Refresh();
}

void KeepWindow::LayOut() {
    int const dpi = Dpi();
    Place(list_.hwnd(), kKeepLayout.list, dpi);
    list_.Fit(DefaultFont());
    for (size_t i = 0; i < std::size(kButtons); ++i)
        PlaceButton(holders_[i], buttons_[i], kKeepLayout.buttons[i], DefaultFont());
    Place(notice_, kKeepLayout.notice, dpi);
    SendMessageW(notice_, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont()), TRUE);
    FitClient(win32::Scaled(kKeepLayout.width, dpi), win32::Scaled(kKeepLayout.height, dpi));
}

std::vector<std::wstring> KeepWindow::ShownPaths() const {
    std::vector<std::wstring> paths;
    for (const core::KeptValue& row : rows_) paths.push_back(row.path);
    return paths;
}

std::wstring KeepWindow::Notice() const {
    wchar_t text[128] = {};
    if (notice_) GetWindowTextW(notice_, text, static_cast<int>(std::size(text)));
    return text;
}

// Read back from the store after every change: the window shows what is stored, nothing else.
void KeepWindow::Refresh() {
    rows_ = store_.Values();
    list_.Fill(ShownPaths());
    SetWindowTextW(notice_, rows_.size() >= core::kMostKept ? kFull : L"");
}

void KeepWindow::Add(const std::vector<std::wstring>& paths) {
    bool failed = false;
    for (const std::wstring& path : paths) {
        core::KeepWrite const written = store_.Add(path);
        if (written == core::KeepWrite::Failed) failed = true;
        if (written == core::KeepWrite::Full) break;
    }
    Refresh();
    if (failed) ShowBox(kNotSavedText, kBoxExclamation, kErrorTitle, hwnd());
}

void KeepWindow::OnRemove() {
    std::vector<int> const rows = list_.Selected();
    if (rows.empty()) return;
    bool failed = false;
    for (int row : rows) failed = !store_.Remove(rows_[static_cast<size_t>(row)].name) || failed;
    Refresh();
    if (failed) ShowBox(kNotSavedText, kBoxExclamation, kErrorTitle, hwnd());
}

// What is kept already is not offered again.
void KeepWindow::OnRecent() {
    std::vector<std::wstring> items;
    core::KeepList const kept = store_.Current();
    for (std::wstring& path : recent_ ? recent_() : std::vector<std::wstring>())
        if (!kept.Keeps(path)) items.push_back(std::move(path));
    if (items.empty()) {
        ShowBox(kNoRecent, kBoxPlain, kCaption, hwnd());
        return;
    }
    std::vector<std::wstring> chosen = choice_.Choose(std::move(items));
    // The chooser has no owner to hand the activation back to: this window takes it again.
    BringForward();
    Add(chosen);
}

// A dropped shortcut stands for its target, when that is read with certainty; one that is not
// adds nothing (the shortcut itself is no document to keep).
void KeepWindow::OnDrop(HDROP drop) {
    std::vector<std::wstring> paths;
    UINT const count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        UINT const length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), length + 1));
        if (!win32::EndsWithIgnoringCase(path, L".lnk")) {
            paths.push_back(std::move(path));
        } else if (std::optional<std::wstring> target = core::ShellLinkFileTarget(path)) {
            paths.push_back(std::move(*target));
        }
    }
    DragFinish(drop);
    Add(paths);
}

void KeepWindow::OnCommand(int id) {
    switch (id) {
        case kAddFilesId:
            Add(win32::platform().PickPaths(hwnd(), false));
            break;
        case kAddFolderId:
            Add(win32::platform().PickPaths(hwnd(), true));
            break;
        case kRecentId:
            OnRecent();
            break;
        case kRemoveId:
            OnRemove();
            break;
        case kCloseId:
            Close();
            break;
        default:
            break;
    }
}

LRESULT KeepWindow::OnOtherMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DROPFILES) {
        OnDrop(reinterpret_cast<HDROP>(wp));
        return 0;
    }
    if (msg == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lp);
        if (header->hwndFrom == list_.hwnd() && header->code == LVN_KEYDOWN &&
            reinterpret_cast<const NMLVKEYDOWN*>(lp)->wVKey == VK_DELETE) {
            OnRemove();
            return 0;
        }
    }
    return DialogWindow::OnOtherMessage(msg, wp, lp);
}

}  // namespace ui
