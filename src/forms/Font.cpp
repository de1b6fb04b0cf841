/*
 * Builds fonts by filling a LOGFONTW, and keeps one shared default font made on first use.
 */
#include "forms/Font.h"

#include "win32/Dpi.h"

namespace forms {

wchar_t const kPGothic[] = L"ＭＳ Ｐゴシック";
wchar_t const kGothic[] = L"ＭＳ ゴシック";

win32::ScopedFont MakeFont(const wchar_t* face, int points, bool bold, bool italic, bool underline,
                           BYTE charset) {
    // A point is 1/72 inch: 9 points at 96 dpi give 12 pixels, at 144 dpi 18. The minus sign asks
    // for that em height.
    return FontOfHeight(face, -MulDiv(points, win32::ScreenDpi(), 72), bold, italic, underline,
                        charset);
}

win32::ScopedFont FontOfHeight(const wchar_t* face, int height, bool bold, bool italic,
                               bool underline, BYTE charset) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfCharSet = charset;
    lf.lfQuality = DEFAULT_QUALITY;
    // Cuts a longer face name to 31 characters and the terminator.
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return win32::ScopedFont(CreateFontIndirectW(&lf));
}

win32::ScopedFont Underlined(HFONT font, bool underline) {
    LOGFONTW lf{};
    // Copies the font's description, so the result is a separate font and the given one stays with
    // its owner.
    GetObjectW(font, sizeof lf, &lf);
    lf.lfUnderline = underline;
    return win32::ScopedFont(CreateFontIndirectW(&lf));
}

HFONT DefaultFont() {
    static win32::ScopedFont const font = MakeFont(kPGothic, 9);
    return font.get();
}

void UseDefaultFont(HWND wnd) {
    SendMessageW(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont()), FALSE);
}

}  // namespace forms
