// Fonts of the About and Help windows: by face and points at a window's density, or by a height in
// pixels.
#pragma once

#include <windows.h>

#include "win32/Handles.h"

namespace ui {

// The two faces the windows are drawn in.
inline constexpr wchar_t kPGothic[] = L"ＭＳ Ｐゴシック";  // proportional
inline constexpr wchar_t kGothic[] = L"ＭＳ ゴシック";     // fixed pitch

struct FontDesign {
    const wchar_t* face;
    int points;
    bool bold = false;
    bool italic = false;
};

// The windows' default font, for whatever has none of its own.
inline constexpr FontDesign kDefaultFont{kPGothic, 9};

// A font of a height in pixels as LOGFONT takes it: negative for the em, positive for the cell.
win32::ScopedFont FontOfHeight(const wchar_t* face, int height, bool bold = false,
                               bool italic = false, bool underline = false,
                               BYTE charset = SHIFTJIS_CHARSET);
// The design's font at a density, in the Japanese character set.
win32::ScopedFont FontAt(const FontDesign& design, int dpi, bool underline = false);

}  // namespace ui
