// What the tests and benchmarks look at from outside the program: a stand-in taskbar that
// receives the shell's notification-area requests, and a process's kernel handle count.
#pragma once

#include <windows.h>

#include <string>

namespace probe {

// A hidden topmost window of class "Shell_TrayWnd", created before Explorer's is found, so that
// the shell sends it the notification-area requests (WM_COPYDATA, dwData the action). Null when
// it could not be made the one FindWindow returns.
HWND CreateStandInTaskbar(WNDPROC proc);

// Kernel handles of a process, from the system's handle table: under Wine
// GetProcessHandleCount answers 0. -1 when the table cannot be read.
int KernelHandles(DWORD pid);

// The width in pixels of an icon's image; 0 for no icon.
int IconWidth(HICON icon);

// Text as the test programs print it.
std::string Utf8(const std::wstring& text);

}  // namespace probe
