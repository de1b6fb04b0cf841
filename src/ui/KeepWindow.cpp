#include "ui/KeepWindow.h"

#include <shellapi.h>
#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "core/formats/ShellLink.h"
#include "resource.h"
#include "ui/Boxes.h"
#include "ui/Layout.h"
#include "win32/Paths.h"
#include "win32/Platform.h"
#include "win32/Text.h"

namespace ui {

namespace {

wchar_t const kFull[] = L"残す項目は1000件までです。これ以上は追加できません。";
wchar_t const kNoRecent[] = L"最近の項目はありません。";
wchar_t const kAllRecentKept[] = L"最近の項目はすべて残す項目に入っています。";
wchar_t const kEmptyHint[] =
    L"残す文書やフォルダはまだありません。右のボタンでファイル、フォルダ、最近の項目から"
    L"追加するか、ここにドロップしてください。";
wchar_t const kLocked[] = L"管理者の設定により、残す項目の追加と取り外しはできません。";
wchar_t const kPolicyTip[] = L"管理者が設定した項目です。外せません。";
wchar_t const kPolicyRows[] = L"灰色の項目は管理者が設定したもので、外せません。";
wchar_t const kPolicyStays[] = L"管理者が設定した項目は外せません。";
wchar_t const kNotAdded[] = L"残す項目に保存できないため、追加しませんでした: ";
wchar_t const kWholeVolume[] =
    L"ドライブ全体を残すと、そのドライブの文書は最近使ったファイルから消えません。"
    L"共有フォルダの全体も同じです。\n\n";
wchar_t const kAddAnyway[] = L" を残す項目に追加しますか?";
wchar_t const kFilesTitle[] = L"残す文書を選ぶ";
wchar_t const kFolderTitle[] = L"残すフォルダを選ぶ";

// Everything the window shows, in pixels at 96 dpi.
struct KeepLayout {
    Box list;
    Box buttons[5];  // add files, add a folder, from the recent items, remove, close
    Box notice;
    int width, height;  // the client area with the notice; without it, up to the list's end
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
int const kHeightWithoutNotice = 252;

struct ButtonDesign {
    int id;
    const wchar_t* caption;
    const wchar_t* tip;
};
ButtonDesign const kButtons[5] = {
    {KeepWindow::kAddFilesId, L"ファイルを追加(&F)...", L"残すファイルを選んで追加"},
    {KeepWindow::kAddFolderId, L"フォルダを追加(&O)...", L"残すフォルダを選んで追加"},
    {KeepWindow::kRecentId, L"最近の項目から(&R)...", L"最近使った項目から選んで追加"},
    {KeepWindow::kRemoveId, L"外す(&D)", L"選んだ項目を一覧から外す"},
    {KeepWindow::kCloseId, L"閉じる", L"\"残す項目\"を閉じる"},
};
size_t const kChangingButtons = 4;  // all but 閉じる

DialogWindow::Design const kKeepDesign{KeepWindow::kCaption, IDI_ZORVANE, KeepWindow::kCloseId,
                                       KeepWindow::kCloseId, 100,         false};

HWND Label(HWND parent, int id) {
    return CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

KeepWindow::KeepWindow(core::KeepStore& store, std::function<std::vector<std::wstring>()> recent)
    : DialogWindow(kKeepDesign), store_(store), recent_(std::move(recent)) {}

KeepWindow::~KeepWindow() { Destroy(); }

void KeepWindow::CreateControls() {
    list_.Create(hwnd(), kListId, false);
    list_.SetEmptyText(kEmptyHint);
    for (size_t i = 0; i < std::size(kButtons); ++i)
        buttons_[i] = AddButton(holders_[i], kButtons[i].id, kButtons[i].caption, kButtons[i].tip);
    notice_ = Label(hwnd(), kNoticeId);
    noticed_ = false;
    TabOrder({list_.hwnd(), buttons_[0], buttons_[1], buttons_[2], buttons_[3], buttons_[4]});
    said_.clear();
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
    FitClient(win32::Scaled(kKeepLayout.width, dpi),
              win32::Scaled(noticed_ ? kKeepLayout.height : kHeightWithoutNotice, dpi));
}

std::vector<std::wstring> KeepWindow::ShownPaths() const {
    std::vector<std::wstring> paths;
    for (const core::KeptValue& row : rows_) paths.push_back(row.path);
    return paths;
}

size_t KeepWindow::PolicyRows() const {
    return static_cast<size_t>(std::count_if(
        rows_.begin(), rows_.end(), [](const core::KeptValue& v) { return v.FromPolicy(); }));
}

std::wstring KeepWindow::Notice() const {
    if (!notice_ || !noticed_) return {};
    int const length = GetWindowTextLengthW(notice_);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(notice_, text.data(), length + 1)));
    return text;
}

std::wstring KeepWindow::Hint() const {
    const wchar_t* text = list_.hwnd() ? list_.EmptyText() : nullptr;
    return text ? text : L"";
}

// Read back from the store after every change: the window shows what is stored, nothing else. The
// notice band takes room only while it has something to say.
void KeepWindow::Refresh() {
    rows_ = store_.Values();
    locked_ = store_.Locked();
    size_t const own = rows_.size() - PolicyRows();
    list_.Fill(ShownPaths(), PolicyRows(), kPolicyTip);
    for (size_t i = 0; i < kChangingButtons; ++i) EnableWindow(buttons_[i], !locked_);
    DragAcceptFiles(hwnd(), !locked_);
    // The row tips say who set the greyed rows; the line says it too, for a view that shows no
    // tips of its rows (Wine's).
    std::wstring notice = locked_                  ? std::wstring(kLocked)
                          : !said_.empty()         ? said_
                          : own >= core::kMostKept ? std::wstring(kFull)
                          : PolicyRows()           ? std::wstring(kPolicyRows)
                                                   : std::wstring();
    Say(std::move(notice));
}

void KeepWindow::Say(std::wstring notice) {
    SetWindowTextW(notice_, notice.c_str());
    bool const show = !notice.empty();
    if (noticed_ == show) return;
    noticed_ = show;
    ShowWindow(notice_, show ? SW_SHOWNA : SW_HIDE);
    LayOut();
}

// A whole drive or share kept keeps every document on it: the user says so first. What an
// administrator wrote in the registry is never asked about.
bool KeepWindow::MayAdd(const std::wstring& path) {
    std::optional<std::wstring> full = core::ComparablePath(path);
    if (!full || !core::IsVolumeRoot(*full)) return true;
    return ShowBox(kWholeVolume + *full + kAddAnyway, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
                   kCaption, hwnd()) == IDYES;
}

// One write of the whole batch; what did not go in is said in the notice line, and a refused
// write in a box.
void KeepWindow::Add(const std::vector<std::wstring>& paths) {
    if (locked_) return;
    std::vector<std::wstring> asked;
    for (const std::wstring& path : paths)
        if (MayAdd(path)) asked.push_back(path);
    std::vector<core::KeepWrite> const written = store_.Add(asked);
    bool failed = false;
    size_t full = 0;
    std::wstring refused;
    for (size_t i = 0; i < written.size(); ++i) {
        switch (written[i]) {
            case core::KeepWrite::Failed:
                failed = true;
                break;
            case core::KeepWrite::Full:
                ++full;
                break;
            case core::KeepWrite::Invalid:
            case core::KeepWrite::Unreadable:
                if (refused.empty()) refused = asked[i];
                break;
            default:
                break;
        }
    }
    said_.clear();
    if (full)
        said_ = std::wstring(kFull) + L" (" + win32::Decimal(full) + L"件は追加していません)";
    else if (!refused.empty())
        said_ = kNotAdded + refused;
    Refresh();
    if (failed) ShowBox(kNotSavedText, kBoxExclamation, kErrorTitle, hwnd());
}

// Only the user's own entries go; the next row is selected, as list boxes do.
void KeepWindow::OnRemove() {
    if (locked_) return;
    std::vector<int> const rows = list_.Selected();
    if (rows.empty()) return;
    bool failed = false, policy = false;
    int first = -1;
    for (int row : rows) {
        const core::KeptValue& value = rows_[static_cast<size_t>(row)];
        if (value.FromPolicy()) {
            policy = true;
            continue;
        }
        if (first < 0) first = row;
        failed = !store_.Remove(value.name) || failed;
    }
    said_ = first < 0 && policy ? kPolicyStays : L"";
    Refresh();
    if (first >= 0) list_.SelectOnly(std::min(first, list_.Count() - 1));
    if (failed) ShowBox(kNotSavedText, kBoxExclamation, kErrorTitle, hwnd());
}

// What is kept already is not offered again; nothing to offer says which of the two it is.
void KeepWindow::OnRecent() {
    std::vector<std::wstring> items;
    core::KeepList const kept = store_.Current();
    std::vector<std::wstring> recent = recent_ ? recent_() : std::vector<std::wstring>();
    for (std::wstring& path : recent)
        if (!kept.Keeps(path)) items.push_back(std::move(path));
    if (items.empty()) {
        ShowBox(recent.empty() ? kNoRecent : kAllRecentKept, kBoxPlain, kCaption, hwnd());
        return;
    }
    std::vector<std::wstring> chosen = choice_.Choose(std::move(items));
    // The chooser has no owner to hand the activation back to: this window takes it again.
    BringForward();
    if (!chosen.empty()) Add(chosen);
}

// A dropped shortcut stands for its target, when that is read with certainty; one that is not
// adds nothing (the shortcut itself is no document to keep).
void KeepWindow::OnDrop(HDROP drop) {
    std::vector<std::wstring> paths;
    UINT const count = locked_ ? 0 : DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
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
    if (!paths.empty()) Add(paths);
}

void KeepWindow::OnCommand(int id) {
    switch (id) {
        case kAddFilesId:
            Add(win32::platform().PickPaths(hwnd(), false, kFilesTitle));
            break;
        case kAddFolderId:
            Add(win32::platform().PickPaths(hwnd(), true, kFolderTitle));
            break;
        case kRecentId:
            if (!locked_) OnRecent();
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
        if (std::optional<LRESULT> answer = list_.OnNotify(lp)) return *answer;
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
