#include "ui/Panel.h"

#include "win32/Handles.h"

namespace ui {

bool Panel::Create(HWND parent, int id, Frame frame, bool holder) {
    // A picture set before Create is dropped here, so Picture has to be called afterwards.
    picture_ = nullptr;
    DWORD style = WS_CHILD | WS_VISIBLE | (frame == Frame::Border ? WS_BORDER : 0);
    DWORD ex = frame == Frame::Sunken ? WS_EX_CLIENTEDGE : 0;
    if (holder) {
        style |= WS_CLIPCHILDREN;
        ex |= WS_EX_CONTROLPARENT;
    }
    return Window::Create({L"ZorvanePanel", reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)}, ex, L"",
                          style, 0, 0, 0, 0, parent, id) != nullptr;
}

void Panel::Picture(HBITMAP picture) {
    picture_ = picture;
    if (hwnd()) InvalidateRect(hwnd(), nullptr, TRUE);
}

LRESULT Panel::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSCROLLBAR:
        case WM_VSCROLL:
            // Sent rather than posted: the control needs the parent's answer, such as the brush
            // for a WM_CTLCOLOR message.
            return SendMessageW(GetParent(hwnd()), msg, wp, lp);
        case WM_ERASEBKGND:
            if (picture_) return 1;  // the picture covers it
            break;
        case WM_PAINT:
            if (picture_) {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(hwnd(), &ps);
                win32::MemoryDC memory(dc);
                // Destroyed before memory, in reverse order of declaration, so the picture is
                // deselected before its context is deleted.
                win32::Selection selected(memory.get(), picture_);
                BITMAP bm{};
                GetObjectW(picture_, sizeof bm, &bm);
                BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, memory.get(), 0, 0, SRCCOPY);
                EndPaint(hwnd(), &ps);
                return 0;
            }
            break;
        default:
            break;
    }
    return Window::OnMessage(msg, wp, lp);
}

}  // namespace ui
