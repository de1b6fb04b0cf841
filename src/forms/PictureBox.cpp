#include "forms/PictureBox.h"

#include <windowsx.h>

namespace forms {

namespace {

int ButtonOf(UINT msg, WPARAM wp) {
    switch (msg) {
        case WM_LBUTTONDOWN:
            return 1;
        case WM_RBUTTONDOWN:
            return 2;
        case WM_MBUTTONDOWN:
            return 4;
        default:
            return (wp & MK_LBUTTON ? 1 : 0) | (wp & MK_RBUTTON ? 2 : 0) |
                   (wp & MK_MBUTTON ? 4 : 0);
    }
}

}  // namespace

PictureBox::~PictureBox() { DestroyNow(); }

void PictureBox::Create(HWND parent, int x, int y, int width, int height) {
    CreateOfClass(0, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, x, y, width, height, parent);
}

void PictureBox::BorderStyle(int style) {
    if (!hWnd()) return;
    LONG_PTR s = GetWindowLongPtrW(hWnd(), GWL_STYLE);
    s = style ? (s | WS_BORDER) : (s & ~static_cast<LONG_PTR>(WS_BORDER));
    SetWindowLongPtrW(hWnd(), GWL_STYLE, s);
    SetWindowPos(hWnd(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void PictureBox::Visible(bool on) {
    if (hWnd()) ShowWindow(hWnd(), on ? SW_SHOWNA : SW_HIDE);
}

LRESULT PictureBox::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    MouseHandler* handler = nullptr;
    switch (msg) {
        case WM_MOUSEMOVE:
            handler = &MouseMove;
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            handler = &MouseDown;
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            // No event, and not the system's handling either: a right button's release would
            // raise a context menu request on the hidden main window.
            return 0;
        default:
            return Default(msg, wp, lp);
    }
    if (*handler) {
        int shift = (wp & MK_SHIFT ? 1 : 0) | (wp & MK_CONTROL ? 2 : 0);
        // The low and high words are the position; for the notification area's callback the
        // low word is the mouse message it reports.
        float unit = scaleMode_ == 1 ? 15.0f : 1.0f;
        float x = static_cast<float>(GET_X_LPARAM(lp)) * unit;
        float y = static_cast<float>(GET_Y_LPARAM(lp)) * unit;
        (*handler)(ButtonOf(msg, wp), shift, x, y);
    }
    // A move reaches the surface too, if the box has one.
    return msg == WM_MOUSEMOVE ? Default(msg, wp, lp) : 0;
}

}  // namespace forms
