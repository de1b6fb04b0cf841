// The right-click menu: the option groups that show and store the settings, About, Help, Exit.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "forms/Menu.h"
#include "settings/ModuleReg.h"

namespace forms {
class Form;
}

class OptionsMenu {
  public:
    explicit OptionsMenu(forms::Form& owner);
    OptionsMenu(const OptionsMenu&) = delete;
    OptionsMenu& operator=(const OptionsMenu&) = delete;

    // Marks the groups from the registry at load; first start registers the program.
    void MarkAtLoad(const std::wstring& appDir);

    HMENU Handle() const { return menu_.Handle(); }

    // The roots the settings live under; tests hand in roots that refuse writes.
    HKEY userRoot = HKEY_CURRENT_USER;
    HKEY machineRoot = HKEY_LOCAL_MACHINE;

    // Set by the main window.
    std::function<void()> OnVersion;
    std::function<void()> OnHelp;
    std::function<void()> OnExit;
    // The folder of the running program with a trailing backslash.
    std::function<std::wstring()> ProgramFolder;

  private:
    forms::Menu menu_;  // first: the items below are built into it

  public:
    forms::Menu& menu() { return menu_; }
    HMENU mnuWindows, mnuMessage, mnuBEEP, mnuANI, mnuAlways, mnuJumpList, mnuHistory, mnuSignOut;
    forms::MenuArray mnuWindowsONOFF, mnuMessageONOFF, mnuBEEPONOFF, mnuANIONOFF, mnuAlwaysONOFF,
        mnuJumpListONOFF, mnuHistoryONOFF, mnuSignOutONOFF;
    // The plain commands by name, so that a search for a caption leads to what it runs.
    static constexpr UINT mnuVersion = 10, mnuHelp = 11, mnuExit = 12;

    // Start with Windows. Exposed for the main window and for tests.
    static std::wstring RunCommand(const std::wstring& appDir);
    bool Registered(const std::wstring& appDir) const;
    bool Register(const std::wstring& appDir);
    void Unregister();

  private:
    // An ON/OFF option: its items, the index of its first (on) item, its value, its default.
    struct Group {
        forms::MenuArray* items;
        int first;
        const wchar_t* valueName;
        bool defaultOn;
    };
    void OptionClick(const Group& group, int index);
    void WindowsClick(int index);
    void MarkOption(const Group& group);
    void ShowRegistered(bool on);
    // A submenu of the root that starts a section of its own: a separator, then the submenu.
    HMENU SubmenuAfterSeparator(const wchar_t* caption);

    // In the order the load-time marking reads them. The further lists are off by default, so
    // that an upgrade changes nothing until the user chooses.
    Group const options_[7] = {{&mnuMessageONOFF, 1000, kValueMessage, true},
                               {&mnuBEEPONOFF, 2000, kValueBeep, true},
                               {&mnuANIONOFF, 3000, kValueAni, true},
                               {&mnuAlwaysONOFF, 4000, kValueAlways, false},
                               {&mnuJumpListONOFF, 5000, kValueJumpList, false},
                               {&mnuHistoryONOFF, 6000, kValueHistory, false},
                               {&mnuSignOutONOFF, 7000, kValueSignOut, false}};
};
