// Child controls of the forms: text boxes, command buttons, scroll bars as child windows;
// labels, lines and icons as windowless items painted by their container.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/Handles.h"
#include "forms/Image.h"
#include "forms/Scale.h"

namespace forms {

// A font by face name and points at the screen's density.
ScopedGdiObject MakeFont(const wchar_t* face, int points, bool bold = false, bool italic = false,
                         bool underline = false, BYTE charset = SHIFTJIS_CHARSET);
// The forms' default font, "ＭＳ Ｐゴシック" 9 pt; lives as long as the process.
HFONT DefaultFont();

// Puts a window, and everything the runtime adds to it, in the default font.
void UseDefaultFont(HWND wnd);

// A container turned into a holder: Tab reaches its children; optionally a sunken 2-px edge.
void MakeHolder(HWND box, bool sunken);

// Base of the windowed controls: the container reflects its notifications back to the object.
class Control {
  public:
    Control() = default;
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    HWND hWnd() const { return hwnd_; }
    void Move(int x, int y, int width, int height);  // device pixels in the container
    void SetFont(HFONT font);

  protected:
    // Creates the child window (device pixels) and hooks both it and its container.
    void CreateChild(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle,
                     HWND parent, int id, int x, int y, int width, int height);
    // A notification sent to the container about this control; true when handled.
    virtual bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    // A message to the control itself, before its own window procedure; true when handled.
    virtual bool Filter(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

  private:
    static LRESULT CALLBACK ChildProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK ContainerProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    HWND hwnd_ = nullptr;
};

// A one-line edit box used as a link: read-only, with a tag, a pointer, colours and an underline.
class TextBox : public Control {
  public:
    void Create(HWND parent, int id, int x, int y, int width, int height, const std::wstring& text,
                bool centred = false);
    std::wstring Text() const;
    std::wstring Tag;
    // Owned; a fresh cursor per box.
    void MousePointer(HCURSOR cursor) { cursor_.reset(cursor); }
    void Colors(COLORREF text, COLORREF back);
    // The face of both the plain and the underlined look.
    void Font(const wchar_t* face, int points, BYTE charset = SHIFTJIS_CHARSET);
    void Underline(bool on);
    bool Underline() const { return underline_; }

    std::function<void()> Click;
    std::function<void()> GotFocus;
    std::function<void()> MouseMove;

  protected:
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool Filter(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

  private:
    ScopedCursor cursor_;
    ScopedGdiObject plain_, underlined_, brush_;
    COLORREF text_ = 0, back_ = 0;
    bool underline_ = false;
    bool pressed_ = false;
};

class CommandButton : public Control {
  public:
    void Create(HWND parent, int id, int x, int y, int width, int height,
                const std::wstring& caption, bool isDefault = false);
    int Id() const { return id_; }
    std::function<void()> Click;

  protected:
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

  private:
    int id_ = 0;
};

// A vertical scroll bar with the usual value semantics: Max is the largest reachable Value.
class VScrollBar : public Control {
  public:
    void Create(HWND parent, int id, int x, int y, int width, int height);
    void Range(int min, int max);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int SmallChange = 1;
    void LargeChange(int step);
    int LargeChange() const { return large_; }
    void Value(int v);  // raises Change when the value moves
    int Value() const { return value_; }

    std::function<void()> Change;  // arrow, trough, keyboard, end of a thumb drag
    std::function<void()> Scroll;  // while the thumb is dragged

    // What a scroll request of the given kind (SB_LINEDOWN, ...) does; for tests as for the user.
    void Request(int code, int trackPos = 0);

  protected:
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

  private:
    void Apply();
    int min_ = 0, max_ = 32767, large_ = 1, value_ = 0;
};

// Tool tips of one window.
class ToolTips {
  public:
    void Create(HWND owner);
    void Add(HWND tool, const std::wstring& text);

  private:
    HWND tips_ = nullptr;  // owned by its window: destroyed with it
};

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
    void Create(int x, int y, int size, int resourceId);
    void Draw(HDC dc) override;
    Image image;
};

// Paints a container's windowless items and, optionally, a picture under them.
class Surface {
  public:
    Surface() = default;
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    void Attach(HWND wnd);
    void Add(Graphic& item) { items_.push_back(&item); }
    // A bitmap drawn at the top-left, stretched to width x height device pixels; not owned.
    void Picture(HBITMAP bitmap, int width, int height);
    // The pointer moves over the bare surface, not over an item that takes the mouse.
    std::function<void()> MouseMove;

  private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    void Paint();
    HWND wnd_ = nullptr;
    std::vector<Graphic*> items_;
    HBITMAP picture_ = nullptr;
    int width_ = 0, height_ = 0;
};

// Focus as the runtime gives it: a form itself takes the keyboard focus only when none of its
// controls can; activation brings back the control that had it.
class FocusKeeper {
  public:
    // From the form's WM_ACTIVATE; true when the focus was placed here.
    bool OnActivate(HWND form, WPARAM wp);
    // From WM_SETFOCUS of the form itself: true when the form keeps it (no control can take it).
    bool OnFormFocus(HWND form);
    // From WM_KILLFOCUS of the form itself: true when the form itself had held it.
    bool OnFormBlur();

  private:
    HWND saved_ = nullptr;
    bool own_ = false;
};

}  // namespace forms
