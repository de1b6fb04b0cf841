// A child window with mouse events; hidden ones receive the notification area's callbacks.
#pragma once

#include <windows.h>

#include <functional>

namespace forms {

class Form;

class PictureBox {
  public:
    PictureBox() = default;
    ~PictureBox();
    PictureBox(const PictureBox&) = delete;
    PictureBox& operator=(const PictureBox&) = delete;

    // Creates the box as a child of parent, at a place in 96-dpi pixels.
    void Create(HWND parent, int x, int y, int width, int height);
    HWND hWnd() const { return hwnd_; }

    void ScaleMode(int mode) { scaleMode_ = mode; }  // 3 pixels, 1 twips
    int ScaleMode() const { return scaleMode_; }
    void BorderStyle(int style);
    void Visible(bool on);

    // button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl; x, y in the scale unit.
    using MouseHandler = std::function<void(int button, int shift, float x, float y)>;
    MouseHandler MouseMove;
    MouseHandler MouseDown;
    MouseHandler MouseUp;

  private:
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);

    HWND hwnd_ = nullptr;
    int scaleMode_ = 1;
};

}  // namespace forms
