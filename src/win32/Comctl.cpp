#include "win32/Comctl.h"

#include "win32/Exports.h"
#include "win32/Handles.h"

namespace win32 {

namespace {

// The common controls are loaded on first use, not imported: only the About and Help windows
// need them, and loading them at every start would cost the resident program memory and
// start-up time. The manifest still selects version 6 for the library loaded here.
struct CommonControls {
    decltype(&::InitCommonControlsEx) init = nullptr;
    decltype(&::SetWindowSubclass) setSubclass = nullptr;
    decltype(&::GetWindowSubclass) getSubclass = nullptr;
    decltype(&::RemoveWindowSubclass) removeSubclass = nullptr;
    decltype(&::DefSubclassProc) defSubclassProc = nullptr;
    decltype(&::ImageList_Create) createImages = nullptr;
    decltype(&::ImageList_Destroy) destroyImages = nullptr;
    decltype(&::ImageList_GetIconSize) imageSize = nullptr;
    decltype(&::ImageList_GetImageCount) imageCount = nullptr;
    decltype(&::ImageList_Draw) drawImage = nullptr;
    decltype(&::ImageList_Add) addImage = nullptr;
};

template <typename F>
F Resolve(HMODULE module, const char* name, WORD ordinal) {
    F f = ExportOf<F>(module, name);
    // Before version 6 the subclass functions are exported by ordinal only.
    if (!f && ordinal) f = ExportOf<F>(module, MAKEINTRESOURCEA(ordinal));
    return f;
}

bool loaded = false;

const CommonControls& Comctl() {
    static CommonControls const c = [] {
        CommonControls r;
        HMODULE m = LoadLibraryW(L"comctl32.dll");
        if (!m) return r;
        r.init = Resolve<decltype(r.init)>(m, "InitCommonControlsEx", 0);
        r.setSubclass = Resolve<decltype(r.setSubclass)>(m, "SetWindowSubclass", 410);
        r.getSubclass = Resolve<decltype(r.getSubclass)>(m, "GetWindowSubclass", 411);
        r.removeSubclass = Resolve<decltype(r.removeSubclass)>(m, "RemoveWindowSubclass", 412);
        r.defSubclassProc = Resolve<decltype(r.defSubclassProc)>(m, "DefSubclassProc", 413);
        r.createImages = Resolve<decltype(r.createImages)>(m, "ImageList_Create", 0);
        r.destroyImages = Resolve<decltype(r.destroyImages)>(m, "ImageList_Destroy", 0);
        r.imageSize = Resolve<decltype(r.imageSize)>(m, "ImageList_GetIconSize", 0);
        r.imageCount = Resolve<decltype(r.imageCount)>(m, "ImageList_GetImageCount", 0);
        r.drawImage = Resolve<decltype(r.drawImage)>(m, "ImageList_Draw", 0);
        r.addImage = Resolve<decltype(r.addImage)>(m, "ImageList_Add", 0);
        if (r.init) {
            INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
            r.init(&icc);
        }
        loaded = true;
        return r;
    }();
    return c;
}

}  // namespace

void InitCommonControlsOnce() { Comctl(); }

BOOL SetSubclass(HWND wnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data) {
    return Comctl().setSubclass ? Comctl().setSubclass(wnd, proc, id, data) : FALSE;
}

BOOL RemoveSubclass(HWND wnd, SUBCLASSPROC proc, UINT_PTR id) {
    return Comctl().removeSubclass ? Comctl().removeSubclass(wnd, proc, id) : FALSE;
}

LRESULT DefSubclass(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    return Comctl().defSubclassProc ? Comctl().defSubclassProc(wnd, msg, wp, lp)
                                    : DefWindowProcW(wnd, msg, wp, lp);
}

DWORD_PTR SubclassData(HWND wnd, SUBCLASSPROC proc, UINT_PTR id) {
    if (!loaded || !Comctl().getSubclass) return 0;
    DWORD_PTR data = 0;
    return Comctl().getSubclass(wnd, proc, id, &data) ? data : 0;
}

// Each image drawn over the background, opaque: no mask whose blended edges would fringe.
HIMAGELIST WidenedImages(HIMAGELIST images, int gap, COLORREF background) {
    const CommonControls& c = Comctl();
    int width = 0, height = 0;
    if (!images || !c.createImages || !c.destroyImages || !c.imageSize || !c.imageCount ||
        !c.drawImage || !c.addImage || !c.imageSize(images, &width, &height))
        return nullptr;
    int const count = c.imageCount(images);
    HIMAGELIST wide = c.createImages(width + gap, height, ILC_COLOR24, count, 0);
    if (!wide) return nullptr;
    WindowDC const screen(nullptr);
    MemoryDC const dc(screen.get());
    ScopedBrush const brush(CreateSolidBrush(background));
    bool made = dc.get() && brush;
    for (int i = 0; made && i < count; ++i) {
        ScopedBitmap const bitmap(CreateCompatibleBitmap(screen.get(), width + gap, height));
        if (!bitmap) {
            made = false;
            break;
        }
        {
            Selection const selected(dc.get(), bitmap.get());
            RECT const all{0, 0, width + gap, height};
            FillRect(dc.get(), &all, brush.get());
            c.drawImage(images, i, dc.get(), 0, 0, ILD_NORMAL);
        }
        made = c.addImage(wide, bitmap.get(), nullptr) >= 0;
    }
    if (!made) {
        c.destroyImages(wide);
        return nullptr;
    }
    return wide;
}

void DestroyImages(HIMAGELIST images) {
    if (images && Comctl().destroyImages) Comctl().destroyImages(images);
}

}  // namespace win32
