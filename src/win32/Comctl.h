// The common controls library, loaded on first use, and the subclass calls the controls use.
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace win32 {

// Loads the library and registers its classes; later calls do nothing.
void InitCommonControlsOnce();

BOOL SetSubclass(HWND wnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data);
BOOL RemoveSubclass(HWND wnd, SUBCLASSPROC proc, UINT_PTR id);
LRESULT DefSubclass(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
// The data the subclass was set with, or 0. Never loads the library: before it is loaded no
// window can carry one of its subclasses.
DWORD_PTR SubclassData(HWND wnd, SUBCLASSPROC proc, UINT_PTR id);

// A copy of `images` with `gap` more pixels of `background` at the right of each image; null when
// it could not be made. The caller destroys it with DestroyImages.
HIMAGELIST WidenedImages(HIMAGELIST images, int gap, COLORREF background);
void DestroyImages(HIMAGELIST images);

}  // namespace win32
