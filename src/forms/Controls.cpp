/*
 * Wraps system child windows as objects and brings their messages to them by two paths. What is
 * sent to the control itself enters ChildProc, which offers it to Filter before the system's
 * procedure; what the control reports to its container comes back through Reflected to Reflect.
 * Both paths find the object in the subclass data that CreateChild sets, so neither works before
 * Create. User input ends in the std::function members, which may be left empty.
 */
#include "forms/Controls.h"

#include <windowsx.h>

#include <algorithm>

#include "win32/Comctl.h"
#include "forms/Form.h"
#include "ui/Guard.h"

namespace forms {

namespace {

// Together with ChildProc this number identifies the subclass, so setting, looking up and removing
// it must all use the same pair.
UINT_PTR const kControlSubclass = 0x5A01;

}  // namespace

void MakeHolder(HWND box, bool sunken) {
    if (!box) return;
    LONG_PTR style = GetWindowLongPtrW(box, GWL_STYLE);
    LONG_PTR ex = GetWindowLongPtrW(box, GWL_EXSTYLE) | WS_EX_CONTROLPARENT;
    style |= WS_CLIPCHILDREN;
    if (sunken) {
        // The thin border would otherwise stand inside the sunken edge.
        style &= ~static_cast<LONG_PTR>(WS_BORDER);
        ex |= WS_EX_CLIENTEDGE;
    }
    SetWindowLongPtrW(box, GWL_STYLE, style);
    SetWindowLongPtrW(box, GWL_EXSTYLE, ex);
    // A window keeps its frame measurements until told otherwise; without SWP_FRAMECHANGED the new
    // edge would not take effect here.
    SetWindowPos(box, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// --- Control ---------------------------------------------------------------------------------

Control::~Control() {
    // The handle is already null if the parent destroyed the window first. Otherwise the subclass
    // goes before the window, so that the messages of the destruction do not reach an object whose
    // derived part is gone.
    if (hwnd_ && IsWindow(hwnd_)) {
        win32::RemoveSubclass(hwnd_, &Control::ChildProc, kControlSubclass);
        DestroyWindow(hwnd_);
    }
}

// The id travels in the menu parameter, as the system expects for child windows. If creation
// fails, hwnd_ stays null.
void Control::CreateChild(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle,
                          HWND parent, int id, int x, int y, int width, int height) {
    win32::InitCommonControlsOnce();
    hwnd_ = CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, width,
                            height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) return;
    // Attached only after creation, so Filter does not see the messages sent while the window is
    // being created.
    win32::SetSubclass(hwnd_, &Control::ChildProc, kControlSubclass,
                       reinterpret_cast<DWORD_PTR>(this));
    SetFont(DefaultFont());
}

// The window stores only the handle; the font's owner must keep it alive as long as the control
// uses it.
void Control::SetFont(HFONT font) {
    if (hwnd_) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

bool Control::Reflect(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
bool Control::Filter(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

// False for a null child, as with a menu command, or for a window without an object here; the
// container then goes on to its default processing.
bool Control::Reflected(HWND child, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (!child) return false;
    auto* control = reinterpret_cast<Control*>(
        win32::SubclassData(child, &Control::ChildProc, kControlSubclass));
    return control && control->Reflect(msg, wp, lp, result);
}

LRESULT CALLBACK Control::ChildProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                    DWORD_PTR ref) {
    auto* self = reinterpret_cast<Control*>(ref);
    // The last message a window gets. Clearing the handle here keeps the destructor from
    // destroying the window again.
    if (msg == WM_NCDESTROY) {
        win32::RemoveSubclass(h, &Control::ChildProc, kControlSubclass);
        self->hwnd_ = nullptr;
        return win32::DefSubclass(h, msg, wp, lp);
    }
    Window::Running running(h);
    // One reference captured, as in the forms' window procedure.
    struct Call {
        Control* self;
        UINT msg;
        WPARAM wp;
        LPARAM lp;
        LRESULT result;
        bool handled;
    } call{self, msg, wp, lp, 0, false};
    // If Guarded reports failure, the message ends with 0 and does not reach the system's
    // procedure.
    if (!::Guarded(
            [&call] { call.handled = call.self->Filter(call.msg, call.wp, call.lp, call.result); }))
        return 0;
    return call.handled ? call.result : win32::DefSubclass(h, msg, wp, lp);
}

// --- TextBox ---------------------------------------------------------------------------------

void TextBox::Create(HWND parent, int id, int x, int y, int width, int height,
                     const std::wstring& text, bool centred) {
    // Colours and brush are ready before the window exists, so its first painting finds them.
    // Colors called before Create would be overwritten here.
    text_ = GetSysColor(COLOR_WINDOWTEXT);
    back_ = GetSysColor(COLOR_WINDOW);
    brush_.reset(CreateSolidBrush(back_));
    CreateChild(L"EDIT", text,
                WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL | (centred ? ES_CENTER : ES_LEFT), 0,
                parent, id, x, y, width, height);
}

std::wstring TextBox::Text() const {
    if (!hWnd()) return L"";
    // The extra character is for the terminator, which the returned count leaves out: "abc" needs
    // a buffer of 4 and is cut back to 3.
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

// Makes both looks at once, so that Underline only has to swap handles.
void TextBox::Font(const wchar_t* face, int points, BYTE charset) {
    plain_ = MakeFont(face, points, false, false, false, charset);
    underlined_ = MakeFont(face, points, false, false, true, charset);
    SetFont(underline_ ? underlined_.get() : plain_.get());
}

// Switches only on a change, so a stream of mouse moves does not repaint the box.
void TextBox::Underline(bool on) {
    if (on == underline_) return;
    underline_ = on;
    // Without an earlier call of Font, both looks are derived from the default font at the first
    // switch.
    if (!plain_) {
        plain_ = Underlined(DefaultFont(), false);
        underlined_ = Underlined(DefaultFont(), true);
    }
    SetFont(on ? underlined_.get() : plain_.get());
}

// Takes the widest of the fonts the box can switch between, so that underlining under the mouse
// does not cut the text. With a widest text of 80 and margins of 1 and 1 the result is 83.
int TextBox::WidthForText() const {
    if (!hWnd()) return 0;
    std::wstring const text = Text();
    HFONT current = reinterpret_cast<HFONT>(SendMessageW(hWnd(), WM_GETFONT, 0, 0));
    win32::WindowDC dc(hWnd());
    int widest = 0;
    for (HFONT font : {current, plain_.get(), underlined_.get()}) {
        if (!font) continue;
        win32::Selection selected(dc.get(), font);
        SIZE extent{};
        GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &extent);
        widest = std::max(widest, static_cast<int>(extent.cx));
    }
    DWORD margins = static_cast<DWORD>(SendMessageW(hWnd(), EM_GETMARGINS, 0, 0));
    // One pixel more for the caret the edit control keeps room for after the last character.
    return widest + LOWORD(margins) + HIWORD(margins) + 1;
}

bool TextBox::Reflect(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    // A read-only edit box asks for its colours with the static message, a writable one with the
    // edit message. The back colour fills behind the characters and the brush the rest, so the two
    // must match; brush_ remains the owner of the brush handed out.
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
            // Only over the client area; without this the edit control would set its own text
            // pointer.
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
            // The edit control takes the focus before the callback runs. Returning true keeps
            // ChildProc from passing the message on a second time.
            result = win32::DefSubclass(hWnd(), msg, wp, lp);
            if (GotFocus) GotFocus();
            return true;
        case WM_LBUTTONDOWN:
            // Remembers that the press began in this box; a release without it is no click.
            pressed_ = true;
            return false;
        case WM_LBUTTONUP: {
            // The edit box ends its selection and releases the mouse first.
            HWND self = hWnd();
            result = win32::DefSubclass(self, msg, wp, lp);
            // The flag is cleared before Click runs, since the callback may pump further messages.
            bool click = pressed_;
            pressed_ = false;
            POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            RECT rc{};
            GetClientRect(self, &rc);
            // The release must also lie inside the box. Coordinates are signed, so a drag ending 3
            // pixels above gives y = -3 and is no click.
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
    CreateChild(L"BUTTON", caption, WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0,
                parent, id, x, y, width, height);
}

bool CommandButton::Reflect(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    // Besides mouse and keyboard clicks, this is where the BM_CLICK that Form::PreTranslate sends
    // for Enter and Escape arrives.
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
    // A maximum below the minimum is raised to it: 5 and 2 give the range 5 to 5. A value moved by
    // the new range does not raise Change.
    max_ = std::max(min, max);
    value_ = std::clamp(value_, min_, max_);
    Apply();
}

void VScrollBar::LargeChange(int step) {
    // A step of 0 would make the page empty and put the platform's top at Max - 1.
    large_ = std::max(1, step);
    Apply();
}

void VScrollBar::Value(int v) {
    v = std::clamp(v, min_, max_);
    // A request beyond an end is silent: at Max 10, one line down asks for 11, is clamped to 10
    // and raises nothing. Otherwise the value is stored before Change, so the handler reads the
    // new one.
    if (v == value_) return;
    value_ = v;
    Apply();
    if (Change) Change();
}

// The page is the large step, and the platform's top is Max + page - 1, so that the
// largest position the thumb reaches is Max itself.
void VScrollBar::Apply() {
    // Before Create the values are only stored; Create calls this again to hand them to the new
    // window.
    if (!hWnd()) return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    // A range with nothing to scroll greys the bar instead of hiding it.
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMin = min_;
    // With Max 10 and a page of 4 the top is 13, and the thumb stops at 13 - 4 + 1 = 10.
    si.nMax = max_ + large_ - 1;
    si.nPage = static_cast<UINT>(large_);
    si.nPos = value_;
    SetScrollInfo(hWnd(), SB_CTL, &si, TRUE);
}

// Line, page and end requests go through Value and raise Change only on a move. Codes not listed,
// such as the end of scrolling, do nothing.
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
            // Dragging raises Scroll, not Change, and only when the position differs from the last
            // one.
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
            // Set directly, because Value would stay silent when the drag has already stored this
            // position.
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
        // A position of 70000 would arrive as 4464 in the 16-bit word. If the call fails, that
        // word is used.
        if (GetScrollInfo(hWnd(), SB_CTL, &si)) track = si.nTrackPos;
    }
    Request(LOWORD(wp), track);
    result = 0;
    return true;
}

// --- ToolTips --------------------------------------------------------------------------------

void ToolTips::Create(HWND owner) {
    win32::InitCommonControlsOnce();
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
    if (tips_) SendMessageW(tips_, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont()), FALSE);
}

void ToolTips::Add(HWND tool, const std::wstring& text) {
    if (!tips_ || !tool) return;
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    // The tool is named by its window handle, and the tip subclasses it to watch the mouse, so
    // nobody has to relay messages.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = GetParent(tool);
    ti.uId = reinterpret_cast<UINT_PTR>(tool);
    ti.lpszText = const_cast<wchar_t*>(text.c_str());  // copied by the tool tip
    SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

}  // namespace forms
