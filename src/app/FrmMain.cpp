#include "app/FrmMain.h"

#include "app/ModuleMain.h"
#include "cleaning/AlwaysClean.h"
#include "forms/App.h"
#include "Version.h"
#include "resource.h"
#include "windows/frmAbout.h"
#include "windows/frmHelp.h"

std::wstring AppDir;

const wchar_t* const kMainCaption = L"Zorvane Ver." ZORVANE_VERSION_SHOWN;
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

TrayContext FrmMain::Context() {
    return {tray_,          fileMain,  imgTrayIcon,
            imgTrayIconANI, ReadyFlag, [this] { PopupMenu(menu.Handle()); }};
}

forms::Form::Style FrmMain::FormStyle() const {
    Style s;
    s.caption = kMainCaption;
    s.style = WS_OVERLAPPEDWINDOW;
    s.clientWidth = 120;
    s.clientHeight = 60;
    return s;
}

// The road of a click on the icon: the notification area sends its callback (512, WM_MOUSEMOVE,
// with the mouse message in lParam) to picTrayIcon, whose MouseMove handler
// (picTrayIcon_MouseMove, cleaning/TrayClick.cpp) hands it to cTrayIcon::MouseMove; that sends
// the mouse message itself (513 for a left press; nothing but mouse messages) to picTrayEvent,
// whose MouseDown handler (picTrayEvent_MouseDown) cleans on the left button and opens the menu
// on the right.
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
    static_assert(IDI_TRAYANI_COUNT == kTrayFrames);
    for (int k = 0; k < kTrayFrames; ++k)
        imgTrayIconANI[static_cast<size_t>(k)].LoadIcon(IDI_TRAYANI0 + k, kTrayIconSize);
    tmrEvery.Tick = [this] { tmrEvery_Timer(Context()); };
}

void FrmMain::Load() {
    AppDir = WithTrailingBackslash(forms::AppPath());
    ReadyFlag = forms::kTrue;
    menu.MarkAtLoad(AppDir);
    crsTrayIcon().EventPicture(&picTrayEvent);
    crsTrayIcon().Index(0);
    crsTrayIcon().DummyPicture(&picTrayIcon);
    int count = RescanRecent(fileMain);
    crsTrayIcon().Picture(&IconFor(Context(), count));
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
