#include "windows/frmHelp.h"

#include <memory>
#include <utility>

#include "ui/Boxes.h"
#include "win32/Dpi.h"
#include "resource.h"
#include "win32/Resources.h"
#include "windows/Contact.h"
#include "windows/ModuleFileExists.h"
#include "windows/frmAbout.h"
#include "windows/mdlAniRect.h"
#include "windows/mdlShellEX.h"

const wchar_t* const kHelpCaption = L"Zorvane  - ヘルプ画面 -";
const wchar_t* const kReadmeErrorTitle = L"Zorvane -  ｴﾗｰﾒｯｾｰｼﾞ -";
const wchar_t* const kReadmeMissingText = L"ファイルが見つかりません";

namespace {

UINT_PTR const kHelpTimer = 1;
int const kIdOK = 1;
int const kIdVer = 2;
int const kIdText = 3;
int const kIdHtml = 4;
int const kIdEmail = 5;
int const kIdHP = 6;
int const kIdScroll = 7;

wchar_t const kButtonTip[] = L"ヘルプ画面を閉じます";
// When the shell cannot be asked at all; the window has nothing better to say.
wchar_t const kCannotOpenText[] = L"ファイルを開けません。";

// The link boxes' width as designed, a little more than the page's, which clips them.
int const kLinkWidth = 345;

int Px(int pixelsAt96) { return win32::PxFrom96(pixelsAt96); }

int ClientHeight(HWND wnd) {
    RECT r{};
    GetClientRect(wnd, &r);
    return r.bottom;
}

}  // namespace

frmHelp::frmHelp(std::wstring appDir, std::function<void()> showAbout)
    : tmrHelp(*this, kHelpTimer, 500, true),
      appDir_(std::move(appDir)),
      showAbout_(std::move(showAbout)) {}

forms::Form::Style frmHelp::FormStyle() const {
    Style s;
    s.caption = kHelpCaption;
    s.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    s.exStyle = WS_EX_DLGMODALFRAME;
    s.clientWidth = 425;
    s.clientHeight = 265;
    s.iconId = IDI_TRAYFULL;
    s.dialogKeys = true;
    s.keepsFocus = true;
    s.centred = true;
    return s;
}

int frmHelp::DefaultButtonId() const { return kIdOK; }

void frmHelp::MakeButton(forms::PictureBox& holder, forms::CommandButton& button, int id, int x,
                         const wchar_t* caption) {
    holder.Create(hWnd(), Px(x), Px(232), Px(99), Px(27));
    forms::MakeHolder(holder.hWnd(), true);
    RECT inner{};
    GetClientRect(holder.hWnd(), &inner);
    button.Create(holder.hWnd(), id, 0, 0, inner.right, inner.bottom, caption, id == kIdOK);
    button.SetFont(buttonFont_.get());
    tips_.Add(button.hWnd(), kButtonTip);
}

// Placed over its address row by LayOutPage.
void frmHelp::MakeLink(forms::TextBox& box, int id, const std::wstring& text,
                       const std::wstring& tag, const wchar_t* tip) {
    box.Create(picHelp.hWnd(), id, 0, 0, 0, 0, text, true);
    box.Tag = tag;
    box.Colors(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_WINDOW));
    box.Font(forms::kPGothic, 9);
    box.Underline(true);
    box.GotFocus = [this] { tmrHelp.Enabled(false); };
    box.Click = [this, &box] { Link(box); };
    tips_.Add(box.hWnd(), tip);
}

void frmHelp::CreateControls() {
    HWND me = hWnd();
    forms::UseDefaultFont(me);
    UseSurface(surface_);
    tips_.Create(me);
    buttonFont_ = forms::MakeFont(forms::kGothic, 9);

    // Windowed controls in tab order.
    MakeButton(Picture2, cmdOK, kIdOK, 320, L"OK");
    cmdOK.Click = [this] { UnloadForm(); };

    picHelpBack.Create(me, Px(32), Px(16), Px(362), Px(185));
    forms::MakeHolder(picHelpBack.hWnd(), true);
    picHelp.Create(picHelpBack.hWnd(), 0, 0, 0, 0);
    picHelp.BorderStyle(0);
    forms::MakeHolder(picHelp.hWnd(), false);
    picHelp.UseSurface(pageSurface_);
    tips_.Add(picHelp.hWnd(), L"ヘルプです。よくお読み下さい。");

    vscHelp.Create(picHelpBack.hWnd(), kIdScroll, Px(341), 0, Px(17), Px(181));
    vscHelp.Change = [this] { Scroll(); };
    vscHelp.Scroll = [this] { Scroll(); };

    MakeLink(txtEmail, kIdEmail, EmailLine(), std::wstring(L"mailto:") + kContactEmail,
             L"作者にメールを送信");
    MakeLink(txtHP, kIdHP, DownloadLine(), kDownloadUrl, L"最新版のダウンロード");
    LayOutPage(win32::WindowDpi(me));

    MakeButton(Picture1, cmbVer, kIdVer, 8, L"ﾊﾞｰｼﾞｮﾝ情報");
    MakeButton(Picture3, cmbTEXT, kIdText, 112, L"ﾍﾙﾌﾟ(ﾃｷｽﾄ)");
    MakeButton(Picture4, cmbHTML, kIdHtml, 216, L"ﾍﾙﾌﾟ(HTML)");
    cmbVer.Click = [this] { Version(); };
    cmbTEXT.Click = [this] { Readme(L"Readme.txt"); };
    cmbHTML.Click = [this] { Readme(L"Readme.html"); };

    COLORREF const shadow = GetSysColor(COLOR_BTNSHADOW);
    COLORREF const light = GetSysColor(COLOR_BTNHIGHLIGHT);
    lin[0].Create(0, Px(220), Px(440), Px(220), shadow);
    lin[1].Create(0, Px(221), Px(440), Px(221), light);
    linTop.Create(Px(24), Px(8), Px(402), Px(8), light);
    linLeft.Create(Px(24), Px(8), Px(24), Px(208), light);
    linUnder.Create(Px(24), Px(208), Px(402), Px(208), shadow);
    linRight.Create(Px(402), Px(8), Px(402), Px(208), shadow);
    for (auto* g : {&lin[0], &lin[1], &linTop, &linLeft, &linUnder, &linRight}) surface_.Add(*g);

    tmrHelp.Tick = [this] {
        // Never from a window the user works in: SetFocus would bring this one back in front
        // of a message box or of another program's window.
        if (MayTakeFocus()) SetFocus(cmdOK.hWnd());
    };
    // As designed: the label between the links and the buttons never takes the focus.
    TabOrder({Picture2.hWnd(), cmdOK.hWnd(), picHelpBack.hWnd(), picHelp.hWnd(), vscHelp.hWnd(),
              txtEmail.hWnd(), txtHP.hWnd(), Picture1.hWnd(), cmbVer.hWnd(), Picture3.hWnd(),
              cmbTEXT.hWnd(), Picture4.hWnd(), cmbHTML.hWnd()});
}

// The page is drawn once for a density, and what stands on it follows: the page's window, the
// link boxes over its address rows, and the scroll figures (the page's overhang is the range, one
// viewport the large step, a row the small one). A scroll only moves the page's window.
void frmHelp::LayOutPage(int dpi) {
    const HelpPage& page = page_.emplace(dpi);
    pageSurface_.Picture(page.Bitmap(), page.Width(), page.Height());
    for (auto [box, top] :
         {std::pair{&txtEmail, HelpPage::kEmailTop}, {&txtHP, HelpPage::kDownloadTop}})
        SetWindowPos(box->hWnd(), nullptr, 0, page.Scaled(top), page.Scaled(kLinkWidth),
                     page.Scaled(HelpPage::kLinkHeight), SWP_NOZORDER | SWP_NOACTIVATE);
    int viewport = ClientHeight(picHelpBack.hWnd());
    vscHelp.SmallChange = page.Scaled(HelpPage::kRowHeight);
    vscHelp.LargeChange(viewport);
    vscHelp.Range(0, page.Height() - viewport);
    SetWindowPos(picHelp.hWnd(), nullptr, 0, -vscHelp.Value(), page.Width(), page.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(picHelp.hWnd(), nullptr, FALSE);
}

void frmHelp::DpiChanged(int dpi) { LayOutPage(dpi); }

void frmHelp::Load() {
    vscHelp.Value(0);
    SetWindowPos(picHelp.hWnd(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Each box owns a cursor of its own.
    txtEmail.MousePointer(win32::LoadCursorResource(IDC_HAND_LINK));
    txtHP.MousePointer(win32::LoadCursorResource(IDC_HAND_LINK));
    AniRectOpen(hWnd());
}

void frmHelp::Unload() { AniRectClose(hWnd()); }

// A control always can take the focus here; should none, the window's own loss closes it.
void frmHelp::GotFocus() { tmrHelp.Enabled(true); }

void frmHelp::LostFocus() { UnloadForm(); }

void frmHelp::Scroll() {
    SetWindowPos(picHelp.hWnd(), nullptr, 0, -vscHelp.Value(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    tmrHelp.Enabled(true);
}

void frmHelp::Readme(const wchar_t* name) {
    tmrHelp.Enabled(false);
    std::wstring path = appDir_ + name;
    if (!FileExists(path)) {
        ShowBox(kReadmeMissingText, kBoxExclamation, kReadmeErrorTitle, hWnd());
    } else {
        try {
            ShellResult = OpenDocument(path, hWnd(), L"", L"");
        } catch (...) {
            ShellResult = kCannotOpenText;
        }
        if (ShellResult != kShellSuccess)
            ShowBox(ShellResult, kBoxExclamation, kReadmeErrorTitle, hWnd());
    }
    tmrHelp.Enabled(true);
}

void frmHelp::Link(forms::TextBox& box) {
    ShellResult = L"";
    try {
        ShellResult = OpenDocument(box.Tag, hWnd(), L"open", L"");
    } catch (...) {
        ShellResult = kCannotOpenText;
    }
    if (ShellResult != kShellSuccess) ShowBox(ShellResult, kBoxExclamation, kErrorTitle, hWnd());
}

// The window closes first; its object stays until this handler has returned.
void frmHelp::Version() {
    tmrHelp.Enabled(false);
    UnloadForm();
    if (showAbout_) showAbout_();
}

void ShowHelp(bool modal, const std::wstring& appDir) {
    if (frmHelp* open = forms::Form::FindLoaded<frmHelp>()) {
        ShowWindow(open->hWnd(), SW_SHOWNORMAL);
        SetForegroundWindow(open->hWnd());
        return;
    }
    forms::Form::ShowOwned(std::make_unique<frmHelp>(appDir, &ShowAboutModal), modal);
}
