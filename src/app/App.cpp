#include "app/App.h"

#include <utility>
#include <vector>

#include "core/AppLists.h"
#include "core/ExplorerHistory.h"
#include "core/JumpLists.h"
#include "core/RecentItems.h"
#include "ui/Boxes.h"
#include "ui/DialogWindow.h"
#include "ui/Guard.h"
#include "win32/Paths.h"
#include "win32/Platform.h"

App::App()
    : windowsDir_(win32::WithTrailingBackslash(win32::WindowsDirectory())),
      appDir_(win32::WithTrailingBackslash(win32::ProgramFolder())),
      windows_(appDir_) {}

App::~App() = default;

// Refused: a copy running elevated holds it. Counted as running, not as none: failing open would
// put a second icon beside the first.
bool SingleInstance::AnotherCopyRuns() {
    if (mutex_) return false;
    win32::ScopedHandle created(win32::platform().CreateMutexW(kInstanceMutexName));
    DWORD error = GetLastError();
    if (!created) return error == ERROR_ACCESS_DENIED;
    if (error == ERROR_ALREADY_EXISTS) return true;
    mutex_ = std::move(created);
    return false;
}

bool App::Start() {
    if (instance_.AnotherCopyRuns()) {
        ShowBox(kAlreadyRunningText, kBoxCritical, kAlreadyRunningTitle);
        return false;
    }
    // An exception at the start ends the program, but never with its icon left behind.
    GuardedStart(
        [this] {
            // Whatever the options: a jump list whose replacement was cut short is made whole
            // before anything else reads it.
            auto jumpLists = std::make_unique<JumpLists>(ShellRecentFolder(), &keep_);
            jumpLists->Recover();
            std::wstring const windowsDir = windowsDir_;
            // The shortcuts' folder by its rule, looked up again whenever it may have changed.
            folder_ = std::make_unique<RecentFolder>(
                LegacyFirstRecentFolder(windowsDir),
                [windowsDir] { return LegacyFirstRecentFolder(windowsDir); },
                windowsDir + L"recent");
            folder_->KeepThrough(&keep_);
            std::vector<std::unique_ptr<ListCleaner>> lists;
            lists.push_back(std::move(jumpLists));
            lists.push_back(std::make_unique<ExplorerHistory>());
            lists.push_back(std::make_unique<AppLists>(HKEY_CURRENT_USER, &keep_));
            cleaner_ = std::make_unique<Cleaner>(settings_, *folder_, std::move(lists), &keep_);
            std::wstring const shellRecent = ShellRecentFolder();
            keepWindow_ = std::make_unique<KeepWindow>(keep_, [this, shellRecent] {
                return RecentItems(folder_->Path(), shellRecent.empty()
                                                        ? std::wstring()
                                                        : shellRecent + L"\\AutomaticDestinations");
            });
            AuxiliaryWindows windows{[this] { windows_.ShowAbout(); },
                                     [this] { windows_.ShowHelp(true); },
                                     [this] { windows_.ShowKeep(*keepWindow_); }};
            main_ = std::make_unique<MainWindow>(settings_, *cleaner_, std::move(windows), appDir_);
            if (!main_->Create()) throw std::runtime_error("the main window could not be made");
            // After the load, so the icon is already in place when the Help window appears.
            if (settings_.ClaimFirstStart()) windows_.ShowHelp(false);
        },
        [this] {
            if (main_ && main_->hwnd()) main_->Tray().Hide();
        });
    return true;
}

int App::Run() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (DialogWindow::TranslateKey(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
