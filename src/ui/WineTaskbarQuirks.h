// Workarounds for two quirks of Wine's taskbar and menus, in this one place and applied only under
// Wine (the seam's RunsOnWine): on Windows the menu is placed as its own tray samples place it.
// - Wine places a program's first popup menu by the whole screen (its later ones by the work
//   area), so that one menu alone opened over the taskbar: a menu opened from the taskbar is
//   placed by the taskbar's rectangle instead.
// - Wine's taskbar shows the icon's tooltip over the open menu, also when its delay ends after
//   the click: while the menu is up its tooltips are popped every 100 ms.
#pragma once

#include <windows.h>

namespace ui {

class WineTaskbarQuirks {
  public:
    // The owner's timer that pops the taskbar's tooltips while the menu is up.
    static UINT_PTR const kTipTimer = 0x5A02;

    // Before the menu opens at pt: under Wine and for a menu that comes from the taskbar, moves
    // pt beside it, sets the alignment and starts the owner's tip timer. Elsewhere nothing.
    void BeforeMenu(HWND owner, POINT& pt, UINT& flags);
    // Once the menu has closed: the tip timer stops.
    void AfterMenu(HWND owner);
    // The owner's kTipTimer.
    void PopTaskbarTips() const;

  private:
    DWORD taskbarThread_ = 0;  // the taskbar's, while the menu opened from it is up
};

}  // namespace ui
