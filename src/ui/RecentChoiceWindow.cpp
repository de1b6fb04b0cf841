#include "ui/RecentChoiceWindow.h"

#include <utility>

#include "resource.h"
#include "ui/Layout.h"

namespace ui {

namespace {

wchar_t const kHint[] = L"残す項目に加えるものにチェックを付けて、[追加] を押してください。";

struct ChoiceLayout {
    Box hint, list;
    Box add, cancel;
    int width, height;
};
ChoiceLayout const kChoiceLayout{
    {8, 8, 480, 18}, {8, 30, 480, 214}, {296, 252, 91, 27}, {397, 252, 91, 27}, 496, 287};

DialogWindow::Design const kChoiceDesign{
    RecentChoiceWindow::kCaption,  IDI_ZORVANE, RecentChoiceWindow::kAddId,
    RecentChoiceWindow::kCancelId, 100,         false};

}  // namespace

RecentChoiceWindow::RecentChoiceWindow() : DialogWindow(kChoiceDesign) {}

RecentChoiceWindow::~RecentChoiceWindow() { Destroy(); }

std::vector<std::wstring> RecentChoiceWindow::Choose(std::vector<std::wstring> items) {
    items_ = std::move(items);
    chosen_.clear();
    Show(true);
    return std::exchange(chosen_, {});
}

void RecentChoiceWindow::CreateControls() {
    hint_ = CreateWindowExW(0, L"STATIC", kHint, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0,
                            0, 0, 0, hwnd(), reinterpret_cast<HMENU>(INT_PTR{kHintId}),
                            GetModuleHandleW(nullptr), nullptr);
    list_.Create(hwnd(), kListId, true);
    add_ = AddButton(addHolder_, kAddId, L"追加(&A)", L"チェックした項目を残す項目に追加");
    cancel_ = AddButton(cancelHolder_, kCancelId, L"キャンセル(&C)", L"何も追加せずに閉じる");
    list_.Fill(items_);
    TabOrder({list_.hwnd(), add_, cancel_});
}

void RecentChoiceWindow::LayOut() {
    int const dpi = Dpi();
    Place(hint_, kChoiceLayout.hint, dpi);
    SendMessageW(hint_, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont()), TRUE);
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

}  // namespace ui
