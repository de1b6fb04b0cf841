#include "ui/HelpWindow.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "resource.h"
#include "ui/Boxes.h"
#include "ui/Contact.h"
#include "ui/ShellOpen.h"
#include "ui/Fonts.h"

namespace ui {

namespace {

FontDesign const kButtonFont{kGothic, 9};
Colour const kShadow = Colour::System(COLOR_BTNSHADOW);
Colour const kLight = Colour::System(COLOR_BTNHIGHLIGHT);
wchar_t const kButtonTip[] = L"ヘルプ画面を閉じます";

struct ButtonRow {
    int id;
    Box holder;
    const wchar_t* caption;
};

// Everything the window shows, in pixels at 96 dpi; the page itself is HelpPage's.
struct Layout {
    SIZE client;
    ButtonRow buttons[4];  // OK first, as in the tab order
    Box viewport;
    Box scrollBar;  // in the viewport
    int linkWidth;  // a little more than the page's, which clips the links
    CanvasLine lines[6];
};

Layout const kLayout{
    {425, 265},
    {{HelpWindow::kOkId, {320, 232, 99, 27}, L"OK"},
     {HelpWindow::kVersionId, {8, 232, 99, 27}, L"ﾊﾞｰｼﾞｮﾝ情報"},
     {HelpWindow::kTextId, {112, 232, 99, 27}, L"ﾍﾙﾌﾟ(ﾃｷｽﾄ)"},
     {HelpWindow::kHtmlId, {216, 232, 99, 27}, L"ﾍﾙﾌﾟ(HTML)"}},
    {32, 16, 362, 185},
    {341, 0, 17, 181},
    345,
    // An etched rule above the buttons, and a frame 8 pixels outside the viewport.
    {{{0, 220}, {440, 220}, kShadow},
     {{0, 221}, {440, 221}, kLight},
     {{24, 8}, {402, 8}, kLight},
     {{24, 8}, {24, 208}, kLight},
     {{24, 208}, {402, 208}, kShadow},
     {{402, 8}, {402, 208}, kShadow}},
};

DialogWindow::Design const kDesign{HelpWindow::kCaption, IDI_TRAYFULL, HelpWindow::kOkId, 0, 500};

}  // namespace

HelpWindow::HelpWindow(std::wstring programFolder, std::function<void()> showAbout)
    : DialogWindow(kDesign), folder_(std::move(programFolder)), showAbout_(std::move(showAbout)) {}

HelpWindow::~HelpWindow() { Destroy(); }

void HelpWindow::CreateControls() {
    auto button = [this](size_t i) {
        const ButtonRow& row = kLayout.buttons[i];
        buttons_[i] = AddButton(holders_[i], row.id, row.caption, kButtonTip);
    };
    button(0);
    viewport_.Create(hwnd(), kViewportId, Panel::Frame::Sunken, true);
    pageView_.Create(viewport_.hwnd(), kPageId, Panel::Frame::None, true);
    tips_.Add(pageView_.hwnd(), L"ヘルプです。よくお読み下さい。");
    scrollBar_ = CreateWindowExW(
        0, L"SCROLLBAR", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_VERT, 0, 0, 0, 0,
        viewport_.hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kScrollBarId)),
        GetModuleHandleW(nullptr), nullptr);
    position_ = 0;
    wheelDelta_ = 0;
    struct Link {
        LinkBox& box;
        int id;
        std::wstring text, target;
        const wchar_t* tip;
    };
    for (Link link :
         {Link{email_, kEmailId, EmailLine(), std::wstring(L"mailto:") + kContactEmail,
               L"作者にメールを送信"},
          Link{download_, kDownloadId, DownloadLine(), kDownloadUrl, L"最新版のダウンロード"}}) {
        LinkBox& box = link.box;
        box.Create(pageView_.hwnd(), {link.id, COLOR_WINDOW, true, true}, link.text, link.target);
        tips_.Add(box.hwnd(), link.tip);
        // The focus comes before the click: the keeper is off by then, and stays off.
        box.onFocus = [this] { KeepFocus(false); };
        box.onClick = [this, &box] { OpenOrReport(box.Target(), hwnd(), kErrorTitle); };
    }
    for (size_t i = 1; i < 4; ++i) button(i);
    // As designed: the page and its viewport are stops of their own.
    TabOrder({holders_[0].hwnd(), buttons_[0], viewport_.hwnd(), pageView_.hwnd(), scrollBar_,
              email_.hwnd(), download_.hwnd(), holders_[1].hwnd(), buttons_[1], holders_[2].hwnd(),
              buttons_[2], holders_[3].hwnd(), buttons_[3]});
}

void HelpWindow::LayOut() {
    int const dpi = Dpi();
    win32::ScopedFont font = FontAt(kButtonFont, dpi);
    for (size_t i = 0; i < 4; ++i)
        PlaceButton(holders_[i], buttons_[i], kLayout.buttons[i].holder, font.get());
    Place(viewport_.hwnd(), kLayout.viewport, dpi);
    Place(scrollBar_, kLayout.scrollBar, dpi);
    email_.UseDpi(dpi);
    download_.UseDpi(dpi);
    LayOutPage();
    canvas_.LayOut({}, {}, kLayout.lines, {}, dpi);
    buttonFont_ = std::move(font);
    FitClient(win32::Scaled(kLayout.client.cx, dpi), win32::Scaled(kLayout.client.cy, dpi));
}

// The page is drawn once for a density, and what stands on it follows: the link boxes over its
// address rows and the scroll figures. A scroll only moves the page's window.
void HelpWindow::LayOutPage() {
    std::vector<std::optional<bool>> const policies =
        policies_ ? policies_() : std::vector<std::optional<bool>>{};
    const HelpPage& page = page_.emplace(Dpi(), policies);
    pageView_.Picture(page.Bitmap());
    for (auto [box, top] : {std::pair{&email_, page.EmailTop()}, {&download_, page.DownloadTop()}})
        Place(box->hwnd(), RECT{0, page.Scaled(top), page.Scaled(kLayout.linkWidth),
                                page.Scaled(top) + page.Scaled(HelpPage::kLinkHeight)});
    RECT view{};
    GetClientRect(viewport_.hwnd(), &view);
    lineStep_ = page.Scaled(HelpPage::kRowHeight);
    pageStep_ = std::max(1, static_cast<int>(view.bottom));
    maximum_ = std::max(0, page.Height() - static_cast<int>(view.bottom));
    position_ = std::clamp(position_, 0, maximum_);
    ShowScroll();
}

// The bar's top is the maximum plus a page less one, so that the largest position its thumb
// reaches is the maximum itself: the page's last row on the viewport's last.
void HelpWindow::ShowScroll() {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = maximum_ + pageStep_ - 1;
    si.nPage = static_cast<UINT>(pageStep_);
    si.nPos = position_;
    SetScrollInfo(scrollBar_, SB_CTL, &si, TRUE);
    if (page_)
        SetWindowPos(pageView_.hwnd(), nullptr, 0, -position_, page_->Width(), page_->Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

// An arrow, the trough, the keyboard and a thumb drag all move the page and start the keeper
// again; a drag moves it before the thumb is released.
void HelpWindow::OnScroll(int request, int track) {
    int to = position_;
    switch (request) {
        case SB_LINEUP:
            to -= lineStep_;
            break;
        case SB_LINEDOWN:
            to += lineStep_;
            break;
        case SB_PAGEUP:
            to -= pageStep_;
            break;
        case SB_PAGEDOWN:
            to += pageStep_;
            break;
        case SB_TOP:
            to = 0;
            break;
        case SB_BOTTOM:
            to = maximum_;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            to = track;
            break;
        default:
            return;
    }
    ScrollTo(to, request == SB_THUMBPOSITION);
}

void HelpWindow::ScrollTo(int to, bool dragEnded) {
    to = std::clamp(to, 0, maximum_);
    // The end of a drag counts even where the drag has already moved the page there.
    if (to == position_ && !dragEnded) return;
    position_ = to;
    ShowScroll();
    KeepFocus(true);
}

// The keys of a page, from anywhere in the window but a link box, where they move the caret.
bool HelpWindow::OnLoopMessage(const MSG& msg) {
    if (msg.message == WM_MOUSEWHEEL) return OnWheel(msg.wParam, msg.lParam);
    if (msg.message != WM_KEYDOWN) return false;
    HWND const focus = GetFocus();
    if (focus && (focus == email_.hwnd() || focus == download_.hwnd())) return false;
    int request = 0;
    switch (msg.wParam) {
        case VK_PRIOR:
            request = SB_PAGEUP;
            break;
        case VK_NEXT:
            request = SB_PAGEDOWN;
            break;
        case VK_HOME:
            request = SB_TOP;
            break;
        case VK_END:
            request = SB_BOTTOM;
            break;
        case VK_UP:
            request = SB_LINEUP;
            break;
        case VK_DOWN:
            request = SB_LINEDOWN;
            break;
        default:
            return false;
    }
    OnScroll(request, 0);
    return true;
}

// The wheel scrolls the page while the window is the active one, or while the pointer is over the
// page (a system that sends the wheel to the window under the pointer). The system's lines per
// notch, in text rows; a wheel that turns by less than a notch at a time adds up.
bool HelpWindow::OnWheel(WPARAM wp, LPARAM lp) {
    if (!page_) return false;
    POINT const at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    RECT view{};
    GetWindowRect(viewport_.hwnd(), &view);
    if (GetActiveWindow() != hwnd() && !PtInRect(&view, at)) return false;
    int const delta = GET_WHEEL_DELTA_WPARAM(wp);
    // A turn the other way starts afresh: what was left of the last one is not taken off it.
    if ((wheelDelta_ < 0 && delta > 0) || (wheelDelta_ > 0 && delta < 0)) wheelDelta_ = 0;
    wheelDelta_ += delta;
    int const notches = wheelDelta_ / WHEEL_DELTA;
    wheelDelta_ -= notches * WHEEL_DELTA;
    if (notches == 0) return true;
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    int const step =
        lines == WHEEL_PAGESCROLL ? pageStep_ : static_cast<int>(std::min(lines, 100u)) * lineStep_;
    ScrollTo(position_ - notches * step, false);
    return true;
}

void HelpWindow::OnClosed() {
    page_.reset();
    buttonFont_.reset();
}

void HelpWindow::OnCommand(int id) {
    switch (id) {
        case kOkId:
            Close();
            break;
        case kVersionId:
            Version();
            break;
        case kTextId:
            Readme(L"Readme.txt");
            break;
        case kHtmlId:
            Readme(L"Readme.html");
            break;
        default:
            break;
    }
}

void HelpWindow::OnOwnFocus(bool gained) {
    if (gained) {
        KeepFocus(true);
    } else {
        Close();
    }
}

LRESULT HelpWindow::OnOtherMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // The 16-bit position of the message is enough for the page's few hundred rows.
    if (msg == WM_VSCROLL && reinterpret_cast<HWND>(lp) == scrollBar_ && scrollBar_) {
        OnScroll(LOWORD(wp), HIWORD(wp));
        return 0;
    }
    // A wheel that reached the window by another road than the loop: a control passed it up.
    if (msg == WM_MOUSEWHEEL && OnWheel(wp, lp)) return 0;
    return DialogWindow::OnOtherMessage(msg, wp, lp);
}

// The keeper is off while a box may be up, and on again once it has been answered.
void HelpWindow::Readme(const wchar_t* name) {
    KeepFocus(false);
    std::wstring const path = folder_ + name;
    if (!FileExists(path)) {
        ShowBox(kReadmeMissingText, kBoxExclamation, kReadmeErrorTitle, hwnd());
    } else {
        OpenOrReport(path, hwnd(), kReadmeErrorTitle);
    }
    KeepFocus(true);
}

// The window closes first; its object stays, and this handler goes on to open About.
void HelpWindow::Version() {
    KeepFocus(false);
    Close();
    if (showAbout_) showAbout_();
}

}  // namespace ui
