#include "app/App.h"

#include <utility>
#include <vector>

#include "app/CleanCommand.h"
#include "core/lists/Acrobat.h"
#include "core/lists/AppLists.h"
#include "core/lists/ExplorerHistory.h"
#include "core/lists/JumpLists.h"
#include "core/lists/MpcHc.h"
#include "core/lists/NotepadPlusPlus.h"
#include "core/lists/OfficeRecent.h"
#include "core/lists/SakuraEditor.h"
#include "core/lists/SevenZip.h"
#include "core/lists/Vlc.h"
#include "core/lists/WinRar.h"
#include "core/RecentItems.h"
#include "ui/Boxes.h"
#include "ui/Guard.h"
#include "ui/PostedMessages.h"
#include "win32/Guard.h"
#include "win32/Paths.h"
#include "win32/Platform.h"
#include "win32/Waits.h"

namespace app {

App::App()
    : windowsDir_(win32::WithTrailingBackslash(win32::WindowsDirectory())),
      appDir_(win32::WithTrailingBackslash(win32::ProgramFolder())),
      startedDir_(win32::WithTrailingBackslash(win32::ProgramFolderAsStarted())) {}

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

std::vector<core::SwitchedList> BuildLists() {
    std::vector<core::SwitchedList> lists;
    lists.push_back(
        {core::kValueJumpList, std::make_unique<core::JumpLists>(core::ShellRecentFolder())});
    lists.push_back({core::kValueHistory, std::make_unique<core::ExplorerHistory>()});
    lists.push_back({core::kValueApps, std::make_unique<core::AppLists>(HKEY_CURRENT_USER)});
    lists.push_back(
        {core::kValueApps, std::make_unique<core::OfficeRecent>(core::OfficeRecentFolder())});
    // Other programs' recent lists.
    lists.push_back({core::kValueOthers, std::make_unique<core::SevenZip>(HKEY_CURRENT_USER)});
    lists.push_back({core::kValueOthers, std::make_unique<core::Acrobat>(HKEY_CURRENT_USER)});
    lists.push_back({core::kValueOthers, std::make_unique<core::WinRar>(HKEY_CURRENT_USER)});
    lists.push_back({core::kValueOthers, std::make_unique<core::MpcHc>(HKEY_CURRENT_USER)});
    lists.push_back(
        {core::kValueOthers, std::make_unique<core::SakuraEditor>(core::SakuraFolder())});
    lists.push_back({core::kValueOthers, std::make_unique<core::Vlc>(core::VlcFolder())});
    lists.push_back({core::kValueOthers,
                     std::make_unique<core::NotepadPlusPlus>(core::NotepadPlusPlusFolder())});
    return lists;
}

// The shortcuts' folder by its rule, looked up again whenever it may have changed.
Cleaning::Cleaning(const std::wstring& windowsDir)
    : folder(
          core::LegacyFirstRecentFolder(windowsDir),
          [windowsDir] { return core::LegacyFirstRecentFolder(windowsDir); },
          windowsDir + L"recent"),
      cleaner(settings, folder, BuildLists(), &keep) {}

// Beside a resident copy or without one: nothing written but what the recovery and the pass
// remove or rewrite.
int Command(const CommandLine& line) {
    if (line.action != CommandLine::Action::Clean) return ShowUsage(line);
    int code = kExitStayed;
    win32::Guarded([&] {
        Cleaning cleaning(win32::WithTrailingBackslash(win32::WindowsDirectory()));
        // Under the pass's one wait: the command waits 30 s in all.
        cleaning.cleaner.RecoverBeforeNextPass();
        code = RunClean(line, cleaning.cleaner, cleaning.settings);
    });
    return code;
}

bool App::Start() {
    if (instance_.AnotherCopyRuns()) {
        ui::ShowBox(kAlreadyRunningText, ui::kBoxCritical, kAlreadyRunningTitle);
        return false;
    }
    // An exception at the start ends the program, but never with its icon left behind.
    ui::GuardedStart(
        [this] {
            cleaning_ = std::make_unique<Cleaning>(windowsDir_);
            // A list whose rewrite was cut short is made whole before any pass reads it.
            cleaning_->cleaner.RecoverBeforeNextPass();
            std::wstring const shellRecent = core::ShellRecentFolder();
            windows_ =
                std::make_unique<ui::SideWindows>(appDir_, &cleaning_->keep, [this, shellRecent] {
                    return core::RecentItems(cleaning_->folder.Path(),
                                             shellRecent.empty()
                                                 ? std::wstring()
                                                 : shellRecent + L"\\AutomaticDestinations");
                });
            windows_->Help().ReadPoliciesWith([this] {
                std::vector<std::optional<bool>> set;
                for (const core::OptionGroup& group : core::OptionGroups())
                    set.push_back(cleaning_->settings.Policy(group));
                return set;
            });
            main_ = std::make_unique<ui::MainWindow>(cleaning_->settings, cleaning_->cleaner,
                                                     windows_->Requests(), startedDir_);
            if (!main_->Create()) throw std::runtime_error("the main window could not be made");
            // Once the icon shows (its count is the folder's alone, no list is read for it), and
            // only when no pass holds the lock: the icon never waits for another program, and the
            // ticks try again until the recovery has run.
            cleaning_->cleaner.Recover(0);
            // After the load, so the icon is already in place when the Help window appears.
            if (cleaning_->settings.ClaimFirstStart()) windows_->ShowHelp(false);
        },
        [this] {
            if (main_ && main_->hwnd()) main_->Tray().Hide();
        });
    return true;
}

int App::Run() {
    MSG msg;
    while (win32::NextMessage(msg) > 0) {
        // This loop filters what only the system may send by itself; the others run under the
        // filter's hook.
        if (ui::PostedMessageFilter::Ignored(msg.message)) continue;
        if (windows_ && windows_->TranslateKey(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace app
