#include "forms/Controls.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

namespace forms {

namespace {

UINT_PTR const kChildSubclass = 0x5A01;
UINT_PTR const kContainerSubclass = 0x5A02;
UINT_PTR const kSurfaceSubclass = 0x5A03;
wchar_t const kControlProp[] = L"ZorvaneControl";

// The common controls are loaded on first use, not imported: only the About and Help windows
// need them, and loading them at every start would cost the resident program memory and
// start-up time. The manifest still selects version 6 for the library loaded here.
struct CommonControls {
    decltype(&::InitCommonControlsEx) init = nullptr;
    decltype(&::SetWindowSubclass) setSubclass = nullptr;
    decltype(&::RemoveWindowSubclass) removeSubclass = nullptr;
    decltype(&::DefSubclassProc) defSubclassProc = nullptr;
};

template <typename F>
F Resolve(HMODULE module, const char* name, WORD ordinal) {
    FARPROC p = GetProcAddress(module, name);
    // Before version 6 the subclass functions are exported by ordinal only.
    if (!p && ordinal) p = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
    return reinterpret_cast<F>(reinterpret_cast<void*>(p));
}

const CommonControls& Comctl() {
    static CommonControls const c = [] {
        CommonControls r;
        HMODULE m = LoadLibraryW(L"comctl32.dll");
        if (!m) return r;
        r.init = Resolve<decltype(r.init)>(m, "InitCommonControlsEx", 0);
        r.setSubclass = Resolve<decltype(r.setSubclass)>(m, "SetWindowSubclass", 410);
        r.removeSubclass = Resolve<decltype(r.removeSubclass)>(m, "RemoveWindowSubclass", 412);
        r.defSubclassProc = Resolve<decltype(r.defSubclassProc)>(m, "DefSubclassProc", 413);
        if (r.init) {
            INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
            r.init(&icc);
        }
        return r;
    }();
    return c;
}

void InitCommonControlsOnce() { Comctl(); }

BOOL SetWindowSubclassLate(HWND h, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data) {
    return Comctl().setSubclass ? Comctl().setSubclass(h, proc, id, data) : FALSE;
}
BOOL RemoveWindowSubclassLate(HWND h, SUBCLASSPROC proc, UINT_PTR id) {
    return Comctl().removeSubclass ? Comctl().removeSubclass(h, proc, id) : FALSE;
}
LRESULT DefSubclassProcLate(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    return Comctl().defSubclassProc ? Comctl().defSubclassProc(h, msg, wp, lp)
                                    : DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

ScopedGdiObject MakeFont(const wchar_t* face, int points, bool bold, bool italic, bool underline,
                         BYTE charset) {
    LOGFONTW lf{};
    lf.lfHeight = -MulDiv(points, ScreenDpi(), 72);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfCharSet = charset;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return ScopedGdiObject(CreateFontIndirectW(&lf));
}

HFONT DefaultFont() {
    static ScopedGdiObject font = MakeFont(L"ＭＳ Ｐゴシック", 9);
    return static_cast<HFONT>(font.get());
}

void UseDefaultFont(HWND wnd) {
    SendMessageW(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont()), FALSE);
}

void MakeHolder(HWND box, bool sunken) {
    if (!box) return;
    LONG_PTR style = GetWindowLongPtrW(box, GWL_STYLE);
    LONG_PTR ex = GetWindowLongPtrW(box, GWL_EXSTYLE) | WS_EX_CONTROLPARENT;
    style |= WS_CLIPCHILDREN;
    if (sunken) {
        style &= ~static_cast<LONG_PTR>(WS_BORDER);
        ex |= WS_EX_CLIENTEDGE;
    }
    SetWindowLongPtrW(box, GWL_STYLE, style);
    SetWindowLongPtrW(box, GWL_EXSTYLE, ex);
    SetWindowPos(box, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// --- Control ---------------------------------------------------------------------------------

Control::~Control() {
    if (hwnd_ && IsWindow(hwnd_)) {
        RemoveWindowSubclassLate(hwnd_, &Control::ChildProc, kChildSubclass);
        RemovePropW(hwnd_, kControlProp);
        DestroyWindow(hwnd_);
    }
}

void Control::CreateChild(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle,
                          HWND parent, int id, int x, int y, int width, int height) {
    InitCommonControlsOnce();
    hwnd_ = CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, width,
                            height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) return;
    SetPropW(hwnd_, kControlProp, this);
    SetWindowSubclassLate(hwnd_, &Control::ChildProc, kChildSubclass,
                          reinterpret_cast<DWORD_PTR>(this));
    // Once per container: the same id and procedure replace rather than stack.
    SetWindowSubclassLate(parent, &Control::ContainerProc, kContainerSubclass, 0);
    SetFont(DefaultFont());
}

void Control::Move(int x, int y, int width, int height) {
    if (hwnd_) SetWindowPos(hwnd_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::SetFont(HFONT font) {
    if (hwnd_) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

bool Control::Reflect(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
bool Control::Filter(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT CALLBACK Control::ChildProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                    DWORD_PTR ref) {
    auto* self = reinterpret_cast<Control*>(ref);
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclassLate(h, &Control::ChildProc, kChildSubclass);
        RemovePropW(h, kControlProp);
        self->hwnd_ = nullptr;
        return DefSubclassProcLate(h, msg, wp, lp);
    }
    LRESULT result = 0;
    try {
        if (self->Filter(msg, wp, lp, result)) return result;
    } catch (...) {
        OutputDebugStringA("unhandled exception in a control");
        return 0;
    }
    return DefSubclassProcLate(h, msg, wp, lp);
}

LRESULT CALLBACK Control::ContainerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                        DWORD_PTR) {
    HWND child = nullptr;
    switch (msg) {
        case WM_COMMAND:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSCROLLBAR:
        case WM_VSCROLL:
        case WM_HSCROLL:
            child = reinterpret_cast<HWND>(lp);
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclassLate(h, &Control::ContainerProc, kContainerSubclass);
            break;
        default:
            break;
    }
    if (child) {
        if (auto* control = static_cast<Control*>(GetPropW(child, kControlProp))) {
            LRESULT result = 0;
            // No exception crosses a window procedure: the program goes on running.
            try {
                if (control->Reflect(msg, wp, lp, result)) return result;
            } catch (...) {
                OutputDebugStringA("unhandled exception in a control's event");
                return 0;
            }
        }
    }
    return DefSubclassProcLate(h, msg, wp, lp);
}

// --- TextBox ---------------------------------------------------------------------------------

void TextBox::Create(HWND parent, int id, int x, int y, int width, int height,
                     const std::wstring& text, bool centred) {
    text_ = GetSysColor(COLOR_WINDOWTEXT);
    back_ = GetSysColor(COLOR_WINDOW);
    brush_.reset(CreateSolidBrush(back_));
    CreateChild(L"EDIT", text,
                WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL | (centred ? ES_CENTER : ES_LEFT), 0,
                parent, id, x, y, width, height);
}

std::wstring TextBox::Text() const {
    if (!hWnd()) return L"";
    std::wstring s(static_cast<size_t>(GetWindowTextLengthW(hWnd())) + 1, L'\0');
    s.resize(static_cast<size_t>(GetWindowTextW(hWnd(), s.data(), static_cast<int>(s.size()))));
    return s;
}

void TextBox::Colors(COLORREF text, COLORREF back) {
    text_ = text;
    back_ = back;
    brush_.reset(CreateSolidBrush(back));
    if (hWnd()) InvalidateRect(hWnd(), nullptr, TRUE);
}

void TextBox::Font(const wchar_t* face, int points, BYTE charset) {
    plain_ = MakeFont(face, points, false, false, false, charset);
    underlined_ = MakeFont(face, points, false, false, true, charset);
    SetFont(static_cast<HFONT>(underline_ ? underlined_.get() : plain_.get()));
}

// Switches only on a change, so a stream of mouse moves does not repaint the box.
void TextBox::Underline(bool on) {
    if (on == underline_) return;
    underline_ = on;
    if (!plain_) {
        LOGFONTW lf{};
        GetObjectW(DefaultFont(), sizeof lf, &lf);
        plain_.reset(CreateFontIndirectW(&lf));
        lf.lfUnderline = TRUE;
        underlined_.reset(CreateFontIndirectW(&lf));
    }
    SetFont(static_cast<HFONT>(on ? underlined_.get() : plain_.get()));
}

bool TextBox::Reflect(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLOREDIT) {
        HDC dc = reinterpret_cast<HDC>(wp);
        SetTextColor(dc, text_);
        SetBkColor(dc, back_);
        result = reinterpret_cast<LRESULT>(brush_.get());
        return true;
    }
    return false;
}

bool TextBox::Filter(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
        case WM_SETCURSOR:
            if (cursor_ && LOWORD(lp) == HTCLIENT) {
                SetCursor(cursor_.get());
                result = TRUE;
                return true;
            }
            return false;
        case WM_MOUSEMOVE:
            if (MouseMove) MouseMove();
            return false;
        case WM_SETFOCUS:
            result = DefSubclassProcLate(hWnd(), msg, wp, lp);
            if (GotFocus) GotFocus();
            return true;
        case WM_LBUTTONDOWN:
            pressed_ = true;
            return false;
        case WM_LBUTTONUP: {
            // The edit box ends its selection and releases the mouse first.
            HWND self = hWnd();
            result = DefSubclassProcLate(self, msg, wp, lp);
            bool click = pressed_;
            pressed_ = false;
            POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            RECT rc{};
            GetClientRect(self, &rc);
            if (click && PtInRect(&rc, pt) && Click) Click();
            return true;
        }
        default:
            return false;
    }
}

// --- CommandButton ---------------------------------------------------------------------------

void CommandButton::Create(HWND parent, int id, int x, int y, int width, int height,
                           const std::wstring& caption, bool isDefault) {
    id_ = id;
    CreateChild(L"BUTTON", caption, WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0,
                parent, id, x, y, width, height);
}

bool CommandButton::Reflect(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        if (Click) Click();
        result = 0;
        return true;
    }
    return false;
}

// --- VScrollBar ------------------------------------------------------------------------------

void VScrollBar::Create(HWND parent, int id, int x, int y, int width, int height) {
    CreateChild(L"SCROLLBAR", L"", WS_TABSTOP | SBS_VERT, 0, parent, id, x, y, width, height);
    Apply();
}

void VScrollBar::Range(int min, int max) {
    min_ = min;
    max_ = std::max(min, max);
    value_ = std::clamp(value_, min_, max_);
    Apply();
}

void VScrollBar::LargeChange(int step) {
    large_ = std::max(1, step);
    Apply();
}

void VScrollBar::Value(int v) {
    v = std::clamp(v, min_, max_);
    if (v == value_) return;
    value_ = v;
    Apply();
    if (Change) Change();
}

// The page is the large step, and the platform's top is Max + page - 1, so that the
// largest position the thumb reaches is Max itself.
void VScrollBar::Apply() {
    if (!hWnd()) return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMin = min_;
    si.nMax = max_ + large_ - 1;
    si.nPage = static_cast<UINT>(large_);
    si.nPos = value_;
    SetScrollInfo(hWnd(), SB_CTL, &si, TRUE);
}

void VScrollBar::Request(int code, int trackPos) {
    switch (code) {
        case SB_LINEUP:
            Value(value_ - SmallChange);
            break;
        case SB_LINEDOWN:
            Value(value_ + SmallChange);
            break;
        case SB_PAGEUP:
            Value(value_ - large_);
            break;
        case SB_PAGEDOWN:
            Value(value_ + large_);
            break;
        case SB_TOP:
            Value(min_);
            break;
        case SB_BOTTOM:
            Value(max_);
            break;
        case SB_THUMBTRACK: {
            int v = std::clamp(trackPos, min_, max_);
            if (v != value_) {
                value_ = v;
                Apply();
                if (Scroll) Scroll();
            }
            break;
        }
        case SB_THUMBPOSITION: {
            // The drag has already moved the value; its end still counts as a change.
            int v = std::clamp(trackPos, min_, max_);
            value_ = v;
            Apply();
            if (Change) Change();
            break;
        }
        default:
            break;
    }
}

bool VScrollBar::Reflect(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    if (msg != WM_VSCROLL) return false;
    int track = static_cast<short>(HIWORD(wp));
    if (LOWORD(wp) == SB_THUMBTRACK || LOWORD(wp) == SB_THUMBPOSITION) {
        // The 16-bit position of the message is enough for these values, but the 32-bit
        // one is there too.
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(hWnd(), SB_CTL, &si)) track = si.nTrackPos;
    }
    Request(LOWORD(wp), track);
    result = 0;
    return true;
}

// --- ToolTips --------------------------------------------------------------------------------

void ToolTips::Create(HWND owner) {
    InitCommonControlsOnce();
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
    if (tips_) SendMessageW(tips_, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont()), FALSE);
}

void ToolTips::Add(HWND tool, const std::wstring& text) {
    if (!tips_ || !tool) return;
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = GetParent(tool);
    ti.uId = reinterpret_cast<UINT_PTR>(tool);
    ti.lpszText = const_cast<wchar_t*>(text.c_str());  // copied by the tool tip
    SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

// --- Windowless items ------------------------------------------------------------------------

HFONT Label::FontHandle() const { return font_ ? font_ : DefaultFont(); }

void Label::Create(int x, int y, int width, int height, const std::wstring& caption, HFONT font,
                   bool centred) {
    Caption = caption;
    font_ = font;
    Centred = centred;
    bounds = {x, y, x + width, y + height};
    if (width == 0 || height == 0) {
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, FontHandle());
        RECT r{0, 0, 0, 0};
        DrawTextW(dc, Caption.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        bounds = {x, y, x + r.right, y + r.bottom};
    }
}

void Label::Draw(HDC dc) {
    RECT r = bounds;
    if (!Transparent) {
        HBRUSH b = CreateSolidBrush(BackColor);
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    HGDIOBJ old = SelectObject(dc, FontHandle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ForeColor);
    // A one-line caption stays on one line: at other densities the font grows by whole pixels and
    // may outrun its box by a few, which must not push the end onto a hidden second line.
    UINT lines = Caption.find(L'\n') == std::wstring::npos ? DT_SINGLELINE : DT_WORDBREAK;
    DrawTextW(dc, Caption.c_str(), -1, &r, DT_NOPREFIX | lines | (Centred ? DT_CENTER : DT_LEFT));
    SelectObject(dc, old);
}

void Line::Create(int x1, int y1, int x2, int y2, COLORREF color) {
    from_ = {x1, y1};
    to_ = {x2, y2};
    color_ = color;
    bounds = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
}

void Line::Draw(HDC dc) {
    HPEN pen = CreatePen(PS_SOLID, 1, color_);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, from_.x, from_.y, nullptr);
    LineTo(dc, to_.x, to_.y);
    // LineTo leaves out the last pixel; the line includes it.
    SetPixel(dc, to_.x, to_.y, color_);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void IconView::Create(int x, int y, int size, int resourceId) {
    image.LoadIcon(resourceId, 32);
    bounds = {x, y, x + size, y + size};
}

void IconView::Draw(HDC dc) {
    if (image.Picture())
        DrawIconEx(dc, bounds.left, bounds.top, image.Picture(), bounds.right - bounds.left,
                   bounds.bottom - bounds.top, 0, nullptr, DI_NORMAL);
}

// --- Surface ---------------------------------------------------------------------------------

Surface::~Surface() {
    if (wnd_ && IsWindow(wnd_)) RemoveWindowSubclassLate(wnd_, &Surface::Proc, kSurfaceSubclass);
}

void Surface::Attach(HWND wnd) {
    wnd_ = wnd;
    if (wnd)
        SetWindowSubclassLate(wnd, &Surface::Proc, kSurfaceSubclass,
                              reinterpret_cast<DWORD_PTR>(this));
}

void Surface::Picture(HBITMAP bitmap, int width, int height) {
    picture_ = bitmap;
    width_ = width;
    height_ = height;
    if (wnd_) InvalidateRect(wnd_, nullptr, TRUE);
}

void Surface::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd_, &ps);
    if (picture_) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, picture_);
        BITMAP bm{};
        GetObjectW(picture_, sizeof bm, &bm);
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, 0, 0, width_, height_, mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    for (Graphic* g : items_) g->Draw(dc);
    EndPaint(wnd_, &ps);
}

LRESULT CALLBACK Surface::Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    auto* self = reinterpret_cast<Surface*>(ref);
    switch (msg) {
        case WM_PAINT:
            self->Paint();
            return 0;
        case WM_ERASEBKGND:
            if (self->picture_) return 1;  // the picture covers it
            break;
        case WM_MOUSEMOVE:
            if (self->MouseMove) {
                POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
                bool overItem = std::any_of(
                    self->items_.begin(), self->items_.end(),
                    [&](Graphic* g) { return g->TakesMouse() && PtInRect(&g->bounds, pt); });
                try {
                    if (!overItem) self->MouseMove();
                } catch (...) {
                    OutputDebugStringA("unhandled exception in a mouse event");
                }
            }
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclassLate(h, &Surface::Proc, kSurfaceSubclass);
            self->wnd_ = nullptr;
            break;
        default:
            break;
    }
    return DefSubclassProcLate(h, msg, wp, lp);
}

// --- FocusKeeper -----------------------------------------------------------------------------

bool FocusKeeper::OnActivate(HWND form, WPARAM wp) {
    if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(form, focus)) saved_ = focus;
        return false;
    }
    if (HIWORD(wp)) return false;  // minimized
    if (saved_ && IsWindow(saved_) && IsChild(form, saved_) && IsWindowEnabled(saved_) &&
        IsWindowVisible(saved_)) {
        SetFocus(saved_);
        return true;
    }
    return false;
}

bool FocusKeeper::OnFormFocus(HWND form) {
    HWND first = GetNextDlgTabItem(form, nullptr, FALSE);
    if (first && first != form && IsChild(form, first)) {
        own_ = false;
        SetFocus(first);
        return false;
    }
    own_ = true;
    return true;
}

bool FocusKeeper::OnFormBlur() {
    bool had = own_;
    own_ = false;
    return had;
}

}  // namespace forms
