// The right-click menu: the option groups that show and store the settings, About, Help, Exit.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/Menu.h"
#include "settings/ModuleReg.h"
#include "settings/OptionTable.h"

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

    // The items of the group whose first index is `firstIndex` (0, 1000, ..., as in the table).
    forms::MenuArray& Items(int firstIndex);
    const forms::MenuArray& Items(int firstIndex) const;
    forms::Menu& menu() { return menu_; }

    // The plain commands by name, so that a search for a caption leads to what it runs.
    static constexpr UINT mnuVersion = 10, mnuHelp = 11, mnuExit = 12;

    // Start with Windows. Exposed for the main window and for tests.
    static std::wstring RunCommand(const std::wstring& appDir);
    bool Registered(const std::wstring& appDir) const;
    bool Register(const std::wstring& appDir);
    void Unregister();

  private:
    struct Group {
        const OptionGroup* row;
        std::unique_ptr<forms::MenuArray> items;
    };
    void OptionClick(const Group& group, int index);
    void WindowsClick(int index);
    void MarkOption(const Group& group);
    void ShowRegistered(bool on);

    forms::Menu menu_;
    std::vector<Group> groups_;  // in the table's order
};
