#include "ui/AboutWindow.h"

#include <windowsx.h>

#include <algorithm>
#include <string>
#include <utility>

#include "Version.h"
#include "resource.h"
#include "ui/Boxes.h"
#include "ui/Contact.h"
#include "ui/ShellOpen.h"
#include "ui/Fonts.h"

namespace ui {

namespace {

enum Font { kDefault, kTitle, kGothic9 };
FontDesign const kTitleFont{kPGothic, 18, true, true};
FontDesign const kGothicFont{kGothic, 9};
Colour const kShadow = Colour::System(COLOR_BTNSHADOW);
Colour const kText = Colour::System(COLOR_BTNTEXT);

// Everything the window shows, in pixels at 96 dpi.
struct Layout {
    Box okHolder;
    Box link;        // grown to the left when its text needs more room
    Box navigation;  // outside the client area, which ends at its top-left corner
    CanvasText texts[9];
    CanvasIcon icon;
    CanvasLine lines[2];
};

Layout const kLayout{
    {80, 192, 91, 27},
    {128, 96, 113, 18},
    {256, 224, 137, 81},
    {
        // The title over its two shadow steps, each one pixel further right and down; the
        // lowest one opaque.
        {{48, 8, 155, 24}, L"Zorvane", kTitle, kShadow, true, true},
        {{47, 7, 155, 24}, L"Zorvane", kTitle, kShadow, false, true},
        {{46, 6, 155, 24}, L"Zorvane", kTitle, kText, false, true},
        {{80, 64, 0, 0}, L"制作日：99/06/13", kGothic9, kText, true, false},
        {{80, 80, 0, 0}, L"フリーソフトウェア", kGothic9, kText, true, false},
        {{8, 128, 241, 17}, L"最近使ったファイル清掃プログラム", kDefault, kText, true, true},
        {{8, 144, 241, 17}, L"タスクトレイに常駐して働きます", kDefault, kText, true, true},
        {{8, 160, 241, 17}, L"Copyright (C) 2026 Zorvane Project", kDefault, kText, true, true},
        {{56, 32, 139, 23}, L"Version " ZORVANE_VERSION_SHOWN, kGothic9, kText, true, true},
    },
    {16, 40, 32, IDI_ZORVANE},
    // An etched rule across the whole window, wider than it.
    {{{-2, 115}, {369, 115}, Colour::Fixed(RGB(128, 128, 128))},
     {{-1, 116}, {369, 116}, Colour::Fixed(RGB(255, 255, 255))}},
};

DialogWindow::Design const kDesign{AboutWindow::kCaption, IDI_ZORVANE, AboutWindow::kOkId,
                                   AboutWindow::kOkId, 100};

}  // namespace

AboutWindow::AboutWindow() : DialogWindow(kDesign) {}

AboutWindow::~AboutWindow() { Destroy(); }

void AboutWindow::CreateControls() {
    ok_ = AddButton(okHolder_, kOkId, L"OK", L"\"ﾊﾞｰｼﾞｮﾝ情報\"を閉じる");
    link_.Create(hwnd(), {kLinkId, COLOR_MENU, false, false},
                 std::wstring(L"<") + kContactEmail + L">",
                 std::wstring(L"mailto:") + kContactEmail);
    tips_.Add(link_.hwnd(), L"作者にメールを送信");
    link_.onClick = [this] { OnLink(); };
    link_.onMouseMove = [this] { link_.Underline(true); };
    navigation_.Create(hwnd(), kNavigationId, Panel::Frame::Border, false);
    TabOrder({okHolder_.hwnd(), ok_, link_.hwnd(), navigation_.hwnd()});
}

// The address must show whole, at every density and in whatever font the system gives for the
// face: its box is as wide as its text, grown to the left from the designed right edge.
void AboutWindow::LayOut() {
    int const dpi = Dpi();
    win32::ScopedFont title = FontAt(kTitleFont, dpi);
    win32::ScopedFont gothic = FontAt(kGothicFont, dpi);
    PlaceButton(okHolder_, ok_, kLayout.okHolder, DefaultFont());
    link_.UseDpi(dpi);
    RECT box = ScaledBox(kLayout.link, dpi);
    box.left = std::max(
        0L, box.right - std::max(box.right - box.left, static_cast<LONG>(link_.WidthForText())));
    Place(link_.hwnd(), box);
    RECT const navigation = ScaledBox(kLayout.navigation, dpi);
    Place(navigation_.hwnd(), navigation);
    HFONT const fonts[] = {DefaultFont(), title.get(), gothic.get()};
    canvas_.LayOut(kLayout.texts, {&kLayout.icon, 1}, kLayout.lines, fonts, dpi);
    titleFont_ = std::move(title);
    gothicFont_ = std::move(gothic);
    FitClient(navigation.left, navigation.top);
}

void AboutWindow::OnClosed() {
    titleFont_.reset();
    gothicFont_.reset();
}

void AboutWindow::OnCommand(int id) {
    if (id == kOkId) Close();
}

// Over the bare surface only: a label or the icon keeps the underline as it is.
LRESULT AboutWindow::OnOtherMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_MOUSEMOVE && !canvas_.Covers({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}))
        link_.Underline(false);
    return DialogWindow::OnOtherMessage(msg, wp, lp);
}

void AboutWindow::OnLink() {
    static Unreachable const noMail{L"メールプログラムを開けませんでした", kBoxCritical,
                                    L"Zorvane -ｴﾗｰﾒｯｾｰｼﾞ-"};
    SetFocus(ok_);
    OpenOrReport(link_.Target(), hwnd(), kErrorTitle, &noMail);
}

}  // namespace ui
