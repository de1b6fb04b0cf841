#include "ui/Fonts.h"

namespace ui {

win32::ScopedFont FontOfHeight(const wchar_t* face, int height, bool bold, bool italic,
                               bool underline, BYTE charset) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfCharSet = charset;
    lf.lfQuality = DEFAULT_QUALITY;
    // Cuts a face name longer than 31 characters and always ends it with a null.
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return win32::ScopedFont(CreateFontIndirectW(&lf));
}

win32::ScopedFont FontAt(const FontDesign& design, int dpi, bool underline) {
    // 9 points give -12 at 96 dpi and -18 at 144 dpi.
    return FontOfHeight(design.face, -MulDiv(design.points, dpi, 72), design.bold, design.italic,
                        underline);
}

}  // namespace ui
