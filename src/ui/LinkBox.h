// A link: a one-line read-only edit box showing an address in the highlight colour, under the
// program's hand pointer, that tells its window of a click, of the focus and of the mouse.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "win32/Handles.h"

namespace ui {

class LinkBox {
  public:
    LinkBox() = default;
    ~LinkBox();
    LinkBox(const LinkBox&) = delete;
    LinkBox& operator=(const LinkBox&) = delete;

    struct Design {
        int id;
        int background;  // a system colour; the text is in the highlight colour
        bool centred;
        bool underlined;  // from the start, rather than only under the mouse
    };
    // A new box with the text, leading to target; placed and given its fonts by the layout.
    bool Create(HWND parent, const Design& design, std::wstring text, std::wstring target);
    HWND hwnd() const { return hwnd_; }
    const std::wstring& Target() const { return target_; }

    // Its face at a density, plain and underlined.
    void UseDpi(int dpi);
    // Switches only on a change, so that a stream of mouse moves does not repaint the box.
    void Underline(bool on);
    bool Underlined() const { return underline_; }
    // The width the box needs to show its whole text, plain or underlined, with the edit
    // control's margins, in the fonts it really has.
    int WidthForText() const;

    // The colours of the box whose parent is asked for them (WM_CTLCOLORSTATIC); null when the
    // control is no link.
    static HBRUSH Colours(HWND control, HDC dc);

    std::function<void()> onClick;
    std::function<void()> onFocus;
    std::function<void()> onMouseMove;

  private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    struct Message {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
        LRESULT result = 0;
        bool handled = false;
    };
    // Before the edit control's own handling, which a handled message skips.
    void Filter(Message& m);
    void Destroy();

    HWND hwnd_ = nullptr;
    std::wstring target_;
    win32::ScopedCursor cursor_;
    win32::ScopedFont plain_, underlined_;
    win32::ScopedBrush brush_;
    COLORREF text_ = 0, back_ = 0;
    bool underline_ = false;
    bool pressed_ = false;
};

}  // namespace ui
