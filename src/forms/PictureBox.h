// A child window with mouse events; hidden ones receive the notification area's callbacks.
#pragma once

#include <windows.h>

#include <functional>

#include "forms/Form.h"

namespace forms {

// A window of the runtime's class, like the forms it sits on.
class PictureBox : public Window {
  public:
    PictureBox() = default;
    ~PictureBox() override;

    // Creates the box as a child of parent, at a place in device pixels.
    void Create(HWND parent, int x, int y, int width, int height);

    void ScaleMode(int mode) { scaleMode_ = mode; }  // 3 pixels, 1 twips
    int ScaleMode() const { return scaleMode_; }     // read by tests
    void BorderStyle(int style);
    void Visible(bool on);

    // button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl; x, y in the scale unit.
    using MouseHandler = std::function<void(int button, int shift, float x, float y)>;
    MouseHandler MouseMove;
    MouseHandler MouseDown;

  private:
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) override;

    int scaleMode_ = 1;
};

}  // namespace forms
