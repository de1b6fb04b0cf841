// The right-click menu: the option groups of the settings table, the keep-list, About, Help and
// Exit. The check marks only show what is stored; every event reads the settings afresh.
#pragma once

#include <windows.h>

#include <string>

#include "core/Settings.h"
#include "ui/Boxes.h"
#include "ui/WineTaskbarQuirks.h"
#include "win32/Handles.h"

namespace ui {

class OptionsMenu {
  public:
    enum class Command { None, Keep, About, Help, Exit };

    // The settings and the boxes stay the caller's. `appDir`: the program's folder as it
    // was started, with a trailing backslash, which the start-with-Windows command names.
    OptionsMenu(core::Settings& settings, TrayBoxes& boxes, std::wstring appDir);
    OptionsMenu(const OptionsMenu&) = delete;
    OptionsMenu& operator=(const OptionsMenu&) = delete;

    // At load: a start without settings registers the program first, then every group is marked
    // from the registry (empty values get their defaults), then the Run value is checked.
    void MarkAtLoad();

    // Opens the menu at the pointer for `owner` (under Wine beside the taskbar when it comes from
    // there), runs the option the user chose and returns the plain command chosen. Only the
    // menu's own answer runs anything: a WM_COMMAND in the queue is never taken for a choice.
    Command Track(HWND owner);
    // What choosing the item `id` does.
    Command Run(UINT id);
    // The owner's timer that keeps Wine's taskbar tooltip off the open menu.
    static UINT_PTR const kTipTimer = WineTaskbarQuirks::kTipTimer;
    void PopTaskbarTips() const;

    HMENU Handle() const { return menu_.get(); }
    // The items of the group at `place` in the settings table: its first (on) and second (off),
    // numbered in the table's order.
    static UINT CommandOf(size_t place, bool on) {
        return kFirstOptionId + static_cast<UINT>(2 * place + (on ? 0 : 1));
    }
    bool Checked(size_t place, bool on) const;
    bool Greyed(UINT id) const;

    static UINT const kAbout = 10, kHelp = 11, kExit = 12, kKeep = 13;

  private:
    static UINT const kFirstOptionId = 100;

    static size_t PlaceOf(const core::OptionGroup& group);
    void Mark(const core::OptionGroup& group, std::optional<bool> on);
    void ChooseOption(const core::OptionGroup& group, bool on);
    void ChooseStartWithWindows(bool on);
    // The groups an administrator set, and the exit under NoExit: at load and before each opening.
    void MarkPolicies();
    bool ExitLocked() const;

    core::Settings& settings_;
    TrayBoxes& boxes_;
    std::wstring appDir_;
    win32::ScopedMenu menu_;
    WineTaskbarQuirks quirks_;
};

}  // namespace ui
