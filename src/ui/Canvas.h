// What a window draws on itself rather than in child windows: text, lines and the program's icons,
// designed in pixels at 96 dpi and laid out at the window's density.
#pragma once

#include <windows.h>

#include <span>
#include <vector>

#include "ui/Layout.h"
#include "win32/Handles.h"

namespace ui {

// A colour as a table holds it: one of the system's (COLOR_BTNSHADOW ...), read when the items are
// laid out, so that they follow the user's scheme, or a fixed one.
struct Colour {
    static constexpr Colour System(int index) { return {true, static_cast<COLORREF>(index)}; }
    static constexpr Colour Fixed(COLORREF rgb) { return {false, rgb}; }
    COLORREF Resolved() const { return system ? GetSysColor(static_cast<int>(value)) : value; }

    bool system;
    COLORREF value;  // the system's index, or the colour itself
};

struct CanvasText {
    Box box;  // a width or height of 0: sized to the text
    const wchar_t* text;
    int font;  // which of the window's fonts
    Colour colour;
    bool opaque;  // fills its box with the window's colour first
    bool centred;
};

struct CanvasIcon {
    int x, y, size;
    int resourceId;
};

// Both ends included.
struct CanvasLine {
    POINT from, to;
    Colour colour;
};

class Canvas {
  public:
    // fonts[i] is the font of the texts whose font is i; not owned, and in use until the next
    // layout. Icons are loaded at the size they are drawn at, never stretched.
    void LayOut(std::span<const CanvasText> texts, std::span<const CanvasIcon> icons,
                std::span<const CanvasLine> lines, std::span<const HFONT> fonts, int dpi);
    // Texts first, then icons, then lines, each in its table's order.
    void Draw(HDC dc) const;
    // Over a text or an icon, which take the mouse; lines do not.
    bool Covers(POINT at) const;
    void Clear();
    HICON Icon(size_t i) const { return i < icons_.size() ? icons_[i].image.get() : nullptr; }

  private:
    struct Text {
        RECT box;
        const wchar_t* text;
        HFONT font;
        COLORREF colour;
        bool opaque;
        bool centred;
    };
    struct Picture {
        RECT box;
        win32::ScopedIcon image;
    };
    struct Line {
        POINT from, to;
        COLORREF colour;
    };
    std::vector<Text> texts_;
    std::vector<Picture> icons_;
    std::vector<Line> lines_;
};

}  // namespace ui
