// Wine's quirk on its own, with nothing of Zorvane's: a plain window, and over it a plain message
// box of the same process with no owner, no hook and no timer of ours. "inside": the window covers
// the screen's centre, where the box comes up, so the box lies wholly inside it; "apart": the
// window stays in a corner. Ends when the box is answered.
#include <windows.h>

#include <string>

namespace {

LRESULT CALLBACK Plain(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    bool const inside = argc > 1 && std::wstring(argv[1]) == L"inside";
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Plain;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"WineInside";
    RegisterClassW(&wc);
    int const cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    HWND window =
        CreateWindowExW(0, wc.lpszClassName, L"wine-inside window", WS_OVERLAPPEDWINDOW,
                        inside ? cx / 4 : 0, inside ? cy / 4 : 0, inside ? cx / 2 : cx / 5,
                        inside ? cy / 2 : cy / 6, nullptr, nullptr, wc.hInstance, nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    MessageBoxW(nullptr, L"A box of the same process", L"wine-inside box", MB_OK);
    DestroyWindow(window);
    return 0;
}
