// The tool tips of one window, shown over its controls.
#pragma once

#include <windows.h>

namespace ui {

class ToolTips {
  public:
    // A new tip window owned by owner, which destroys it with itself.
    void Create(HWND owner);
    void Add(HWND tool, const wchar_t* text);
    // Not owned; in use until the next call.
    void UseFont(HFONT font);

  private:
    HWND tips_ = nullptr;
};

}  // namespace ui
