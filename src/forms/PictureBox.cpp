#include "forms/PictureBox.h"

#include <windowsx.h>

#include <exception>

namespace forms {

namespace {

wchar_t const kPictureClass[] = L"ZorvanePictureBox";

int ButtonOf(UINT msg, WPARAM wp) {
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
            return 1;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
            return 2;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
            return 4;
        default:
            return (wp & MK_LBUTTON ? 1 : 0) | (wp & MK_RBUTTON ? 2 : 0) |
                   (wp & MK_MBUTTON ? 4 : 0);
    }
}

}  // namespace

PictureBox::~PictureBox() {
    if (hwnd_ && IsWindow(hwnd_)) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

void PictureBox::Create(HWND parent, int x, int y, int width, int height) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &PictureBox::WndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kPictureClass;
        RegisterClassExW(&wc);
        registered = true;
    }
    hwnd_ = CreateWindowExW(0, kPictureClass, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, x, y, width,
                            height, parent, nullptr, GetModuleHandleW(nullptr), this);
}

void PictureBox::BorderStyle(int style) {
    if (!hwnd_) return;
    LONG_PTR s = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    s = style ? (s | WS_BORDER) : (s & ~static_cast<LONG_PTR>(WS_BORDER));
    SetWindowLongPtrW(hwnd_, GWL_STYLE, s);
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void PictureBox::Visible(bool on) {
    if (hwnd_) ShowWindow(hwnd_, on ? SW_SHOWNA : SW_HIDE);
}

LRESULT CALLBACK PictureBox::WndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        static_cast<PictureBox*>(cs->lpCreateParams)->hwnd_ = h;
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* self = reinterpret_cast<PictureBox*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (!self) return DefWindowProcW(h, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(h, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return DefWindowProcW(h, msg, wp, lp);
    }
    try {
        return self->Handle(msg, wp, lp);
    } catch (...) {
        OutputDebugStringA("unhandled exception in a picture box");
    }
    return 0;
}

LRESULT PictureBox::Handle(UINT msg, WPARAM wp, LPARAM lp) {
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
            handler = &MouseUp;
            break;
        default:
            return DefWindowProcW(hwnd_, msg, wp, lp);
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
    return 0;
}

}  // namespace forms
