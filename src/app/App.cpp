#include "app/App.h"

#include <utility>
#include <vector>

#include "app/CleanCommand.h"
#include "core/lists/AppLists.h"
#include "core/lists/ExplorerHistory.h"
#include "core/lists/JumpLists.h"
#include "core/lists/OfficeRecent.h"
#include "core/pass/PassLock.h"
#include "core/RecentItems.h"
#include "core/formats/ShellLink.h"
#include "ui/Boxes.h"
#include "ui/Guard.h"
#include "ui/PostedMessages.h"
#include "win32/Paths.h"
#include "win32/Platform.h"

namespace app {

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

// The lists, as a start and a command line's pass both need them. Whatever the options: a jump
// list whose replacement was cut short is made whole before anything else reads it, once no other
// pass is under way (whose own backup it would otherwise take for one left behind).
void App::BuildCleaner() {
    auto jumpLists = std::make_unique<core::JumpLists>(core::ShellRecentFolder(), &keep_);
    {
        core::PassMutex passes;
        core::PassLock lock(passes);
        if (lock.Held()) jumpLists->Recover();
    }
    std::wstring const windowsDir = windowsDir_;
    // The shortcuts' folder by its rule, looked up again whenever it may have changed.
    folder_ = std::make_unique<core::RecentFolder>(
        core::LegacyFirstRecentFolder(windowsDir),
        [windowsDir] { return core::LegacyFirstRecentFolder(windowsDir); }, windowsDir + L"recent");
    folder_->KeepThrough(&keep_);
    // Each list with the option that switches it on, in the order they are cleared.
    std::vector<core::SwitchedList> lists;
    lists.push_back({core::kValueJumpList, std::move(jumpLists)});
    lists.push_back({core::kValueHistory, std::make_unique<core::ExplorerHistory>()});
    lists.push_back(
        {core::kValueApps, std::make_unique<core::AppLists>(HKEY_CURRENT_USER, &keep_)});
    // A shortcut of Office's recent folder stays when the keep-list keeps its target, read from
    // the handle it would be deleted through.
    lists.push_back({core::kValueApps,
                     std::make_unique<core::OfficeRecent>(
                         core::OfficeRecentFolder(), [this](HANDLE shortcut, const std::wstring&) {
                             const core::KeepList& kept = keep_.Current();
                             if (kept.Empty()) return false;
                             std::optional<std::wstring> target = core::ShellLinkTargetOf(shortcut);
                             return target && kept.Keeps(*target);
                         })});
    cleaner_ = std::make_unique<core::Cleaner>(settings_, *folder_, std::move(lists), &keep_);
}

// Beside a resident copy or without one: no instance mutex, no window, no icon, nothing written
// but what the pass removes.
int App::Command(const CommandLine& line) {
    if (line.action != CommandLine::Action::Clean) return ShowUsage(line);
    int code = kExitStayed;
    ui::Guarded([&] {
        BuildCleaner();
        code = RunClean(line, *cleaner_, settings_);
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
            BuildCleaner();
            std::wstring const shellRecent = core::ShellRecentFolder();
            keepWindow_ = std::make_unique<ui::KeepWindow>(keep_, [this, shellRecent] {
                return core::RecentItems(folder_->Path(),
                                         shellRecent.empty()
                                             ? std::wstring()
                                             : shellRecent + L"\\AutomaticDestinations");
            });
            ui::AuxiliaryWindows windows{[this] { windows_.ShowAbout(); },
                                         [this] { windows_.ShowHelp(true); },
                                         [this] {
                                             windows_.CloseAll();
                                             if (keepWindow_) keepWindow_->Destroy();
                                         },
                                         [this] { windows_.ShowKeep(*keepWindow_); }};
            windows_.Help().ReadPoliciesWith([this] {
                std::vector<std::optional<bool>> set;
                for (const core::OptionGroup& group : core::OptionGroups())
                    set.push_back(settings_.Policy(group));
                return set;
            });
            main_ =
                std::make_unique<ui::MainWindow>(settings_, *cleaner_, std::move(windows), appDir_);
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
        // This loop filters what only the system may send by itself; the others run under the
        // filter's hook.
        if (ui::PostedMessageFilter::Ignored(msg.message)) continue;
        if (windows_.TranslateKey(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace app
