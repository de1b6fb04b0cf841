#include "ui/LinkBox.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "resource.h"
#include "ui/Fonts.h"
#include "win32/Guard.h"
#include "win32/Comctl.h"
#include "win32/Resources.h"

namespace ui {

namespace {

// Together with Proc this identifies the subclass: setting, looking up and removing it must use
// the same pair.
UINT_PTR const kLinkSubclass = 0x5A01;

}  // namespace

LinkBox::~LinkBox() { Destroy(); }

void LinkBox::Destroy() {
    // With the subclass off first, DestroyWindow no longer reaches Proc, so the fonts, brush and
    // cursor are not released here.
    if (hwnd_ && IsWindow(hwnd_)) {
        win32::RemoveSubclass(hwnd_, &LinkBox::Proc, kLinkSubclass);
        DestroyWindow(hwnd_);
    }
    hwnd_ = nullptr;
}

bool LinkBox::Create(HWND parent, const Design& design, std::wstring text, std::wstring target) {
    Destroy();
    win32::InitCommonControlsOnce();
    target_ = std::move(target);
    underline_ = design.underlined;
    pressed_ = false;
    text_ = GetSysColor(COLOR_HIGHLIGHT);
    back_ = GetSysColor(design.background);
    // The brush and the text background share one colour, so no patch shows behind the letters.
    brush_.reset(CreateSolidBrush(back_));
    // Each box owns a cursor of its own.
    cursor_ = win32::LoadCursorResource(IDC_HAND_LINK);
    DWORD const align = design.centred ? ES_CENTER : ES_LEFT;
    hwnd_ = CreateWindowExW(
        0, L"EDIT", text.c_str(),
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL | align, 0, 0, 0, 0,
        parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(design.id)), GetModuleHandleW(nullptr),
        nullptr);
    if (!hwnd_) return false;
    win32::SetSubclass(hwnd_, &LinkBox::Proc, kLinkSubclass, reinterpret_cast<DWORD_PTR>(this));
    return true;
}

void LinkBox::UseDpi(int dpi) {
    // The old fonts go only once the box holds the new one.
    win32::ScopedFont plain = FontAt(kDefaultFont, dpi);
    win32::ScopedFont underlined = FontAt(kDefaultFont, dpi, true);
    SendMessageW(hwnd_, WM_SETFONT,
                 reinterpret_cast<WPARAM>(underline_ ? underlined.get() : plain.get()), TRUE);
    plain_ = std::move(plain);
    underlined_ = std::move(underlined);
}

void LinkBox::Underline(bool on) {
    if (on == underline_) return;
    underline_ = on;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(on ? underlined_.get() : plain_.get()),
                 TRUE);
}

int LinkBox::WidthForText() const {
    if (!hwnd_) return 0;
    // One place more for the null that GetWindowTextW writes; the resize then keeps only the
    // characters copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
    win32::WindowDC dc(hwnd_);
    int widest = 0;
    // The wider font counts, so the width still fits after Underline switches.
    for (HFONT font : {plain_.get(), underlined_.get()}) {
        win32::Selection selected(dc.get(), font);
        SIZE extent{};
        GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &extent);
        widest = std::max(widest, static_cast<int>(extent.cx));
    }
    // The low word is the left margin, the high word the right: text 100 wide with margins of 2
    // and 2 gives 105.
    DWORD margins = static_cast<DWORD>(SendMessageW(hwnd_, EM_GETMARGINS, 0, 0));
    // One pixel more for the caret the edit control keeps room for after the last character.
    return widest + LOWORD(margins) + HIWORD(margins) + 1;
}

// Finds the box from the control's handle alone, and returns null when there is none. The brush
// stays the box's own: the caller must not delete it.
HBRUSH LinkBox::Colours(HWND control, HDC dc) {
    auto* box =
        reinterpret_cast<LinkBox*>(win32::SubclassData(control, &LinkBox::Proc, kLinkSubclass));
    if (!box) return nullptr;
    SetTextColor(dc, box->text_);
    SetBkColor(dc, box->back_);
    return box->brush_.get();
}

void LinkBox::Filter(Message& m) {
    switch (m.msg) {
        case WM_SETCURSOR:
            if (cursor_ && LOWORD(m.lp) == HTCLIENT) {
                SetCursor(cursor_.get());
                m.result = TRUE;
                m.handled = true;
            }
            break;
        case WM_MOUSEMOVE:
            if (onMouseMove) onMouseMove();
            break;
        case WM_SETFOCUS:
            // The edit control finishes taking the focus before onFocus runs; marking the message
            // handled keeps Proc from passing it on twice.
            m.result = win32::DefSubclass(hwnd_, m.msg, m.wp, m.lp);
            m.handled = true;
            if (onFocus) onFocus();
            break;
        case WM_LBUTTONDOWN:
            pressed_ = true;
            break;
        case WM_LBUTTONUP: {
            // The edit box ends its selection and releases the mouse first.
            HWND self = hwnd_;
            m.result = win32::DefSubclass(self, m.msg, m.wp, m.lp);
            m.handled = true;
            bool const click = pressed_;
            // Cleared before onClick, so messages handled during a long click do not find the
            // press still set.
            pressed_ = false;
            POINT pt{GET_X_LPARAM(m.lp), GET_Y_LPARAM(m.lp)};
            RECT rc{};
            GetClientRect(self, &rc);
            // A click needs both a press on this box and a release inside it: one dragged off to
            // (-5, 3) does nothing.
            if (click && PtInRect(&rc, pt) && onClick) onClick();
            break;
        }
        default:
            break;
    }
}

LRESULT CALLBACK LinkBox::Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    auto* self = reinterpret_cast<LinkBox*>(ref);
    if (msg == WM_NCDESTROY) {
        win32::RemoveSubclass(h, &LinkBox::Proc, kLinkSubclass);
        self->hwnd_ = nullptr;
        // Nothing of a box that is gone stays in a resident program.
        self->plain_.reset();
        self->underlined_.reset();
        self->brush_.reset();
        self->cursor_.reset();
        return win32::DefSubclass(h, msg, wp, lp);
    }
    // The box and the message by two pointers, which the guarded call holds without an allocation.
    Message m{msg, wp, lp};
    if (!win32::Guarded([self, &m] { self->Filter(m); })) return 0;
    return m.handled ? m.result : win32::DefSubclass(h, msg, wp, lp);
}

}  // namespace ui
