#include "ui/Boxes.h"

#include "ui/FrontWindow.h"
#include "ui/PostedMessages.h"
#include "win32/Platform.h"

namespace ui {

int ShowBox(const std::wstring& prompt, UINT style, const std::wstring& title, HWND owner) {
    PostedMessageFilter inTheBoxLoop;
    return win32::platform().MessageBoxW(owner, prompt.c_str(), title.c_str(),
                                         style | MB_SETFOREGROUND);
}

namespace {

BOOL CALLBACK FirstBox(HWND h, LPARAM lp) {
    wchar_t cls[8] = {};
    if (IsWindowVisible(h) && GetClassNameW(h, cls, 8) && lstrcmpW(cls, L"#32770") == 0) {
        *reinterpret_cast<HWND*>(lp) = h;
        return FALSE;
    }
    return TRUE;
}

// Runs inside the box's own message loop, once the box is up.
void CALLBACK RaiseSoon(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (HWND box = OpenBox()) SetForegroundWindow(box);
}

}  // namespace

HWND OpenBox() {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FirstBox, reinterpret_cast<LPARAM>(&box));
    return box;
}

int TrayBoxes::Show(const std::wstring& prompt, UINT style, const std::wstring& title) {
    if (open_) return 0;
    open_ = true;
    struct Closed {
        bool& open;
        ~Closed() { open = false; }
    } closed{open_};
    // A box of a program in the notification area would stay behind the window the user was in:
    // once up, it is brought to the front to take the keyboard.
    UINT_PTR raise = SetTimer(nullptr, 0, 50, &RaiseSoon);
    int answer = ShowBox(prompt, style, title, FrontWindow());
    KillTimer(nullptr, raise);
    return answer;
}

}  // namespace ui
