// The base of every window of ours: one window procedure thunk per class. `this` arrives in
// CREATESTRUCT::lpCreateParams at WM_NCCREATE, is kept in GWLP_USERDATA and is cleared at
// WM_NCDESTROY, the last message, or by the base's destructor before it destroys a window that is
// still there; every message between goes to OnMessage, under the one guard.
#pragma once

#include <windows.h>

namespace ui {

class Window {
  public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    HWND hwnd() const { return hwnd_; }

  protected:
    Window() = default;
    // Destroys the window when it is still there, detached from this object first: no message
    // reaches a half-destroyed object, whether or not a derived destructor destroyed it before.
    // A derived class that must see its window go (OnDestroyed) destroys it in its own destructor.
    virtual ~Window();

    struct Class {
        const wchar_t* name;
        HBRUSH background = nullptr;  // null: the window paints all of itself
        HCURSOR cursor = nullptr;     // null: the arrow
    };
    // Registers the class on first use and creates the window; null when that failed.
    HWND Create(const Class& cls, DWORD exStyle, const wchar_t* caption, DWORD style, int x, int y,
                int width, int height, HWND parent, int id = 0);

    // Every message; what it leaves goes to DefWindowProc. An exception thrown here is caught by
    // the guard, which answers 0: the program goes on running.
    virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
    // Told after WM_NCDESTROY, once the window is gone.
    virtual void OnDestroyed() {}

  private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    HWND hwnd_ = nullptr;
};

}  // namespace ui
