// Message box and beep, through the test seam.
#pragma once

#include <windows.h>

#include <string>

namespace forms {

// Styles as the program uses them.
UINT const kMsgPlain = 0;                         // OK, no icon
UINT const kMsgCritical = MB_ICONHAND;            // 16
UINT const kMsgExclamation = MB_ICONEXCLAMATION;  // 48

// The title of the program's error messages, written once.
extern const wchar_t kErrorTitle[];

int MsgBox(const std::wstring& prompt, UINT style, const std::wstring& title, HWND owner = nullptr);
// The frontmost shown window of this thread, or none. A box owned by it stays above it and keeps
// it disabled while up: the window can neither cover the box nor take the focus back.
HWND FrontWindow();

// The same, unless a box shown through here is still up: then none opens over it (0).
int MsgBoxOnce(const std::wstring& prompt, UINT style, const std::wstring& title,
               HWND owner = nullptr);
void Beep();

}  // namespace forms
