#include "forms/MsgBox.h"

#include "forms/Platform.h"

namespace forms {

const wchar_t kErrorTitle[] = L"Zorvane  - ｴﾗｰﾒｯｾｰｼﾞ -";

int MsgBox(const std::wstring& prompt, UINT style, const std::wstring& title, HWND owner) {
    // Owned by no window, a box of the hidden main window would stay behind the foreground
    // application; MB_SETFOREGROUND brings it up where the user just clicked.
    return platform().MessageBoxW(owner, prompt.c_str(), title.c_str(), style | MB_SETFOREGROUND);
}

void Beep() { platform().MessageBeep(MB_OK); }

}  // namespace forms
