/*
 * Draws windowless items onto a device context that the caller supplies. Create fixes an item's
 * geometry in device pixels, and Surface tests the mouse against the resulting bounds. A paint
 * puts the optional picture down first and the items over it. The surface keeps plain pointers to
 * its items and a bare bitmap handle, so these must outlive its use of them.
 */
#include "forms/Surface.h"

#include <algorithm>

#include "forms/Font.h"
#include "win32/Resources.h"
#include "win32/Handles.h"

namespace forms {

HFONT Label::FontHandle() const { return font_ ? font_ : DefaultFont(); }

void Label::Create(int x, int y, int width, int height, const std::wstring& caption, HFONT font,
                   bool centred) {
    Caption = caption;
    font_ = font;
    Centred = centred;
    bounds = {x, y, x + width, y + height};
    // One zero is enough to discard both sizes: at (10, 5) with width 0 and height 30, text
    // measuring 80 by 16 gives bounds 10, 5, 90, 21. Measuring selects the same font as Draw, so
    // the two agree.
    if (width == 0 || height == 0) {
        win32::WindowDC screen(nullptr);
        win32::Selection selected(screen.get(), FontHandle());
        RECT r{0, 0, 0, 0};
        DrawTextW(screen.get(), Caption.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        bounds = {x, y, x + r.right, y + r.bottom};
    }
}

void Label::Draw(HDC dc) {
    RECT r = bounds;
    if (!Transparent) {
        win32::ScopedBrush back(CreateSolidBrush(BackColor));
        FillRect(dc, &r, back.get());
    }
    win32::Selection selected(dc, FontHandle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ForeColor);
    // A one-line caption stays on one line: at other densities the font grows by whole pixels and
    // may outrun its box by a few, which must not push the end onto a hidden second line.
    UINT lines = Caption.find(L'\n') == std::wstring::npos ? DT_SINGLELINE : DT_WORDBREAK;
    DrawTextW(dc, Caption.c_str(), -1, &r, DT_NOPREFIX | lines | (Centred ? DT_CENTER : DT_LEFT));
}

void Line::Create(int x1, int y1, int x2, int y2, COLORREF color) {
    from_ = {x1, y1};
    to_ = {x2, y2};
    color_ = color;
    // RECT excludes its right and bottom edges, hence the added one: a line from (50, 5) to (10,
    // 5) gets 10, 5, 51, 6 instead of an empty rectangle.
    bounds = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
}

void Line::Draw(HDC dc) {
    win32::ScopedPen pen(CreatePen(PS_SOLID, 1, color_));
    win32::Selection selected(dc, pen.get());
    MoveToEx(dc, from_.x, from_.y, nullptr);
    LineTo(dc, to_.x, to_.y);
    // LineTo leaves out the last pixel; the line includes it.
    SetPixel(dc, to_.x, to_.y, color_);
}

void IconView::Create(int x, int y, int size, int resourceId) {
    resourceId_ = resourceId;
    image = win32::LoadIconResource(resourceId, size);
    bounds = {x, y, x + size, y + size};
}

void IconView::Resize(int size) {
    // Before Create the id is still zero, and there is nothing to load again.
    if (!resourceId_) return;
    image = win32::LoadIconResource(resourceId_, size);
    bounds.right = bounds.left + size;
    bounds.bottom = bounds.top + size;
}

void IconView::Draw(HDC dc) {
    if (image)
        DrawIconEx(dc, bounds.left, bounds.top, image.get(), bounds.right - bounds.left,
                   bounds.bottom - bounds.top, 0, nullptr, DI_NORMAL);
}

void Surface::Picture(HBITMAP bitmap, int width, int height) {
    picture_ = bitmap;
    width_ = width;
    height_ = height;
}

void Surface::Paint(HDC dc) const {
    if (picture_) {
        win32::MemoryDC mem(dc);
        win32::Selection selected(mem.get(), picture_);
        BITMAP bm{};
        GetObjectW(picture_, sizeof bm, &bm);
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, 0, 0, width_, height_, mem.get(), 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    }
    for (Graphic* g : items_) g->Draw(dc);
}

void Surface::MouseAt(POINT pt) const {
    if (!MouseMove) return;
    // PtInRect leaves out the right and bottom edges. A Line does not take the mouse, so a point
    // on it still counts as bare surface unless another item covers it.
    bool overItem = std::any_of(items_.begin(), items_.end(), [&](Graphic* g) {
        return g->TakesMouse() && PtInRect(&g->bounds, pt);
    });
    if (!overItem) MouseMove();
}

}  // namespace forms
