#include "ui/Window.h"

#include <utility>

#include "win32/Guard.h"

namespace ui {

// The derived parts are gone by now: the window is detached from this object first, so that the
// messages of its destruction go to DefWindowProc and never to OnMessage or OnDestroyed.
Window::~Window() {
    HWND const h = std::exchange(hwnd_, nullptr);
    if (!h) return;
    SetWindowLongPtrW(h, GWLP_USERDATA, 0);
    DestroyWindow(h);
}

HWND Window::Create(const Class& cls, DWORD exStyle, const wchar_t* caption, DWORD style, int x,
                    int y, int width, int height, HWND parent, int id) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // Registered once per name: a later Create with the same name keeps the first one's background
    // and cursor.
    if (!GetClassInfoExW(instance, cls.name, &existing)) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &Window::Proc;
        wc.hInstance = instance;
        wc.hCursor = cls.cursor ? cls.cursor : LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = cls.background;
        wc.lpszClassName = cls.name;
        RegisterClassExW(&wc);
    }
    HMENU menuOrId =
        (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)) : nullptr;
    return CreateWindowExW(exStyle, cls.name, caption, style, x, y, width, height, parent, menuOrId,
                           instance, this);
}

LRESULT Window::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK Window::Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* created = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        created->hwnd_ = h;
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (!self) return DefWindowProcW(h, msg, wp, lp);
    // One reference captured, so that the guarded call needs no allocation per message.
    struct Call {
        Window* self;
        UINT msg;
        WPARAM wp;
        LPARAM lp;
        LRESULT result;
    } call{self, msg, wp, lp, 0};
    win32::Guarded([&call] { call.result = call.self->OnMessage(call.msg, call.wp, call.lp); });
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(h, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        self->OnDestroyed();
    }
    return call.result;
}

}  // namespace ui
