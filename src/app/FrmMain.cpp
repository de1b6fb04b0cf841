#include "app/FrmMain.h"

#include "app/ModuleMain.h"
#include "cleaning/AlwaysClean.h"
#include "cleaning/JumpLists.h"
#include "forms/App.h"
#include "forms/Guard.h"
#include "forms/Scale.h"
#include "settings/ModuleReg.h"
#include "Version.h"
#include "resource.h"
#include "windows/frmAbout.h"
#include "windows/frmHelp.h"

std::wstring AppDir;

const wchar_t* const kMainCaption = L"Zorvane Ver." ZORVANE_VERSION_SHOWN;
const wchar_t* const kTrayTip = L"Zorvane - 左ｸﾘｯｸで最近使ったﾌｧｲﾙ削除、右ｸﾘｯｸでﾒﾆｭｰ表示";

namespace {
UINT_PTR const kTickTimer = 1;
UINT_PTR const kSettleTimer = 2;
UINT const kSettleMs = 250;
UINT const kFolderChanged = WM_APP + 1;
}  // namespace

FrmMain::FrmMain()
    : tmrEvery(*this, kTickTimer, kTickIntervalMs, false),
      tmrSettle(*this, kSettleTimer, kSettleMs, false),
      menu(*this),
      taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")) {
    menu.ProgramFolder = [] { return WithTrailingBackslash(forms::AppPath()); };
    menu.OnExit = [this] { mnuExit_Click(); };
    menu.OnVersion = [] { ShowAboutModal(); };
    menu.OnHelp = [] { ShowHelp(true, AppDir); };
}

TrayContext FrmMain::Context() {
    return {tray_,          fileMain,  imgTrayIcon,
            imgTrayIconANI, ReadyFlag, [this] { PopupMenu(menu.Handle()); },
            &lists};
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
    LoadTrayImages();
    tmrEvery.Tick = [this] {
        KeepWatching();
        Pass();
    };
    tmrSettle.Tick = [this] {
        tmrSettle.Enabled(false);
        // Before the pass lists the folder: a change during it is announced anew.
        if (watch_) watch_->Acknowledge();
        KeepWatching();
        Pass();
    };
}

// At the size the notification area shows them, so that the shell never stretches them: drawn
// for 20, 24 and 32 pixels at 125, 150 and 200 %.
void FrmMain::LoadTrayImages() {
    int size = forms::NotifyIconSize(hWnd());
    imgTrayIcon.LoadIcon(IDI_TRAYFULL, size);
    static_assert(IDI_TRAYANI_COUNT == kTrayFrames);
    for (int k = 0; k < kTrayFrames; ++k)
        imgTrayIconANI[static_cast<size_t>(k)].LoadIcon(IDI_TRAYANI0 + k, size);
}

// The same images at the new size: the slot holds them by reference, so one refresh tells the
// shell of the new picture.
void FrmMain::DpiChanged(int) {
    LoadTrayImages();
    if (crsTrayIcon().Picture()) crsTrayIcon().Visible(true);
}

void FrmMain::Pass() { tmrEvery_Timer(Context()); }

// The 5-second tick stays the fallback: for a folder that never signals, and for one that was
// missing and came back or was replaced.
void FrmMain::KeepWatching() {
    if (!watch_) return;
    if (!watch_->Armed() || watch_->Folder() != fileMain.Path) {
        if (watch_->Rearm(fileMain.Path)) {
            // What changed before the watch stood is not announced: the next pass sees it.
            tmrSettle.Enabled(true);
        }
    }
}

void FrmMain::CleanAtSignOut() {
    if (!OptionOn(kValueSignOut)) return;
    PurgeRecent(fileMain, RescanRecent(fileMain));
    NotifyShellOfJumpLists(lists.ClearOn());
}

void FrmMain::Load() {
    // Whatever the options: a jump list whose replacement was cut short is made whole first.
    JumpLists(ShellRecentFolder()).Recover();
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
    watch_ = std::make_unique<RecentWatch>(hWnd(), kFolderChanged);
    watch_->Rearm(fileMain.Path);
}

// Log-off, shut-down, or any close but the exit command: the icon goes first; at the end of
// the session, after the cleaning its option asks for. The watch ends with it, so that no
// thread of ours stands in the way of the end.
bool FrmMain::QueryUnload(forms::UnloadMode mode) {
    if (watch_) watch_->Stop();
    if (mode == forms::UnloadMode::AppWindows) forms::Guarded([this] { CleanAtSignOut(); });
    crsTrayIcon().AllHide();
    return false;
}

void FrmMain::mnuExit_Click() {
    if (ReadyFlag != forms::kTrue) return;
    if (watch_) watch_->Stop();
    crsTrayIcon().AllHide();
    forms::End();
}

LRESULT FrmMain::OnMessage(UINT msg, WPARAM, LPARAM, bool& handled) {
    if (msg == kFolderChanged) {
        // A burst of thousands of names gives a few passes, not thousands: the settle timer is
        // started once and the watch posts no more until the pass acknowledges it.
        if (!tmrSettle.Enabled()) tmrSettle.Enabled(true);
        handled = true;
        return 0;
    }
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
