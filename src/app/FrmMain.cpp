#include "app/FrmMain.h"

#include "app/ModuleMain.h"
#include "cleaning/AlwaysClean.h"
#include "forms/App.h"
#include "resource.h"
#include "windows/frmAbout.h"
#include "windows/frmHelp.h"

std::wstring AppDir;

const wchar_t* const kMainCaption = L"Zorvane Ver.1.08";
const wchar_t* const kTrayTip = L"Zorvane - 左ｸﾘｯｸで最近使ったﾌｧｲﾙ削除、右ｸﾘｯｸでﾒﾆｭｰ表示";

namespace {
UINT_PTR const kTickTimer = 1;
int const kTrayIconSize = 16;
}  // namespace

FrmMain::FrmMain()
    : tmrEvery(*this, kTickTimer, kTickIntervalMs, false),
      menu(*this),
      taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")) {
    menu.ProgramFolder = [] { return WithTrailingBackslash(forms::AppPath()); };
    menu.OnExit = [this] { mnuExit_Click(); };
    menu.OnVersion = [] { ShowAboutModal(); };
    menu.OnHelp = [] { ShowHelp(true, AppDir); };
}

cTrayIcon& FrmMain::crsTrayIcon() {
    if (!tray_) tray_ = std::make_unique<cTrayIcon>();
    return *tray_;
}

TrayContext& FrmMain::Context() {
    if (!context_) {
        context_.reset(new TrayContext{crsTrayIcon(), fileMain, imgTrayIcon, imgTrayIconANI,
                                       ReadyFlag, [this] { PopupMenu(menu.Handle()); }});
    }
    return *context_;
}

forms::Form::Style FrmMain::FormStyle() const {
    Style s;
    s.caption = kMainCaption;
    s.style = WS_OVERLAPPEDWINDOW;
    s.clientWidth = 120;
    s.clientHeight = 60;
    return s;
}

void FrmMain::CreateControls() {
    picTrayIcon.Create(hWnd(), 0, 0, 16, 16);
    picTrayEvent.Create(hWnd(), 20, 0, 16, 16);
    picTrayIcon.MouseMove = [this](int, int, float x, float y) {
        picTrayIcon_MouseMove(Context(), picTrayIcon.hWnd(), x, y);
    };
    picTrayEvent.MouseDown = [this](int button, int, float, float) {
        picTrayEvent_MouseDown(Context(), button);
    };
    imgTrayIcon.LoadIcon(IDI_TRAYFULL, kTrayIconSize);
    for (int k = 0; k < IDI_TRAYANI_COUNT; ++k)
        imgTrayIconANI[k].LoadIcon(IDI_TRAYANI0 + k, kTrayIconSize);
    tmrEvery.Tick = [this] { tmrEvery_Timer(Context()); };
}

void FrmMain::Load() {
    AppDir = WithTrailingBackslash(forms::AppPath());
    ReadyFlag = forms::kTrue;
    menu.MarkAtLoad(AppDir);
    tray_ = std::make_unique<cTrayIcon>();
    context_.reset();
    crsTrayIcon().EventPicture(&picTrayEvent);
    crsTrayIcon().Index(0);
    crsTrayIcon().DummyPicture(&picTrayIcon);
    int count = RescanRecent(fileMain);
    crsTrayIcon().Picture(ShowsFullIcon(count) ? &imgTrayIcon : &imgTrayIconANI[19]);
    crsTrayIcon().Visible(true);
    // Setting the tip alone sends nothing; the second refresh carries it.
    crsTrayIcon().Tip(kTrayTip);
    crsTrayIcon().Visible(true);
    Hide();
    tmrEvery.Enabled(true);
}

// Log-off, shut-down, or any close but the exit command: the icon goes first.
bool FrmMain::QueryUnload(forms::UnloadMode) {
    crsTrayIcon().AllHide();
    return false;
}

void FrmMain::mnuExit_Click() {
    if (ReadyFlag != forms::kTrue) return;
    crsTrayIcon().AllHide();
    forms::End();
}

LRESULT FrmMain::OnMessage(UINT msg, WPARAM, LPARAM, bool& handled) {
    if (msg == taskbarCreated_ && taskbarCreated_ != 0) {
        crsTrayIcon().Readd();
        handled = true;
        return 0;
    }
    if (msg == WM_DESTROY) {
        // The window closed by the system or by a close request: the program ends with it.
        PostQuitMessage(0);
    }
    return 0;
}
