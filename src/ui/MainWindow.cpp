#include "ui/MainWindow.h"

#include <utility>

#include "Version.h"
#include "ui/PostedMessages.h"
#include "win32/Dpi.h"
#include "win32/Guard.h"
#include "win32/Platform.h"
#include "win32/Waits.h"
#include "win32/Timers.h"
#include "win32/Text.h"

namespace ui {

wchar_t const MainWindow::kCaption[] = L"Zorvane Ver." ZORVANE_VERSION_SHOWN;
wchar_t const MainWindow::kTip[] = L"Zorvane - 左ｸﾘｯｸで最近使ったﾌｧｲﾙ削除、右ｸﾘｯｸでﾒﾆｭｰ表示";

namespace {

UINT_PTR const kSettleTimer = 2;
// The tick is the fallback of the watch: it may come this much later, with other timers.
ULONG const kTickToleranceMs = 500;
UINT const kSettleMs = 250;  // a burst of names gives one pass, not one per name
UINT const kFolderChanged = WM_APP + 1;
UINT const kSessionServicesReady = WM_APP + 2;
UINT const kSettingsChanged = WM_APP + 3;
DWORD const kFramePauseMs = 100;

wchar_t const kCleanedText[] = L"[最近使ったﾌｧｲﾙ]の一覧は削除されました";
wchar_t const kNotAllRemovedText[] = L"削除できなかったﾌｧｲﾙがあります";
wchar_t const kBoxTitle[] = L"Zorvane";

// The confirmation when the keep-list kept shortcuts: the folder is not empty, and says how many.
std::wstring CleanedButKept(int kept) {
    return std::wstring(kCleanedButKeptText) + L"\r\n" + kKeptCountLabel +
           win32::Decimal(static_cast<unsigned>(kept)) + L" 件";
}

// The warning that names what is left: up to five names on the lines under it, then how many more.
std::wstring NotAllRemoved(const std::vector<std::wstring>& left) {
    size_t const shown = 5;
    std::wstring text = kNotAllRemovedText;
    for (size_t i = 0; i < left.size() && i < shown; ++i) text += L"\r\n" + left[i];
    if (left.size() > shown) text += L"\r\nほか " + win32::Decimal(left.size() - shown) + L" 件";
    return text;
}

}  // namespace

MainWindow::MainWindow(core::Settings& settings, core::Cleaner& cleaner, AuxiliaryWindows windows,
                       std::wstring appDir)
    : settings_(settings),
      cleaner_(cleaner),
      windows_(std::move(windows)),
      appDir_(std::move(appDir)),
      menu_(settings, boxes_, appDir_),
      taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")) {}

// The watch ends before the window goes.
MainWindow::~MainWindow() { watch_.reset(); }

bool MainWindow::Create() {
    menu_.MarkAtLoad();
    RECT r{0, 0, 120, 60};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    if (!Window::Create({L"ZorvaneMain", reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)}, 0, kCaption,
                        WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left,
                        r.bottom - r.top, nullptr))
        return false;
    tray_.emplace(hwnd());
    pictures_.Load(win32::NotifyIconSize(hwnd()));
    int count = cleaner_.Survey();
    ShowPicture(TrayPictures::ForCount(count));
    // The tip alone sends nothing; the second request carries it.
    tray_->SetTip(kTip);
    ShowPicture(shown_);
    win32::SetCoalescableTimer(hwnd(), kTickTimer, kTickMs, kTickToleranceMs);
    HWND self = hwnd();
    watch_.emplace([self] { return PostMessageW(self, kFolderChanged, 0, 0) != FALSE; });
    // The quiet tick's cache of the options is cleared through the folder's watch: the tick is
    // quiet only while that stands.
    core::Settings* const settings = &settings_;
    watch_->AlsoWaitFor(settings_.WatchForQuietReads(), [self, settings](size_t which) {
        settings->Signalled(which);
        PostMessageW(self, kSettingsChanged, 0, 0);
    });
    watch_->Rearm(cleaner_.Folder().Path());
    session_.Start(hwnd(), kSessionServicesReady);
    return true;
}

void MainWindow::ShowPicture(int which) {
    shown_ = which;
    tray_->Show(pictures_.Picture(which));
}

// A left press cleans, a right press opens the menu; the shell's other callbacks for the same click
// (the release, the pointer's moves) do nothing, and neither does anything else another program
// posts as the callback: a forged WM_CLOSE or WM_NCDESTROY reaches nothing.
void MainWindow::OnTrayCallback(UINT mouseMessage) {
    if (mouseMessage == WM_LBUTTONDOWN) {
        OnLeftClick();
    } else if (mouseMessage == WM_RBUTTONDOWN) {
        OnRightClick();
    }
}

// A box of ours, or a window of ours shown modally, keeps the keyboard until it is answered.
bool MainWindow::ModalUp() const { return modal_ > 0 || OpenBox() != nullptr; }

// The animation holds the thread on purpose: the menu and the exit command stay out until the last
// frame is up.
void MainWindow::OnLeftClick() {
    if (!cleaner_.HasWork()) return;
    struct Ready {
        bool& animating;
        ~Ready() { animating = false; }
    } ready{animating_};
    bool const animate = settings_.On(core::kValueAni);
    if (animate) {
        // The click was taken: its first frame at once, before a deletion that may take long.
        animating_ = true;
        ShowPicture(0);
    }
    core::CleanResult result = cleaner_.CleanListed();
    int const after = TrayPictures::ForCount(result.remaining);
    if (!result.ran) {
        // Another cleaning holds the lists: nothing was tried, so nothing failed.
        ShowPicture(after);
        animating_ = false;
        boxes_.Show(kBusyText, kBoxExclamation, kBoxTitle);
        return;
    }
    if (result.removed == 0) {
        // Nothing went: no sign is shown taken apart that was not, and no sound of success.
        ShowPicture(after);
        animating_ = false;
        // A failure is never silent: メッセージ silences only the confirmation of success.
        if (!result.Left().empty())
            boxes_.Show(NotAllRemoved(result.Left()), kBoxExclamation, kBoxTitle);
        return;
    }
    if (animate) {
        for (int k = 0; k < TrayPictures::kAnimationFrames; ++k) {
            ShowPicture(k);
            win32::platform().Sleep(kFramePauseMs);
        }
    }
    ShowPicture(after);
    animating_ = false;
    if (settings_.On(core::kValueBeep)) win32::platform().MessageBeep(MB_OK);
    if (!result.Left().empty()) {
        boxes_.Show(NotAllRemoved(result.Left()), kBoxExclamation, kBoxTitle);
    } else if (settings_.On(core::kValueMessage)) {
        boxes_.Show(result.shortcutsKept ? CleanedButKept(result.shortcutsKept) : kCleanedText,
                    kBoxPlain, kBoxTitle);
    }
}

// The menu needs its owner in front, or it stays open when the user clicks elsewhere: the hidden
// window is brought forward here, and only here.
void MainWindow::OnRightClick() {
    if (animating_ || ModalUp()) return;
    win32::platform().SetForegroundWindow(hwnd());
    auto modally = [this](const std::function<void()>& show) {
        if (!show) return;
        ++modal_;
        struct Unmodal {
            int& modal;
            ~Unmodal() { --modal; }
        } unmodal{modal_};
        show();
    };
    switch (menu_.Track(hwnd())) {
        case OptionsMenu::Command::Keep:
            modally(windows_.showKeep);
            break;
        case OptionsMenu::Command::About:
            modally(windows_.showAbout);
            break;
        case OptionsMenu::Command::Help:
            modally(windows_.showHelp);
            break;
        case OptionsMenu::Command::Exit:
            Exit();
            break;
        case OptionsMenu::Command::None:
            break;
    }
}

void MainWindow::Exit() {
    if (!animating_) End();
}

void MainWindow::End() {
    tray_->Hide();
    watch_.reset();
    session_.Stop();
    if (windows_.closeAll) windows_.closeAll();
    DestroyWindow(hwnd());  // WM_DESTROY posts the quit
}

void MainWindow::Recheck(bool mayHaveChanged) {
    ShowPicture(TrayPictures::ForCount(cleaner_.SilentPass(mayHaveChanged)));
}

// The 5-second tick stays the fallback: for a folder that never signals, and for one that was
// missing and came back or was replaced. While the watch stands and told of nothing, the tick
// lists nothing.
void MainWindow::OnTick() {
    // A loop the program does not own (a box's, a menu's) waits for messages alone: there the
    // watch's news waits for the tick. Only then: under Wine each look is a request to the server,
    // a wake-up more at every idle tick.
    if (PostedMessageFilter::Active()) win32::CallSignalled();
    KeepWatching();
    if (lockPassDue_) LockPass(core::PassTime{0});
    bool const quiet =
        watch_ && watch_->Armed() && !settling_ && watch_->Folder() == cleaner_.Folder().Path();
    Recheck(!quiet);
}

void MainWindow::OnSettled() {
    KillTimer(hwnd(), kSettleTimer);
    settling_ = false;
    // Before the pass lists the folder: a change during it is announced anew.
    if (watch_) watch_->Acknowledge();
    KeepWatching();
    Recheck(true);
}

void MainWindow::KeepWatching() {
    if (!watch_) return;
    const std::wstring& folder = cleaner_.Folder().Path();
    if (watch_->Armed() && watch_->Folder() == folder) return;
    // What changed before the watch stood is not announced: the next pass sees it.
    if (watch_->Rearm(folder) && !settling_) {
        settling_ = true;
        SetTimer(hwnd(), kSettleTimer, kSettleMs, nullptr);
    }
}

// The session ends: the cleaning its option asks for, silently and within its time, then the
// icon goes and the program with it. The watch ends first: nothing it tells can start another pass.
// The Restart Manager's close (an installer, a package manager) is no sign-out: the program ends
// without a pass.
void MainWindow::OnEndSession(LPARAM how) {
    watch_.reset();
    if (!(how & ENDSESSION_CLOSEAPP)) {
        win32::Guarded([this] {
            if (settings_.On(core::kValueSignOut) && cleaner_.HasWork())
                cleaner_.CleanListed(core::kSignOutPassTime);
        });
    }
    tray_->Hide();
    DestroyWindow(hwnd());
}

// The session locks: the cleaning its option asks for, silently, as at sign-out, once per lock
// however often the system tells of it; the unlock makes the next lock count again.
void MainWindow::OnSessionChange(WPARAM event) {
    if (event == WTS_SESSION_UNLOCK) {
        locked_ = false;
        return;
    }
    if (event != WTS_SESSION_LOCK || locked_) return;
    locked_ = true;
    LockPass(core::kClickPassTime);
}

// Another copy's pass held the lists: the ticks while the session stays locked try again.
void MainWindow::LockPass(core::PassTime time) {
    lockPassDue_ = false;
    if (!locked_ || !settings_.On(core::kValueLock) || !cleaner_.HasWork()) return;
    core::CleanResult result = cleaner_.CleanListed(time);
    lockPassDue_ = !result.ran;
    ShowPicture(TrayPictures::ForCount(result.remaining));
}

// The same pictures at the new size: one request tells the shell of the new picture.
void MainWindow::OnDensity(int dpi) {
    int size = win32::MetricForDpi(SM_CXSMICON, dpi);
    if (size == pictures_.Size()) return;
    pictures_.Load(size);
    if (tray_->Added()) ShowPicture(shown_);
}

LRESULT MainWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case TrayIcon::kCallbackMessage:
            OnTrayCallback(LOWORD(lp));
            return 0;
        case WM_TIMER:
            if (wp == kTickTimer) {
                OnTick();
            } else if (wp == kSettleTimer) {
                OnSettled();
            } else if (wp == OptionsMenu::kTipTimer) {
                menu_.PopTaskbarTips();
            }
            return 0;
        case kFolderChanged:
            // A burst of thousands of names gives a few passes, not thousands: the settle timer
            // starts once, and the watch tells no more until the pass acknowledges it.
            if (!settling_) {
                settling_ = true;
                SetTimer(hwnd(), kSettleTimer, kSettleMs, nullptr);
            }
            return 0;
        case WM_DPICHANGED:
            // The suggested rectangle is never read: the hidden window has no place to take.
            if (int const dpi = win32::ChangedDpi(wp)) OnDensity(dpi);
            return 0;
        case WM_SETTINGCHANGE:
            // Sent for every setting of the system, also to hidden windows: only a change of the
            // small-icon size counts.
            OnDensity(win32::WindowDpi(hwnd()));
            break;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            if (wp) OnEndSession(lp);
            return 0;
        case WM_CLOSE:
            // Closed by the system or by a close request: the icon goes first. An administrator's
            // NoExit refuses the request; the session's end still ends the program.
            if (settings_.Policy(core::kPolicyNoExit) != true) End();
            return 0;
        case kSettingsChanged:
            settings_.Changed();
            return 0;
        case WM_WTSSESSION_CHANGE:
            OnSessionChange(wp);
            return 0;
        case kSessionServicesReady:
            session_.OnReady();
            return 0;
        case WM_DESTROY:
            session_.Stop();
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    if (msg == taskbarCreated_ && taskbarCreated_ != 0) {
        tray_->Readd();
        return 0;
    }
    return Window::OnMessage(msg, wp, lp);
}

}  // namespace ui
