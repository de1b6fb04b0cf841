// Child controls of the forms: text boxes, command buttons, scroll bars and tool tips as child
// windows of the system's classes.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "forms/Font.h"
#include "win32/Handles.h"

namespace forms {

// A container turned into a holder: Tab reaches its children; optionally a sunken 2-px edge.
void MakeHolder(HWND box, bool sunken);

// Base of the windowed controls. The control's own messages reach it through one subclass,
// whose data is the object; the notifications its container receives about it are handed back
// to it by the container (a Window of the runtime) through Reflected.
class Control {
  public:
    Control() = default;
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    HWND hWnd() const { return hwnd_; }
    void SetFont(HFONT font);

    // A notification about child sent to its container; true when the control handled it.
    static bool Reflected(HWND child, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

  protected:
    // Creates the child window (device pixels) and subclasses it.
    void CreateChild(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle,
                     HWND parent, int id, int x, int y, int width, int height);
    // A notification sent to the container about this control; true when handled.
    virtual bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    // A message to the control itself, before its own window procedure; true when handled.
    virtual bool Filter(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

  private:
    static LRESULT CALLBACK ChildProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    HWND hwnd_ = nullptr;
};

// A one-line edit box used as a link: read-only, with a tag, a pointer, colours and an underline.
class TextBox : public Control {
  public:
    void Create(HWND parent, int id, int x, int y, int width, int height, const std::wstring& text,
                bool centred = false);
    std::wstring Text() const;  // read by tests
    std::wstring Tag;
    // A fresh cursor per box, owned by it.
    void MousePointer(win32::ScopedCursor cursor) { cursor_ = std::move(cursor); }
    void Colors(COLORREF text, COLORREF back);
    // The face of both the plain and the underlined look.
    void Font(const wchar_t* face, int points, BYTE charset = SHIFTJIS_CHARSET);
    void Underline(bool on);
    bool Underline() const { return underline_; }  // read by tests
    // The width the box needs to show its whole text in its font, plain or underlined, with
    // the edit control's margins: at any density, from the font the box really has.
    int WidthForText() const;

    std::function<void()> Click;
    std::function<void()> GotFocus;
    std::function<void()> MouseMove;

  protected:
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool Filter(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

  private:
    win32::ScopedCursor cursor_;
    win32::ScopedFont plain_, underlined_;
    win32::ScopedBrush brush_;
    COLORREF text_ = 0, back_ = 0;
    bool underline_ = false;
    bool pressed_ = false;
};

class CommandButton : public Control {
  public:
    void Create(HWND parent, int id, int x, int y, int width, int height,
                const std::wstring& caption, bool isDefault = false);
    std::function<void()> Click;

  protected:
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

// A vertical scroll bar with the usual value semantics: Max is the largest reachable Value.
class VScrollBar : public Control {
  public:
    void Create(HWND parent, int id, int x, int y, int width, int height);
    void Range(int min, int max);
    int Max() const { return max_; }  // read by tests
    int SmallChange = 1;
    void LargeChange(int step);
    int LargeChange() const { return large_; }  // read by tests
    void Value(int v);                          // raises Change when the value moves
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

}  // namespace forms
