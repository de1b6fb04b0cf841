#include "ui/ToolTips.h"

#include <commctrl.h>

#include "win32/Comctl.h"

namespace ui {

void ToolTips::Create(HWND owner) {
    win32::InitCommonControlsOnce();
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
}

void ToolTips::Add(HWND tool, const wchar_t* text) {
    if (!tips_ || !tool) return;
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    // uId holds a window handle, not a number, and the tip subclasses that window to see its mouse
    // messages itself.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = GetParent(tool);
    ti.uId = reinterpret_cast<UINT_PTR>(tool);
    ti.lpszText = const_cast<wchar_t*>(text);  // copied by the tool tip
    SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void ToolTips::UseFont(HFONT font) {
    // The owner destroys the tip window with itself, which leaves tips_ non-null but stale.
    if (tips_ && IsWindow(tips_))
        SendMessageW(tips_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

}  // namespace ui
