#include "win32/Comctl.h"

#include "win32/Exports.h"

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

}  // namespace win32
