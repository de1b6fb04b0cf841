// Fonts by face name and size: in points at the screen's density, or in pixels.
#pragma once

#include <windows.h>

#include "win32/Handles.h"

namespace forms {

// The two faces the windows are drawn in.
extern const wchar_t kPGothic[];  // "ＭＳ Ｐゴシック", proportional
extern const wchar_t kGothic[];   // "ＭＳ ゴシック", fixed pitch

win32::ScopedFont MakeFont(const wchar_t* face, int points, bool bold = false, bool italic = false,
                           bool underline = false, BYTE charset = SHIFTJIS_CHARSET);
// A font of a height in pixels as LOGFONT takes it: negative for the em, positive for the cell.
win32::ScopedFont FontOfHeight(const wchar_t* face, int height, bool bold = false,
                               bool italic = false, bool underline = false,
                               BYTE charset = SHIFTJIS_CHARSET);
// The same font with the underline switched.
win32::ScopedFont Underlined(HFONT font, bool underline);
// The forms' default font, kPGothic 9 pt; lives as long as the process.
HFONT DefaultFont();

// Puts a window, and everything the runtime adds to it, in the default font.
void UseDefaultFont(HWND wnd);

}  // namespace forms
