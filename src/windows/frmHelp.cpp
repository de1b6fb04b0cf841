#include "windows/frmHelp.h"

#include <memory>
#include <vector>

#include "forms/MsgBox.h"
#include "resource.h"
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

wchar_t const kLinkErrorTitle[] = L"Zorvane  - ｴﾗｰﾒｯｾｰｼﾞ -";
wchar_t const kButtonTip[] = L"ヘルプ画面を閉じます";
// When the shell cannot be asked at all; the window has nothing better to say.
wchar_t const kCannotOpenText[] = L"ファイルを開けません。";

int const kPageWidth = 341;
int const kPageHeight = 378;
int const kLineStep = 12;

int Px(int pixelsAt96) { return forms::PxFrom96(pixelsAt96); }

int ClientHeight(HWND wnd) {
    RECT r{};
    GetClientRect(wnd, &r);
    return r.bottom;
}

}  // namespace

frmHelp::frmHelp(std::wstring appDir, std::function<void()> showAbout)
    : tmrHelp(*this, kHelpTimer, 500, true),
      appDir_(std::move(appDir)),
      showAbout_(std::move(showAbout)),
      iconBig_(forms::LoadIconResource(IDI_TRAYFULL, 32)),
      iconSmall_(forms::LoadIconResource(IDI_TRAYFULL, 16)) {}

forms::Form::Style frmHelp::FormStyle() const {
    Style s;
    s.caption = kHelpCaption;
    s.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    s.exStyle = WS_EX_DLGMODALFRAME;
    s.clientWidth = 425;
    s.clientHeight = 265;
    s.iconBig = iconBig_.get();
    s.iconSmall = iconSmall_.get();
    s.dialogKeys = true;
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
    button.SetFont(static_cast<HFONT>(buttonFont_.get()));
    tips_.Add(button.hWnd(), kButtonTip);
}

void frmHelp::MakeLink(forms::TextBox& box, int id, int y, const std::wstring& text,
                       const std::wstring& tag, const wchar_t* tip) {
    // Centred like the address line of the page that it covers.
    box.Create(picHelp.hWnd(), id, 0, Px(y), Px(345), Px(18), text, true);
    box.Tag = tag;
    box.Colors(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_WINDOW));
    box.Font(L"ＭＳ Ｐゴシック", 9);
    box.Underline(true);
    box.GotFocus = [this] { tmrHelp.Enabled(false); };
    box.Click = [this, &box] { Link(box); };
    tips_.Add(box.hWnd(), tip);
}

void frmHelp::CreateControls() {
    HWND me = hWnd();
    forms::UseDefaultFont(me);
    surface_.Attach(me);
    tips_.Create(me);
    buttonFont_ = forms::MakeFont(L"ＭＳ ゴシック", 9);

    // Windowed controls in tab order.
    MakeButton(Picture2, cmdOK, kIdOK, 320, L"OK");
    cmdOK.Click = [this] { UnloadForm(); };

    picHelpBack.Create(me, Px(32), Px(16), Px(362), Px(185));
    forms::MakeHolder(picHelpBack.hWnd(), true);
    picHelp.Create(picHelpBack.hWnd(), 0, 0, Px(kPageWidth), Px(kPageHeight));
    picHelp.BorderStyle(0);
    forms::MakeHolder(picHelp.hWnd(), false);
    page_.reset(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_HELPPAGE), IMAGE_BITMAP,
                           0, 0, LR_DEFAULTCOLOR));
    pageSurface_.Attach(picHelp.hWnd());
    pageSurface_.Picture(static_cast<HBITMAP>(page_.get()), Px(kPageWidth), Px(kPageHeight));
    Image1.Create(Px(24), Px(3), Px(32), IDI_ZORVANE);
    lblVersion.Create(Px(264), Px(22), Px(75), Px(15), L"Version 1.08", nullptr, true);
    lblVersion.Transparent = true;
    lblVersion.ForeColor = GetSysColor(COLOR_WINDOWTEXT);
    pageSurface_.Add(Image1);
    pageSurface_.Add(lblVersion);
    tips_.Add(picHelp.hWnd(), L"ヘルプです。よくお読み下さい。");

    vscHelp.Create(picHelpBack.hWnd(), kIdScroll, Px(341), 0, Px(17), Px(181));
    vscHelp.SmallChange = Px(kLineStep);
    vscHelp.Change = [this] { Scroll(); };
    vscHelp.Scroll = [this] { Scroll(); };

    MakeLink(txtEmail, kIdEmail, 296, std::wstring(L"<E-mail : ") + kContactEmail + L">",
             std::wstring(L"mailto:") + kContactEmail, L"作者にメールを送信");
    MakeLink(txtHP, kIdHP, 332, std::wstring(L"<") + kDownloadUrl + L">", kDownloadUrl,
             L"最新版のダウンロード");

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
        // Disabled while a window of ours is modal over it; the focus is left there.
        if (IsWindowEnabled(hWnd())) SetFocus(cmdOK.hWnd());
    };
}

void frmHelp::Load() {
    HWND me = hWnd();
    RECT outer{};
    GetWindowRect(me, &outer);
    int width = outer.right - outer.left;
    int height = outer.bottom - outer.top;
    SetWindowPos(me, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The page's overhang is the scroll range; one viewport is the large step.
    int viewport = ClientHeight(picHelpBack.hWnd());
    vscHelp.Range(0, ClientHeight(picHelp.hWnd()) - viewport);
    vscHelp.Value(0);
    vscHelp.LargeChange(viewport);
    SetWindowPos(picHelp.hWnd(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Each box owns a cursor of its own.
    txtEmail.MousePointer(forms::LoadCursorResource(IDC_HAND_LINK));
    txtHP.MousePointer(forms::LoadCursorResource(IDC_HAND_LINK));
    AniRectOpen(me);
}

void frmHelp::Unload() { AniRectClose(hWnd()); }

// A control always can take the focus here; should none, the window's own loss closes it.
void frmHelp::GotFocus() {
    if (focus_.OnFormFocus(hWnd())) tmrHelp.Enabled(true);
}

void frmHelp::LostFocus() {
    if (focus_.OnFormBlur()) UnloadForm();
}

LRESULT frmHelp::OnMessage(UINT msg, WPARAM wp, LPARAM, bool& handled) {
    if (msg == WM_ACTIVATE && focus_.OnActivate(hWnd(), wp)) handled = true;
    return 0;
}

void frmHelp::Scroll() {
    SetWindowPos(picHelp.hWnd(), nullptr, 0, -vscHelp.Value(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    tmrHelp.Enabled(true);
}

void frmHelp::Readme(const wchar_t* name) {
    tmrHelp.Enabled(false);
    std::wstring path = appDir_ + name;
    if (!FileExists(path)) {
        forms::MsgBox(kReadmeMissingText, forms::kMsgExclamation, kReadmeErrorTitle, hWnd());
    } else {
        try {
            ShellResult = OpenDocument(path, hWnd(), L"", L"");
        } catch (...) {
            ShellResult = kCannotOpenText;
        }
        if (ShellResult != kShellSuccess)
            forms::MsgBox(ShellResult, forms::kMsgExclamation, kReadmeErrorTitle, hWnd());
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
    if (ShellResult != kShellSuccess)
        forms::MsgBox(ShellResult, forms::kMsgExclamation, kLinkErrorTitle, hWnd());
}

void frmHelp::Version() {
    tmrHelp.Enabled(false);
    busy_ = true;
    UnloadForm();
    if (showAbout_) showAbout_();
    busy_ = false;
}

namespace {

// Closed windows stay until no handler of theirs is running any more.
std::vector<std::unique_ptr<frmHelp>>& HelpWindows() {
    static std::vector<std::unique_ptr<frmHelp>> all;
    return all;
}

}  // namespace

void ShowHelp(bool modal, const std::wstring& appDir) {
    auto& all = HelpWindows();
    std::erase_if(all,
                  [](const std::unique_ptr<frmHelp>& f) { return !f->Loaded() && !f->Busy(); });
    for (auto& f : all) {
        if (f->Loaded()) {
            ShowWindow(f->hWnd(), SW_SHOWNORMAL);
            SetForegroundWindow(f->hWnd());
            return;
        }
    }
    all.push_back(std::make_unique<frmHelp>(appDir, &ShowAboutModal));
    frmHelp* form = all.back().get();
    form->Show(modal);
}
