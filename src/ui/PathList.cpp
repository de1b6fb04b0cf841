#include "ui/PathList.h"

#include <shellapi.h>
#include <commctrl.h>

#include <string_view>

#include "win32/Comctl.h"

namespace ui {

namespace {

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

}  // namespace

PathList::~PathList() { win32::DestroyImages(states_); }

HWND PathList::Create(HWND parent, int id, bool checkBoxes) {
    win32::InitCommonControlsOnce();
    win32::DestroyImages(states_);  // the view they served went with its window
    states_ = nullptr;
    list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER |
                                LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
                            0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    if (!list_) return nullptr;
    DWORD const extended =
        LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP | (checkBoxes ? LVS_EX_CHECKBOXES : 0);
    SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    // The shell's own list of small icons, shared: never destroyed by the view.
    SHFILEINFOW info{};
    auto images = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(L"C:\\", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                       SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    // The check boxes drawn right against the icons read as part of them: a gap of a third of a
    // box after each. The view shares its lists (LVS_SHAREIMAGELISTS), so the boxes it made and
    // the ones replacing them are destroyed here.
    if (checkBoxes) {
        auto boxes =
            reinterpret_cast<HIMAGELIST>(SendMessageW(list_, LVM_GETIMAGELIST, LVSIL_STATE, 0));
        int const side = GetSystemMetrics(SM_CXSMICON);
        states_ = win32::WidenedImages(boxes, (side + 2) / 3, GetSysColor(COLOR_WINDOW));
        if (states_) {
            SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(states_));
            win32::DestroyImages(boxes);
        }
    }
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    return list_;
}

void PathList::Fill(const std::vector<std::wstring>& paths, size_t fixed, const wchar_t* fixedTip) {
    fixed_ = fixed;
    fixedTip_ = fixedTip;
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
    int const count = Count();
    for (int i = 0; i < count; ++i) {
        UINT const state = static_cast<UINT>(
            SendMessageW(list_, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK));
        if ((state >> 12) == 2) rows.push_back(i);  // the second state image: ticked
    }
    return rows;
}

int PathList::Count() const {
    return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
}

void PathList::SelectOnly(int row) {
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED;
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    if (row < 0 || row >= Count()) return;
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&item));
    SendMessageW(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

std::optional<LRESULT> PathList::OnNotify(LPARAM lp) const {
    const auto* header = reinterpret_cast<const NMHDR*>(lp);
    if (header->hwndFrom != list_) return std::nullopt;
    if (header->code == NM_CUSTOMDRAW) {
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lp);
        switch (draw->nmcd.dwDrawStage) {
            case CDDS_PREPAINT:
                return (fixed_ ? CDRF_NOTIFYITEMDRAW : 0) |
                       (EmptyText() ? CDRF_NOTIFYPOSTPAINT : 0);
            case CDDS_ITEMPREPAINT:
                if (draw->nmcd.dwItemSpec < fixed_) draw->clrText = GetSysColor(COLOR_GRAYTEXT);
                return CDRF_DODEFAULT;
            case CDDS_POSTPAINT:
                if (const wchar_t* text = EmptyText()) {
                    RECT area{};
                    GetClientRect(list_, &area);
                    int const margin = MulDiv(12, GetDeviceCaps(draw->nmcd.hdc, LOGPIXELSY), 96);
                    InflateRect(&area, -margin, -margin);
                    SetBkMode(draw->nmcd.hdc, TRANSPARENT);
                    SetTextColor(draw->nmcd.hdc, GetSysColor(COLOR_GRAYTEXT));
                    auto font = reinterpret_cast<HFONT>(SendMessageW(list_, WM_GETFONT, 0, 0));
                    HGDIOBJ const old = font ? SelectObject(draw->nmcd.hdc, font) : nullptr;
                    DrawTextW(draw->nmcd.hdc, text, -1, &area,
                              DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
                    if (old) SelectObject(draw->nmcd.hdc, old);
                }
                return CDRF_DODEFAULT;
            default:
                return std::nullopt;
        }
    }
    if (header->code == LVN_GETINFOTIPW) {
        auto* tip = reinterpret_cast<NMLVGETINFOTIPW*>(lp);
        if (tip->iItem >= 0 && static_cast<size_t>(tip->iItem) < fixed_ && fixedTip_ &&
            tip->cchTextMax > 0)
            lstrcpynW(tip->pszText, fixedTip_, tip->cchTextMax);
        return 0;
    }
    return std::nullopt;
}

}  // namespace ui
