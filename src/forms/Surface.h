// Drawn graphics: windowless labels, lines and icons, painted by the window they sit on.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "win32/Handles.h"

namespace forms {

// Windowless items, drawn by their Surface in the order added (later ones on top).
class Graphic {
  public:
    virtual ~Graphic() = default;
    virtual void Draw(HDC dc) = 0;
    // Whether the item takes mouse events (and so hides the container's surface under it).
    virtual bool TakesMouse() const { return true; }
    RECT bounds{};
};

class Label : public Graphic {
  public:
    // x, y, size in device pixels; width/height 0 sizes the label to its text.
    void Create(int x, int y, int width, int height, const std::wstring& caption,
                HFONT font = nullptr, bool centred = false);
    void Draw(HDC dc) override;
    std::wstring Caption;
    COLORREF ForeColor = GetSysColor(COLOR_BTNTEXT);
    COLORREF BackColor = GetSysColor(COLOR_BTNFACE);
    bool Transparent = false;
    bool Centred = false;
    HFONT FontHandle() const;

  private:
    HFONT font_ = nullptr;  // not owned
};

class Line : public Graphic {
  public:
    void Create(int x1, int y1, int x2, int y2, COLORREF color);
    void Draw(HDC dc) override;
    bool TakesMouse() const override { return false; }

  private:
    POINT from_{}, to_{};
    COLORREF color_ = 0;
};

class IconView : public Graphic {
  public:
    // A square of size device pixels; the icon is loaded at that size, not stretched.
    void Create(int x, int y, int size, int resourceId);
    // Loads the icon again at another size, at the same top-left (a change of density).
    void Resize(int size);
    void Draw(HDC dc) override;
    win32::ScopedIcon image;

  private:
    int resourceId_ = 0;
};

// A window's windowless items and, optionally, a picture under them. The window it is given to
// (Window::UseSurface) paints it and hands it its mouse moves.
class Surface {
  public:
    void Add(Graphic& item) { items_.push_back(&item); }
    // A bitmap drawn at the top-left, stretched to width x height device pixels; not owned.
    void Picture(HBITMAP bitmap, int width, int height);
    bool HasPicture() const { return picture_ != nullptr; }
    // The pointer moves over the bare surface, not over an item that takes the mouse.
    std::function<void()> MouseMove;

    void Paint(HDC dc) const;
    void MouseAt(POINT pt) const;

  private:
    std::vector<Graphic*> items_;
    HBITMAP picture_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace forms
