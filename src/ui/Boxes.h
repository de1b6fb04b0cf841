// Message boxes, through the test seam.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

// Styles as the program uses them.
UINT const kBoxPlain = 0;                         // OK, no icon
UINT const kBoxCritical = MB_ICONHAND;            // 16
UINT const kBoxExclamation = MB_ICONEXCLAMATION;  // 48

// The title of the program's error messages, written once.
inline constexpr wchar_t kErrorTitle[] = L"Zorvane  - ｴﾗｰﾒｯｾｰｼﾞ -";
// A setting that could not be stored: an option, or the keep-list.
inline constexpr wchar_t kNotSavedText[] = L"設定を保存できませんでした。";

// A box that comes to the front (MB_SETFOREGROUND): owned by no window, a box of the hidden main
// window would stay behind the application the user was in.
int ShowBox(const std::wstring& prompt, UINT style, const std::wstring& title,
            HWND owner = nullptr);

// A message box of this thread that is up, or none.
HWND OpenBox();

// The boxes of the tray (the click's, the menu's): one at a time, owned by the front window.
// Boxes pump messages, so another click can arrive while one is up: it cleans again, but opens
// no second box over the first.
class TrayBoxes {
  public:
    // 0 when a box of these is already up and none opened.
    int Show(const std::wstring& prompt, UINT style, const std::wstring& title);
    bool Open() const { return open_; }

  private:
    bool open_ = false;
};

}  // namespace ui
