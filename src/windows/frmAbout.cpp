#include "windows/frmAbout.h"

#include <algorithm>
#include <memory>

#include "ui/Boxes.h"
#include "win32/Dpi.h"
#include "Version.h"
#include "win32/Resources.h"
#include "resource.h"
#include "windows/Contact.h"
#include "windows/mdlAniRect.h"
#include "windows/mdlShellEX.h"

const wchar_t* const kAboutCaption = L"Zorvane  - ﾊﾞｰｼﾞｮﾝ情報 -";

namespace {

UINT_PTR const kEmailTimer = 1;
int const kIdOK = 1;
int const kIdEmail = 2;

wchar_t const kMailErrorText[] = L"メールプログラムを開けませんでした";
wchar_t const kMailErrorTitle[] = L"Zorvane -ｴﾗｰﾒｯｾｰｼﾞ-";

int Tw(int twips) { return win32::PxFromTwips(twips); }

}  // namespace

frmAbout::frmAbout() : tmrEmail(*this, kEmailTimer, 100, true) {}

forms::Form::Style frmAbout::FormStyle() const {
    Style s;
    s.caption = kAboutCaption;
    s.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    s.exStyle = WS_EX_DLGMODALFRAME;
    // The designed size; Load fits the client area to picFormNavi.
    s.clientWidth = 3855 / 15;
    s.clientHeight = 3330 / 15;
    s.iconId = IDI_ZORVANE;
    s.dialogKeys = true;
    s.keepsFocus = true;
    s.centred = true;
    return s;
}

int frmAbout::DefaultButtonId() const { return kIdOK; }
int frmAbout::CancelButtonId() const { return kIdOK; }

void frmAbout::CreateControls() {
    HWND me = hWnd();
    forms::UseDefaultFont(me);
    UseSurface(surface_);
    tips_.Create(me);
    titleFont_ = forms::MakeFont(forms::kPGothic, 18, true, true);
    gothic9_ = forms::MakeFont(forms::kGothic, 9);
    HFONT title = titleFont_.get();
    HFONT gothic = gothic9_.get();

    // Windowed controls in tab order: picOKBack, cmdOK, txtEmail, picFormNavi.
    picOKBack.Create(me, Tw(1200), Tw(2880), Tw(1365), Tw(405));
    forms::MakeHolder(picOKBack.hWnd(), true);
    RECT inner{};
    GetClientRect(picOKBack.hWnd(), &inner);
    cmdOK.Create(picOKBack.hWnd(), kIdOK, 0, 0, inner.right, inner.bottom, L"OK", true);
    cmdOK.Click = [this] { UnloadForm(); };
    tips_.Add(cmdOK.hWnd(), L"\"ﾊﾞｰｼﾞｮﾝ情報\"を閉じる");

    txtEmail.Create(me, kIdEmail, Tw(1920), Tw(1440), Tw(1695), Tw(270),
                    std::wstring(L"<") + kContactEmail + L">");
    txtEmail.Tag = std::wstring(L"mailto:") + kContactEmail;
    txtEmail.Colors(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_MENU));
    txtEmail.Click = [this] { txtEmail_Click(); };
    txtEmail.MouseMove = [this] { txtEmail.Underline(true); };
    tips_.Add(txtEmail.hWnd(), L"作者にメールを送信");
    FitLink();

    picFormNavi.Create(me, Tw(3840), Tw(3360), Tw(2055), Tw(1215));

    // Windowless items, bottom first: the title's two shadow steps, then the title itself.
    COLORREF const shadow = GetSysColor(COLOR_BTNSHADOW);
    lblTitle[0].Create(Tw(720), Tw(120), Tw(2325), Tw(360), L"Zorvane", title, true);
    lblTitle[0].ForeColor = shadow;
    lblTitle[1].Create(Tw(705), Tw(105), Tw(2325), Tw(360), L"Zorvane", title, true);
    lblTitle[1].ForeColor = shadow;
    lblTitle[1].Transparent = true;
    lblTitle[2].Create(Tw(690), Tw(90), Tw(2325), Tw(360), L"Zorvane", title, true);
    lblTitle[2].Transparent = true;
    lblMakeDay.Create(Tw(1200), Tw(960), 0, 0, L"制作日：99/06/13", gothic);
    lblInfo[0].Create(Tw(1200), Tw(1200), 0, 0, L"フリーソフトウェア", gothic);
    lblInfo[1].Create(Tw(120), Tw(1920), Tw(3615), Tw(255), L"最近使ったファイル清掃プログラム",
                      nullptr, true);
    lblInfo[2].Create(Tw(120), Tw(2160), Tw(3615), Tw(255), L"タスクトレイに常駐して働きます",
                      nullptr, true);
    lblInfo[3].Create(Tw(120), Tw(2400), Tw(3615), Tw(255), L"Copyright (C) 2026 Zorvane Project",
                      nullptr, true);
    lblVersion.Create(Tw(840), Tw(480), Tw(2085), Tw(345), L"Version " ZORVANE_VERSION_SHOWN,
                      gothic, true);
    Image1.Create(Tw(240), Tw(600), Tw(480), IDI_ZORVANE);
    Line1[1].Create(Tw(-30), Tw(1725), Tw(5534), Tw(1725), RGB(128, 128, 128));
    Line1[0].Create(Tw(-15), Tw(1740), Tw(5534), Tw(1740), RGB(255, 255, 255));
    for (auto* g : std::initializer_list<forms::Graphic*>{
             &lblTitle[0], &lblTitle[1], &lblTitle[2], &lblMakeDay, &lblInfo[0], &lblInfo[1],
             &lblInfo[2], &lblInfo[3], &lblVersion, &Image1, &Line1[1], &Line1[0]})
        surface_.Add(*g);
    // Over the bare surface only; a label or the icon keeps the underline as it is.
    surface_.MouseMove = [this] { txtEmail.Underline(false); };

    tmrEmail.Tick = [this] {
        // Never from a window the user works in: SetFocus would bring this one back in front
        // of a message box or of another program's window.
        if (MayTakeFocus()) SetFocus(cmdOK.hWnd());
    };
    TabOrder({picOKBack.hWnd(), cmdOK.hWnd(), txtEmail.hWnd(), picFormNavi.hWnd()});
    FitToNavi();
}

// The address must show whole, at every density and in whatever font the system gives for the
// face: the box is as wide as its text, grown to the left from the designed right edge.
void frmAbout::FitLink() {
    RECT box{};
    GetWindowRect(txtEmail.hWnd(), &box);
    MapWindowPoints(nullptr, hWnd(), reinterpret_cast<POINT*>(&box), 2);
    int width = std::max(static_cast<int>(box.right - box.left), txtEmail.WidthForText());
    int left = std::max(0, static_cast<int>(box.right) - width);
    SetWindowPos(txtEmail.hWnd(), nullptr, left, box.top, width, box.bottom - box.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void frmAbout::DpiChanged(int dpi) {
    Image1.Resize(MulDiv(480, dpi, 1440));
    InvalidateRect(hWnd(), nullptr, TRUE);
}

// Fits the client area to end at picFormNavi's top-left, whatever the frame's thickness; the form
// then centres the window on the screen before Load's opening zoom.
void frmAbout::FitToNavi() {
    HWND me = hWnd();
    RECT outer{}, client{}, navi{};
    GetWindowRect(me, &outer);
    GetClientRect(me, &client);
    GetWindowRect(picFormNavi.hWnd(), &navi);
    MapWindowPoints(nullptr, me, reinterpret_cast<POINT*>(&navi), 2);
    int width = (outer.right - outer.left) - client.right + navi.left;
    int height = (outer.bottom - outer.top) - client.bottom + navi.top;
    SetWindowPos(me, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void frmAbout::Load() {
    txtEmail.MousePointer(win32::LoadCursorResource(IDC_HAND_LINK));
    AniRectOpen(hWnd());
}

void frmAbout::Unload() { AniRectClose(hWnd()); }

// Only while the window itself holds the focus: no control of it could take it.
void frmAbout::GotFocus() { tmrEmail.Enabled(true); }

void frmAbout::LostFocus() { tmrEmail.Enabled(false); }

void frmAbout::txtEmail_Click() {
    try {
        SetFocus(cmdOK.hWnd());
        ShellResult = L"";
        ShellResult = OpenDocument(txtEmail.Tag, hWnd(), L"open", L"");
        if (ShellResult != kShellSuccess)
            ShowBox(ShellResult, kBoxExclamation, kErrorTitle, hWnd());
    } catch (...) {
        ShowBox(kMailErrorText, kBoxCritical, kMailErrorTitle, hWnd());
    }
}

void ShowAboutModal() {
    if (frmAbout* open = forms::Form::FindLoaded<frmAbout>()) {
        SetForegroundWindow(open->hWnd());
        return;
    }
    forms::Form::ShowOwned(std::make_unique<frmAbout>(), true);
}
