// A plain child window that stands among the controls: a button's sunken holder, Help's viewport
// and its page. It passes the notifications of the controls it holds on to its parent, so that
// the window they belong to receives them, and it may show a picture.
#pragma once

#include <windows.h>

#include "ui/Window.h"

namespace ui {

class Panel : public Window {
  public:
    enum class Frame { None, Border, Sunken };
    // A holder of controls: they take part in the tab order, and no frame is drawn over them.
    bool Create(HWND parent, int id, Frame frame, bool holder);
    // Drawn at the top-left, not stretched; not owned. None: the window's colour.
    void Picture(HBITMAP picture);

  protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  private:
    HBITMAP picture_ = nullptr;
};

}  // namespace ui
