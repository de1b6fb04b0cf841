#include "ui/Canvas.h"

#include <algorithm>

#include "win32/Resources.h"

namespace ui {

void Canvas::LayOut(std::span<const CanvasText> texts, std::span<const CanvasIcon> icons,
                    std::span<const CanvasLine> lines, std::span<const HFONT> fonts, int dpi) {
    Clear();
    win32::WindowDC screen(nullptr);
    for (const CanvasText& t : texts) {
        HFONT font = fonts[static_cast<size_t>(t.font)];
        RECT box = ScaledBox(t.box, dpi);
        if (t.box.width == 0 || t.box.height == 0) {
            win32::Selection selected(screen.get(), font);
            RECT r{0, 0, 0, 0};
            DrawTextW(screen.get(), t.text, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            box.right = box.left + r.right;
            box.bottom = box.top + r.bottom;
        }
        texts_.push_back({box, t.text, font, t.colour.Resolved(), t.opaque, t.centred});
    }
    for (const CanvasIcon& i : icons) {
        int const x = win32::Scaled(i.x, dpi), y = win32::Scaled(i.y, dpi);
        int const size = win32::Scaled(i.size, dpi);
        icons_.push_back({{x, y, x + size, y + size}, win32::LoadIconResource(i.resourceId, size)});
    }
    for (const CanvasLine& l : lines) {
        auto at = [dpi](POINT p) {
            return POINT{win32::Scaled(p.x, dpi), win32::Scaled(p.y, dpi)};
        };
        lines_.push_back({at(l.from), at(l.to), l.colour.Resolved()});
    }
}

void Canvas::Draw(HDC dc) const {
    SetBkMode(dc, TRANSPARENT);
    for (const Text& t : texts_) {
        RECT box = t.box;
        if (t.opaque) {
            win32::ScopedBrush back(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
            FillRect(dc, &box, back.get());
        }
        win32::Selection selected(dc, t.font);
        SetTextColor(dc, t.colour);
        // One line even where the font, grown by whole pixels at another density, outruns its
        // box by a few: the end must not go to a hidden second line.
        DrawTextW(dc, t.text, -1, &box, DT_NOPREFIX | DT_SINGLELINE | (t.centred ? DT_CENTER : 0));
    }
    for (const Picture& p : icons_) {
        if (p.image)
            DrawIconEx(dc, p.box.left, p.box.top, p.image.get(), p.box.right - p.box.left,
                       p.box.bottom - p.box.top, 0, nullptr, DI_NORMAL);
    }
    for (const Line& l : lines_) {
        win32::ScopedPen pen(CreatePen(PS_SOLID, 1, l.colour));
        win32::Selection selected(dc, pen.get());
        MoveToEx(dc, l.from.x, l.from.y, nullptr);
        LineTo(dc, l.to.x, l.to.y);
        // LineTo leaves the last pixel out.
        SetPixel(dc, l.to.x, l.to.y, l.colour);
    }
}

void Canvas::Clear() {
    texts_.clear();
    icons_.clear();
    lines_.clear();
}

bool Canvas::Covers(POINT at) const {
    return std::any_of(texts_.begin(), texts_.end(),
                       [&](const Text& t) { return PtInRect(&t.box, at) != FALSE; }) ||
           std::any_of(icons_.begin(), icons_.end(),
                       [&](const Picture& p) { return PtInRect(&p.box, at) != FALSE; });
}

}  // namespace ui
