// The program: one copy at a time, the objects below built and handed what each needs, the start,
// the message loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "core/pass/Cleaner.h"
#include "core/KeepList.h"
#include "core/lists/RecentFolder.h"
#include "core/Settings.h"
#include "ui/MainWindow.h"
#include "ui/PostedMessages.h"
#include "ui/SideWindows.h"
#include "win32/Handles.h"

namespace app {

// The one copy of the program per session: the first to ask holds the instance mutex for its life.
class SingleInstance {
  public:
    // True when an earlier copy holds the mutex; otherwise this one holds it from now on, and
    // later calls answer false without asking again.
    bool AnotherCopyRuns();

  private:
    win32::ScopedHandle mutex_;
};

// The lists a pass cleans beside the recent folder, each with the option that switches it on, in
// the order they are cleared: the one place a new list unit is wired.
std::vector<core::SwitchedList> BuildLists();

// What a pass needs and no window: the settings, the keep-list, the recent folder and the cleaner
// over the lists. The start and a command line's pass each build one; building it reads nothing
// and writes nothing.
class Cleaning {
  public:
    // windowsDir: with a trailing backslash.
    explicit Cleaning(const std::wstring& windowsDir);
    Cleaning(const Cleaning&) = delete;
    Cleaning& operator=(const Cleaning&) = delete;

    core::Settings settings;
    core::KeepStore keep;
    core::RecentFolder folder;
    core::Cleaner cleaner;
};

// A command line with switches, instead of the start: no instance mutex, no window, no icon.
// Its exit code.
int Command(const CommandLine& line);

class App {
  public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The start: false when an earlier copy runs (after the warning has been answered). Otherwise
    // the icon is in the notification area, and on the first start of this version the Help
    // window is open, when this returns.
    bool Start();
    // The message loop, until the program ends; its exit code.
    int Run();

    ui::MainWindow* Main() { return main_.get(); }

  private:
    SingleInstance instance_;
    std::wstring windowsDir_;  // with a trailing backslash
    std::wstring appDir_;      // with a trailing backslash
    std::unique_ptr<Cleaning> cleaning_;
    std::unique_ptr<ui::SideWindows> windows_;  // outlives the main window, which opens them
    std::unique_ptr<ui::MainWindow> main_;
};

inline constexpr wchar_t kAlreadyRunningText[] =
    L"Zorvaneはすでに起動しています。\r\n強制終了します";
inline constexpr wchar_t kAlreadyRunningTitle[] = L"警告";
// Per session: each logged-on user has a copy of their own.
inline constexpr wchar_t kInstanceMutexName[] = L"Local\\Zorvane.Instance";

}  // namespace app
